// The window from the keyboard: the Tab order with each tab in front, the memos passing the focus on,
// the request buttons pressed with Enter and Space, a click on a tab taking the focus.
#include "RegisterReplies.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTabBar>

namespace zv::test {
namespace {

enum class Key { Nip, Regon, Account, None };

// The input area in its keyboard order; of the key buttons only the stop is kept.
QStringList InputArea(Key key) {
    QStringList order;
    // With no key selected the first key button stays a stop, so a key can still be chosen.
    if (key == Key::Nip || key == Key::None) order << QStringLiteral("rb_NIP");
    order << QStringLiteral("ed_NIP");
    if (key == Key::Regon) order << QStringLiteral("rb_REGON");
    order << QStringLiteral("ed_REGON");
    if (key == Key::Account) order << QStringLiteral("rb_NRB");
    order << QStringLiteral("ed_NRB") << QStringLiteral("ed_Data") << QStringLiteral("Button_Search")
          << QStringLiteral("Button_Check") << QStringLiteral("w_Assigned") << QStringLiteral("ed_Adres")
          << QStringLiteral("e_SpinArray") << QStringLiteral("w_requestId") << QStringLiteral("PageControl");
    return order;
}

// The stops of each tab, in the order of the tabs.
const QStringList kPageStops[] = {
    {QStringLiteral("MemoTrace")},
    {QStringLiteral("w_NIP"), QStringLiteral("w_REGON"), QStringLiteral("w_Nazwa"), QStringLiteral("w_AdresSiedziby"),
     QStringLiteral("w_AdresDzxialalnosci"), QStringLiteral("w_IloscBankow"), QStringLiteral("w_vKonta"),
     QStringLiteral("w_Banki"), QStringLiteral("w_statusVat")},
    {QStringLiteral("MemoNIPS"), QStringLiteral("ButtonNIPs"), QStringLiteral("MemoREGONS"),
     QStringLiteral("ButtonREGONS")},
    {QStringLiteral("w_HttpResult"), QStringLiteral("w_HttpMessage"), QStringLiteral("w_Code")},
};

// The window's control that holds the focus: the focus widget or the named control it is part of.
QString FocusedControl() {
    QWidget* widget = QApplication::focusWidget();
    while (widget && (widget->objectName().isEmpty() || widget->objectName().startsWith(QStringLiteral("qt_"))))
        widget = widget->parentWidget();
    return widget ? widget->objectName() : QString();
}

class Keyboard : public ShownWindowTest {
protected:
    // Selects the key as a user's settings may have left it (all three off included).
    void SelectKey(Key key) {
        form->rb_NIP->SetChecked(key == Key::Nip);
        form->rb_REGON->SetChecked(key == Key::Regon);
        form->rb_NRB->SetChecked(key == Key::Account);
    }

    void Focus(const QString& control) {
        auto* widget =
            control == QStringLiteral("PageControl") ? form->PageControl->tabBar() : form->findChild<QWidget*>(control);
        ASSERT_NE(widget, nullptr) << control.toStdString();
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(FocusedControl(), control);
    }

    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }

    // The controls that steps presses of Tab (Shift+Tab when backward) reach from control, in order.
    QStringList Walk(const QString& from, qsizetype steps, bool forward) {
        Focus(from);
        QStringList reached;
        for (qsizetype i = 0; i < steps; ++i) {
            if (forward)
                Press(Qt::Key_Tab);
            else
                Press(Qt::Key_Backtab, Qt::ShiftModifier);
            reached << FocusedControl();
        }
        return reached;
    }
};

struct TabOrderCase {
    const char* name;
    Key key;
    int page;
};

void PrintTo(const TabOrderCase& c, std::ostream* out) { *out << c.name; }

class TabOrder : public Keyboard, public ::testing::WithParamInterface<TabOrderCase> {};

TEST_P(TabOrder, TabAndShiftTabGoRoundTheWindowInTheKeyboardOrder) {
    const TabOrderCase& c = GetParam();
    SelectKey(c.key);
    form->PageControl->setCurrentIndex(c.page);
    const QStringList cycle = InputArea(c.key) + kPageStops[c.page];

    QStringList forward = cycle.mid(1);
    forward << cycle.first();
    EXPECT_EQ(Walk(cycle.first(), cycle.size(), true), forward);

    QStringList backward;
    for (qsizetype i = cycle.size() - 1; i >= 0; --i) backward << cycle[i];
    EXPECT_EQ(Walk(cycle.first(), cycle.size(), false), backward);
    EXPECT_EQ(form->PageControl->currentIndex(), c.page);  // Tab never picks a tab
}

INSTANTIATE_TEST_SUITE_P(EachTabInFront, TabOrder,
                         ::testing::Values(TabOrderCase{"Trace", Key::Nip, 0}, TabOrderCase{"Wynik", Key::Nip, 1},
                                           TabOrderCase{"Lists", Key::Nip, 2}, TabOrderCase{"Http", Key::Nip, 3},
                                           TabOrderCase{"WynikByRegon", Key::Regon, 1},
                                           TabOrderCase{"ListsByAccount", Key::Account, 2},
                                           TabOrderCase{"TraceWithoutKey", Key::None, 0},
                                           TabOrderCase{"HttpWithoutKey", Key::None, 3}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(Keyboard, EveryMemoPassesTheFocusOnAndTakesNoTabCharacter) {
    SelectKey(Key::Nip);
    struct MemoStop {
        int page;
        const char* memo;
        const char* next;
        const char* previous;
    };
    const MemoStop stops[] = {{0, "MemoTrace", "rb_NIP", "PageControl"},
                              {1, "w_Banki", "w_statusVat", "w_vKonta"},
                              {2, "MemoNIPS", "ButtonNIPs", "PageControl"},
                              {2, "MemoREGONS", "ButtonREGONS", "ButtonNIPs"},
                              {3, "w_HttpMessage", "w_Code", "w_HttpResult"}};
    for (const MemoStop& stop : stops) {
        SCOPED_TRACE(stop.memo);
        form->PageControl->setCurrentIndex(stop.page);
        auto* memo = form->findChild<ui::TMemo*>(QString::fromLatin1(stop.memo));
        const QString before = memo->Lines().Text();
        Focus(QString::fromLatin1(stop.memo));
        QTest::keyClicks(memo, QStringLiteral("123"));
        Press(Qt::Key_Tab);
        EXPECT_EQ(FocusedControl(), QString::fromLatin1(stop.next));

        Focus(QString::fromLatin1(stop.memo));
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(FocusedControl(), QString::fromLatin1(stop.previous));

        Focus(QString::fromLatin1(stop.memo));
        Press(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_FALSE(memo->Lines().Text().contains(u'\t'));
        if (!memo->ReadOnly()) {
            QString typed = memo->Lines().Text();
            EXPECT_EQ(typed.remove(QStringLiteral("123")), before);  // "123" went in, and nothing else
        }
    }
}

// With no key selected (as stored settings may leave it) the first key button stays a stop, so the
// keyboard can still choose a key.
TEST_F(Keyboard, WithoutAKeyTheKeyboardCanStillChooseOne) {
    SelectKey(Key::None);
    Focus(QStringLiteral("ed_NIP"));
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(FocusedControl(), QStringLiteral("rb_NIP"));
    Press(Qt::Key_Space);
    EXPECT_TRUE(form->rb_NIP->Checked());
    Press(Qt::Key_Down);
    EXPECT_TRUE(form->rb_REGON->Checked());
    EXPECT_EQ(FocusedControl(), QStringLiteral("rb_REGON"));
}

struct ButtonCase {
    const char* name;
    int page;
    const char* button;
    QByteArray path;  // the start of the request target
};

void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

class RequestButtons : public Keyboard, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(RequestButtons, EnterReturnAndSpaceRunTheCommand) {
    const ButtonCase& c = GetParam();
    SelectKey(Key::Nip);
    form->ed_NIP->SetText(QStringLiteral("5260001246"));
    form->ed_NRB->SetText(QStringLiteral("61109010140000071219812874"));
    form->MemoNIPS->Lines().SetText(QStringLiteral("5260001246"));
    form->MemoREGONS->Lines().SetText(QStringLiteral("012345678"));
    form->PageControl->setCurrentIndex(c.page);

    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        const qsizetype before = RequestCount();
        Focus(QString::fromLatin1(c.button));
        Press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(RequestCount(), before + 1);
        EXPECT_TRUE(LastPath().startsWith(c.path)) << LastPath().toStdString();
    }
    EXPECT_TRUE(ErrorBoxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachRequestButton, RequestButtons,
                         ::testing::Values(ButtonCase{"Search", 1, "Button_Search", "/api/search/nip/5260001246?"},
                                           ButtonCase{"Check", 1, "Button_Check", "/api/check/nip/5260001246/"},
                                           ButtonCase{"NipList", 2, "ButtonNIPs", "/api/search/nips/5260001246?"},
                                           ButtonCase{"RegonList", 2, "ButtonREGONS", "/api/search/regons/012345678?"}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(Keyboard, EnterOnAnyOtherControlSendsNothing) {
    for (const char* control : {"ed_NIP", "ed_Adres", "e_SpinArray", "ed_Data", "w_Assigned"}) {
        Focus(QString::fromLatin1(control));
        Press(Qt::Key_Return);
    }
    EXPECT_EQ(RequestCount(), 0);
}

TEST_F(Keyboard, AClickOnATabTakesTheFocusSoTheSelectorCorrectsAZero) {
    Focus(QStringLiteral("e_SpinArray"));
    form->e_SpinArray->Editor()->selectAll();
    QTest::keyClicks(form->e_SpinArray->Editor(), QStringLiteral("0"));
    ASSERT_EQ(form->e_SpinArray->Text(), QStringLiteral("0"));
    ASSERT_EQ(form->TabSheetWynik->Caption(), QStringLiteral("Wynik #[0]"));

    QTabBar* tabs = form->PageControl->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(form->PageControl->currentIndex(), 0);
    EXPECT_EQ(FocusedControl(), QStringLiteral("PageControl"));
    EXPECT_EQ(form->e_SpinArray->Text(), QStringLiteral("1"));
    EXPECT_EQ(form->TabSheetWynik->Caption(), QStringLiteral("Wynik #[1]"));

    // The tab in front takes the focus too.
    Focus(QStringLiteral("ed_NIP"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(FocusedControl(), QStringLiteral("PageControl"));
}

TEST_F(Keyboard, TheDatePickerIsOneStopAndItsArrowsMoveBetweenItsParts) {
    Focus(QStringLiteral("ed_NRB"));
    Press(Qt::Key_Tab);
    ASSERT_EQ(FocusedControl(), QStringLiteral("ed_Data"));
    const QDate day = form->ed_Data->date();
    std::vector<QDateTimeEdit::Section> parts{form->ed_Data->currentSection()};
    for (int i = 0; i < 3; ++i) {
        Press(Qt::Key_Right);
        parts.push_back(form->ed_Data->currentSection());
    }
    EXPECT_EQ(parts, (std::vector<QDateTimeEdit::Section>{form->ed_Data->sectionAt(0), form->ed_Data->sectionAt(1),
                                                          form->ed_Data->sectionAt(2), form->ed_Data->sectionAt(0)}));
    Press(Qt::Key_Left);
    EXPECT_EQ(form->ed_Data->currentSection(), form->ed_Data->sectionAt(2));
    EXPECT_EQ(form->ed_Data->date(), day);  // moving changes nothing
    Press(Qt::Key_Up);                      // steps the part in hand
    const QDateTimeEdit::Section last = form->ed_Data->sectionAt(2);
    EXPECT_EQ(form->ed_Data->date(), last == QDateTimeEdit::YearSection    ? day.addYears(1)
                                     : last == QDateTimeEdit::MonthSection ? day.addMonths(1)
                                                                           : day.addDays(1));
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusedControl(), QStringLiteral("Button_Search"));
}

// The drop-down calendar by keyboard alone: F4 and Escape change nothing, Alt+Down, the arrows and
// Enter take a day, and the next search asks about that day.
TEST_F(Keyboard, TheCalendarDropsDownAndTheSearchAsksAboutTheDayTakenInIt) {
    // The key goes where a real one would: to the calendar while it is open.
    const auto key = [](Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(static_cast<QWidget*>(nullptr), pressed, modifiers);
    };
    form->ed_Data->SetDate(QDateTime(QDate(2026, 12, 12), QTime()));
    SelectKey(Key::Nip);
    form->ed_NIP->SetText(QStringLiteral("5260250274"));
    Focus(QStringLiteral("ed_Data"));

    key(Qt::Key_F4);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    key(Qt::Key_Right);
    key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(form->ed_Data->date(), QDate(2026, 12, 12));

    key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(form->ed_Data->date(), QDate(2026, 12, 12));  // opening moves no day
    key(Qt::Key_Down);
    key(Qt::Key_Left);
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(FocusedControl(), QStringLiteral("ed_Data"));

    Server().PushJson(200, replies::SearchBySubject(replies::kSubjectAbc));
    key(Qt::Key_Tab);
    ASSERT_EQ(FocusedControl(), QStringLiteral("Button_Search"));
    key(Qt::Key_Space);
    EXPECT_EQ(LastPath(), QByteArray("/api/search/nip/5260250274?date=2026-12-18"));
}

// Not the keyboard, but the same look at the window: the designed Tahoma where installed, else the
// free stand-in, and never a font that the system picks in their place.
TEST_F(Keyboard, TheWindowShowsTahomaOrItsStandIn) {
    const QString expected = QFontDatabase::hasFamily(QStringLiteral("Tahoma")) ? QStringLiteral("Tahoma")
                                                                                : QStringLiteral("Liberation Sans");
    for (QWidget* control : std::initializer_list<QWidget*>{form.get(), form->ed_NIP, form->MemoTrace,
                                                            form->Button_Search, form->PageControl->tabBar()}) {
        EXPECT_EQ(QFontInfo(control->font()).family(), expected) << control->objectName().toStdString();
        EXPECT_EQ(control->font().pixelSize(), 11);
    }
}

}  // namespace
}  // namespace zv::test
