#include "ui/TDateTimePicker.h"

#include "platform/Exception.h"

#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>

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
    setCalendarPopup(true);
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
    const bool left = event->key() == Qt::Key_Left;
    if ((!left && event->key() != Qt::Key_Right) || event->modifiers() != Qt::NoModifier || sectionCount() == 0) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const int count = sectionCount();
    const int step = (left != isRightToLeft()) ? -1 : 1;
    setSelectedSection(sectionAt((currentSectionIndex() + step + count) % count));
    event->accept();
}

}  // namespace zv::ui
