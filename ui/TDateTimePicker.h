#pragma once

#include <QDateEdit>
#include <QDateTime>

namespace zv::ui {

// Holds one date-time value and shows only its date (the locale's short date format, drop-down
// calendar). It is one Tab stop; Left and Right move between its parts (day, month, year), round
// from the last to the first. Writing Date keeps the picker's own time of day. A date the control refuses raises
// Exception("Failed to set calendar date or time") and keeps the old value.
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
