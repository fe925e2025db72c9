#include "json/JsonTextParser.h"

#include "json/EElJsonError.h"
#include "json/JsonStorage.h"

#include <QByteArray>

#include <boost/json/basic_parser_impl.hpp>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zv::json {
namespace {

using boost::json::error_code;
using boost::json::string_view;

std::string_view View(string_view text) { return {text.data(), text.size()}; }

// Boost.JSON handler that builds our tree: members in order, duplicates kept, and every number
// kept as the characters the reply used. A finished value waits on a stack until its object or
// array closes and takes its values in one run.
class TreeBuilder {
public:
    static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);

    explicit TreeBuilder(JsonStorage& storage) : storage_(storage) {}

    // The top-level value, once the text is parsed.
    const TElJsonEntity* Root() const { return root_; }
    bool TooManyValues() const { return tooManyValues_; }
    // Whether the innermost object or array still open is an array.
    bool InArray() const { return !open_.empty() && open_.back() == '['; }

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    bool on_object_begin(error_code& ec) { return Open('{', ec); }
    bool on_object_end(std::size_t count, error_code&) {
        const TElJsonObject& object = storage_.NewObject(std::span(members_).last(count));
        members_.resize(members_.size() - count);
        return Close(object);
    }
    bool on_array_begin(error_code& ec) { return Open('[', ec); }
    bool on_array_end(std::size_t count, error_code&) {
        const TElJsonArray& array = storage_.NewArray(std::span(elements_).last(count));
        elements_.resize(elements_.size() - count);
        return Close(array);
    }

    // Keys, strings and numbers may arrive in parts: collect them, finish on the last call.
    bool on_key_part(string_view part, std::size_t, error_code&) { return Collect(part); }
    bool on_key(string_view part, std::size_t, error_code&) {
        keys_.push_back(KeepCollected(part, &JsonStorage::KeepName));
        return true;
    }
    bool on_string_part(string_view part, std::size_t, error_code&) { return Collect(part); }
    bool on_string(string_view part, std::size_t, error_code& ec) {
        return AddValue(TElJsonValue::Kind::String, KeepCollected(part), ec);
    }
    // Numbers keep their text; their value is never used.
    bool on_number_part(string_view part, error_code&) { return Collect(part); }
    bool on_int64(std::int64_t, string_view part, error_code& ec) { return AddNumber(part, ec); }
    bool on_uint64(std::uint64_t, string_view part, error_code& ec) { return AddNumber(part, ec); }
    bool on_double(double, string_view part, error_code& ec) { return AddNumber(part, ec); }

    bool on_bool(bool value, error_code& ec) {
        return AddValue(TElJsonValue::Kind::Boolean, value ? QStringView(u"true") : QStringView(u"false"), ec);
    }
    bool on_null(error_code& ec) { return AddValue(TElJsonValue::Kind::Null, u"null", ec); }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

private:
    bool Collect(string_view part) {
        collected_.append(part.data(), part.size());
        return true;
    }
    // The whole text whose last part this is, kept in the storage by keep.
    using Keep = QStringView (JsonStorage::*)(std::string_view);
    QStringView KeepCollected(string_view last, Keep keep = &JsonStorage::KeepText) {
        if (collected_.empty()) return (storage_.*keep)(View(last));
        collected_.append(last.data(), last.size());
        const QStringView text = (storage_.*keep)(collected_);
        collected_.clear();
        return text;
    }
    bool CountValue(error_code& ec) {
        if (++values_ <= JsonTextParser::max_values) return true;
        tooManyValues_ = true;
        ec = boost::json::error::exception;  // the parse stops here; TooManyValues says why
        return false;
    }
    bool Open(char bracket, error_code& ec) {
        if (!CountValue(ec)) return false;
        open_.push_back(bracket);
        return true;
    }
    bool Close(const TElJsonEntity& container) {
        open_.pop_back();
        Add(container);
        return true;
    }
    bool AddNumber(string_view part, error_code& ec) {
        return AddValue(TElJsonValue::Kind::Number, KeepCollected(part), ec);
    }
    bool AddValue(TElJsonValue::Kind kind, QStringView text, error_code& ec) {
        if (!CountValue(ec)) return false;
        Add(storage_.NewValue(kind, text));
        return true;
    }
    void Add(const TElJsonEntity& entity) {
        if (open_.empty()) {
            root_ = &entity;
        } else if (open_.back() == '[') {
            elements_.push_back(&entity);
        } else {
            members_.push_back({keys_.back(), &entity});
            keys_.pop_back();
        }
    }

    JsonStorage& storage_;
    const TElJsonEntity* root_ = nullptr;
    std::string open_;  // '{' or '[' for each object and array still open
    std::vector<const TElJsonEntity*> elements_;
    std::vector<TElJsonObject::Member> members_;
    std::vector<QStringView> keys_;
    std::string collected_;
    std::size_t values_ = 0;
    bool tooManyValues_ = false;
};

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

[[noreturn]] void Fail(const QString& message) { throw EElJsonError(message); }

QString PositionText(qsizetype indexFromZero) { return QString::number(indexFromZero + 1); }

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
    Fail(
        QStringLiteral("Invalid character \"%1\" at position %2").arg(CharacterName(text, index), PositionText(index)));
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
    const auto* const units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        // Most texts hold no surrogate at all: blocks without one are passed over in bulk.
        if (i + 32 <= size) {
            unsigned found = 0;
            for (int k = 0; k < 32; ++k) found |= (units[i + k] & 0xF800) == 0xD800 ? 1U : 0U;
            if (found == 0) {
                i += 32;
                continue;
            }
        }
        if (QChar::isHighSurrogate(units[i]) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]))
            i += 2;
        else if (QChar::isSurrogate(units[i]))
            FailInvalidCharacter(text, i);
        else
            ++i;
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

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether a value may stand at offset: after a colon, an opening bracket, or a comma in an array.
bool ValueExpectedAt(std::string_view utf8, std::size_t offset, bool inArray) {
    while (offset > 0 && IsBlankByte(utf8[offset - 1])) --offset;
    if (offset == 0) return false;
    const char before = utf8[offset - 1];
    return before == ':' || before == '[' || (before == ',' && inArray);
}

// The parser refuses a broken literal (true, false, null) at its first letter; the character at
// fault is the first one that differs from the literal.
std::size_t BrokenLiteralOffset(std::string_view utf8, std::size_t offset, bool inArray) {
    if (offset >= utf8.size()) return offset;
    const char first = utf8[offset];
    const std::string_view literal = first == 't' ? "true" : first == 'f' ? "false" : first == 'n' ? "null" : "";
    if (literal.empty() || !ValueExpectedAt(utf8, offset, inArray)) return offset;
    std::size_t matched = 0;
    while (matched < literal.size() && offset + matched < utf8.size() && utf8[offset + matched] == literal[matched])
        ++matched;
    return offset + matched;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether a \u escape of a leading surrogate (D800 to DBFF) ends at end: a backslash that is no
// escaped backslash itself, "u", "D", one of 8 to B, two hex digits.
bool LeadingSurrogateEscapeEndsAt(std::string_view utf8, std::size_t end) {
    if (end < 6) return false;
    const std::string_view escape = utf8.substr(end - 6, 6);
    const char range = escape[3];
    const bool leading = range == '8' || range == '9' || range == 'a' || range == 'b' || range == 'A' || range == 'B';
    if (escape[0] != '\\' || escape[1] != 'u' || (escape[2] != 'd' && escape[2] != 'D') || !leading ||
        !IsHexDigit(escape[4]) || !IsHexDigit(escape[5]))
        return false;
    std::size_t backslashes = 0;
    while (backslashes < end - 6 && utf8[end - 7 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 0;
}

// A leading surrogate escape not followed by the escape of a trailing one: the parser stops at the
// character after it (or after its backslash) as at any wrong character.
bool LoneLeadingSurrogateBefore(std::string_view utf8, std::size_t offset) {
    return LeadingSurrogateEscapeEndsAt(utf8, offset) ||
           (offset > 0 && utf8[offset - 1] == '\\' && LeadingSurrogateEscapeEndsAt(utf8, offset - 1));
}

[[noreturn]] void FailParse(const QString& text, const QByteArray& utf8, std::size_t byteOffset, const error_code& ec,
                            bool inArray) {
    namespace bj = boost::json;
    const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    if (ec == bj::error::syntax) byteOffset = BrokenLiteralOffset(bytes, byteOffset, inArray);
    const qsizetype index = Utf16Index(utf8, byteOffset);
    const QString at = PositionText(index);
    if (ec == bj::error::too_deep)
        Fail(QStringLiteral("JSON nested deeper than %1 levels at position %2").arg(JsonTextParser::max_depth).arg(at));
    if (ec == bj::error::exponent_overflow) Fail(QStringLiteral("Number exponent too large at position %1").arg(at));
    if (ec == bj::error::illegal_leading_surrogate || ec == bj::error::illegal_trailing_surrogate ||
        (ec == bj::error::syntax && LoneLeadingSurrogateBefore(bytes, byteOffset)))
        Fail(QStringLiteral("Invalid surrogate escape at position %1").arg(at));
    if (ec == bj::error::expected_hex_digit) Fail(QStringLiteral("Invalid \\u escape at position %1").arg(at));
    if (index >= text.size()) Fail(QStringLiteral("Unexpected end of JSON text at position %1").arg(at));
    FailInvalidCharacter(text, index);
}

}  // namespace

std::unique_ptr<TElJsonObject> JsonTextParser::Parse(const QString& text) const {
    if (text.size() > max_text)
        throw EElJsonLimitError(QStringLiteral("JSON text too long: more than %1 characters").arg(max_text));
    CheckStart(text);
    CheckSurrogates(text);
    const QByteArray utf8 = text.toUtf8();
    const auto size = static_cast<std::size_t>(utf8.size());

    auto storage = std::make_unique<JsonStorage>();
    boost::json::parse_options options;
    options.max_depth = max_depth;
    boost::json::basic_parser<TreeBuilder> parser(options, *storage);
    error_code ec;
    const std::size_t used = parser.write_some(false, utf8.constData(), size, ec);
    const TreeBuilder& builder = parser.handler();
    if (builder.TooManyValues())
        throw EElJsonLimitError(QStringLiteral("Too many JSON values: more than %1").arg(max_values));
    if (ec) FailParse(text, utf8, used, ec, builder.InArray());
    if (used < size) {
        const QString at = PositionText(Utf16Index(utf8, used));
        Fail(QStringLiteral("Unexpected data after the JSON value at position %1").arg(at));
    }

    const TElJsonEntity* root = builder.Root();
    if (!root || !root->AsObject()) Fail(QStringLiteral("Not expected type of the value"));
    auto object = std::make_unique<TElJsonObject>(root->AsObject()->members_);
    object->storage_ = std::move(storage);
    return object;
}

}  // namespace zv::json
