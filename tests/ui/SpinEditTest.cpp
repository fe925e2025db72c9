/*
 * Checks `ParseSpinText` and `TSpinEdit` through a window built by the `SpinEditTest` fixture.
 * `ParseSpinText` reads signed decimal and hexadecimal text (with `$`, `x` or `0x`) and gives
 * nothing for any other text or any value outside the signed 32-bit range. The fixture holds a
 * selector clamped to 1..99 with MaxLength 2, a count field whose 0..0 range puts no bound on its
 * value, and a `TEdit` that takes the focus away. The fixture's two `EventCounter`s count the
 * `OnChange` calls, so each test can check when program writes, typing, pasting, stepping and
 * focus moves change the text.
 */
#include "UiTestSupport.h"
#include "ui/TEdit.h"
#include "ui/TSpinEdit.h"

#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

using namespace zv::ui;
using zv::test::EventCounter;
using zv::test::PasteInto;

// The ends of the signed 32-bit range, used for the parse limits and for the step that must hold
// at the top.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// An empty value means the text is unreadable. The table shows leading spaces are read but a
// trailing space or a leading tab is not. It also shows "-$80000000" reaches kMin while
// "$80000000" alone is out of range.
TEST(ParseSpinText, ReadsWhatTheOriginalReaderReads) {
    const struct {
        const char16_t* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {u"0", 0},
        {u"123", 123},
        {u"  42", 42},
        {u"+7", 7},
        {u"-7", -7},
        {u"0001", 1},
        {u"$10", 16},
        {u"x1F", 31},
        {u"X1f", 31},
        {u"0x10", 16},
        {u"0X10", 16},
        {u"$aBc", 0xABC},
        {u"-$10", -16},
        {u"+0x10", 16},
        {u" -x10", -16},
        {u"2147483647", kMax},
        {u"-2147483648", kMin},
        {u"$7FFFFFFF", kMax},
        {u"-$80000000", kMin},
        {u"00000000000000000000042", 42},
        // nothing readable
        {u"", {}},
        {u" ", {}},
        {u"+", {}},
        {u"-", {}},
        {u"$", {}},
        {u"0x", {}},
        {u"1 ", {}},
        {u"1.5", {}},
        {u"1,5", {}},
        {u"- 1", {}},
        {u"+-1", {}},
        {u"--1", {}},
        {u"$-1", {}},
        {u"1e3", {}},
        {u"7x", {}},
        {u"\t1", {}},
        {u"１", {}},
        {u"٣", {}},
        {u"0xg", {}},
        {u"$$1", {}},
        // outside the signed 32-bit range
        {u"2147483648", {}},
        {u"-2147483649", {}},
        {u"$80000000", {}},
        {u"$FFFFFFFF", {}},
        {u"99999999999999999999", {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // The streamed text names the failing case, since one loop runs every row.
        EXPECT_EQ(ParseSpinText(text), c.value) << '"' << text.toStdString() << '"';
    }
}

namespace {

// The window's number fields: the result selector (1..99, MaxLength 2) and a count field (0/0),
// with another edit to move the focus to.
class SpinEditTest : public ::testing::Test {
protected:
    // Both handlers are set in the constructor, so each test's counts begin at zero.
    SpinEditTest() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(selector);
        layout->addWidget(count);
        layout->addWidget(other);
        selector->SetMaxLength(2);
        selector->OnChange = selectorChanges.Handler();
        count->OnChange = countChanges.Handler();
    }
    void LeaveField() { other->setFocus(); }
    // Selecting all makes the next typed or pasted text replace the field's whole text.
    void EnterField(TSpinEdit* field) {
        field->setFocus();
        field->Editor()->selectAll();
    }

    QWidget window;
    // Range 1..99, starting at 1.
    TSpinEdit* selector = new TSpinEdit(&window, 1, 99, 1);
    // A 0..0 range: `CountFieldsTakeAnyValue...` shows such a field keeps any value written to it.
    TSpinEdit* count = new TSpinEdit(&window, 0, 0, 0);
    TEdit* other = new TEdit(&window);
    EventCounter selectorChanges;
    EventCounter countChanges;
};

}  // namespace

TEST_F(SpinEditTest, StartsWithItsValueAndNoChangeEvent) {
    EXPECT_EQ(selector->Text(), QStringLiteral("1"));
    EXPECT_EQ(count->Text(), QStringLiteral("0"));
    EXPECT_EQ(selectorChanges.count, 0);
}

// SetValue(0) clamps to 1, which equals the text already shown, so no event fires. 150 gives 99
// (event 1) and -3 gives 1 (event 2). The final 1 changes nothing, so the count stays 2.
TEST_F(SpinEditTest, SelectorWritesAreClampedAndFireOnlyWhenTheTextChanges) {
    selector->SetValue(0);
    EXPECT_EQ(selector->Text(), QStringLiteral("1"));
    EXPECT_EQ(selectorChanges.count, 0);
    selector->SetValue(150);
    EXPECT_EQ(selector->Text(), QStringLiteral("99"));
    selector->SetValue(-3);
    EXPECT_EQ(selector->Text(), QStringLiteral("1"));
    EXPECT_EQ(selectorChanges.count, 2);
    selector->SetValue(1);
    EXPECT_EQ(selectorChanges.count, 2);
}

// Six events: two SetValue calls and four SetText calls, each giving text that differs from the
// one before. Every unreadable text reads as 0, the field's minimum.
TEST_F(SpinEditTest, CountFieldsTakeAnyValueAndReadUnreadableAsZero) {
    count->SetValue(200);
    EXPECT_EQ(count->Text(), QStringLiteral("200"));
    count->SetValue(-101);
    EXPECT_EQ(count->Text(), QStringLiteral("-101"));
    EXPECT_EQ(count->Value(), -101);
    for (const char* text : {"", "abc", "12 ", "1.5"}) {
        count->SetText(QString::fromUtf8(text));
        EXPECT_EQ(count->Value(), 0) << text;
    }
    EXPECT_EQ(countChanges.count, 6);
}

// Typing "0" over the selected "1" reads as 0, below the range, with one event. Clamping back to 1
// happens only when the focus leaves, which fires the second event.
TEST_F(SpinEditTest, TypedValueIsReadUnclampedUntilTheFocusLeaves) {
    ASSERT_NO_FATAL_FAILURE(zv::test::ShowActive(window));
    EnterField(selector);
    QTest::keyClicks(selector->Editor(), QStringLiteral("0"));
    EXPECT_EQ(selector->Value(), 0);
    EXPECT_EQ(selectorChanges.count, 1);
    LeaveField();
    EXPECT_EQ(selector->Text(), QStringLiteral("1"));
    EXPECT_EQ(selectorChanges.count, 2);

    // SetText with "150" fits here because this field has no MaxLength. The same clamp-on-leave
    // rule then cuts it to 99.
    TSpinEdit wide(&window, 1, 99, 1);  // no MaxLength: a program write above the range
    wide.SetText(QStringLiteral("150"));
    EXPECT_EQ(wide.Value(), 150);
    wide.setFocus();
    LeaveField();
    EXPECT_EQ(wide.Text(), QStringLiteral("99"));
}

// An emptied field and the pasted "7x" both read as the minimum 1. Leaving the field neither
// clamps nor restores their text.
TEST_F(SpinEditTest, EmptiedOrUnreadableFieldStaysAsItIsWhenTheFocusLeaves) {
    ASSERT_NO_FATAL_FAILURE(zv::test::ShowActive(window));
    EnterField(selector);
    QTest::keyClick(selector->Editor(), Qt::Key_Backspace);
    EXPECT_EQ(selector->Text(), QString());
    EXPECT_EQ(selector->Value(), 1);
    LeaveField();
    EXPECT_EQ(selector->Text(), QString());

    EnterField(selector);
    PasteInto(selector->Editor(), QStringLiteral("7x"));
    EXPECT_EQ(selector->Text(), QStringLiteral("7x"));
    EXPECT_EQ(selector->Value(), 1);
    LeaveField();
    EXPECT_EQ(selector->Text(), QStringLiteral("7x"));
}

// No focus or shown window is needed for the paste. "123" is cut to "12" and fires one event.
TEST_F(SpinEditTest, PasteIsAllowedButCutToMaxLength) {
    selector->Editor()->selectAll();
    PasteInto(selector->Editor(), QStringLiteral("123"));
    EXPECT_EQ(selector->Text(), QStringLiteral("12"));
    EXPECT_EQ(selectorChanges.count, 1);
}

// The decimal point comes from QLocale, so the test holds in any locale. Letters and spaces are
// dropped. Digits, the decimal point and both signs are kept: six accepted keys give six events.
TEST_F(SpinEditTest, TypingAcceptsOnlyNumberCharacters) {
    count->SetText(QString());
    countChanges.count = 0;
    const QString decimalPoint = QLocale().decimalPoint();
    QTest::keyClicks(count->Editor(), QStringLiteral("1a2 b") + decimalPoint + QStringLiteral("+-Z3"));
    EXPECT_EQ(count->Text(), QStringLiteral("12") + decimalPoint + QStringLiteral("+-3"));
    EXPECT_EQ(countChanges.count, 6);

    // Return changes nothing, while Backspace still removes the trailing "3".
    QTest::keyClick(count->Editor(), Qt::Key_Return);     // Enter is refused
    QTest::keyClick(count->Editor(), Qt::Key_Backspace);  // other control keys work
    EXPECT_EQ(count->Text(), QStringLiteral("12") + decimalPoint + QStringLiteral("+-"));
    // Ctrl+A selects everything, so the typed "5" replaces the whole text.
    QTest::keyClick(count->Editor(), Qt::Key_A, Qt::ControlModifier);  // shortcuts still work
    QTest::keyClicks(count->Editor(), QStringLiteral("5"));
    EXPECT_EQ(count->Text(), QStringLiteral("5"));
}

// 98 steps up to 99. The Up button then stays at 99 without an event, so the count is 1. The Down
// button and the Down key then go 99 to 98 to 97.
TEST_F(SpinEditTest, UpDownKeysAndArrowButtonsStepThroughTheWriteRule) {
    selector->SetValue(98);
    selectorChanges.count = 0;
    QTest::keyClick(selector->Editor(), Qt::Key_Up);
    EXPECT_EQ(selector->Text(), QStringLiteral("99"));
    QTest::mouseClick(selector->UpButton(), Qt::LeftButton);
    EXPECT_EQ(selector->Text(), QStringLiteral("99"));
    EXPECT_EQ(selectorChanges.count, 1);
    QTest::mouseClick(selector->DownButton(), Qt::LeftButton);
    QTest::keyClick(selector->Editor(), Qt::Key_Down);
    EXPECT_EQ(selector->Text(), QStringLiteral("97"));

    // "abc" reads as the minimum 0, so Down gives -1.
    count->SetText(QStringLiteral("abc"));  // unreadable reads as MinValue, the step starts there
    QTest::keyClick(count->Editor(), Qt::Key_Down);
    EXPECT_EQ(count->Text(), QStringLiteral("-1"));
    count->SetValue(kMax);  // the end of the range holds instead of wrapping around
    QTest::keyClick(count->Editor(), Qt::Key_Up);
    EXPECT_EQ(count->Value(), kMax);
    EXPECT_TRUE(selector->UpButton()->autoRepeat());
}

// The disabled count field ignores typing, the Up key and the Up button, raises no event, and
// refuses the focus. Shift+Tab from `other` lands on the selector.
TEST_F(SpinEditTest, DisabledFieldTakesNoEntryNoStepAndNoFocus) {
    ASSERT_NO_FATAL_FAILURE(zv::test::ShowActive(window));
    count->setEnabled(false);
    QTest::keyClicks(count->Editor(), QStringLiteral("5"));
    QTest::keyClick(count->Editor(), Qt::Key_Up);
    QTest::mouseClick(count->UpButton(), Qt::LeftButton);
    EXPECT_EQ(count->Text(), QStringLiteral("0"));
    EXPECT_EQ(countChanges.count, 0);
    count->setFocus();
    EXPECT_FALSE(count->Editor()->hasFocus());
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Backtab);  // Shift+Tab from the last field skips the disabled one
    EXPECT_TRUE(selector->Editor()->hasFocus());
}
