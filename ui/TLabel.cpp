/*
 * Gives a plain-text label a click: a left press marks it, and a later left release inside its
 * rectangle fires OnClick through DispatchEvent.
 */
#include "ui/TLabel.h"

#include <QMouseEvent>

namespace zv::ui {

TLabel::TLabel(QWidget* parent, const QString& caption) : QLabel(parent) {
    setTextFormat(Qt::PlainText);  // a caption is shown as written, never read as markup
    setText(caption);
}

void TLabel::SetCaption(const QString& caption) {
    if (caption != text()) setText(caption);
}

void TLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftPressed_ = true;
    QLabel::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // A release outside the label, or one without a left press on it first, clears the mark and
    // fires nothing.
    const bool click = leftPressed_ && rect().contains(event->position().toPoint());
    leftPressed_ = false;
    if (click) DispatchEvent(OnClick, this);
}

}  // namespace zv::ui
