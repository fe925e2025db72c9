#pragma once

#include <QDateEdit>
#include <QDateTime>

namespace zv::ui {

class CalendarDropDown;

// Holds one date-time value and shows only its date (the locale's short date format). Writing Date
// keeps the picker's own time of day. A date the control refuses raises
// Exception("Failed to set calendar date or time") and keeps the old value.
// From the keyboard it is one Tab stop; Left and Right (the keypad's too) move round its parts (day,
// month, year); Up and Down step the marked part and wrap within it (December to January of the
// same year, the 31st to the 1st of the same month), a day past the month's end cut to its last.
// F4, Alt+Down or a click on its button drop down a calendar (see CalendarDropDown) that changes
// the date only when a day is taken.
class TDateTimePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit TDateTimePicker(QWidget* parent);

    // The whole value: the shown date with the picker's time of day.
    QDateTime Date() const;
    // The date of value with the picker's time of day; the time of value is dropped.
    void SetDate(const QDateTime& value);
    // The designed value, date and time together.
    void SetDateTime(const QDateTime& value);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void DropDown();
    // Moves the mark to the part step places on, round the ends.
    void MarkPartBeside(int step);
    bool OnDropDownButton(QPoint position) const;

    QTime timeOfDay_{0, 0};
    CalendarDropDown* calendar_ = nullptr;  // made when first dropped down
};

}  // namespace zv::ui
