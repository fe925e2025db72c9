// The date picker from the keyboard and the mouse: its drop-down calendar, the keys that step a part
// of the date, the keypad's arrows.
#include "UiTestSupport.h"
#include "ui/TDateTimePicker.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QVBoxLayout>

// Readable failure messages for dates.
inline void PrintTo(QDate date, std::ostream* out) { *out << date.toString(Qt::ISODate).toStdString(); }

using namespace zv::ui;
using zv::test::ShowActive;

namespace {

const QDate kTwelfthOfDecember(2026, 12, 12);

// A shown window with one picker in it, holding the focus.
class DatePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        (new QVBoxLayout(&window))->addWidget(picker);
        picker->SetDate(QDateTime(kTwelfthOfDecember, QTime(8, 0)));
        ShowActive(window);
        picker->setFocus(Qt::TabFocusReason);
    }

    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

    // The key goes where a real one would: to the drop-down calendar while it is open.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    }

    // The open drop-down calendar, or null.
    static QCalendarWidget* OpenCalendar() {
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup->findChild<QCalendarWidget*>() : nullptr;
    }

    // Marks the part at index (0 to 2, in the order shown).
    void MarkPart(int index) { picker->setSelectedSection(picker->sectionAt(index)); }

    QDateTimeEdit::Section PartOf(QDateTimeEdit::Section section) const {
        for (int i = 0; i < picker->sectionCount(); ++i)
            if (picker->sectionAt(i) == section) return section;
        return QDateTimeEdit::NoSection;
    }

    QWidget window;
    TDateTimePicker* picker = new TDateTimePicker(&window);
};

TEST_F(DatePickerTest, F4AndAltDownOpenTheCalendarWithoutChangingTheDate) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } openers[] = {
        {Qt::Key_F4, Qt::NoModifier},
        {Qt::Key_Down, Qt::AltModifier},
        {Qt::Key_Down, Qt::AltModifier | Qt::KeypadModifier},
    };
    for (const auto& opener : openers) {
        Press(opener.key, opener.modifiers);
        QCalendarWidget* calendar = OpenCalendar();
        ASSERT_NE(calendar, nullptr) << opener.key;
        EXPECT_EQ(calendar->selectedDate(), kTwelfthOfDecember);
        EXPECT_EQ(picker->date(), kTwelfthOfDecember);
        Press(Qt::Key_Escape);
        EXPECT_EQ(OpenCalendar(), nullptr);
        EXPECT_EQ(picker->date(), kTwelfthOfDecember);
        EXPECT_EQ(QApplication::focusWidget(), picker);
    }
}

TEST_F(DatePickerTest, EscapeLeavesTheDateAndEnterTakesTheMarkedDay) {
    Press(Qt::Key_Down, Qt::AltModifier);
    Press(Qt::Key_Right);
    Press(Qt::Key_Down);
    ASSERT_NE(OpenCalendar(), nullptr);
    EXPECT_EQ(OpenCalendar()->selectedDate(), QDate(2026, 12, 20));
    Press(Qt::Key_Escape);
    EXPECT_EQ(picker->date(), kTwelfthOfDecember);  // moving in the calendar took nothing

    Press(Qt::Key_F4);
    Press(Qt::Key_Left);
    Press(Qt::Key_Return);
    EXPECT_EQ(OpenCalendar(), nullptr);
    EXPECT_EQ(picker->date(), QDate(2026, 12, 11));
    EXPECT_EQ(picker->Date().time(), QTime(0, 0));  // the picker's time of day stays

    Press(Qt::Key_F4);
    Press(Qt::Key_Up);
    Press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(picker->date(), QDate(2026, 12, 4));
}

TEST_F(DatePickerTest, AClickOnTheButtonOpensTheCalendarAndAClickOnADayTakesIt) {
    QStyleOptionComboBox option;
    option.initFrom(picker);
    option.editable = true;
    const QRect button =
        picker->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, picker);
    QTest::mouseClick(picker, Qt::RightButton, {}, button.center());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // only the left button drops it down
    QTest::mouseClick(picker, Qt::LeftButton, {}, button.center());
    QCalendarWidget* calendar = OpenCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(picker->date(), kTwelfthOfDecember);

    Press(Qt::Key_Right);  // marks the 13th, takes nothing yet
    EXPECT_EQ(picker->date(), kTwelfthOfDecember);
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    const QRect day = days->visualRect(days->currentIndex());
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, day.center());
    EXPECT_EQ(OpenCalendar(), nullptr);
    EXPECT_EQ(picker->date(), QDate(2026, 12, 13));
}

// Up and Down step the marked part and wrap within it: the other parts stay, and a day past the
// month's end is cut to its last day.
TEST_F(DatePickerTest, UpAndDownWrapWithinTheMarkedPart) {
    const struct {
        QDate from;
        QDateTimeEdit::Section part;
        Qt::Key key;
        QDate to;
    } cases[] = {
        {QDate(2026, 12, 12), QDateTimeEdit::MonthSection, Qt::Key_Up, QDate(2026, 1, 12)},
        {QDate(2026, 1, 12), QDateTimeEdit::MonthSection, Qt::Key_Down, QDate(2026, 12, 12)},
        {QDate(2026, 12, 31), QDateTimeEdit::DaySection, Qt::Key_Up, QDate(2026, 12, 1)},
        {QDate(2026, 12, 1), QDateTimeEdit::DaySection, Qt::Key_Down, QDate(2026, 12, 31)},
        {QDate(2026, 2, 28), QDateTimeEdit::DaySection, Qt::Key_Up, QDate(2026, 2, 1)},
        {QDate(2026, 1, 31), QDateTimeEdit::MonthSection, Qt::Key_Up, QDate(2026, 2, 28)},
        {QDate(2026, 3, 31), QDateTimeEdit::MonthSection, Qt::Key_Down, QDate(2026, 2, 28)},
        {QDate(2026, 12, 12), QDateTimeEdit::YearSection, Qt::Key_Up, QDate(2027, 12, 12)},
    };
    for (const auto& c : cases) {
        picker->SetDate(QDateTime(c.from, QTime()));
        ASSERT_EQ(PartOf(c.part), c.part);
        picker->setSelectedSection(c.part);
        Press(c.key);
        EXPECT_EQ(picker->date(), c.to) << c.from.toString(Qt::ISODate).toStdString() << " key " << c.key;
        EXPECT_EQ(picker->currentSection(), c.part);
    }
    picker->SetDate(QDateTime(QDate(2026, 12, 12), QTime()));
    picker->setSelectedSection(QDateTimeEdit::DaySection);
    Press(Qt::Key_Up, Qt::KeypadModifier);  // the keypad's arrow (Num Lock off) steps too
    EXPECT_EQ(picker->date(), QDate(2026, 12, 13));
}

TEST_F(DatePickerTest, TheKeypadsLeftAndRightMoveBetweenTheParts) {
    MarkPart(0);
    Press(Qt::Key_Right, Qt::KeypadModifier);
    EXPECT_EQ(picker->currentSection(), picker->sectionAt(1));
    Press(Qt::Key_Right, Qt::KeypadModifier);
    Press(Qt::Key_Right, Qt::KeypadModifier);
    EXPECT_EQ(picker->currentSection(), picker->sectionAt(0));
    Press(Qt::Key_Left, Qt::KeypadModifier);
    EXPECT_EQ(picker->currentSection(), picker->sectionAt(2));
    EXPECT_EQ(picker->findChild<QLineEdit*>()->selectedText(), picker->sectionText(picker->sectionAt(2)));
    EXPECT_EQ(picker->date(), kTwelfthOfDecember);
}

}  // namespace
