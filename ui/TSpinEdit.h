#pragma once

#include "ui/Events.h"

#include <QWidget>

#include <cstdint>
#include <optional>

class QLineEdit;
class QToolButton;

namespace zv::ui {

// Reads a number field's text as a signed 32-bit integer: blanks before it, one sign, decimal digits,
// or hexadecimal after "$", "x", "X", "0x" or "0X". Anything else (empty, a lone sign, trailing
// blanks, a decimal separator, out of range) gives no value.
std::optional<std::int32_t> ParseSpinText(const QString& text);

// A number field with two small arrow buttons.
//  Value reads the text by ParseSpinText, or MinValue when it gives nothing; never brought into range.
//  SetValue clamps to [MinValue, MaxValue] only when they differ, then writes the decimal text.
//  Leaving the field writes an out-of-range readable value back clamped; an unreadable text stays.
//  The user may type only digits, '+', '-', the locale's decimal separator and control characters
//  (others are refused with a beep); pasting any text is allowed; MaxLength limits typing and paste.
//  Up/Down keys and the arrow buttons step by 1 through SetValue. A disabled field takes nothing.
//  OnChange fires once for every change of the text.
class TSpinEdit : public QWidget {
    Q_OBJECT
public:
    TSpinEdit(QWidget* parent, std::int32_t minValue, std::int32_t maxValue, std::int32_t value);

    std::int32_t Value() const;
    void SetValue(std::int32_t value);
    QString Text() const;
    void SetText(const QString& text);  // as a program write: no filter, no MaxLength
    std::int32_t MinValue() const { return minValue_; }
    std::int32_t MaxValue() const { return maxValue_; }
    void SetMaxLength(int maxLength);

    QLineEdit* Editor() const { return editor_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

    TNotifyEvent OnChange;

private:
    // Adds delta by SetValue (Up/Down keys, arrow buttons).
    void Step(int delta);
    // Leaving the field: an out-of-range readable value is written back clamped.
    void CorrectOnExit();

    std::int32_t minValue_ = 0;
    std::int32_t maxValue_ = 0;
    QLineEdit* editor_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

}  // namespace zv::ui
