#include "ui/TButton.h"

#include <QKeyEvent>

namespace zv::ui {

TButton::TButton(QWidget* parent, const QString& caption) : QPushButton(caption, parent) {
    connect(this, &QPushButton::clicked, this, [this] { DispatchEvent(OnClick, this); });
}

// Qt presses a button with Return only in a dialog; a focused button of this window takes it too.
void TButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QPushButton::keyPressEvent(event);
        return;
    }
    event->accept();
    click();
}

}  // namespace zv::ui
