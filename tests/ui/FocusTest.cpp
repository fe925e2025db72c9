// The controls from the keyboard: Tab stops, Enter on a button, the focus a click takes.
#include "UiTestSupport.h"
#include "ui/TButton.h"
#include "ui/TDateTimePicker.h"
#include "ui/TEdit.h"
#include "ui/TLabel.h"
#include "ui/TMemo.h"
#include "ui/TPageControl.h"
#include "ui/TSpinEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zv::ui;
using zv::test::EventCounter;
using zv::test::ShowActive;

namespace {

// A shown window whose controls are laid out one under another, in creation order.
class FocusTest : public ::testing::Test {
protected:
    // Builds the control with window as parent and the forwarded constructor arguments, then
    // appends it to the vertical layout, so screen order is creation order.
    template <class Control, class... Args>
    Control* Add(Args&&... args) {
        auto* control = new Control(&window, std::forward<Args>(args)...);
        layout->addWidget(control);
        return control;
    }

    // Tests call this after adding every control and before giving focus or sending keys.
    void Show() { ShowActive(window); }

    // The widgets that count presses of Tab (Shift+Tab when backward) reach, in order.
    static std::vector<QWidget*> Walk(int count, bool forward) {
        std::vector<QWidget*> reached;
        for (int i = 0; i < count; ++i) {
            if (forward)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            reached.push_back(QApplication::focusWidget());
        }
        return reached;
    }

    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
};

}  // namespace

TEST_F(FocusTest, ReturnEnterAndSpacePressAFocusedButtonWhichIsNoDefaultButton) {
    auto* button = Add<TButton>(QStringLiteral("Szukaj"));
    auto* edit = Add<TEdit>();
    EventCounter clicks;
    button->OnClick = clicks.Handler();
    Show();

    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(button, Qt::Key_Space);
    // Return, keypad Enter and Space each click the focused button, yet it is neither default nor
    // auto-default.
    EXPECT_EQ(clicks.count, 3);
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(button->autoDefault());

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);  // no default button takes it
    // Return in the edit clicks nothing, because no button is default.
    EXPECT_EQ(clicks.count, 3);
}

// Qt's tab order skips a widget that takes no focus itself; the labelled edit and the number field
// must move in it as one control, and be one stop each.
TEST_F(FocusTest, LabeledEditAndSpinEditTakeTheirPlaceInTheTabOrder) {
    auto* first = Add<TEdit>();
    auto* labeled = Add<TLabeledEdit>(QStringLiteral("Adres serwisu"));
    auto* spin = Add<TSpinEdit>(1, 99, 1);
    Show();
    // The tab order is set on the compound controls themselves, not on their inner editors.
    QWidget::setTabOrder(first, spin);
    QWidget::setTabOrder(spin, labeled);

    first->setFocus();
    // Focus lands on the inner editors, and with only three stops the third press wraps back to
    // first; Shift+Tab walks the same stops in reverse.
    EXPECT_EQ(Walk(3, true), (std::vector<QWidget*>{spin->Editor(), labeled->Edit(), first}));
    EXPECT_EQ(Walk(3, false), (std::vector<QWidget*>{labeled->Edit(), spin->Editor(), first}));
}

TEST_F(FocusTest, AClickOnALabelOrAnArrowTakesNoFocus) {
    auto* first = Add<TEdit>();
    auto* labeled = Add<TLabeledEdit>(QStringLiteral("w_NIP"));
    auto* spin = Add<TSpinEdit>(0, 0, 0);
    Show();
    first->setFocus();
    QTest::mouseClick(labeled->EditLabel(), Qt::LeftButton);
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    // Clicks on the label and on the up arrow leave focus on first.
    EXPECT_EQ(QApplication::focusWidget(), first);
    // The arrow still stepped the value, so its text reads "1".
    EXPECT_EQ(spin->Text(), QStringLiteral("1"));
}

TEST_F(FocusTest, TheDatePickerIsOneTabStop) {
    auto* before = Add<TEdit>();
    auto* picker = Add<TDateTimePicker>();
    auto* after = Add<TEdit>();
    Show();
    before->setFocus();
    // The picker is a single stop both ways, with no stops inside its date parts.
    EXPECT_EQ(Walk(2, true), (std::vector<QWidget*>{picker, after}));
    EXPECT_EQ(Walk(2, false), (std::vector<QWidget*>{picker, before}));
}

TEST_F(FocusTest, LeftAndRightMoveRoundThePartsOfTheDate) {
    auto* picker = Add<TDateTimePicker>();
    Show();
    // Tab focus starts on the day part.
    picker->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(picker->sectionCount(), 3);
    std::vector<QDateTimeEdit::Section> parts{picker->currentSection()};
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}) {
        QTest::keyClick(picker, key);
        parts.push_back(picker->currentSection());
    }
    const auto day = picker->sectionAt(0), month = picker->sectionAt(1), year = picker->sectionAt(2);
    // Right moves day, month, year and wraps to day; Left from day wraps to year, then goes to
    // month.
    EXPECT_EQ(parts, (std::vector<QDateTimeEdit::Section>{day, month, year, day, year, month}));
    // The current part's text is selected in the picker's inner line edit.
    EXPECT_EQ(picker->findChild<QLineEdit*>()->selectedText(), picker->sectionText(month));  // marked
}

TEST_F(FocusTest, TheTabsAreOneStopAndAClickOnATabTakesTheFocus) {
    auto* edit = Add<TEdit>();
    auto* pages = Add<TPageControl>();
    auto* trace = new TTabSheet(pages, QStringLiteral("Trace"));
    new TTabSheet(pages, QStringLiteral("Wynik"));
    auto* memo = new TMemo(trace);
    (new QVBoxLayout(trace))->addWidget(memo);
    Show();

    edit->setFocus();
    // Tab reaches the tab bar, then the memo on the front page, then wraps to the edit.
    EXPECT_EQ(Walk(3, true), (std::vector<QWidget*>{pages->tabBar(), memo, edit}));

    // Clicking the centre of tab 1 gives the tab bar focus and switches to that page.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    EXPECT_EQ(QApplication::focusWidget(), pages->tabBar());
    EXPECT_EQ(pages->currentIndex(), 1);
}

TEST_F(FocusTest, TabAndShiftTabLeaveAMemoAndNoKeyTypesATab) {
    auto* before = Add<TEdit>();
    auto* memo = Add<TMemo>();
    auto* after = Add<TEdit>();
    Show();
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("123"));
    QTest::keyClick(memo, Qt::Key_Tab);
    // Tab and Shift+Tab move focus out of the memo rather than typing.
    EXPECT_EQ(QApplication::focusWidget(), after);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+Tab and Ctrl+Shift+Tab insert nothing either, so the text stays "123".
    EXPECT_EQ(memo->Lines().Text(), QStringLiteral("123"));
}
