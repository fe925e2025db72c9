#include "json/JsonWriter.h"

#include "json/TElJsonArray.h"
#include "json/TElJsonObject.h"
#include "json/TElJsonValue.h"

#include <algorithm>

namespace zv::json {

JsonWriter::JsonWriter(QChar indentChar, int indentCount)
    : indentChar_(indentChar), indentCount_(std::max(indentCount, 0)) {}

QString JsonWriter::Write(const TElJsonEntity& entity) {
    out_.clear();
    WriteEntity(entity, 0);
    return std::move(out_);
}

void JsonWriter::WriteEntity(const TElJsonEntity& entity, int level) {
    if (const TElJsonObject* object = entity.AsObject())
        WriteObject(*object, level);
    else if (const TElJsonArray* array = entity.AsArray())
        WriteArray(*array, level);
    else if (const TElJsonValue* value = entity.AsValue())
        WriteValue(*value);
}

void JsonWriter::WriteObject(const TElJsonObject& object, int level) {
    out_ += u'{';
    for (int i = 0; i < object.Count(); ++i) {
        if (i > 0) out_ += u',';
        NewLine(level + 1);
        WriteString(object.NameAt(i));
        out_ += u": ";
        WriteEntity(object.EntityAt(i), level + 1);
    }
    if (object.Count() > 0) NewLine(level);
    out_ += u'}';
}

void JsonWriter::WriteArray(const TElJsonArray& array, int level) {
    out_ += u'[';
    for (int i = 0; i < array.Length(); ++i) {
        if (i > 0) out_ += u',';
        NewLine(level + 1);
        WriteEntity(array.GetItem(i), level + 1);
    }
    if (array.Length() > 0) NewLine(level);
    out_ += u']';
}

void JsonWriter::WriteValue(const TElJsonValue& value) {
    if (value.kind() == TElJsonValue::Kind::String)
        WriteString(value.Value());
    else
        out_ += value.Value();
}

void JsonWriter::WriteString(const QString& text) {
    out_ += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out_ += u"\\\""; break;
        case u'\\': out_ += u"\\\\"; break;
        case u'\b': out_ += u"\\b"; break;
        case u'\f': out_ += u"\\f"; break;
        case u'\n': out_ += u"\\n"; break;
        case u'\r': out_ += u"\\r"; break;
        case u'\t': out_ += u"\\t"; break;
        default:
            if (c.unicode() < 0x20)
                out_ += u"\\u" + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
            else
                out_ += c;  // Polish letters and every other character stay readable
        }
    }
    out_ += u'"';
}

void JsonWriter::NewLine(int level) {
    out_ += u"\r\n";
    out_ += QString(static_cast<qsizetype>(level) * indentCount_, indentChar_);
}

}  // namespace zv::json
