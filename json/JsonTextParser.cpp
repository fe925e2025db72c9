#include "json/JsonTextParser.h"

#include "json/EElJsonError.h"
#include "json/TElJsonArray.h"
#include "json/TElJsonObject.h"
#include "json/TElJsonValue.h"

#include <QByteArray>

#include <boost/json/basic_parser_impl.hpp>

#include <string>
#include <vector>

namespace zv::json {
namespace {

using boost::json::error_code;
using boost::json::string_view;

// Boost.JSON handler that builds our tree: members in order, duplicates kept, and every number
// kept as the characters the reply used.
class TreeBuilder {
public:
    static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);

    std::unique_ptr<TElJsonEntity> TakeRoot() { return std::move(root_); }

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    bool on_object_begin(error_code&) {
        auto object = std::make_unique<TElJsonObject>();
        Container open{object.get(), nullptr};
        Add(std::move(object));
        open_.push_back(open);
        return true;
    }
    bool on_object_end(std::size_t, error_code&) { return Close(); }

    bool on_array_begin(error_code&) {
        auto array = std::make_unique<TElJsonArray>();
        Container open{nullptr, array.get()};
        Add(std::move(array));
        open_.push_back(open);
        return true;
    }
    bool on_array_end(std::size_t, error_code&) { return Close(); }

    // Keys, strings and numbers may arrive in parts: collect them, finish on the last call.
    bool on_key_part(string_view part, std::size_t, error_code&) { return Collect(part); }
    bool on_key(string_view part, std::size_t, error_code&) {
        Collect(part);
        key_ = TakeCollectedUtf8();
        return true;
    }
    bool on_string_part(string_view part, std::size_t, error_code&) { return Collect(part); }
    bool on_string(string_view part, std::size_t, error_code&) {
        Collect(part);
        return AddValue(TElJsonValue::Kind::String, TakeCollectedUtf8());
    }
    bool on_number_part(string_view part, error_code&) { return Collect(part); }
    bool on_int64(std::int64_t, string_view part, error_code&) { return FinishNumber(part); }
    bool on_uint64(std::uint64_t, string_view part, error_code&) { return FinishNumber(part); }
    bool on_double(double, string_view part, error_code&) { return FinishNumber(part); }

    bool on_bool(bool value, error_code&) {
        return AddValue(TElJsonValue::Kind::Boolean, value ? QStringLiteral("true") : QStringLiteral("false"));
    }
    bool on_null(error_code&) { return AddValue(TElJsonValue::Kind::Null, QStringLiteral("null")); }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

private:
    struct Container {
        TElJsonObject* object = nullptr;
        TElJsonArray* array = nullptr;
    };

    bool Collect(string_view part) {
        collected_.append(part.data(), part.size());
        return true;
    }
    // The parser has checked the UTF-8 already.
    QString TakeCollectedUtf8() {
        QString text = QString::fromUtf8(collected_.data(), static_cast<qsizetype>(collected_.size()));
        collected_.clear();
        return text;
    }
    bool FinishNumber(string_view part) {
        Collect(part);
        // Numbers are plain ASCII; their text is kept, their value is never used.
        QString text = QString::fromLatin1(collected_.data(), static_cast<qsizetype>(collected_.size()));
        collected_.clear();
        return AddValue(TElJsonValue::Kind::Number, std::move(text));
    }
    bool AddValue(TElJsonValue::Kind kind, QString text) {
        Add(std::make_unique<TElJsonValue>(kind, std::move(text)));
        return true;
    }
    void Add(std::unique_ptr<TElJsonEntity> entity) {
        if (open_.empty())
            root_ = std::move(entity);
        else if (open_.back().object)
            open_.back().object->Append(key_, std::move(entity));
        else
            open_.back().array->Append(std::move(entity));
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    std::unique_ptr<TElJsonEntity> root_;
    std::vector<Container> open_;
    QString key_;
    std::string collected_;
};

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

[[noreturn]] void Fail(const QString& message) {
    throw EElJsonError(message);
}

QString PositionText(qsizetype indexFromZero) {
    return QString::number(indexFromZero + 1);
}

// The character at index, named for a message: itself, a surrogate pair whole, and an invisible
// one (a control, a format character such as the BOM, an unusual space) as its \u escape, so the
// user sees what it was.
QString CharacterName(const QString& text, qsizetype index) {
    const QChar c = text.at(index);
    if (c.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
        return text.mid(index, 2);
    if (!c.isPrint() || c.isSpace() || c.category() == QChar::Other_Format)
        return u"\\u" + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
    return QString(c);
}

[[noreturn]] void FailInvalidCharacter(const QString& text, qsizetype index) {
    Fail(QStringLiteral("Invalid character \"%1\" at position %2").arg(CharacterName(text, index), PositionText(index)));
}

// The text must hold an object or an array after its blanks; anything else is refused up front.
void CheckStart(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && IsBlank(text.at(first))) ++first;
    if (first == text.size()) Fail(QStringLiteral("Invalid JSON text format"));
    if (text.at(first) != u'{' && text.at(first) != u'[') FailInvalidCharacter(text, first);
}

// A lone surrogate has no UTF-8 form; converting it would silently change the text.
void CheckSurrogates(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            FailInvalidCharacter(text, i);
    }
}

// Index in UTF-16 units of the character that starts at byteOffset of the text's UTF-8 form.
qsizetype Utf16Index(const QByteArray& utf8, std::size_t byteOffset) {
    qsizetype units = 0;
    for (std::size_t i = 0; i < byteOffset && i < static_cast<std::size_t>(utf8.size()); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[static_cast<qsizetype>(i)]);
        if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

[[noreturn]] void FailParse(const QString& text, const QByteArray& utf8, std::size_t byteOffset, const error_code& ec) {
    namespace bj = boost::json;
    const qsizetype index = Utf16Index(utf8, byteOffset);
    const QString at = PositionText(index);
    if (ec == bj::error::too_deep)
        Fail(QStringLiteral("JSON nested deeper than %1 levels at position %2").arg(JsonTextParser::max_depth).arg(at));
    if (ec == bj::error::exponent_overflow)
        Fail(QStringLiteral("Number exponent too large at position %1").arg(at));
    if (ec == bj::error::illegal_leading_surrogate || ec == bj::error::illegal_trailing_surrogate)
        Fail(QStringLiteral("Invalid surrogate escape at position %1").arg(at));
    if (ec == bj::error::expected_hex_digit)
        Fail(QStringLiteral("Invalid \\u escape at position %1").arg(at));
    if (index >= text.size())
        Fail(QStringLiteral("Unexpected end of JSON text at position %1").arg(at));
    FailInvalidCharacter(text, index);
}

}  // namespace

std::unique_ptr<TElJsonObject> JsonTextParser::Parse(const QString& text) const {
    CheckStart(text);
    CheckSurrogates(text);
    const QByteArray utf8 = text.toUtf8();
    const auto size = static_cast<std::size_t>(utf8.size());

    boost::json::parse_options options;
    options.max_depth = max_depth;
    boost::json::basic_parser<TreeBuilder> parser(options);
    error_code ec;
    const std::size_t used = parser.write_some(false, utf8.constData(), size, ec);
    if (ec) FailParse(text, utf8, used, ec);
    if (used < size)
        Fail(QStringLiteral("Unexpected data after the JSON value at position %1").arg(PositionText(Utf16Index(utf8, used))));

    std::unique_ptr<TElJsonEntity> root = parser.handler().TakeRoot();
    if (!root || !root->AsObject()) Fail(QStringLiteral("Not expected type of the value"));
    return std::unique_ptr<TElJsonObject>(static_cast<TElJsonObject*>(root.release()));
}

}  // namespace zv::json
