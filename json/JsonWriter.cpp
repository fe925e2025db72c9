#include "json/JsonWriter.h"

#include "json/TElJsonArray.h"
#include "json/TElJsonObject.h"
#include "json/TElJsonValue.h"

#include <algorithm>
#include <cstring>

namespace zv::json {
namespace {

bool NeedsEscape(char16_t c) { return c < 0x20 || c == u'"' || c == u'\\'; }

// Whether any of the 16 characters at c needs an escape (a fixed count, so the compiler can do
// them side by side).
bool AnyToEscape(const char16_t* c) {
    unsigned found = 0;
    for (int k = 0; k < 16; ++k) found |= NeedsEscape(c[k]) ? 1U : 0U;
    return found != 0;
}

}  // namespace

JsonWriter::JsonWriter(QChar indentChar, int indentCount, qsizetype maxLength)
    : indentChar_(indentChar.unicode()),
      indentCount_(std::max(indentCount, 0)),
      maxLength_(std::clamp<qsizetype>(maxLength, 0, no_limit)) {}

void JsonWriter::Start(const Sink* sink) {
    out_ = QString();
    data_ = nullptr;
    room_ = 0;
    size_ = 0;
    sink_ = sink;
    handedOn_ = 0;
}

QString JsonWriter::Write(const TElJsonEntity& entity) {
    Start(nullptr);
    WriteEntity(entity, 0);
    if (Full()) {
        CutAtTheLimit();
    } else {
        out_.truncate(size_);
    }
    out_.squeeze();
    return std::move(out_);
}

void JsonWriter::Write(const TElJsonEntity& entity, const Sink& sink) {
    Start(&sink);
    WriteEntity(entity, 0);
    if (Full()) {
        CutAtTheLimit();
    } else {
        out_.truncate(size_);
    }
    if (!out_.isEmpty()) sink(out_);
    out_ = QString();
}

void JsonWriter::WriteEntity(const TElJsonEntity& entity, int level) {
    // Values first: most nodes are values.
    if (const TElJsonValue* value = entity.AsValue())
        value->kind() == TElJsonValue::Kind::String ? WriteString(value->ValueView()) : Append(value->ValueView());
    else if (const TElJsonObject* object = entity.AsObject())
        WriteObject(*object, level);
    else if (const TElJsonArray* array = entity.AsArray())
        WriteArray(*array, level);
}

void JsonWriter::WriteObject(const TElJsonObject& object, int level) {
    Append(u'{');
    for (int i = 0; i < object.Count() && !Full(); ++i) {
        if (i > 0) Append(u',');
        NewLine(level + 1);
        WriteString(object.NameViewAt(i));
        Append(u": ");
        WriteEntity(object.EntityAt(i), level + 1);
    }
    if (Full()) return;
    if (object.Count() > 0) NewLine(level);
    Append(u'}');
}

void JsonWriter::WriteArray(const TElJsonArray& array, int level) {
    Append(u'[');
    for (int i = 0; i < array.Length() && !Full(); ++i) {
        if (i > 0) Append(u',');
        NewLine(level + 1);
        WriteEntity(array.GetItem(i), level + 1);
    }
    if (Full()) return;
    if (array.Length() > 0) NewLine(level);
    Append(u']');
}

void JsonWriter::WriteString(QStringView text) {
    Append(u'"');
    const char16_t* run = text.utf16();
    const char16_t* const end = run + text.size();
    // Runs without a character to escape go in whole; Polish letters and every other character
    // stay readable.
    for (const char16_t* c = run; c != end; ++c) {
        // Most strings have nothing to escape: blocks of them are passed over in bulk.
        while (end - c >= 16 && !AnyToEscape(c)) c += 16;
        if (c == end) break;
        if (!NeedsEscape(*c)) continue;
        Append(QStringView(run, c));
        WriteEscape(*c);
        run = c + 1;
    }
    Append(QStringView(run, end));
    Append(u'"');
}

void JsonWriter::WriteEscape(char16_t c) {
    switch (c) {
        case u'"':
            Append(u"\\\"");
            break;
        case u'\\':
            Append(u"\\\\");
            break;
        case u'\b':
            Append(u"\\b");
            break;
        case u'\f':
            Append(u"\\f");
            break;
        case u'\n':
            Append(u"\\n");
            break;
        case u'\r':
            Append(u"\\r");
            break;
        case u'\t':
            Append(u"\\t");
            break;
        default: {
            static constexpr char16_t hex[] = u"0123456789ABCDEF";
            const char16_t escape[] = {u'\\', u'u', u'0', u'0', hex[c >> 4], hex[c & 0xF]};
            Append(QStringView(escape, 6));
        }
    }
}

void JsonWriter::NewLine(int level) {
    const qsizetype indent = level * indentCount_;
    char16_t* line = Room(2 + indent);
    line[0] = u'\r';
    line[1] = u'\n';
    std::fill_n(line + 2, indent, indentChar_);
    size_ += 2 + indent;
}

void JsonWriter::CutAtTheLimit() {
    qsizetype kept = maxLength_;  // the character before the limit is never handed on: see HandOn
    if (kept > 0 && QChar::isHighSurrogate(out_.at(kept - 1 - handedOn_).unicode())) --kept;
    out_.truncate(kept - handedOn_);
    out_ += QStringLiteral("\r\n(pretty-printed text cut after %1 characters)").arg(kept);
}

// Gives the sink what is written so far, up to the character before the limit (a cut may still
// fall there); false when there is nothing it may have.
bool JsonWriter::HandOn() {
    const qsizetype given = std::min(size_, maxLength_ - 1 - handedOn_);
    if (given <= 0) return false;
    (*sink_)(QStringView(data_, given));
    std::memmove(data_, data_ + given, static_cast<std::size_t>(size_ - given) * sizeof(char16_t));
    size_ -= given;
    handedOn_ += given;
    return true;
}

void JsonWriter::Grow(qsizetype count) {
    // Handed on in pieces, the room stays about one piece large.
    if (sink_ != nullptr && room_ >= kPieceSize && HandOn() && room_ - size_ >= count) return;
    // Doubling, but never far beyond the limit: writing stops soon after it.
    const qsizetype doubled = std::max<qsizetype>(2 * room_, sink_ != nullptr ? kPieceSize : 4096);
    out_.resize(std::max(size_ + count, std::min(doubled, maxLength_ + 4096)));
    room_ = out_.size();
    data_ = reinterpret_cast<char16_t*>(out_.data());
}

void JsonWriter::Append(QStringView text) {
    std::memcpy(Room(text.size()), text.utf16(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
    size_ += text.size();
}

void JsonWriter::Append(char16_t c) {
    *Room(1) = c;
    ++size_;
}

}  // namespace zv::json
