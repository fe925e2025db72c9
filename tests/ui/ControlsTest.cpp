/*
 * Checks the wrapped controls. Radio buttons are grouped by parent, and only the selected one is a
 * tab stop. Check boxes have a grey state. A label reports left clicks. A page control gives its
 * hidden pages their size before the window is shown. The date-time picker keeps its time of day
 * when the date changes and refuses dates outside its range. Most tests build a plain QWidget
 * window on the stack, with the control as its child.
 */
#include "UiTestSupport.h"
#include "platform/Exception.h"
#include "ui/TCheckBox.h"
#include "ui/TDateTimePicker.h"
#include "ui/TForm.h"
#include "ui/TLabel.h"
#include "ui/TPageControl.h"
#include "ui/TRadioButton.h"

#include <QSignalSpy>
#include <QVBoxLayout>

using namespace zv::ui;
using zv::test::EventCounter;

namespace {

// rb_NIP, rb_REGON, rb_NRB on the window, and one radio button on another parent.
class RadioGroupTest : public ::testing::Test {
protected:
    // Checked states in the order NIP, REGON, NRB, so a whole expected row can be compared at
    // once.
    std::vector<bool> States() const { return {nip->Checked(), regon->Checked(), nrb->Checked()}; }
    // Focus policies combine flags, so only the Tab bit is tested: StrongFocus counts as a tab
    // stop, while ClickFocus alone does not.
    static bool IsTabStop(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) != 0; }

    QWidget window;
    TRadioButton* nip = new TRadioButton(&window, QStringLiteral("NIPu"));
    TRadioButton* regon = new TRadioButton(&window, QStringLiteral("REGONu"));
    TRadioButton* nrb = new TRadioButton(&window, QStringLiteral("NRB bank-account"));
    // Declared after window, so it is destroyed before window and is not deleted a second time as
    // window's child. elsewhere goes with it.
    QWidget otherParent{&window};
    TRadioButton* elsewhere = new TRadioButton(&otherParent, QStringLiteral("x"));
};

}  // namespace

TEST_F(RadioGroupTest, SelectingDeselectsTheOthersDeselectingTouchesNone) {
    elsewhere->SetChecked(true);
    // Selecting a button unchecks the other buttons of the same parent only.
    nip->SetChecked(true);
    regon->SetChecked(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(elsewhere->Checked());  // another parent, another group
    // Unchecking the selected button leaves the group with none selected; no other button takes
    // over.
    regon->SetChecked(false);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));

    QSignalSpy toggles(nrb, &QAbstractButton::toggled);
    nrb->SetChecked(false);  // the value it has: nothing happens
    EXPECT_EQ(toggles.count(), 0);
}

TEST_F(RadioGroupTest, AUsersClickSelectsButNeverDeselects) {
    nip->SetChecked(true);
    QTest::mouseClick(nrb, Qt::LeftButton);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    // A second click on the selected button keeps it checked.
    QTest::mouseClick(nrb, Qt::LeftButton);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
}

TEST_F(RadioGroupTest, OnlyTheSelectedButtonIsATabStop) {
    EXPECT_EQ((std::vector<bool>{IsTabStop(nip), IsTabStop(regon), IsTabStop(nrb)}),
              (std::vector<bool>{true, false, false}));  // none selected: the first
    regon->SetChecked(true);
    EXPECT_EQ((std::vector<bool>{IsTabStop(nip), IsTabStop(regon), IsTabStop(nrb)}),
              (std::vector<bool>{false, true, false}));
    QTest::keyClick(regon, Qt::Key_Down);  // arrows move the selection within the group
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    // Down from the last button wraps round to the first.
    QTest::keyClick(nrb, Qt::Key_Down);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
}

namespace {
// Clicks 6 px in from the left edge at mid height, on the check indicator rather than the caption.
void ClickIndicator(TCheckBox& box) { QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2)); }
}  // namespace

TEST(CheckBox, GreyReadsUncheckedAndAClickCyclesGreyCheckedUnchecked) {
    QWidget window;
    TCheckBox box(&window, QStringLiteral("v-konta "));
    // AllowGrayed lets clicks reach grey. Checked() reads false while the state is grey.
    box.SetAllowGrayed(true);
    box.SetState(TCheckBoxState::cbGrayed);
    EXPECT_FALSE(box.Checked());
    std::vector<TCheckBoxState> seen;
    for (int i = 0; i < 4; ++i) {
        ClickIndicator(box);
        seen.push_back(box.State());
    }
    // Starting from grey, clicks give checked, then unchecked, then grey, then checked again.
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{TCheckBoxState::cbChecked, TCheckBoxState::cbUnchecked,
                                                 TCheckBoxState::cbGrayed, TCheckBoxState::cbChecked}));
    // SetChecked(false) sets the state to unchecked.
    box.SetChecked(false);
    EXPECT_EQ(box.State(), TCheckBoxState::cbUnchecked);
}

TEST(CheckBox, WithoutAllowGrayedGreyIsOnlyReachedByTheProgram) {
    QWidget window;
    TCheckBox box(&window, QStringLiteral("box"));
    box.SetState(TCheckBoxState::cbGrayed);
    EXPECT_EQ(box.State(), TCheckBoxState::cbGrayed);
    EXPECT_FALSE(box.Checked());
    std::vector<TCheckBoxState> seen;
    // Without AllowGrayed, the first click leaves grey for checked, and later clicks only toggle
    // between checked and unchecked.
    for (int i = 0; i < 3; ++i) {
        ClickIndicator(box);
        seen.push_back(box.State());
    }
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{TCheckBoxState::cbChecked, TCheckBoxState::cbUnchecked,
                                                 TCheckBoxState::cbChecked}));
}

TEST(Label, ALeftClickInsideFiresOnClick) {
    QWidget window;
    TLabel label(&window, QStringLiteral("<b>https://example.invalid/</b>"));
    label.resize(200, 20);
    // Markup in the caption is shown as plain text, not rendered.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EventCounter clicks;
    label.OnClick = clicks.Handler();
    QTest::mouseClick(&label, Qt::LeftButton);
    // A right click fires nothing. A left press released at (500, 500), outside the 200 by 20
    // label, fires nothing either, so only the first left click counts.
    QTest::mouseClick(&label, Qt::RightButton);
    QTest::mousePress(&label, Qt::LeftButton);
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(500, 500));  // released outside
    EXPECT_EQ(clicks.count, 1);
}

TEST(PageControl, EveryPageHasThePageAreaBeforeTheFirstShow) {
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* pages = new TPageControl(&form);
    layout->addWidget(pages);
    auto* trace = new TTabSheet(pages, QStringLiteral("Trace"));
    auto* result = new TTabSheet(pages, QStringLiteral("Wynik"));
    auto* io = new TTabSheet(pages, QStringLiteral("Http ..."));
    pages->setCurrentWidget(result);
    form.resize(501, 391);
    // EnsureLaidOut lays out the hidden form, so the pages not in front already get the geometry
    // of the page area. With the form 501 wide, that area is over 400 wide.
    form.EnsureLaidOut();
    const QRect hiddenRect = io->geometry();
    EXPECT_EQ(trace->geometry(), hiddenRect);
    EXPECT_GT(hiddenRect.width(), 400);

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(result->geometry(), hiddenRect);  // the page in front, laid out by Qt itself
    EXPECT_EQ(io->geometry(), hiddenRect);
    EXPECT_EQ(pages->currentWidget(), result);

    // A caption with '#' and brackets is read back unchanged, and the change does not switch the
    // page in front.
    result->SetCaption(QStringLiteral("Wynik #[3]"));
    EXPECT_EQ(result->Caption(), QStringLiteral("Wynik #[3]"));
    EXPECT_EQ(pages->currentWidget(), result);
}

TEST(DateTimePicker, KeepsItsTimeOfDayAndRefusesDatesItCannotShow) {
    QWidget window;
    TDateTimePicker picker(&window);
    EXPECT_TRUE(picker.calendarPopup());
    EXPECT_TRUE(picker.displayFormat().contains(QStringLiteral("yyyy")));
    // The time has milliseconds, to show that the whole time of day is kept.
    const QDateTime designed(QDate(2019, 8, 29), QTime(12, 3, 41, 686));
    picker.SetDateTime(designed);
    EXPECT_EQ(picker.Date(), designed);

    // SetDate takes only the date part: 08:00 is dropped and 12:03:41.686 stays.
    picker.SetDate(QDateTime(QDate(2021, 3, 15), QTime(8, 0)));
    EXPECT_EQ(picker.Date(), QDateTime(QDate(2021, 3, 15), QTime(12, 3, 41, 686)));
    // These two days are the ends of the accepted range; both are taken without an error.
    picker.SetDate(QDateTime(QDate(1601, 1, 1), QTime(0, 0)));
    picker.SetDate(QDateTime(QDate(9999, 12, 31), QTime(0, 0)));
    EXPECT_EQ(picker.Date().date(), QDate(9999, 12, 31));

    // An invalid QDateTime and the days just outside that range throw. Each time, the picker keeps
    // its last value.
    for (const QDateTime& refused :
         {QDateTime(), QDateTime(QDate(1600, 12, 31), QTime(0, 0)), QDateTime(QDate(10000, 1, 1), QTime(0, 0))}) {
        try {
            picker.SetDate(refused);
            ADD_FAILURE() << "accepted " << refused.toString().toStdString();
        } catch (const zv::Exception& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Failed to set calendar date or time"));
        }
        EXPECT_EQ(picker.Date(), QDateTime(QDate(9999, 12, 31), QTime(12, 3, 41, 686)));
    }
}
