// Reading the register's replies into the window, over the fake register.
#include "RegisterReplies.h"
#include "WindowFixture.h"

namespace zv::test {
namespace {

using namespace replies;

// Search and Check fill the identifier fields before clicking. Each call then hands one status and
// body to ClickWithReply together with the button, so every click is answered by exactly that
// reply.
class ReplyReadingTest : public WindowTest {
protected:
    void Search(const QByteArray& json, int status = 200) {
        form->ed_NIP->SetText(QStringLiteral("5260001246"));
        ClickWithReply(form->Button_Search, status, json);
    }
    void Check(const QByteArray& json, int status = 200) {
        form->ed_NIP->SetText(QStringLiteral("5260001246"));
        form->ed_NRB->SetText(QStringLiteral("61109010140000071219812874"));
        ClickWithReply(form->Button_Check, status, json);
    }
    // Wraps member text in braces without checking it. For example, "name": "A" becomes {"name":
    // "A"}.
    QByteArray Subject(const QByteArray& members) { return "{" + members + "}"; }
};

// The selector is set to 3 before a one-subject reply. Reading it drops the selector text to "1"
// and the caption to "Wynik #[1]", so the selector never points past the count.
TEST_F(ReplyReadingTest, SubjectOfARealReplyFillsEveryField) {
    form->e_SpinArray->SetValue(3);
    Search(SearchBySubject(kSubjectAbc));

    EXPECT_EQ(form->w_Nazwa->Text(), QStringLiteral("ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ"));
    EXPECT_EQ(form->w_Nazwa->Edit()->cursorPosition(), 0);  // a long name shows from its start
    EXPECT_EQ(form->w_NIP->Text(), QStringLiteral("5260001246"));
    EXPECT_EQ(form->w_REGON->Text(), QStringLiteral("012345678"));
    EXPECT_EQ(form->w_AdresSiedziby->Text(), QString());  // null
    EXPECT_EQ(form->w_AdresDzxialalnosci->Text(), QStringLiteral("UL. MARSZAŁKOWSKA 1, 00-001 WARSZAWA"));
    EXPECT_EQ(form->w_statusVat->Text(), QStringLiteral("Czynny"));
    EXPECT_EQ(form->w_IloscBankow->Value(), 3);
    EXPECT_EQ(form->w_Banki->Lines().Count(), 3);
    EXPECT_EQ(form->w_Banki->Lines()[1], QStringLiteral("27114020040000300201355387"));
    EXPECT_EQ(form->w_vKonta->State(), ui::TCheckBoxState::cbUnchecked);
    EXPECT_EQ(form->w_requestId->Text(), QStringLiteral("Xa1b2-8c9d0e1"));
    EXPECT_EQ(form->w_Pozycji->Value(), 1);
    EXPECT_EQ(form->e_SpinArray->Text(), QStringLiteral("1"));
    EXPECT_EQ(form->TabSheetWynik->Caption(), QStringLiteral("Wynik #[1]"));
    EXPECT_EQ(form->w_HttpResult->Value(), 200);
    // A 200 reply leaves the HTTP message memo empty.
    EXPECT_EQ(form->w_HttpMessage->Lines().Text(), QString());
    // A found subject ends the trace with the found line followed by the requestId line.
    EXPECT_EQ(TraceTail(2), (QStringList{QStringLiteral("JEST !"), QStringLiteral("requestId=Xa1b2-8c9d0e1")}));
}

TEST_F(ReplyReadingTest, TraceOfASuccessfulSearchHasItsShape) {
    Search(SearchBySubject(kSubjectZolw));
    const QStringList trace = Trace();
    // Index 2 holds because the key line and the address line come first. The status line follows
    // straight after.
    const qsizetype ok = trace.indexOf(QStringLiteral("Poprawny wynik zapytania - #200"));
    ASSERT_EQ(ok, 2);  // after the key line and the address line
    EXPECT_TRUE(trace[ok + 1].startsWith(QStringLiteral("HTTP/1.1 200 OK")));
    // The heading is preceded by two empty entries. After it, the body is traced pretty-printed
    // with two-space indentation, one line per entry.
    const qsizetype heading = trace.indexOf(QStringLiteral("Json.response:"));
    ASSERT_GT(heading, ok);
    EXPECT_EQ(trace[heading - 1], QString());
    EXPECT_EQ(trace[heading - 2], QString());  // the header block ends with a break, then the empty entry
    EXPECT_EQ(trace[heading + 1], QStringLiteral("{"));
    EXPECT_EQ(trace[heading + 2], QStringLiteral("  \"result\": {"));
    EXPECT_TRUE(trace.contains(QStringLiteral("      \"name\": \"JANINA ŻÓŁW - ŻÓŁW USŁUGI KSIĘGOWE\",")));
}

// subjects is how many generated subjects the reply holds, and selector is the spin value set
// before the search. shownIndex is the 0-based subject whose name must appear. selectorText and
// caption are what the reading leaves behind.
struct SelectionCase {
    const char* name;
    int subjects;
    int selector;
    int shownIndex;  // 0-based, -1 none
    QString selectorText;
    QString caption;
};

class SubjectSelection : public ReplyReadingTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SubjectSelection, PicksTheSelectorsSubject) {
    const SelectionCase& c = GetParam();
    QList<QByteArray> subjects;
    // Subject i is named "PODMIOT i" and has nip 1000000000 + i, so every subject is distinct. The
    // expected name is therefore shownIndex + 1.
    for (int i = 1; i <= c.subjects; ++i) {
        subjects.append(Subject(R"("name": "PODMIOT )" + QByteArray::number(i) + R"(", "nip": ")" +
                                QByteArray::number(1000000000 + i) + R"(")"));
    }
    form->e_SpinArray->SetValue(c.selector);
    Search(SearchBySubjects(subjects));

    EXPECT_EQ(form->w_Pozycji->Value(), c.subjects);
    EXPECT_EQ(form->e_SpinArray->Text(), c.selectorText);
    EXPECT_EQ(form->TabSheetWynik->Caption(), c.caption);
    EXPECT_EQ(form->w_Nazwa->Text(), QStringLiteral("PODMIOT %1").arg(c.shownIndex + 1));
    EXPECT_EQ(TraceTail(2).value(0), QStringLiteral("JEST !"));
}

// Selector 5 with two subjects drops to "2" and shows PODMIOT 2. Selector 2 with three subjects
// stays at "2". With 120 subjects, selector 99 stays 99 and shows index 98, PODMIOT 99.
INSTANTIATE_TEST_SUITE_P(
    Selector, SubjectSelection,
    ::testing::Values(SelectionCase{"TwoWithSelectorFive", 2, 5, 1, QStringLiteral("2"), QStringLiteral("Wynik #[2]")},
                      SelectionCase{"ThreeWithSelectorTwo", 3, 2, 1, QStringLiteral("2"), QStringLiteral("Wynik #[2]")},
                      SelectionCase{"OverNinetyNine", 120, 99, 98, QStringLiteral("99"),
                                    QStringLiteral("Wynik #[99]")}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// With the selector untouched, the first subject "A" is shown and the caption keeps its plain
// "Wynik" with no index suffix.
TEST_F(ReplyReadingTest, SelectorLeftAtItsValueRenamesNothing) {
    Search(SearchBySubjects({Subject(R"("name": "A")"), Subject(R"("name": "B")")}));
    EXPECT_EQ(form->w_Nazwa->Text(), QStringLiteral("A"));
    EXPECT_EQ(form->TabSheetWynik->Caption(), QStringLiteral("Wynik"));
}

// When a reply carries both members, "subject" is read alone. The count is 1, not the two list
// entries.
TEST_F(ReplyReadingTest, SubjectWinsOverSubjects) {
    Search(
        R"({"result": {"subjects": [{"name": "LIST"}, {"name": "LIST 2"}], "subject": {"name": "SINGLE"}, "requestId": "r1"}})");
    EXPECT_EQ(form->w_Nazwa->Text(), QStringLiteral("SINGLE"));
    EXPECT_EQ(form->w_Pozycji->Value(), 1);
}

// count is the expected w_Pozycji, tail is the expected end of the trace, and requestId is the
// expected w_requestId text.
struct NotFoundCase {
    const char* name;
    QByteArray json;
    int count;
    QStringList tail;
    QString requestId;
};

class NotFound : public ReplyReadingTest, public ::testing::WithParamInterface<NotFoundCase> {};

// Presetting the count to 7 and the selector to 4 shows that the reading overwrites the count but
// leaves the selector text alone. The grayed box shows the fields were cleared.
TEST_P(NotFound, LeavesTheFieldsClearedAndKeepsTheRequestId) {
    const NotFoundCase& c = GetParam();
    form->w_Pozycji->SetValue(7);
    form->e_SpinArray->SetValue(4);
    Search(c.json);
    EXPECT_EQ(form->w_Pozycji->Value(), c.count);
    EXPECT_EQ(form->e_SpinArray->Text(), QStringLiteral("4"));
    EXPECT_EQ(form->w_Nazwa->Text(), QString());
    EXPECT_EQ(form->w_vKonta->State(), ui::TCheckBoxState::cbGrayed);
    EXPECT_EQ(form->w_requestId->Text(), c.requestId);
    EXPECT_EQ(TraceTail(static_cast<int>(c.tail.size())), c.tail);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, NotFound,
    ::testing::Values(
        NotFoundCase{"SubjectNull",
                     R"({"result": {"subject": null, "requestId": "n1"}})",
                     0,
                     {QStringLiteral("Nie odnaleziono"), QStringLiteral("requestId=n1")},
                     QStringLiteral("n1")},
        // The register's "nobody found": an empty list keeps its request id and the selector.
        NotFoundCase{"EmptySubjects",
                     R"({"result": {"subjects": [], "requestId": "e1"}})",
                     0,
                     {QStringLiteral("Nie odnaleziono"), QStringLiteral("requestId=e1")},
                     QStringLiteral("e1")},
        NotFoundCase{"ElementNotAnObject",
                     R"({"result": {"subjects": ["x", 1, null, [], "y"], "requestId": "e2"}})",
                     5,
                     {QStringLiteral("Nie odnaleziono"), QStringLiteral("requestId=e2")},
                     QStringLiteral("e2")},
        NotFoundCase{"WithoutResult", R"({"requestId": "outside"})", 0, {QStringLiteral("}")}, QStringLiteral("?")},
        NotFoundCase{"ResultNotAnObject", R"({"result": "none"})", 0, {QStringLiteral("}")}, QStringLiteral("?")}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A list search is answered with one entry per asked identifier.
const QByteArray kEntries = R"({"result": {"entries": [
    {"identifier": "5260001246", "subjects": [)" +
                            kSubjectAbc + R"(]},
    {"identifier": "1111111111", "subjects": []},
    {"identifier": "123", "error": {"code": "WL-115", "message": "Nieprawidłowy NIP (123)."}},
    {"identifier": "7740001454", "subjects": [)" +
                            kSubjectZolw + R"(]}
  ], "requestDateTime": "15-03-2024 10:11:12", "requestId": "L1st-0000001"}})";

// The memo holds the four identifiers, one per CRLF line. The reply is pushed to the server
// directly before clicking the list button. Selector 5 over two flattened subjects drops to 2 and
// shows the second subject, including its ticked virtual-accounts box.
TEST_F(ReplyReadingTest, ListReplyEntriesReadAsOneSequenceOfSubjects) {
    form->MemoNIPS->Lines().SetText(QStringLiteral("5260001246\r\n1111111111\r\n123\r\n7740001454"));
    form->e_SpinArray->SetValue(5);
    Server().PushJson(200, kEntries);
    Click(form->ButtonNIPs);

    EXPECT_EQ(form->w_Pozycji->Value(), 2);
    EXPECT_EQ(form->e_SpinArray->Text(), QStringLiteral("2"));
    EXPECT_EQ(form->w_Nazwa->Text(), QStringLiteral("JANINA ŻÓŁW - ŻÓŁW USŁUGI KSIĘGOWE"));
    EXPECT_EQ(form->w_vKonta->State(), ui::TCheckBoxState::cbChecked);
    EXPECT_EQ(form->w_requestId->Text(), QStringLiteral("L1st-0000001"));
    EXPECT_EQ(TraceTail(2), (QStringList{QStringLiteral("JEST !"), QStringLiteral("requestId=L1st-0000001")}));

    // The same reply with selector 1 shows the first flattened subject.
    form->e_SpinArray->SetValue(1);
    Server().PushJson(200, kEntries);
    Click(form->ButtonNIPs);
    EXPECT_EQ(form->w_Nazwa->Text(), QStringLiteral("ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ"));
}

// The entries form is read even when it answers the single search button. An empty list plus an
// error entry gives count 0 and the not-found trace.
TEST_F(ReplyReadingTest, ListReplyWhereNobodyWasFound) {
    Search(
        R"({"result": {"entries": [{"identifier": "1", "subjects": []}, {"identifier": "2", "error": {"code": "WL-115", "message": "x"}}], "requestId": "L2"}})");
    EXPECT_EQ(form->w_Pozycji->Value(), 0);
    EXPECT_EQ(TraceTail(2), (QStringList{QStringLiteral("Nie odnaleziono"), QStringLiteral("requestId=L2")}));
}

// members is the text placed inside the subject's braces. The four strings are the expected field
// texts.
struct MemberCase {
    const char* name;
    QByteArray members;
    QString nazwa, nip, regon, status;
};

class MemberNulls : public ReplyReadingTest, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(MemberNulls, FollowTheNullRules) {
    const MemberCase& c = GetParam();
    Search(SearchBySubject("{" + c.members + "}"));
    EXPECT_EQ(form->w_Nazwa->Text(), c.nazwa);
    EXPECT_EQ(form->w_NIP->Text(), c.nip);
    EXPECT_EQ(form->w_REGON->Text(), c.regon);
    EXPECT_EQ(form->w_statusVat->Text(), c.status);
}

// A JSON null shows "null" in w_Nazwa and w_statusVat but leaves w_NIP and w_REGON empty. The
// string "null" is ordinary text. Numbers keep their source characters, so 1.50E+2 is not
// reformatted. Objects and arrays give empty fields, while true shows as "true". Among members
// that differ only in letter case, the first in the text wins, so "NIP": "111" beats "nip": "222".
INSTANTIATE_TEST_SUITE_P(Members, MemberNulls,
                         ::testing::Values(MemberCase{"NullsShowOrStayEmpty",
                                                      R"("name": null, "nip": null, "regon": null, "statusVat": null)",
                                                      QStringLiteral("null"),
                                                      {},
                                                      {},
                                                      QStringLiteral("null")},
                                           MemberCase{"StringNullIsText",
                                                      R"("name": "null", "nip": "null", "regon": "null")",
                                                      QStringLiteral("null"),
                                                      QStringLiteral("null"),
                                                      QStringLiteral("null"),
                                                      {}},
                                           MemberCase{"NumbersKeepTheirCharacters",
                                                      R"("nip": 5260001246, "regon": 1.50E+2, "name": -0)",
                                                      QStringLiteral("-0"),
                                                      QStringLiteral("5260001246"),
                                                      QStringLiteral("1.50E+2"),
                                                      {}},
                                           MemberCase{"ObjectsAreNoValues",
                                                      R"("name": {"a": 1}, "nip": [1], "statusVat": true)",
                                                      {},
                                                      {},
                                                      {},
                                                      QStringLiteral("true")},
                                           MemberCase{
                                               "OtherLetterCaseFirstWins",
                                               R"("NIP": "111", "nip": "222", "Name": "FIRST", "NAME": "SECOND")",
                                               QStringLiteral("FIRST"),
                                               QStringLiteral("111"),
                                               {},
                                               {}}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// member is appended after "name", so it starts with its own comma. The empty string leaves the
// member out.
struct VirtualCase {
    const char* name;
    QByteArray member;
    ui::TCheckBoxState state;
};

class VirtualAccounts : public ReplyReadingTest, public ::testing::WithParamInterface<VirtualCase> {};

TEST_P(VirtualAccounts, TickOnlyForABoolean) {
    Search(SearchBySubject("{\"name\": \"X\"" + GetParam().member + "}"));
    EXPECT_EQ(form->w_vKonta->State(), GetParam().state);
    // The request id still being read proves that an unusual value only grays the box and does not
    // stop the reading.
    EXPECT_EQ(form->w_requestId->Text(), QStringLiteral("Xa1b2-8c9d0e1"));  // the reading went on
}

// Only a boolean or the exact lowercase texts "true" and "false" tick or untick the box. "TRUE",
// 1, null and a missing member all give the grayed state.
INSTANTIATE_TEST_SUITE_P(
    Values, VirtualAccounts,
    ::testing::Values(VirtualCase{"True", ", \"hasVirtualAccounts\": true", ui::TCheckBoxState::cbChecked},
                      VirtualCase{"TrueText", ", \"hasVirtualAccounts\": \"true\"", ui::TCheckBoxState::cbChecked},
                      VirtualCase{"False", ", \"hasVirtualAccounts\": false", ui::TCheckBoxState::cbUnchecked},
                      VirtualCase{"FalseText", ", \"hasVirtualAccounts\": \"false\"", ui::TCheckBoxState::cbUnchecked},
                      VirtualCase{"UpperCaseText", ", \"hasVirtualAccounts\": \"TRUE\"", ui::TCheckBoxState::cbGrayed},
                      VirtualCase{"Number", ", \"hasVirtualAccounts\": 1", ui::TCheckBoxState::cbGrayed},
                      VirtualCase{"Null", ", \"hasVirtualAccounts\": null", ui::TCheckBoxState::cbGrayed},
                      VirtualCase{"Missing", "", ui::TCheckBoxState::cbGrayed}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Each array element becomes one line: null gives "null" and an object gives an empty line. The
// count of 4 includes both. The memo text ends with CRLF after the last line.
TEST_F(ReplyReadingTest, AccountNumbersOneLinePerElement) {
    Search(SearchBySubject(R"({"accountNumbers": ["111", null, {"x": 1}, "444"]})"));
    EXPECT_EQ(form->w_IloscBankow->Value(), 4);
    EXPECT_EQ(form->w_Banki->Lines().Text(), QStringLiteral("111\r\nnull\r\n\r\n444\r\n"));
    EXPECT_EQ(form->w_Banki->Lines()[3], QStringLiteral("444"));

    // A second search with an empty array clears the earlier lines and sets the count to 0.
    Search(SearchBySubject(R"({"accountNumbers": []})"));
    EXPECT_EQ(form->w_IloscBankow->Value(), 0);
    EXPECT_EQ(form->w_Banki->Lines().Count(), 0);
}

// A wrapped account would add display lines, so three accounts must stay exactly three lines.
TEST_F(ReplyReadingTest, AccountNumberFitsOneLineOfTheList) {
    Search(SearchBySubject(kSubjectAbc));
    EXPECT_EQ(form->w_Banki->Lines().Count(), 3) << "a 26-digit account must not wrap in the account list";
}

// A check reply fills w_Assigned and replaces the request id, but it leaves the last search's
// subject fields and count as they were. Its trace ends with only the requestId line.
TEST_F(ReplyReadingTest, CheckReplyAnswersAndKeepsTheLastSearch) {
    Search(SearchBySubject(kSubjectAbc));
    Check(CheckReply("TAK"));
    EXPECT_EQ(form->w_Assigned->Text(), QStringLiteral("TAK"));
    EXPECT_EQ(form->w_requestId->Text(), QStringLiteral("Cc111-2222222"));
    EXPECT_EQ(form->w_Nazwa->Text(), QStringLiteral("ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ"));
    EXPECT_EQ(form->w_Pozycji->Value(), 1);
    EXPECT_EQ(TraceTail(1), QStringList{QStringLiteral("requestId=Cc111-2222222")});

    Check(CheckReply("NIE", "Cc333"));
    EXPECT_EQ(form->w_Assigned->Text(), QStringLiteral("NIE"));

    // A check reply without "result" clears the answer and shows "?" as the request id.
    Check(R"({"requestId": "no result"})");
    EXPECT_EQ(form->w_Assigned->Text(), QString());
    EXPECT_EQ(form->w_requestId->Text(), QStringLiteral("?"));
}

struct ErrorCase {
    const char* name;
    int status;
    QByteArray json;
    QString code;
    QString message;
};

class ErrorReplies : public ReplyReadingTest, public ::testing::WithParamInterface<ErrorCase> {};

// A trace ending in "}" means the reading added no found, not-found or requestId line after the
// traced body.
TEST_P(ErrorReplies, FillCodeAndMessage) {
    const ErrorCase& c = GetParam();
    Search(c.json, c.status);
    EXPECT_EQ(form->w_HttpResult->Value(), c.status);
    EXPECT_EQ(form->w_Code->Text(), c.code);
    EXPECT_EQ(form->w_HttpMessage->Lines().Text(), c.message);
    EXPECT_EQ(form->w_requestId->Text(), QStringLiteral("?"));
    EXPECT_EQ(TraceTail(1), QStringList{QStringLiteral("}")});  // no entry of the reading's own
}

// A missing code or message leaves its field empty. A numeric code is shown as its digits. A "\n"
// in the message becomes CRLF in the memo. Status 201 is not read as a successful search: its
// result is ignored and a null code shows "null".
INSTANTIATE_TEST_SUITE_P(
    Replies, ErrorReplies,
    ::testing::Values(ErrorCase{"Wl113", 400, kWl113, QStringLiteral("WL-113"),
                                QStringLiteral("Pole 'NIP' ma nieprawidłową długość. Wymagane 10 znaków (526000124).")},
                      ErrorCase{"Wl112", 400, kWl112, QStringLiteral("WL-112"),
                                QStringLiteral("Podany NIP jest nieprawidłowy.")},
                      ErrorCase{"Wl130", 400, kWl130, QStringLiteral("WL-130"),
                                QStringLiteral("Przekroczono limit 30 podmiotów w zapytaniu.")},
                      ErrorCase{"WithoutMessage", 500, R"({"code": "WL-190"})", QStringLiteral("WL-190"), {}},
                      ErrorCase{"WithoutCode", 404, R"({"message": "Brak"})", {}, QStringLiteral("Brak")},
                      ErrorCase{"NumericCode", 400, R"({"code": 113, "message": "a\nb"})", QStringLiteral("113"),
                                QStringLiteral("a\r\nb")},
                      ErrorCase{"OtherSuccessStatus",
                                201,
                                R"({"code": null, "result": {"subject": {"name": "X"}}})",
                                QStringLiteral("null"),
                                {}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// An error reply clears the subject fields and the account count but keeps the count of 3 from the
// earlier search.
TEST_F(ReplyReadingTest, ErrorAfterAThreeResultSearchKeepsTheCount) {
    Search(SearchBySubjects({Subject(R"("name": "A")"), Subject(R"("name": "B")"), Subject(R"("name": "C")")}));
    Search(kWl113, 404);
    EXPECT_EQ(form->w_Pozycji->Value(), 3);
    EXPECT_EQ(form->w_Nazwa->Text(), QString());
    EXPECT_EQ(form->w_IloscBankow->Value(), 0);
}

// The spin value is 1 but its text reads "0", and the reading takes the typed text, so the index
// becomes 0 − 1 = −1. The failure ends the routine with one trace line, leaves the request id at
// "?", and raises no error box.
TEST_F(ReplyReadingTest, FailureWhileReadingIsTracedAndTheRoutineReturns) {
    form->e_SpinArray->SetValue(1);
    form->e_SpinArray->SetText(QStringLiteral("0"));  // as typed, not yet corrected by leaving the field
    Search(SearchBySubjects({Subject(R"("name": "A")")}));
    EXPECT_EQ(TraceTail(1), QStringList{QStringLiteral("Array index out of bounds: -1")});
    EXPECT_EQ(form->w_requestId->Text(), QStringLiteral("?"));
    EXPECT_TRUE(ErrorBoxes().isEmpty());
}

}  // namespace
}  // namespace zv::test
