// The window's commands and the request address they build: driven through the real buttons.
#include "WindowFixture.h"

#include "platform/Browser.h"

#include <QApplication>
#include <QLocale>

namespace zv::test {
namespace {

// The day every request carries unless a test sets its own; SetUp puts ed_Data on it, so
// ExpectedTarget and ExpectedGetLine can build the expected addresses from this one string.
const QString kDay = QStringLiteral("2024-03-15");

class CommandsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The time of 8:00 comes with the day, but it never reaches the address: only "2024-03-15"
        // is expected, as DateTextIgnoresLocaleAndTimeOfDay checks with a time just before
        // midnight.
        form->ed_Data->SetDate(QDateTime(QDate(2024, 3, 15), QTime(8, 0)));
    }

    // The target the test server records for a request: a slash, the path, then the date query, as
    // UTF-8 bytes to compare with LastPath(). For example, "api/search/nip/1" gives
    // "/api/search/nip/1?date=2024-03-15".
    QByteArray ExpectedTarget(const QString& path) const {
        return (QStringLiteral("/") + path + QStringLiteral("?date=") + kDay).toUtf8();
    }
    // The second trace line of a request quotes the whole address. BaseUrl is joined to the path
    // with nothing between, so it already ends in the slash the path lacks
    // (ServiceAddressIsTakenAsTyped shows base + "v2" becoming "/v2api...").
    QString ExpectedGetLine(const QString& path) const {
        return QStringLiteral("Get(\"") + Server().BaseUrl() + path + QStringLiteral("?date=") + kDay +
               QStringLiteral("\")");
    }
};

// Which radio button the case checks; None leaves all three unchecked.
enum class Key { Nip, Regon, Account, None };
// The values index the buttons array in TracesTheKeyAndGetsTheAddress, so the order here must
// match that array's order.
enum class Command { Search, Check, NipList, RegonList };

// name also becomes the generated test name through the lambda passed to INSTANTIATE_TEST_SUITE_P,
// so each name must be unique and a valid identifier.
struct AddressCase {
    const char* name;
    Key key;
    Command command;
    QString trace;  // the key's trace line
    QString path;   // after the service address
};

class RequestAddress : public CommandsTest, public ::testing::WithParamInterface<AddressCase> {};

// Every input is filled in each case, so the expected path shows which one the command reads. For
// example, "PL 526-000-12-46" gives 5260001246, and "01 2345678" gives 012345678 with its leading
// zero kept.
TEST_P(RequestAddress, TracesTheKeyAndGetsTheAddress) {
    const AddressCase& c = GetParam();
    form->ed_NIP->SetText(QStringLiteral("PL 526-000-12-46"));
    form->ed_REGON->SetText(QStringLiteral("01 2345678"));
    form->ed_NRB->SetText(QStringLiteral("61 1090 1014 0000 0712 1981 2874"));
    form->MemoNIPS->Lines().SetText(QStringLiteral("111-111-11-11\r\n2222222222"));
    form->MemoREGONS->Lines().SetText(QStringLiteral("333333333\r\n44444444444444\r\n555"));
    // All three radio buttons are set on each run, so the case's key holds whatever an earlier
    // state left checked.
    form->rb_NIP->SetChecked(c.key == Key::Nip);
    form->rb_REGON->SetChecked(c.key == Key::Regon);
    form->rb_NRB->SetChecked(c.key == Key::Account);

    ui::TButton* buttons[] = {form->Button_Search, form->Button_Check, form->ButtonNIPs, form->ButtonREGONS};
    Click(buttons[static_cast<int>(c.command)]);

    const QStringList trace = Trace();
    // ASSERT rather than EXPECT, because trace[1] is read next and would be out of range with
    // fewer than two lines.
    ASSERT_GE(trace.size(), 2);
    EXPECT_EQ(trace[0], c.trace);
    EXPECT_EQ(trace[1], ExpectedGetLine(c.path));
    EXPECT_EQ(LastPath(), ExpectedTarget(c.path));
    EXPECT_TRUE(ErrorBoxes().isEmpty());
}

// Besides one case per command, NipListFromRegonKey and RegonListWithoutKey show that the list
// buttons do not depend on the chosen key. AccountKeyIgnoresList shows that Search with the
// account key reads ed_NRB and neither memo.
INSTANTIATE_TEST_SUITE_P(
    EveryRequest, RequestAddress,
    ::testing::Values(
        AddressCase{"SearchByNip", Key::Nip, Command::Search, QStringLiteral("Szukamy wg NIP:"),
                    QStringLiteral("api/search/nip/5260001246")},
        AddressCase{"SearchByRegon", Key::Regon, Command::Search, QStringLiteral("Szukamy wg REGON:"),
                    QStringLiteral("api/search/regon/012345678")},
        AddressCase{"SearchByAccount", Key::Account, Command::Search, QStringLiteral("Szukamy wg numeru bankowego:"),
                    QStringLiteral("api/search/bank-account/61109010140000071219812874")},
        AddressCase{"CheckByNip", Key::Nip, Command::Check, QStringLiteral("Sprawdzamy bank wg NIP:"),
                    QStringLiteral("api/check/nip/5260001246/bank-account/61109010140000071219812874")},
        AddressCase{"CheckByRegon", Key::Regon, Command::Check, QStringLiteral("Sprawdzamy bank wg REGON:"),
                    QStringLiteral("api/check/regon/012345678/bank-account/61109010140000071219812874")},
        AddressCase{"NipListFromRegonKey", Key::Regon, Command::NipList, QStringLiteral("Szukamy wg listy NIPów:"),
                    QStringLiteral("api/search/nips/1111111111,2222222222")},
        AddressCase{"RegonListWithoutKey", Key::None, Command::RegonList, QStringLiteral("Szukamy wg listy REGONów:"),
                    QStringLiteral("api/search/regons/333333333,44444444444444,555")},
        AddressCase{"AccountKeyIgnoresList", Key::Account, Command::Search,
                    QStringLiteral("Szukamy wg numeru bankowego:"),
                    QStringLiteral("api/search/bank-account/61109010140000071219812874")}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Check with the account key, then with no key, then Search with no key each stop after one trace
// line. The result fields show the difference: Check resets the status fields but keeps w_Nazwa,
// while Search clears w_Nazwa and greys w_vKonta before it gives up.
TEST_F(CommandsTest, EarlyExitsTraceOneLineAndSendNothing) {
    form->w_Nazwa->SetText(QStringLiteral("from the last search"));
    form->w_HttpResult->SetValue(404);
    form->w_Assigned->SetText(QStringLiteral("TAK"));
    // Taken before the clicks, so the final comparison shows that none of the three early exits
    // sent a request.
    const qsizetype before = RequestCount();

    form->rb_NRB->SetChecked(true);
    Click(form->Button_Check);
    EXPECT_EQ(Trace(), QStringList{QStringLiteral("Szukamy tylko wg NIP lub REGON z wpisanym NRB !")});
    EXPECT_EQ(form->w_HttpResult->Text(), QStringLiteral("0"));
    EXPECT_EQ(form->w_Assigned->Text(), QString());
    EXPECT_EQ(form->w_requestId->Text(), QStringLiteral("?"));
    EXPECT_EQ(form->w_Nazwa->Text(), QStringLiteral("from the last search"));

    form->rb_NRB->SetChecked(false);
    Click(form->Button_Check);
    Click(form->Button_Search);
    EXPECT_EQ(TraceTail(2), (QStringList{QStringLiteral("Szukamy tylko wg NIP lub REGON z wpisanym NRB !"),
                                         QStringLiteral("Nie wybrano wg czego szukamy ?")}));
    EXPECT_EQ(form->w_Nazwa->Text(), QString());  // the search cleared its fields before giving up
    EXPECT_EQ(form->w_vKonta->State(), ui::TCheckBoxState::cbGrayed);
    EXPECT_EQ(RequestCount(), before);
    EXPECT_FALSE(form->ResponseStreamActive());
}

// Ten-digit numbers from 1000000001 upward, joined by CRLF; for example, 3 gives
// "1000000001\r\n1000000002\r\n1000000003".
QString NumberedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines.append(QString::number(1000000000 + i));
    return lines.join(QStringLiteral("\r\n"));
}

// With 31 lines, the second trace line is the cap notice and the path keeps 30 items: 29 commas,
// with 1000000030 right before the query and 1000000031 dropped.
TEST_F(CommandsTest, ListOfThirtyOneIsCutToThirtyWithTheCapLine) {
    form->MemoNIPS->Lines().SetText(NumberedLines(31));
    Click(form->ButtonNIPs);

    const QStringList trace = Trace();
    ASSERT_GE(trace.size(), 3);
    EXPECT_EQ(trace[0], QStringLiteral("Szukamy wg listy NIPów:"));
    EXPECT_EQ(trace[1], QStringLiteral("Szykamy maksymalnie wg 30 nipów ! (i tak ograniczymy)"));
    const QByteArray target = LastPath();
    EXPECT_EQ(target.count(','), 29);
    EXPECT_TRUE(target.contains("1000000030?date="));
    EXPECT_FALSE(target.contains("1000000031"));
}

TEST_F(CommandsTest, RegonListOfThirtyOneHasItsOwnCapLine) {
    form->MemoREGONS->Lines().SetText(NumberedLines(31));
    Click(form->ButtonREGONS);
    EXPECT_EQ(Trace().value(1), QStringLiteral("Szykamy maksymalnie wg 30 REGONów ! (i tak ograniczymy)"));
}

// At exactly 30 there is no notice, so the second trace line is already the Get line.
TEST_F(CommandsTest, ListOfExactlyThirtyHasNoCapLine) {
    form->MemoNIPS->Lines().SetText(NumberedLines(30));
    form->MemoREGONS->Lines().SetText(NumberedLines(3));
    Click(form->ButtonNIPs);
    EXPECT_TRUE(Trace().value(1).startsWith(QStringLiteral("Get(")));
    EXPECT_EQ(LastPath().count(','), 29);

    // The REGON list of 3 gives 2 commas even though the NIP list beside it holds 30.
    Click(form->ButtonREGONS);  // each list is counted on its own field
    EXPECT_EQ(LastPath().count(','), 2);
}

struct ListCase {
    const char* name;
    QString list;
    QString items;
};

class ListItems : public CommandsTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListItems, BecomeThePathItems) {
    form->MemoNIPS->Lines().SetText(GetParam().list);
    Click(form->ButtonNIPs);
    EXPECT_EQ(LastPath(), ExpectedTarget(QStringLiteral("api/search/nips/") + GetParam().items));
}

// An empty middle line stays an empty item, and so does a line with no digits. A single trailing
// break adds nothing, two add one empty item, duplicates are kept, and no list at all gives an
// empty item part.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListItems,
    ::testing::Values(ListCase{"EmptyMiddleLine", QStringLiteral("111\r\n\r\n333"), QStringLiteral("111,,333")},
                      ListCase{"EndsInOneBreak", QStringLiteral("111\r\n222\r\n"), QStringLiteral("111,222")},
                      ListCase{"EndsInTwoBreaks", QStringLiteral("111\r\n222\r\n\r\n"), QStringLiteral("111,222,")},
                      ListCase{"EmptyList", QString(), QString()},
                      ListCase{"LineWithoutDigits", QStringLiteral("abc\r\n222"), QStringLiteral(",222")},
                      ListCase{"SameNumberTwice", QStringLiteral("5\r\n5"), QStringLiteral("5,5")},
                      ListCase{"DashesBlanksAndPrefix", QStringLiteral("PL 123-456 78 90"),
                               QStringLiteral("1234567890")}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The list button copies the first line, text and all, into ed_NIP and moves the key from NRB to
// NIP. An empty list empties ed_NIP and still sends a request with no items.
TEST_F(CommandsTest, ListButtonCopiesTheFirstLineUnchangedAndSelectsTheKey) {
    form->rb_NRB->SetChecked(true);
    form->MemoNIPS->Lines().SetText(QStringLiteral("PL 123-456-78-90 (main office)\r\n999"));
    Click(form->ButtonNIPs);
    EXPECT_EQ(form->ed_NIP->Text(), QStringLiteral("PL 123-456-78-90 (main office)"));
    EXPECT_TRUE(form->rb_NIP->Checked());
    EXPECT_FALSE(form->rb_NRB->Checked());

    form->MemoNIPS->Lines().Clear();
    Click(form->ButtonNIPs);
    EXPECT_EQ(form->ed_NIP->Text(), QString());
    EXPECT_EQ(LastPath(), ExpectedTarget(QStringLiteral("api/search/nips/")));
}

// After the list click, rb_NIP is checked and ed_NIP holds the first line, so Search sends that
// line's digits, 1112223344.
TEST_F(CommandsTest, SearchButtonAfterListSearchUsesTheCopiedFirstLine) {
    form->MemoNIPS->Lines().SetText(QStringLiteral("111-222-33-44\r\n5555555555"));
    Click(form->ButtonNIPs);
    Click(form->Button_Search);
    EXPECT_EQ(LastPath(), ExpectedTarget(QStringLiteral("api/search/nip/1112223344")));
}

// Lines().Count() counts wrapped rows, not text lines: the 300 digits come out as one item per
// row, with their concatenation unchanged, and ed_NIP gets only the first row.
TEST_F(CommandsTest, TooWideListLineCountsAsItsRows) {
    const QString digits = QString(300, u'7');
    form->MemoNIPS->Lines().SetText(digits);
    const int rows = form->MemoNIPS->Lines().Count();
    ASSERT_GT(rows, 1) << "the list field is expected to wrap a 300-digit line";

    Click(form->ButtonNIPs);
    const QByteArray target = LastPath();
    EXPECT_EQ(target.count(','), rows - 1);
    QByteArray items = target.mid(target.indexOf("nips/") + 5);
    items.truncate(items.indexOf('?'));
    EXPECT_EQ(QString::fromLatin1(items).remove(u','), digits);
    EXPECT_EQ(form->ed_NIP->Text(), form->MemoNIPS->Lines()[0]);  // only the first row is copied
    EXPECT_LT(form->ed_NIP->Text().size(), digits.size());
}

// Only ASCII 0-9 count: the full-width 123, the superscripts and the Arabic-Indic digit are
// dropped, leaving 4, 5, 6, 7, 8, 9.
TEST_F(CommandsTest, OnlyAsciiDigitsEnterThePath) {
    form->ed_NIP->SetText(QStringLiteral("１２３ 4²5³6\u0664 7-8 9"));
    Click(form->Button_Search);
    EXPECT_EQ(LastPath(), ExpectedTarget(QStringLiteral("api/search/nip/456789")));
}

// No separator is added or checked between the typed base and the path: "v2" runs straight into
// "api".
TEST_F(CommandsTest, ServiceAddressIsTakenAsTyped) {
    const QString base = Server().BaseUrl();
    form->ed_Adres->SetText(base + QStringLiteral("v2"));
    form->ed_NIP->SetText(QStringLiteral("1"));
    Click(form->Button_Search);
    EXPECT_EQ(Trace().value(1), QStringLiteral("Get(\"") + base + QStringLiteral("v2api/search/nip/1?date=") + kDay +
                                    QStringLiteral("\")"));
    EXPECT_EQ(LastPath(), QByteArray("/v2api/search/nip/1?date=2024-03-15"));
}

// In both locales, 5 March at 23:59:59 stays "2021-03-05", so neither the locale's date format nor
// the time moves the date. The default locale is restored afterwards, because EXPECT failures do
// not leave the test early.
TEST_F(CommandsTest, DateTextIgnoresLocaleAndTimeOfDay) {
    const QLocale original;
    for (const QLocale& locale :
         {QLocale(QLocale::Polish, QLocale::Poland), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        form->ed_Data->SetDate(QDateTime(QDate(2021, 3, 5), QTime(23, 59, 59)));
        form->ed_NIP->SetText(QStringLiteral("1"));
        Click(form->Button_Search);
        EXPECT_EQ(LastPath(), QByteArray("/api/search/nip/1?date=2021-03-05")) << locale.name().toStdString();
    }
    QLocale::setDefault(original);
}

// The window is shown and activated so that moving focus to ed_NIP makes the spin editor finish
// editing. An emptied editor shows #[1], a typed 0 shows #[0], and when focus leaves, the value
// becomes 1 and the caption follows.
TEST_F(CommandsTest, SelectorRenamesTheResultTab) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    EXPECT_EQ(form->TabSheetWynik->Caption(), QStringLiteral("Wynik"));

    form->e_SpinArray->SetValue(3);
    EXPECT_EQ(form->TabSheetWynik->Caption(), QStringLiteral("Wynik #[3]"));

    QLineEdit* editor = form->e_SpinArray->Editor();
    editor->setFocus();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(form->TabSheetWynik->Caption(), QStringLiteral("Wynik #[1]"));

    QTest::keyClicks(editor, QStringLiteral("0"));
    EXPECT_EQ(form->TabSheetWynik->Caption(), QStringLiteral("Wynik #[0]"));
    form->ed_NIP->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form->e_SpinArray->Text(), QStringLiteral("1"));
    EXPECT_EQ(form->TabSheetWynik->Caption(), QStringLiteral("Wynik #[1]"));
}

// The queued lambda runs while the first search is still under way, checks REGON and searches
// again. Both requests then go out for REGON 999 and no NIP line is traced, so the first search
// reads the controls as the nested one left them.
TEST_F(CommandsTest, QueuedRequestRunsInsideTheFirstOneWhichThenReadsTheControlsAsLeft) {
    form->ed_NIP->SetText(QStringLiteral("111"));
    form->ed_REGON->SetText(QStringLiteral("999"));
    QMetaObject::invokeMethod(
        form.get(),
        [this] {
            form->rb_REGON->SetChecked(true);
            Click(form->Button_Search);
        },
        Qt::QueuedConnection);

    Click(form->Button_Search);

    // Only the last two requests are compared, so any requests recorded earlier do not affect the
    // check.
    const auto requests = Server().Requests();
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests[requests.size() - 2].path, QByteArray("/api/search/regon/999?date=2024-03-15"));
    EXPECT_EQ(requests.last().path, QByteArray("/api/search/regon/999?date=2024-03-15"));
    const QStringList trace = Trace();
    EXPECT_EQ(trace.count(QStringLiteral("Szukamy wg REGON:")), 2);
    EXPECT_FALSE(trace.contains(QStringLiteral("Szukamy wg NIP:")));
    EXPECT_FALSE(form->ResponseStreamActive());
}

// A recorder replaces the browser opener and is reset with an empty function right after the
// click. The caption is passed on unchanged, and nothing is traced or reported.
TEST_F(CommandsTest, LinkLabelOpensItsCaptionAndReportsNothing) {
    QStringList opened;
    platform::SetBrowserOpener([&](const QString& address) { opened.append(address); });
    QTest::mouseClick(form->Label_www_fm, Qt::LeftButton);
    platform::SetBrowserOpener({});

    EXPECT_EQ(opened, QStringList{form->Label_www_fm->Caption()});
    EXPECT_TRUE(form->Label_www_fm->Caption().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(form->Label_www_fm->Caption().endsWith(QStringLiteral("/wykaz-podatnikow-vat-wyszukiwarka")));
    EXPECT_TRUE(Trace().isEmpty());
    EXPECT_TRUE(ErrorBoxes().isEmpty());
}

// A plain test with no fixture: TylkoCyfry is called directly, with no window involved.
TEST(TylkoCyfry, KeepsOnlyAsciiDigits) {
    EXPECT_EQ(form::TylkoCyfry(QString()), QString());
    EXPECT_EQ(form::TylkoCyfry(QStringLiteral("abc")), QString());
    EXPECT_EQ(form::TylkoCyfry(QStringLiteral("PL-12 34")), QStringLiteral("1234"));
    // Full-width, superscript, Arabic-Indic and a surrogate pair (mathematical bold 1) are not digits here.
    EXPECT_EQ(form::TylkoCyfry(QStringLiteral("０¹٣\U0001D7CF9")), QStringLiteral("9"));
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// The global application pointer is cleared for the click and restored before the EXPECT, so the
// global is back in place even when the check fails.
TEST_F(CommandsTest, HostWindowWithoutApplicationObjectStillSearches) {
    ui::TApplication* const application = ui::Application;
    ui::Application = nullptr;  // a host that made only the window
    form->ed_NIP->SetText(QStringLiteral("5260001246"));
    Click(form->Button_Search);
    ui::Application = application;
    EXPECT_EQ(LastPath(), ExpectedTarget(QStringLiteral("api/search/nip/5260001246")));
}

}  // namespace
}  // namespace zv::test
