#pragma once

#include <QString>

#include <vector>

namespace zv::ui::memo {

// The text a memo holds back while it is not on screen (a window not shown, a tab not in front):
// each added text as the pieces its writer handed over, waiting to go into the document when the
// memo is shown or its lines are read, so that a trace nobody looks at costs no document work on
// each search. All held stays within kLimit characters, which bounds the memory held twice and the
// wait when the memo is shown; the memo writes a text that would pass it into the document at once.
class HeldBackText {
public:
    static constexpr qsizetype kLimit = qsizetype{1} << 20;

    // One added text.
    struct Text {
        std::vector<QString> pieces;
        qsizetype size = 0;  // characters in pieces
        bool ended = false;  // false: its writer failed; the unfinished last line is left out
    };

    bool IsEmpty() const { return texts_.empty(); }
    // Whether more characters fit beside all held, text's pieces included.
    bool Fits(const Text& text, qsizetype more) const { return size_ + text.size + more <= kLimit; }
    // Adds a piece to text (not yet held).
    static void AddPiece(Text& text, QStringView piece);
    void Hold(Text text);
    // Everything held, in the order added; nothing is held afterwards.
    std::vector<Text> TakeAll();
    void Clear();

private:
    std::vector<Text> texts_;
    qsizetype size_ = 0;  // characters in texts_
};

}  // namespace zv::ui::memo
