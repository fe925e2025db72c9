#include "ui/TForm.h"

#include "ui/LayoutNow.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace zv::ui {

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window) {}

TForm::~TForm() { DoDestroy(); }

void TForm::DoDestroy() {
    if (destroyFired_) return;
    destroyFired_ = true;
    DispatchEvent(OnDestroy, this);
}

void TForm::EnsureLaidOut() {
    ensurePolished();
    ApplyLayoutsNow(this);
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show is the system restoring the window, not the program showing it.
    if (!event->spontaneous()) DispatchEvent(OnShow, this);
}

void TForm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    if (OnCloseQuery) {
        bool answered = false;
        DispatchEvent(
            [&](QObject* sender) {
                OnCloseQuery(sender, canClose);
                answered = true;
            },
            this);
        // A close query that failed did not allow the close.
        if (!answered) canClose = false;
    }
    event->setAccepted(canClose);
}

}  // namespace zv::ui
