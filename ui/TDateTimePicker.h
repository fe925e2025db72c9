#pragma once

#include <QDateEdit>
#include <QDateTime>

namespace zv::ui {

// Holds one date-time value and shows only its date (the locale's short date format, drop-down
// calendar). Writing Date keeps the picker's own time of day. A date the control refuses raises
// Exception("Failed to set calendar date or time") and keeps the old value. From the keyboard it
// is one Tab stop, and Left and Right move round its parts (day, month, year).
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

private:
    QTime timeOfDay_{0, 0};
};

}  // namespace zv::ui
