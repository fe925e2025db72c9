#include "ui/MemoParagraphs.h"

#include "ui/MemoStandIns.h"

#include <QTextBlock>
#include <QTextDocument>

namespace zv::ui::memo {

namespace {

// Lines per document paragraph: few paragraphs, yet each small to lay out when it comes into view.
constexpr int kLinesPerParagraph = 64;
// Smaller on screen, where each new paragraph is laid out at once.
constexpr int kLinesPerParagraphOnScreen = 16;

}  // namespace

bool EndsWithLineBreak(const QString& last) { return last.isEmpty() || last.endsWith(QChar(kLineBreak)); }

ParagraphWriter::ParagraphWriter(QTextCursor& cursor, int linesAlready, int linesPerParagraph)
    : cursor_(cursor), linesPerParagraph_(linesPerParagraph), linesBefore_(linesAlready) {}

// Example: a limit of 16 with 14 lines before. The second line makes 2 + 14 = 16 and ends the
// paragraph with '\n'. Otherwise a kLineBreak follows, and pendingBreak_ marks it so `LastLine`
// can take it back.
void ParagraphWriter::BrokenLine(QStringView line, bool separators) {
    Append(line, separators);
    if (++lines_ + linesBefore_ >= linesPerParagraph_) {
        Flush(true);
    } else {
        paragraph_ += kLineBreak;
        pendingBreak_ = true;
    }
}

void ParagraphWriter::LastLine(QStringView line, bool separators) {
    // With no pending break, paragraph_ is already empty and the previous flush ended with '\n'.
    // With one, the trailing kLineBreak is swapped for a paragraph end, leaving an empty last
    // paragraph.
    if (line.isEmpty()) {
        if (pendingBreak_) {
            paragraph_.chop(1);
            Flush(true);
        }
        return;
    }
    Append(line, separators);
    ++lines_;
    // No break after a non-empty last line: it stays the document's last paragraph.
    Flush(false);
}

void ParagraphWriter::Append(QStringView line, bool separators) {
    pendingBreak_ = false;
    if (!separators) {
        paragraph_ += line;
        return;
    }
    qsizetype from = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t unit = line[i].unicode();
        if (!IsSeparator(unit)) continue;
        paragraph_ += line.sliced(from, i - from);
        standIns_.push_back(paragraph_.size());
        paragraph_ += StandInFor(unit);
        from = i + 1;
    }
    paragraph_ += line.sliced(from);
}

void ParagraphWriter::Flush(bool breakAfter) {
    if (breakAfter) paragraph_ += u'\n';
    if (standIns_.empty()) {
        cursor_.insertText(paragraph_, PlainFormat());
    } else {
        InsertWithStandIns();
    }
    const int lines = linesBefore_ + lines_;
    // Until it is laid out, a paragraph counts as many lines as it holds, for the scroll bar
    // (one line, as Qt counts it, needs nothing).
    if (lines > 1) {
        // After '\n' the cursor sits in the new block, so the written paragraph is the one before
        // it.
        QTextBlock written = breakAfter ? cursor_.block().previous() : cursor_.block();
        written.setUserState(lines);
        written.setLineCount(lines);
    }
    // resize(0) empties the text for the next paragraph. Only the first paragraph shares lines
    // with earlier text, so linesBefore_ drops to 0.
    paragraph_.resize(0);
    lines_ = 0;
    linesBefore_ = 0;
}

void ParagraphWriter::InsertWithStandIns() {
    qsizetype from = 0;
    for (const qsizetype at : standIns_) {
        cursor_.insertText(paragraph_.sliced(from, at - from), PlainFormat());
        cursor_.insertText(paragraph_.sliced(at, 1), StandInFormat());
        from = at + 1;
    }
    cursor_.insertText(paragraph_.sliced(from), PlainFormat());
    standIns_.clear();
    wroteStandIns_ = true;
}

void LineSplitter::Feed(QStringView piece) {
    const char16_t* units = piece.utf16();
    const qsizetype size = piece.size();
    qsizetype start = 0;
    if (afterCr_ && size > 0) {
        afterCr_ = false;
        if (units[0] == u'\n') start = 1;
    }
    for (qsizetype i = start; i < size; ++i) {
        const char16_t unit = units[i];
        // These units are skipped without the separator and line-break checks.
        if (unit > u'\r' && unit < kLineBreak) continue;  // nearly every character
        if (IsSeparator(unit)) separators_ = true;
        if (!IsLineBreak(unit)) continue;
        BrokenLine(piece.sliced(start, i - start));
        // A CR ending the piece may pair with an LF starting the next one; the check at the top of
        // `Feed` skips that LF.
        if (unit == u'\r' && i + 1 == size) afterCr_ = true;
        if (unit == u'\r' && i + 1 < size && units[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Text after the last break waits in rest_ for its break, or for `End`.
    rest_ += piece.sliced(start);
}

// rest_ is dropped. Only a pending line break is turned into the paragraph end.
void LineSplitter::Abandon() { writer_.LastLine({}, false); }

void LineSplitter::End(bool finalBreak) {
    if (finalBreak) {
        writer_.BrokenLine(rest_, separators_);
        writer_.LastLine({}, false);
    } else {
        writer_.LastLine(rest_, separators_);
    }
}

// A line begun in earlier pieces is joined in rest_ before it goes to the writer.
void LineSplitter::BrokenLine(QStringView tail) {
    if (rest_.isEmpty()) {
        writer_.BrokenLine(tail, separators_);
    } else {
        rest_ += tail;
        writer_.BrokenLine(rest_, separators_);
        rest_.resize(0);
    }
    separators_ = false;
}

// Members are built in declaration order: writing is set, then the edit block opens, then
// `StartLine` runs on its cursor before the writer takes it.
DocumentEnd::DocumentEnd(QTextDocument& document, bool& writing, bool& hasStandIns, bool onScreen)
    : writing_(writing, true),
      hasStandIns_(hasStandIns),
      block_(document),
      writer_(block_.Cursor(), StartLine(document, block_.Cursor()),
              onScreen ? kLinesPerParagraphOnScreen : kLinesPerParagraph) {}

DocumentEnd::~DocumentEnd() {
    if (!ended_) {
        try {
            lines_.Abandon();
        } catch (...) {  // the text is being given up already; the document stays usable
        }
    }
    // Members are destroyed after this body: the edit block closes and undo is restored, then
    // writing is restored last.
    hasStandIns_ = hasStandIns_ || writer_.WroteStandIns();
}

void DocumentEnd::End(bool finalBreak) {
    ended_ = true;
    lines_.End(finalBreak);
}

DocumentEnd::EditBlock::EditBlock(QTextDocument& document)
    : document_(document), undo_(document.isUndoRedoEnabled()), cursor_(&document) {
    document_.setUndoRedoEnabled(false);
    cursor_.beginEditBlock();  // first: a cursor placed outside an edit block lays out its paragraph
}

DocumentEnd::EditBlock::~EditBlock() {
    cursor_.endEditBlock();
    document_.setUndoRedoEnabled(undo_);
}

// Example: a last paragraph "a", kLineBreak, "b", kLineBreak ends with a break. It holds two
// lines, and the text's first line becomes its third. A last paragraph without that break gets a
// new block, so the count is 0.
int DocumentEnd::StartLine(QTextDocument& document, QTextCursor& cursor) {
    cursor.movePosition(QTextCursor::End);
    const QString last = document.lastBlock().text();
    if (!EndsWithLineBreak(last)) {
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        return 0;
    }
    return static_cast<int>(last.count(QChar(kLineBreak)));
}

}  // namespace zv::ui::memo
