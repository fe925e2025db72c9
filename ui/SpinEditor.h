#pragma once

#include "ui/TEdit.h"

#include <functional>

namespace zv::ui {

// The text part of a TSpinEdit: a TEdit (MaxLength on typing and paste) that lets the user type
// only what a number field takes, steps with the Up and Down keys, and reports when the focus
// leaves it.
class SpinEditor : public TEdit {
    Q_OBJECT
public:
    explicit SpinEditor(QWidget* parent);

    std::function<void(int delta)> OnStep;
    std::function<void()> OnExit;

    // Whether the user may type this text: digits, '+', '-', the locale's decimal separator.
    static bool AcceptsTyped(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace zv::ui
