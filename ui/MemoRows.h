#pragma once

#include "ui/WrappedRows.h"

#include <QStringList>

class QPlainTextEdit;
class QTextDocument;

namespace zv::ui::memo {

// A memo's lines as it lays them out: the rows of its document at the width the memo gives a row,
// also on a window never shown or a tab not in front (the memo's geometry is brought up to date
// first), kept per paragraph until the paragraph or the geometry changes (WrappedRows).
class MemoRows {
public:
    explicit MemoRows(QPlainTextEdit& memo) : memo_(memo) {}

    // The width in pixels available to a row of text: what the wrapping follows (0: no wrapping).
    qreal WrapWidth() const;
    // Takes the memo's wrapping as it is now; the reads below follow the wrapping last taken.
    void Update();
    // The lines: every row, less the empty one after a final line break.
    int LineCount();
    // Lines first to first + count - 1, their paragraphs read by read; all must exist.
    QStringList Lines(int first, int count, const WrappedRows::ReadText& read);
    // The document changed at position: the rows from its paragraph on are laid out again.
    void Changed(int position);

    // At a new wrapping width Qt counts every paragraph not laid out yet as one line; the scroll
    // bar needs each to count the lines written into it.
    static void RestoreLineCounts(QTextDocument& document);

private:
    QPlainTextEdit& memo_;
    WrappedRows rows_;
};

}  // namespace zv::ui::memo
