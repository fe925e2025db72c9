#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <functional>
#include <limits>

namespace zv::json {

class TElJsonEntity;
class TElJsonObject;
class TElJsonArray;
class TElJsonValue;

// Pretty-prints a tree for the trace.
//
// Layout: lines joined by CR LF, no final line break. Each member and each array element stands
// on a line of its own, indented by indentCount indent characters per level. A member reads
// `"name": value`; an opening bracket stays on the line of its member (or element), the closing
// bracket stands on a line of its own at the indent of that line; an empty object or array
// prints as {} or [] on one line. Strings escape only control characters, '"' and '\'.
//
// A text longer than maxLength is cut there (never inside a surrogate pair) and ends with a line
// that says so. Writing stops at the cut, so a deeply nested tree, whose every level indents all
// lines below it, costs no more than the limit.
class JsonWriter {
public:
    static constexpr qsizetype no_limit = std::numeric_limits<qsizetype>::max() / 4;

    JsonWriter(QChar indentChar, int indentCount, qsizetype maxLength = no_limit);

    QString Write(const TElJsonEntity& entity);
    // The same text, handed to sink in pieces of about kPieceSize characters, in order, so that
    // it never needs to be held whole.
    using Sink = std::function<void(QStringView piece)>;
    static constexpr qsizetype kPieceSize = 64 * 1024;
    void Write(const TElJsonEntity& entity, const Sink& sink);

private:
    void WriteEntity(const TElJsonEntity& entity, int level);
    void WriteObject(const TElJsonObject& object, int level);
    void WriteArray(const TElJsonArray& array, int level);
    void WriteString(QStringView text);
    void WriteEscape(char16_t c);
    void NewLine(int level);
    void CutAtTheLimit();

    void Start(const Sink* sink);
    bool Full() const { return handedOn_ + size_ > maxLength_; }
    // Room for count more characters at the end of the text written so far.
    char16_t* Room(qsizetype count) {
        if (room_ - size_ < count) Grow(count);
        return data_ + size_;
    }
    void Grow(qsizetype count);
    bool HandOn();
    void Append(QStringView text);
    void Append(char16_t c);

    char16_t indentChar_ = u' ';
    qsizetype indentCount_ = 0;
    qsizetype maxLength_ = no_limit;
    QString out_;  // room_ characters, of which size_ are written
    char16_t* data_ = nullptr;
    qsizetype room_ = 0;
    qsizetype size_ = 0;
    const Sink* sink_ = nullptr;
    qsizetype handedOn_ = 0;  // characters already given to sink_, before out_
};

}  // namespace zv::json
