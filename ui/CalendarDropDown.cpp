#include "ui/CalendarDropDown.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace zv::ui {

CalendarDropDown::CalendarDropDown(QWidget* picker)
    : QWidget(picker, Qt::Popup), picker_(*picker), calendar_(new QCalendarWidget(this)) {
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calendar_);
    setFocusProxy(calendar_);
    // Only a click and Enter take a day: moving the mark (the arrows, another month) is no choice.
    connect(calendar_, &QCalendarWidget::clicked, this, &CalendarDropDown::Pick);
    connect(calendar_, &QCalendarWidget::activated, this, &CalendarDropDown::Pick);
}

void CalendarDropDown::Open(QDate day, QDate first, QDate last) {
    calendar_->setDateRange(first, last);
    calendar_->setSelectedDate(day);
    PlaceUnder(picker_);
    show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void CalendarDropDown::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CalendarDropDown::Pick(QDate day) {
    close();
    if (OnPick) OnPick(day);
}

void CalendarDropDown::PlaceUnder(const QWidget& picker) {
    adjustSize();
    QPoint at = picker.mapToGlobal(QPoint(0, picker.height()));
    // Kept on the picker's screen: above the picker when there is no room below it.
    if (const QScreen* screen = picker.screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + height() > room.bottom() + 1) at.setY(picker.mapToGlobal(QPoint(0, 0)).y() - height());
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - width())));
    }
    move(at);
}

}  // namespace zv::ui
