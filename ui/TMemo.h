#pragma once

#include "ui/MemoHeldBack.h"
#include "ui/MemoRows.h"

#include <QPlainTextEdit>
#include <QStringView>

#include <functional>

namespace zv::ui {

class TMemo;

// The lines of a memo as the memo lays them out: a paragraph too wide for the memo counts, and
// reads, as the rows it wraps into (also on a window that was never shown or a tab not in front).
class TMemoLines {
public:
    explicit TMemoLines(TMemo& memo) : memo_(memo) {}

    // Number of laid-out lines; a last line that is empty is not counted.
    int Count() const;
    // Line i (from 0); a line that does not exist reads as the empty text.
    QString operator[](int index) const;
    // Lines first (from 0) to first + count - 1, those that exist, read in one go.
    QStringList Slice(int first, int count) const;
    // Appends text as a new line at the end (starting a new line even when the text does not end
    // with a break); text with line breaks (CR LF, CR or LF) becomes several lines. Any other
    // character, a Unicode line or paragraph separator too, stays a character of its line.
    void Add(const QString& text);
    // The same for a text that write hands to its argument in pieces, in order: the lines are the
    // same as those of the pieces joined, which are never held whole.
    using Piece = std::function<void(QStringView piece)>;
    void Add(const std::function<void(const Piece& piece)>& write);
    void Clear();
    // The memo's whole text, CR LF between lines (wrapping adds no breaks).
    QString Text() const;
    // Replaces the whole text; every line break (CR LF, CR or LF) becomes a line of its own.
    void SetText(const QString& text);

private:
    TMemo& memo_;
};

// A multi-line edit: word wrap on, no horizontal scroll bar; the vertical scroll bar always shown,
// so the wrapping width never depends on how much text there is.
//
// Written text is kept several lines to a paragraph of the document (MemoParagraphs.h); a line or
// paragraph separator of the text itself is kept as a stand-in character, shown in its place and
// read back as the separator (MemoStandIns.h).
//
// A copy gives the selected text with its own characters and LF between lines; a paste or a drop
// breaks lines only at CR LF, CR and LF, as a written text does.
//
// Lines added while the memo is not on screen (a window not shown, a tab not in front) are held
// back (MemoHeldBack.h) and go into the document when the memo is shown or its lines are read; a
// text that would pass the limit of what is held goes into the document at once.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent);

    TMemoLines& Lines() { return lines_; }
    const TMemoLines& Lines() const { return lines_; }

    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }

    // The width in pixels available to a row of text: what the wrapping follows (0: no wrapping).
    qreal WrapWidth() const { return rows_.WrapWidth(); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    friend class TMemoLines;
    using Writer = std::function<void(const TMemoLines::Piece& piece)>;

    // Writes the text that write hands its argument piece by piece at the end as lines (see
    // TMemoLines::Add); finalBreak: a line break after it too.
    void Write(const Writer& write, bool finalBreak);
    // Adds as TMemoLines::Add does, at once on screen, else held back until CatchUp.
    void AddLines(const Writer& write);
    // Puts the lines held back into the document; every read of the document comes after it.
    void CatchUp() const;
    // Lines first to first + count - 1 as read, by the wrapping last taken; all must exist.
    QStringList ReadLines(int first, int count) const;
    // A paragraph's text as read: stand-ins as the separators they stand for, and each separator
    // between its lines as lineBreak.
    QString ReadParagraph(const QTextBlock& block, const QString& lineBreak) const;
    // The selection as read, LF between its lines.
    QString SelectedText() const;
    // Puts text in place of the selection as the user's one edit, its separators as stand-ins.
    void InsertAsUser(const QString& text);
    void CaretToEnd();

    TMemoLines lines_{*this};
    mutable memo::HeldBackText heldBack_;
    mutable memo::MemoRows rows_{*this};
    bool writing_ = false;      // the memo itself is changing the document
    bool hasStandIns_ = false;  // a stand-in was written since the memo was last emptied
    bool showCaretWhenShown_ = false;
};

}  // namespace zv::ui
