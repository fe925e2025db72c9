#include "ui/TDateTimePicker.h"

#include "platform/Exception.h"
#include "ui/CalendarDropDown.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace zv::ui {

namespace {

// The range the original's system date control takes.
const QDate kFirstDate(1601, 1, 1);
const QDate kLastDate(9999, 12, 31);

// The locale's short date format with a four-digit year: a two-digit year cannot be edited
// across centuries.
QString ShortDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(twoDigitYear, QStringLiteral("yyyy"));
    return format;
}

void RequireAcceptedDate(const QDateTime& value) {
    const QDate date = value.date();
    if (!date.isValid() || date < kFirstDate || date > kLastDate)
        throw zv::Exception(QStringLiteral("Failed to set calendar date or time"));
}

}  // namespace

TDateTimePicker::TDateTimePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(ShortDateFormat());
    // Draws the drop-down button; the calendar behind it is our own (see DropDown).
    setCalendarPopup(true);
    setWrapping(true);
    setDateRange(kFirstDate, kLastDate);
}

QDateTime TDateTimePicker::Date() const { return QDateTime(date(), timeOfDay_); }

void TDateTimePicker::SetDate(const QDateTime& value) {
    RequireAcceptedDate(value);
    setDate(value.date());
}

void TDateTimePicker::SetDateTime(const QDateTime& value) {
    RequireAcceptedDate(value);
    if (!value.time().isValid()) throw zv::Exception(QStringLiteral("Failed to set calendar date or time"));
    setDate(value.date());
    timeOfDay_ = value.time();
}

// Tab leaves the picker at once instead of walking its parts.
bool TDateTimePicker::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

void TDateTimePicker::keyPressEvent(QKeyEvent* event) {
    // The keypad's arrows (Num Lock off) are the same keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_F4 && modifiers == Qt::NoModifier) || (key == Qt::Key_Down && modifiers == Qt::AltModifier)) {
        DropDown();
        event->accept();
        return;
    }
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && modifiers == Qt::NoModifier && sectionCount() > 0) {
        MarkPartBeside((key == Qt::Key_Left) != isRightToLeft() ? -1 : 1);
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void TDateTimePicker::mousePressEvent(QMouseEvent* event) {
    // Qt would open its own calendar for a press of any button here.
    if (OnDropDownButton(event->position().toPoint())) {
        if (event->button() == Qt::LeftButton) DropDown();
        event->accept();
        return;
    }
    QDateEdit::mousePressEvent(event);
}

void TDateTimePicker::MarkPartBeside(int step) {
    const int count = sectionCount();
    setSelectedSection(sectionAt((currentSectionIndex() + step + count) % count));
}

// Qt's own calendar would change the date at every move of its mark and keep it on Escape.
void TDateTimePicker::DropDown() {
    if (isReadOnly()) return;
    if (!calendar_) {
        calendar_ = new CalendarDropDown(this);
        calendar_->OnPick = [this](QDate day) { setDate(day); };
    }
    calendar_->Open(date(), minimumDate(), maximumDate());
}

bool TDateTimePicker::OnDropDownButton(QPoint position) const {
    // The button as the style draws a picker with a calendar: the arrow of an editable combo box.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, position, this) == QStyle::SC_ComboBoxArrow;
}

}  // namespace zv::ui
