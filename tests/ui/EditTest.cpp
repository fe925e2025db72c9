/*
 * Tests a single-line edit whose MaxLength limits only what the user puts in: typing, paste, drop,
 * the context-menu paste and input-method commits. Text written by the program through SetText is
 * never cut. Each path is checked to fire OnChange once per real change and never for a text that
 * stays the same. A fixture holds an edit limited to 10 characters with an EventCounter on
 * OnChange, and each test resets changes.count before the step it measures. The last case checks
 * that TLabeledEdit puts its label above the edit and passes the limit, the text and read-only on
 * to it.
 */
#include "UiTestSupport.h"
#include "ui/TEdit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

using namespace zv::ui;
using zv::test::EventCounter;
using zv::test::PasteInto;

namespace {

// ed_NIP as the window has it: MaxLength 10, OnChange counted.
class LimitedEditTest : public ::testing::Test {
protected:
    LimitedEditTest() {
        edit.SetMaxLength(10);
        edit.OnChange = changes.Handler();
    }
    QWidget window;
    // Declared after window, so window is already built when edit is constructed with it as
    // parent.
    TEdit edit{&window};
    EventCounter changes;
};

}  // namespace

TEST_F(LimitedEditTest, ProgramWritesAreNeverCut) {
    edit.SetText(QStringLiteral("12345678901234"));
    EXPECT_EQ(edit.Text().size(), 14);
    // One SetText of a new text fires exactly one change, even though the text is over the limit.
    EXPECT_EQ(changes.count, 1);
    edit.SetText(QStringLiteral("12345678901234"));  // the same text: no change
    EXPECT_EQ(changes.count, 1);

    TEdit unlimited(&window);  // no MaxLength means no limit at all, not Qt's 32767
    // 40000 characters is above QLineEdit's default maxLength of 32767, so a cut at that default
    // would show here.
    const QString longText(40000, u'a');
    unlimited.SetText(longText);
    EXPECT_EQ(unlimited.Text(), longText);
}

TEST_F(LimitedEditTest, TypingStopsAtMaxLengthWithOneChangePerKeystroke) {
    QTest::keyClicks(&edit, QStringLiteral("12345678901234"));
    EXPECT_EQ(edit.Text(), QStringLiteral("1234567890"));
    // Only the first 10 keystrokes enter, one change each; the 4 refused ones fire nothing.
    EXPECT_EQ(changes.count, 10);

    edit.SetText(QStringLiteral("12345678901234"));
    EXPECT_EQ(edit.cursorPosition(), 0);  // a written text shows from its start
    // Moves the caret to the end without selecting, so the next key would append.
    edit.end(false);
    changes.count = 0;
    QTest::keyClicks(&edit, QStringLiteral("5"));
    EXPECT_EQ(edit.Text(), QStringLiteral("12345678901234"));  // over the limit: nothing more goes in
    // Shortening is allowed even while over the limit: 14 characters become 13, with one change.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.Text(), QStringLiteral("1234567890123"));
    EXPECT_EQ(changes.count, 1);
}

// The room is MaxLength minus the length left outside the selection, and only the clip's first
// line is cut to it. For example, "123456789" with 2 characters selected leaves room 10 - 7 = 3,
// so "abcdef" gives "abc" and the result is "12abc56789". A clip starting with a break pastes an
// empty first line, which only deletes the selection.
TEST_F(LimitedEditTest, PasteIsCutToTheRoomLeftBesideTheSelection) {
    const struct {
        const char* before;
        int selectionStart, selectionLength;
        const char* clip;
        const char* after;
    } cases[] = {
        {"", 0, 0, "PL 123-456-78-90 12", "PL 123-456"},
        {"123456789", 9, 0, "abcdef", "123456789a"},
        {"123456789", 2, 2, "abcdef", "12abc56789"},  // the replaced selection makes room
        {"1234567890", 0, 10, "x", "x"},
        {"12345678901234", 14, 0, "x", "12345678901234"},
        {"", 0, 0, "12\r\n34", "12"},  // the first line only
        {"9", 1, 0, "8\r7\n6", "98"},
        {"123", 1, 1, "\nabc", "13"},
    };
    for (const auto& c : cases) {
        edit.SetText(QString::fromUtf8(c.before));
        edit.setSelection(c.selectionStart, c.selectionLength);
        // With no selection the caret is placed at selectionStart explicitly, since that is where
        // the paste goes.
        if (c.selectionLength == 0) edit.setCursorPosition(c.selectionStart);
        changes.count = 0;
        PasteInto(&edit, QString::fromUtf8(c.clip));
        EXPECT_EQ(edit.Text(), QString::fromUtf8(c.after)) << c.before << " + " << c.clip;
        // A paste that leaves the text as it was, as in the 14-character case with no room, must
        // fire no change.
        EXPECT_EQ(changes.count, edit.Text() == QString::fromUtf8(c.before) ? 0 : 1) << c.before << " + " << c.clip;
    }
}

// U+1F600 takes two UTF-16 units but the room is 1, so nothing goes in rather than a lone high
// surrogate.
TEST_F(LimitedEditTest, PasteNeverSplitsASurrogatePair) {
    edit.SetText(QStringLiteral("123456789"));
    edit.setCursorPosition(9);
    PasteInto(&edit, QStringLiteral("\U0001F600"));
    EXPECT_EQ(edit.Text(), QStringLiteral("123456789"));
}

TEST_F(LimitedEditTest, DropIsCutToFit) {
    edit.SetText(QStringLiteral("1234567"));
    QMimeData data;
    data.setText(QStringLiteral("abcdef"));
    // A point near the right edge, halfway down, aims the drop at the end of the text.
    const QPoint atEnd(edit.width() - 2, edit.height() / 2);
    QDragEnterEvent enter(atEnd, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &enter);  // makes the edit the drop target
    QDropEvent drop(atEnd, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &drop);
    // From "1234567" the room is 3, so "abcdef" is cut to "abc". Only the length and content are
    // checked, not where the drop landed.
    EXPECT_EQ(edit.Text().size(), 10);
    EXPECT_TRUE(edit.Text().contains(QStringLiteral("abc")));
    EXPECT_FALSE(edit.Text().contains(u'd'));
}

TEST_F(LimitedEditTest, CutAndUndoEachFireOneChange) {
    QTest::keyClicks(&edit, QStringLiteral("123"));
    changes.count = 0;
    edit.selectAll();
    // Ctrl+X on the whole selection empties the text as one change, and Ctrl+Z restores it as
    // another.
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), QString());
    EXPECT_EQ(changes.count, 1);
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), QStringLiteral("123"));
    EXPECT_EQ(changes.count, 2);
}

TEST_F(LimitedEditTest, ReadOnlyStopsTheUserNotTheProgram) {
    // Read-only blocks keys and paste with no change fired, yet SetText still writes and fires
    // once.
    edit.SetReadOnly(true);
    QTest::keyClicks(&edit, QStringLiteral("12"));
    PasteInto(&edit, QStringLiteral("34"));
    EXPECT_EQ(edit.Text(), QString());
    EXPECT_EQ(changes.count, 0);
    edit.SetText(QStringLiteral("5260250274"));
    EXPECT_EQ(edit.Text(), QStringLiteral("5260250274"));
    EXPECT_EQ(changes.count, 1);
}

TEST(LabeledEdit, LabelAboveAndTheEditsRules) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* labeled = new TLabeledEdit(&window, QStringLiteral("Adres serwisu"));
    layout->addWidget(labeled);
    window.resize(300, 100);
    window.show();
    EXPECT_EQ(labeled->EditLabel()->text(), QStringLiteral("Adres serwisu"));
    // The label's bottom edge lies above the edit's top edge once the window is laid out and
    // shown.
    EXPECT_LT(labeled->EditLabel()->geometry().bottom(), labeled->Edit()->geometry().top());

    labeled->SetMaxLength(3);
    // The labelled edit's limit likewise cuts only typing, never SetText.
    labeled->SetText(QStringLiteral("abcdef"));
    EXPECT_EQ(labeled->Text(), QStringLiteral("abcdef"));
    labeled->SetText(QString());
    QTest::keyClicks(labeled->Edit(), QStringLiteral("abcdef"));
    EXPECT_EQ(labeled->Text(), QStringLiteral("abc"));
    labeled->SetReadOnly(true);
    EXPECT_TRUE(labeled->Edit()->isReadOnly());
}

TEST_F(LimitedEditTest, ContextMenuPasteIsCutToFit) {
    edit.SetText(QStringLiteral("12345678"));
    edit.setCursorPosition(8);
    QGuiApplication::clipboard()->setText(QStringLiteral("abcdef"));
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&edit, &request);
    // The menu raised by the context-menu event is read back as the active popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    const auto paste = std::find_if(actions.begin(), actions.end(),
                                    [](QAction* action) { return action->text().startsWith(QLineEdit::tr("&Paste")); });
    ASSERT_NE(paste, actions.end());
    (*paste)->trigger();
    menu->close();
    // The context-menu paste goes through the same cut: room 2 after "12345678" keeps "ab".
    EXPECT_EQ(edit.Text(), QStringLiteral("12345678ab"));
}

TEST_F(LimitedEditTest, InputMethodTextIsCutToFit) {
    edit.SetText(QStringLiteral("12345678"));
    edit.setCursorPosition(8);
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QStringLiteral("źdźbło"));
    QApplication::sendEvent(&edit, &commit);
    // The commit "źdźbło" at 8 characters is cut to "źd"; the edit with no limit takes the whole
    // commit.
    EXPECT_EQ(edit.Text(), QStringLiteral("12345678źd"));

    TEdit unlimited(&window);
    QInputMethodEvent more(QString(), {});
    more.setCommitString(QStringLiteral("żółw"));
    QApplication::sendEvent(&unlimited, &more);
    EXPECT_EQ(unlimited.Text(), QStringLiteral("żółw"));
}
