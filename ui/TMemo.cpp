#include "ui/TMemo.h"

#include "ui/LayoutNow.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zv::ui {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Every CR LF, CR or LF as one paragraph break of the document.
QString WithDocumentBreaks(const QString& text) {
    QString result = text;
    result.replace(kCrLf, QStringLiteral("\n"));
    result.replace(u'\r', u'\n');
    return result;
}

bool EndsWithBreak(const QTextDocument& document) { return document.lastBlock().text().isEmpty(); }

}  // namespace

int TMemoLines::Count() const {
    const int rows = memo_.RowCount();
    // The empty row after a final break is where typing would go, not a line.
    return EndsWithBreak(*memo_.document()) ? rows - 1 : rows;
}

QString TMemoLines::operator[](int index) const {
    if (index < 0 || index >= Count()) return {};
    return memo_.Row(index);
}

void TMemoLines::Add(const QString& text) {
    QTextCursor cursor = memo_.textCursor();
    cursor.movePosition(QTextCursor::End);
    const QString prefix = EndsWithBreak(*memo_.document()) ? QString() : QStringLiteral("\n");
    cursor.insertText(prefix + WithDocumentBreaks(text) + u'\n');
    memo_.setTextCursor(cursor);  // the caret follows the added line, as in the original control
}

void TMemoLines::Clear() { memo_.clear(); }

QString TMemoLines::Text() const {
    QStringList paragraphs;
    for (QTextBlock block = memo_.document()->begin(); block.isValid(); block = block.next())
        paragraphs.append(block.text());
    return paragraphs.join(kCrLf);
}

void TMemoLines::SetText(const QString& text) { memo_.setPlainText(WithDocumentBreaks(text)); }

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the wrapping width never depends on how much text there is.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);  // Tab moves on, as in every memo of the window
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int) {
        rows_.InvalidateFrom(document()->findBlock(position).blockNumber());
    });
}

qreal TMemo::WrapWidth() const {
    auto* self = const_cast<TMemo*>(this);
    // The memo's size follows its window's even when hidden, but only after the layouts above it
    // ran; and its viewport follows its size only through a resize event, which hidden widgets
    // get late. Both are done here so rows measure as on screen.
    self->window()->ensurePolished();
    ApplyLayoutsDownTo(self);
    if (testAttribute(Qt::WA_PendingResizeEvent)) {
        self->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(size(), QSize());
        QCoreApplication::sendEvent(self, &resize);
    }
    const int viewportWidth = viewport()->width();
    if (viewportWidth <= 0) return 0;  // no wrapping, as QPlainTextEdit does
    return viewportWidth - 2 * document()->documentMargin();
}

int TMemo::RowCount() const {
    UpdateRowGeometry();
    return rows_.Count(*document());
}

QString TMemo::Row(int index) const {
    UpdateRowGeometry();
    return rows_.Row(*document(), index);
}

void TMemo::UpdateRowGeometry() const {
    rows_.SetGeometry(document()->defaultFont(), document()->defaultTextOption(), WrapWidth());
}

}  // namespace zv::ui
