#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

class QCalendarWidget;

namespace zv::ui {

// The date picker's drop-down calendar: a popup under its picker that shows a month with a day
// marked. The arrows move the mark and change nothing else; Enter or a click on a day takes that
// day (OnPick) and closes the calendar; Escape, or a click anywhere outside, closes it and takes
// nothing. Closing gives the focus back to the picker.
class CalendarDropDown : public QWidget {
    Q_OBJECT
public:
    explicit CalendarDropDown(QWidget* picker);

    // Opens under the picker with day marked; the calendar shows only days from first to last.
    void Open(QDate day, QDate first, QDate last);

    std::function<void(QDate day)> OnPick;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Pick(QDate day);
    void PlaceUnder(const QWidget& picker);

    QWidget& picker_;
    QCalendarWidget* calendar_ = nullptr;
};

}  // namespace zv::ui
