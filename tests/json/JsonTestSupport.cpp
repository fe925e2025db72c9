/*
 * Helpers shared by the JSON tests: strict decoding, parsing into a fresh TElJsonObject, turning a
 * parse failure into its message, and comparing two parsed trees. ParseError goes through Parse,
 * so every call builds a new object and nothing is shared between calls. SameTree recurses through
 * SameObject and SameArray, and each of them calls back into SameTree for every child.
 */
#include "JsonTestSupport.h"

#include <QFile>
#include <QStringDecoder>

namespace zv::json::test {

QString DecodeStrictUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    // hasError is checked after the whole conversion, so one invalid sequence anywhere discards
    // all the text. A test then sees the empty string, not a text with some characters replaced.
    return decoder.hasError() ? QString() : text;
}

std::unique_ptr<TElJsonObject> Parse(const QString& text) {
    auto object = std::make_unique<TElJsonObject>();
    object->SetText(text);
    return object;
}

QString ParseError(const QString& text) {
    try {
        Parse(text);
    } catch (const EElJsonError& e) {
        return e.Message();
    }
    return {};
}

namespace {

bool SameObject(const TElJsonObject& a, const TElJsonObject& b) {
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a.NameAt(i) != b.NameAt(i) || !SameTree(a.EntityAt(i), b.EntityAt(i))) return false;
    return true;
}

bool SameArray(const TElJsonArray& a, const TElJsonArray& b) {
    if (a.Length() != b.Length()) return false;
    for (int i = 0; i < a.Length(); ++i)
        if (!SameTree(a.GetItem(i), b.GetItem(i))) return false;
    return true;
}

}  // namespace

bool SameTree(const TElJsonEntity& a, const TElJsonEntity& b) {
    if (a.AsObject() && b.AsObject()) return SameObject(*a.AsObject(), *b.AsObject());
    if (a.AsArray() && b.AsArray()) return SameArray(*a.AsArray(), *b.AsArray());
    // Values match only when both kind and text agree, so the number 1 and the string "1" differ.
    if (a.AsValue() && b.AsValue())
        return a.AsValue()->kind() == b.AsValue()->kind() && a.AsValue()->Value() == b.AsValue()->Value();
    return false;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace zv::json::test
