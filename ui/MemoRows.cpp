#include "ui/MemoRows.h"

#include "ui/LayoutNow.h"
#include "ui/MemoParagraphs.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>

namespace zv::ui::memo {

qreal MemoRows::WrapWidth() const {
    // The memo's size follows its window's even when hidden, but only after the layouts above it
    // ran; and its viewport follows its size only through a resize event, which hidden widgets
    // get late. Both are done here so rows measure as on screen.
    memo_.window()->ensurePolished();
    ApplyLayoutsDownTo(&memo_);
    if (memo_.testAttribute(Qt::WA_PendingResizeEvent)) {
        memo_.setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(memo_.size(), QSize());
        QCoreApplication::sendEvent(&memo_, &resize);
    }
    const int viewportWidth = memo_.viewport()->width();
    if (viewportWidth <= 0) return 0;  // no wrapping, as QPlainTextEdit does
    return viewportWidth - 2 * memo_.document()->documentMargin();
}

void MemoRows::Update() {
    const QTextDocument& document = *memo_.document();
    rows_.SetGeometry(document.defaultFont(), document.defaultTextOption(), WrapWidth());
}

int MemoRows::LineCount() {
    const QTextDocument& document = *memo_.document();
    const int rows = rows_.Count(document);
    // The empty row after a final break is where typing would go, not a line.
    return EndsWithLineBreak(document.lastBlock().text()) ? rows - 1 : rows;
}

QStringList MemoRows::Lines(int first, int count, const WrappedRows::ReadText& read) {
    return rows_.Rows(*memo_.document(), first, count, read);
}

void MemoRows::Changed(int position) {
    if (rows_.KeptParagraphs() > 0) rows_.InvalidateFrom(memo_.document()->findBlock(position).blockNumber());
}

void MemoRows::RestoreLineCounts(QTextDocument& document) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    bool changed = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A paragraph laid out already counts its rows; one the user edited counts as Qt counts it.
        if (block.lineCount() >= block.userState()) continue;
        block.setLineCount(block.userState());
        changed = true;
    }
    if (changed) emit layout->documentSizeChanged(layout->documentSize());  // the scroll bar follows
}

}  // namespace zv::ui::memo
