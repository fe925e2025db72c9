/*
 * Filters the keys and input-method commits of a number field before they reach TEdit, which still
 * applies its length limit. Up and Down become OnStep calls, and losing the focus becomes OnExit.
 */
#include "ui/SpinEditor.h"

#include "ui/TextInput.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>

namespace zv::ui {

SpinEditor::SpinEditor(QWidget* parent) : TEdit(parent) {}

bool SpinEditor::AcceptsTyped(const QString& text) {
    const QString decimalPoint = QLocale().decimalPoint();
    // The whole text is compared first because the locale's decimal point may be longer than one
    // character.
    if (text == decimalPoint) return true;
    // For example, "-1.5" passes where the decimal point is ".", and "1e3" is refused at 'e'.
    for (const QChar c : text) {
        const bool accepted = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || QString(c) == decimalPoint;
        if (!accepted) return false;
    }
    return !text.isEmpty();
}

void SpinEditor::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Up gives +1 and Down -1; the key is taken even when no handler is set.
            if (OnStep) OnStep(event->key() == Qt::Key_Up ? 1 : -1);
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter is the one control character a number field refuses.
            QApplication::beep();
            event->accept();
            return;
        default:
            break;
    }
    if (TypesText(*event) && !AcceptsTyped(event->text())) {
        QApplication::beep();
        event->accept();
        return;
    }
    TEdit::keyPressEvent(event);
}

void SpinEditor::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (commit.isEmpty() || AcceptsTyped(commit)) {
        TEdit::inputMethodEvent(event);
        return;
    }
    QApplication::beep();
    // The rebuilt event keeps the preedit and attributes but no commit, so composing still shows
    // while the refused characters are dropped.
    QInputMethodEvent refused(event->preeditString(), event->attributes());
    TEdit::inputMethodEvent(&refused);
    event->setAccepted(refused.isAccepted());
}

void SpinEditor::focusOutEvent(QFocusEvent* event) {
    TEdit::focusOutEvent(event);
    // A context menu or another application taking the focus is not leaving the field.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
    if (OnExit) OnExit();
}

}  // namespace zv::ui
