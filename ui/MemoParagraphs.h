#pragma once

#include <QScopedValueRollback>
#include <QString>
#include <QStringView>
#include <QTextCursor>

#include <vector>

class QTextDocument;

namespace zv::ui::memo {

// A memo's document writing: program text goes in at the document's end as lines, several lines
// to a document paragraph, parted by line separators (a paragraph per line makes a long text slow
// to add and costly to keep). The text breaks lines at CR LF, CR and LF only; its Unicode
// separators are written as stand-ins (MemoStandIns.h). Qt lays out each row of a paragraph at a
// cost that grows with the paragraph, so a memo on screen, whose new lines are laid out at once,
// writes smaller paragraphs.

// Whether a document whose last paragraph is last ends with a line break: an empty last line.
bool EndsWithLineBreak(const QString& last);

// Puts lines into the document at the cursor, up to linesPerParagraph to a paragraph.
class ParagraphWriter {
public:
    // linesAlready: lines the cursor's paragraph holds before the first written one.
    ParagraphWriter(QTextCursor& cursor, int linesAlready, int linesPerParagraph);

    // A line that a line break follows; separators: it holds a line or paragraph separator.
    void BrokenLine(QStringView line, bool separators);
    // The text's last line, after its last line break; an empty one is the document's new last
    // paragraph, where typing would go.
    void LastLine(QStringView line, bool separators);

    bool WroteStandIns() const { return wroteStandIns_; }

private:
    void Append(QStringView line, bool separators);
    void Flush(bool breakAfter);
    void InsertWithStandIns();

    QTextCursor& cursor_;
    const int linesPerParagraph_;
    int linesBefore_ = 0;  // lines of the cursor's paragraph before the first written one
    int lines_ = 0;        // lines in paragraph_
    QString paragraph_;
    bool pendingBreak_ = false;
    std::vector<qsizetype> standIns_;  // where paragraph_ holds stand-ins
    bool wroteStandIns_ = false;
};

// Hands the writer each line of a text that comes in pieces, parted at CR LF, CR and LF, as the
// whole text would be parted: a line or a CR LF may span pieces.
class LineSplitter {
public:
    explicit LineSplitter(ParagraphWriter& writer) : writer_(writer) {}

    void Feed(QStringView piece);
    // The writer failed: its complete lines stay, its unfinished last line is left out.
    void Abandon();
    // finalBreak: the last line ends with a break too.
    void End(bool finalBreak);

private:
    void BrokenLine(QStringView tail);

    ParagraphWriter& writer_;
    QString rest_;  // the line begun in earlier pieces
    bool separators_ = false;
    bool afterCr_ = false;  // the last piece ended with CR: an LF first in the next belongs to it
};

// Program text written at the end of a document as lines, in one edit block that is not the user's
// to undo (the undo record would also keep the text twice). A text whose writer fails before its
// end keeps its complete lines, the document as usable as before.
class DocumentEnd {
public:
    // writing is set while the text is written; hasStandIns is set once a stand-in was written.
    // onScreen: the memo is shown, so what is written is laid out at once.
    DocumentEnd(QTextDocument& document, bool& writing, bool& hasStandIns, bool onScreen);
    ~DocumentEnd();
    DocumentEnd(const DocumentEnd&) = delete;
    DocumentEnd& operator=(const DocumentEnd&) = delete;

    void Feed(QStringView piece) { lines_.Feed(piece); }
    // finalBreak: a line break after the text too. A text never ended keeps its complete lines.
    void End(bool finalBreak);

private:
    class EditBlock {
    public:
        explicit EditBlock(QTextDocument& document);
        ~EditBlock();
        EditBlock(const EditBlock&) = delete;
        EditBlock& operator=(const EditBlock&) = delete;
        QTextCursor& Cursor() { return cursor_; }

    private:
        QTextDocument& document_;
        bool undo_;
        QTextCursor cursor_;
    };

    // Puts the cursor where the text's first line goes: a line of its own. Returns how many lines
    // that paragraph holds already.
    static int StartLine(QTextDocument& document, QTextCursor& cursor);

    QScopedValueRollback<bool> writing_;
    bool& hasStandIns_;
    EditBlock block_;
    ParagraphWriter writer_;
    LineSplitter lines_{writer_};
    bool ended_ = false;
};

}  // namespace zv::ui::memo
