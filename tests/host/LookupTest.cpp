// The host look-up end to end through the fake register: the day, the types, the position, the
// status code, the result codes and how failures reach the host.
#include "HostFixture.h"

#include "net/EElHTTPSClientError.h"
#include "platform/Exception.h"

#include <gmock/gmock.h>

namespace zv::test {
namespace {

using namespace replies;
using ::testing::IsEmpty;

// HostLookup adds nothing to HostTest; it gives the look-up tests their own name and is the base
// of the parameterised fixtures below, so each case gets the fixture's record, form and fake
// register.
class HostLookup : public HostTest {};

// One case of the day the record carries into a look-up, with the date text the request path must
// end with.
struct DayCase {
    std::uint16_t year, month, day;
    QByteArray date;  // empty: today
};

class DayOfTheLookup : public HostLookup, public ::testing::WithParamInterface<DayCase> {};

// A day with a zero year, month or day falls back to today, while a complete valid day is sent as
// year-month-day in the query.
TEST_P(DayOfTheLookup, GoesIntoTheRequest) {
    const DayCase& c = GetParam();
    record.Start(1, "5260001246");
    record.SetDay(c.year, c.month, c.day);

    Call(200, SearchBySubject(kSubjectAbc));

    // For example, {2024, 2, 29} must end the path with "?date=2024-02-29", while {0, 3, 15} has
    // no date, so the path must end with today's date.
    const QByteArray date = c.date.isEmpty() ? Today() : c.date;
    EXPECT_TRUE(LastPath().endsWith(QByteArray("?date=" + date))) << LastPath().constData();
}

// The first four cases each have at least one zero part. The leap day 2024-02-29 and 1999-12-31
// show that a real date passes through unchanged.
INSTANTIATE_TEST_SUITE_P(Days, DayOfTheLookup,
                         ::testing::Values(DayCase{0, 3, 15, {}}, DayCase{2024, 0, 15, {}}, DayCase{2024, 3, 0, {}},
                                           DayCase{0, 0, 0, {}}, DayCase{2024, 2, 29, "2024-02-29"},
                                           DayCase{1999, 12, 31, "1999-12-31"}));

// Days that are non-zero in every part but do not exist in the calendar.
class ImpossibleDay : public HostLookup, public ::testing::WithParamInterface<DayCase> {};

// The look-up must throw EConvertError with the date-encoding message before any request or record
// write.
TEST_P(ImpossibleDay, RaisesBeforeAnythingElse) {
    const DayCase& c = GetParam();
    record.Start(2, "012345678");
    record.SetPosition(0);
    record.SetDay(c.year, c.month, c.day);
    form->rb_REGON->SetChecked(true);
    // The snapshots are taken after all setup, so any byte written or request sent by the failed
    // call shows up below.
    const QByteArray before = record.Bytes();
    const qsizetype requests = RequestCount();

    try {
        Call();
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Invalid argument to date encode"));
    }
    // No request reaches the fake register, because the day is rejected before the network is
    // used.
    EXPECT_EQ(RequestCount(), requests);
    EXPECT_THAT(Differences(before, record.Bytes()), IsEmpty());
    EXPECT_TRUE(form->rb_NIP->Checked());
    EXPECT_EQ(form->ed_REGON->Text(), QString());
}

// 2019 is not a leap year, April has 30 days, month 13 does not exist, and 10000 has five digits.
INSTANTIATE_TEST_SUITE_P(Days, ImpossibleDay,
                         ::testing::Values(DayCase{2019, 2, 29, {}}, DayCase{2023, 4, 31, {}}, DayCase{2023, 13, 1, {}},
                                           DayCase{10000, 1, 1, {}}));

// Year 1, month 1, day 1 is a real date, yet the call is expected to throw the general Exception
// with the calendar message rather than EConvertError. As with the impossible days, no request is
// made and no byte changes.
TEST_F(HostLookup, DayThePickerRefusesRaisesItsErrorBeforeAnything) {
    record.Start(1, "5260001246");
    record.SetDay(1, 1, 1);
    const QByteArray before = record.Bytes();
    const qsizetype requests = RequestCount();

    try {
        Call();
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Failed to set calendar date or time"));
    }
    EXPECT_EQ(RequestCount(), requests);
    EXPECT_THAT(Differences(before, record.Bytes()), IsEmpty());
}

// Types that make no request hand back the diagnostics of the window's last request.
enum class Earlier { None, FoundSearch, ErrorReply };

// typ is the record's type and earlier is the search the window ran beforehand. The remaining
// members are the diagnostics expected in the record afterwards.
struct OtherTypeCase {
    std::uint8_t typ;
    Earlier earlier;
    QByteArray requestId;
    std::uint16_t httpResult;
    QByteArray code;
    QByteArray message;
};

// A fresh window shows one empty line in its HTTP message field, so the host gets CR LF.
class OtherType : public HostLookup, public ::testing::WithParamInterface<OtherTypeCase> {};

// Such a type returns 0 and leaves the request count and the trace as they were. The only record
// bytes that change are the four diagnostic fields, which take the values left by the window's
// earlier search.
TEST_P(OtherType, SendsNothingAndReturnsTheLastDiagnostics) {
    const OtherTypeCase& c = GetParam();
    // FoundSearch leaves the id "Prev-123456789" with HTTP 200 and an empty code and message.
    // ErrorReply leaves "?" with 400 and the WL-112 code and message.
    if (c.earlier == Earlier::FoundSearch) SearchBefore(200, SearchBySubject(kSubjectAbc, "Prev-123456789"));
    if (c.earlier == Earlier::ErrorReply) SearchBefore(400, kWl112);
    record.Start(c.typ, "5260001246");
    form->rb_REGON->SetChecked(true);
    // The image is taken after Start, so only the diagnostics written into expected may differ.
    const RecordImage before = record.Image();
    const QString trace = form->MemoTrace->Lines().Text();
    const qsizetype requests = RequestCount();

    EXPECT_EQ(Call(), 0);

    EXPECT_EQ(RequestCount(), requests);
    EXPECT_EQ(form->MemoTrace->Lines().Text(), trace);
    EXPECT_TRUE(form->rb_NIP->Checked());
    // expected starts from the image before the call and overwrites only the diagnostics, so any
    // other changed byte appears in Differences.
    RecordImage expected = before;
    expected.String(at::Identyfikator, c.requestId)
        .Word(at::HttpResult, c.httpResult)
        .String(at::Code, c.code)
        .String(at::HttpMessage, c.message);
    EXPECT_THAT(Differences(expected.Bytes(), record.Bytes()), IsEmpty());
}

// Types 0, 4, 13 and 255 follow earlier searches. Type 7 runs on a fresh window and gives an empty
// id and an HTTP result of 0.
INSTANTIATE_TEST_SUITE_P(Types, OtherType,
                         ::testing::Values(OtherTypeCase{0, Earlier::FoundSearch, "Prev-123456789", 200, {}, {}},
                                           OtherTypeCase{4, Earlier::FoundSearch, "Prev-123456789", 200, {}, {}},
                                           OtherTypeCase{13, Earlier::FoundSearch, "Prev-123456789", 200, {}, {}},
                                           OtherTypeCase{255, Earlier::ErrorReply, "?", 400, "WL-112",
                                                         Cp1250(QStringLiteral("Podany NIP jest nieprawidłowy."))},
                                           OtherTypeCase{7, Earlier::None, {}, 0, {}, "\r\n"}));

// Type 2 looks up by REGON. A position of 0 is taken as the first result and written back into the
// record as 1.
TEST_F(HostLookup, PositionZeroBecomesOneInTheRecord) {
    record.Start(2, "012345678");
    record.SetPosition(0);

    // The call's result equals the status code it writes into the record.
    EXPECT_EQ(Call(200, SearchBySubject(kSubjectZolw)), 2);

    EXPECT_EQ(record.Fields().Pozycja, 1);
    EXPECT_TRUE(LastPath().contains("api/search/regon/012345678?")) << LastPath().constData();
}

// The form's selector stops at 99, so subject 99 is read. The record still keeps the asked
// position of 150 and the full count of 120.
TEST_F(HostLookup, PositionAboveTheSelectorIsCappedThereAndKeptInTheRecord) {
    record.Start(1, "5260001246");
    record.SetPosition(150);

    EXPECT_EQ(Call(200, NumberedSubjects(120)), 1);

    EXPECT_EQ(form->e_SpinArray->Value(), 99);
    EXPECT_EQ(record.Fields().Pozycja, 150);
    EXPECT_EQ(record.Fields().IloscPozycji, 120);
    EXPECT_EQ(record.Fields().Nazwa.Get(), QStringLiteral("PODMIOT 99"));
}

// Position 5 with only 3 results reads the third subject, whose NIP ends in 3, and the record's
// position stays at 5.
TEST_F(HostLookup, PositionPastTheResultsGivesTheLastOne) {
    record.Start(1, "5260001246");
    record.SetPosition(5);

    EXPECT_EQ(Call(200, NumberedSubjects(3)), 1);

    EXPECT_EQ(record.Fields().Pozycja, 5);
    EXPECT_EQ(record.Fields().IloscPozycji, 3);
    EXPECT_EQ(record.Fields().NIP.Get(), QStringLiteral("1000000003"));
}

// With 130 results the count byte holds 127. With no position set, the first subject is read and
// its status 1 is returned.
TEST_F(HostLookup, MoreThan127ResultsReadAs127AndAPositiveResult) {
    record.Start(1, "5260001246");

    EXPECT_EQ(Call(200, NumberedSubjects(130)), 1);

    EXPECT_EQ(record.Fields().IloscPozycji, 127);
    EXPECT_EQ(record.Fields().Status, 1);
    EXPECT_EQ(record.Fields().Nazwa.Get(), QStringLiteral("PODMIOT 1"));
}

// Position 2 selects the second element, which is the number 42 rather than an object. The status
// becomes 5, the texts are emptied, and the bank count and vKonta become 0, while the host's bank
// slots are not written.
TEST_F(HostLookup, SelectedSubjectThatIsNoObjectGivesFiveWithEmptyTexts) {
    record.Start(1, "5260001246");
    record.SetPosition(2);
    // The 270 bytes from the first bank slot are kept, so they can be compared after the call.
    const QByteArray hostSlots = record.Bytes().mid(static_cast<qsizetype>(at::Bank(1)), 270);

    EXPECT_EQ(Call(200, SearchBySubjects({NumberedSubject(1), "42"})), 5);

    EXPECT_EQ(record.Fields().IloscPozycji, 2);
    EXPECT_EQ(record.Fields().Status, 5);
    EXPECT_EQ(record.Fields().Nazwa.Length, 0);
    EXPECT_EQ(record.Fields().NIP.Length, 0);
    EXPECT_EQ(record.Fields().IloscBankow.Get(), 0);
    EXPECT_EQ(record.Fields().vKonta, 0);
    EXPECT_EQ(record.Bytes().mid(static_cast<qsizetype>(at::Bank(1)), 270), hostSlots);
}

// name labels the case. code is both the call's expected result and the Status written into the
// record.
struct StatusCase {
    const char* name;
    QByteArray member;  // the statusVat member, or none
    int code;
};

class VatStatus : public HostLookup, public ::testing::WithParamInterface<StatusCase> {};

// Only the exact texts give 1, 2 or 3. Any other case, a trailing blank, an empty text or a
// missing member gives 5.
TEST_P(VatStatus, IsComparedExactly) {
    record.Start(1, "5260001246");

    EXPECT_EQ(Call(200, SearchBySubject(NumberedSubject(1, GetParam().member))), GetParam().code);

    EXPECT_EQ(record.Fields().Status, GetParam().code);
}

// Two different texts both map to 3, and only with exactly this spelling.
INSTANTIATE_TEST_SUITE_P(
    Statuses, VatStatus,
    ::testing::Values(StatusCase{"Czynny", R"("statusVat": "Czynny")", 1},
                      StatusCase{"Zwolniony", R"("statusVat": "Zwolniony")", 2},
                      StatusCase{"LongUnregistered", R"("statusVat": "Podmiot niezarejestrowany do VAT")", 3},
                      StatusCase{"TodaysUnregistered", R"("statusVat": "Niezarejestrowany")", 3},
                      StatusCase{"LowerCase", R"("statusVat": "czynny")", 5},
                      StatusCase{"TrailingBlank", R"("statusVat": "Czynny ")", 5},
                      StatusCase{"UpperCaseUnregistered", R"("statusVat": "NIEZAREJESTROWANY")", 5},
                      StatusCase{"Empty", R"("statusVat": "")", 5}, StatusCase{"Missing", R"("regon": "1")", 5}),
    CaseName());

// After a search that found a subject, an error reply returns 5. Besides the diagnostics it writes
// a count of 1, clears every search text and zeroes the bank count and vKonta, whereas the same
// reply on a fresh window returns -101 and writes a count of 0.
TEST_F(HostLookup, ErrorReplyAfterAFoundSearchGivesFiveWithEmptyTexts) {
    SearchBefore(200, SearchBySubject(kSubjectZolw));
    record.Start(1, "5260001246");
    const RecordImage before = record.Image();

    EXPECT_EQ(Call(400, kWl112), 5);

    RecordImage expected = before;
    expected.String(at::Identyfikator, "?")
        .Word(at::HttpResult, 400)
        .String(at::Code, "WL-112")
        .String(at::HttpMessage, Cp1250(QStringLiteral("Podany NIP jest nieprawidłowy.")))
        .Byte(at::IloscPozycji, 1)
        .Byte(at::Status, 5)
        .String(at::NIP, {})
        .String(at::REGON, {})
        .String(at::Nazwa, {})
        .String(at::AdresSiedziby, {})
        .String(at::AdresDzialalnosci, {})
        .Word(at::IloscBankow, 0)
        .Byte(at::vKonta, 0);
    EXPECT_THAT(Differences(expected.Bytes(), record.Bytes()), IsEmpty());
}

// The HTTP status and body the register replies with, and the diagnostics the record must then
// hold.
struct NoResultCase {
    const char* name;
    int status;
    QByteArray reply;
    QByteArray requestId, code, message;
};

class NoResult : public HostLookup, public ::testing::WithParamInterface<NoResultCase> {};

// On a fresh window (no search reply read yet) every way of finding nobody gives -101, a count of
// 0, the diagnostics, and none of the search fields.
TEST_P(NoResult, WritesTheCountAndDiagnosticsOnly) {
    const NoResultCase& c = GetParam();
    record.Start(1, "5260001246");
    const RecordImage before = record.Image();

    // All three replies return -101, whatever their HTTP status.
    EXPECT_EQ(Call(c.status, c.reply), -101);

    RecordImage expected = before;
    // The HTTP status goes into the two-byte HttpResult field, and the count byte becomes 0.
    expected.String(at::Identyfikator, c.requestId)
        .Word(at::HttpResult, static_cast<std::uint16_t>(c.status))
        .String(at::Code, c.code)
        .String(at::HttpMessage, c.message)
        .Byte(at::IloscPozycji, 0);
    EXPECT_THAT(Differences(expected.Bytes(), record.Bytes()), IsEmpty());
}

// An error reply, a result with an empty subject list and its own requestId, and a reply with no
// result object, where the id becomes "?".
INSTANTIATE_TEST_SUITE_P(
    Replies, NoResult,
    ::testing::Values(NoResultCase{"ErrorReply", 400, kWl112, "?", "WL-112",
                                   Cp1250(QStringLiteral("Podany NIP jest nieprawidłowy."))},
                      NoResultCase{"EmptySubjectList", 200, SearchBySubjects({}, "Empty-1234"), "Empty-1234", {}, {}},
                      NoResultCase{"NoResultObject", 200, R"({"requestId": "Top-1"})", "?", {}, {}}),
    CaseName());

// A connection to an address where nothing listens throws net::EElHTTPSClientError out of Call and
// shows no error box. The position byte, 0 turned into 1, is the only byte written.
TEST_F(HostLookup, FailedConnectionPassesOutWithOnlyThePositionWritten) {
    QString closedAddress;
    {
        // The register is destroyed at the end of this block, and its address is then used as one
        // where nothing listens.
        FakeRegister stopped;
        closedAddress = stopped.BaseUrl();
    }
    form->ed_Adres->SetText(closedAddress);
    record.Start(3, "12345678901234");
    record.SetPosition(0);
    RecordImage expected = record.Image();
    expected.Byte(at::Pozycja, 1);

    EXPECT_THROW(Call(), net::EElHTTPSClientError);

    EXPECT_THAT(Differences(expected.Bytes(), record.Bytes()), IsEmpty());
    EXPECT_TRUE(ErrorBoxes().isEmpty());
}

// Type 3 with an empty identifier takes the account from the first bank slot, searches by bank
// account and selects rb_NRB.
TEST_F(HostLookup, AccountSearchTakesTheWholeNumberFromTheFirstSlotWhenNoIdentifierIsGiven) {
    record.Start(3, {});
    record.SetFirstSlot("27114020040000300201355387");

    EXPECT_EQ(Call(200, SearchBySubject(kSubjectAbc)), 1);

    EXPECT_TRUE(LastPath().contains("api/search/bank-account/27114020040000300201355387?")) << LastPath().constData();
    EXPECT_TRUE(form->rb_NRB->Checked());
    // As the filter it selects just the looked-up account.
    EXPECT_EQ(record.Fields().Banki[0].Get(), QStringLiteral("27114020040000300201355387"));
    // The second slot's 27 bytes stay 0xFF, so the looked-up account is the only slot written.
    EXPECT_EQ(record.Bytes().mid(static_cast<qsizetype>(at::Bank(2)), 27), QByteArray(27, '\xFF'));
}

// A given identifier is used instead of the first slot, with its blanks removed: "12 3456 7890"
// becomes 1234567890.
TEST_F(HostLookup, AccountSearchTakesAGivenIdentifierAsItStands) {
    record.Start(3, "12 3456 7890");
    record.SetFirstSlot("99");

    Call(200, SearchBySubjects({}));

    EXPECT_TRUE(LastPath().contains("api/search/bank-account/1234567890?")) << LastPath().constData();
}

// typ and identifier start the record, and status and reply are what the register answers. path is
// a part the request path must contain, result is the call's return, assigned is the Status byte
// expected, and the rest are the diagnostics.
struct CheckCase {
    const char* name;
    std::uint8_t typ;
    QByteArray identifier;
    int status;
    QByteArray reply;
    QByteArray path;
    int result;
    std::uint8_t assigned;
    QByteArray requestId, code, message;
};

class AccountCheck : public HostLookup, public ::testing::WithParamInterface<CheckCase> {};

// Every case checks against the first slot's account with its blanks removed: "61 1090 1014 0000
// 0712" becomes 611090101400000712. Only Status and the diagnostics may change, so the bank slots
// are left as the host wrote them.
TEST_P(AccountCheck, AnswersAndLeavesTheSlots) {
    const CheckCase& c = GetParam();
    record.Start(c.typ, c.identifier);
    record.SetFirstSlot("61 1090 1014 0000 0712");
    const RecordImage before = record.Image();

    EXPECT_EQ(Call(c.status, c.reply), c.result);

    EXPECT_TRUE(LastPath().contains(c.path)) << LastPath().constData();
    RecordImage expected = before;
    expected.Byte(at::Status, c.assigned)
        .String(at::Identyfikator, c.requestId)
        .Word(at::HttpResult, static_cast<std::uint16_t>(c.status))
        .String(at::Code, c.code)
        .String(at::HttpMessage, c.message);
    EXPECT_THAT(Differences(expected.Bytes(), record.Bytes()), IsEmpty());
}

// Type 11 checks by NIP with hyphens removed and type 12 by REGON. "TAK" returns 1 and writes a
// status of 1. "NIE", a lower-case "tak" and an error reply each return 2 and write 0, and a NIP
// that is too short is still sent as it stands.
INSTANTIATE_TEST_SUITE_P(
    Answers, AccountCheck,
    ::testing::Values(
        CheckCase{"TakByNip",
                  11,
                  "526-000-12-46",
                  200,
                  CheckReply("TAK"),
                  "api/check/nip/5260001246/bank-account/611090101400000712?",
                  1,
                  1,
                  "Cc111-2222222",
                  {},
                  {}},
        CheckCase{"NieByRegon",
                  12,
                  "012345678",
                  200,
                  CheckReply("NIE", "Cc333-4444444"),
                  "api/check/regon/012345678/bank-account/611090101400000712?",
                  2,
                  0,
                  "Cc333-4444444",
                  {},
                  {}},
        CheckCase{
            "LowerCaseTak", 11, "5260001246", 200, CheckReply("tak"), "api/check/nip/", 2, 0, "Cc111-2222222", {}, {}},
        CheckCase{"ErrorReply", 11, "526000124", 400, kWl113, "api/check/nip/526000124/", 2, 0, "?", "WL-113",
                  Cp1250(QStringLiteral("Pole 'NIP' ma nieprawidłową długość. Wymagane 10 znaków (526000124)."))}),
    CaseName());

// The window shows the host's look-up exactly as a user's: the trace holds the request routine's
// lines and nothing of the operation's own.
TEST_F(HostLookup, TraceIsTheSameAsForTheButton) {
    // The button search on the fixture's form records the trace a user's look-up leaves.
    form->ed_NIP->SetText(QStringLiteral("5260001246"));
    ClickWithReply(form->Button_Search, 200, SearchBySubject(kSubjectAbc));
    const QString byButton = form->MemoTrace->Lines().Text();

    // A separate window, so that its trace holds only the host's look-up, which is made through
    // PobierzDane with the record's address.
    auto hostWindow = std::make_unique<form::TForm_Zentrovaks>(nullptr);
    hostWindow->ed_Adres->SetText(Server().BaseUrl());
    record.Start(1, "5260001246");
    // The reply is pushed directly, because this call does not go through the fixture's Call
    // helper.
    Server().PushJson(200, SearchBySubject(kSubjectAbc));
    EXPECT_EQ(hostWindow->PobierzDane(record.Address()), 1);

    EXPECT_EQ(hostWindow->MemoTrace->Lines().Text(), byButton);
    // The look-up fills the window's fields without showing the window.
    EXPECT_FALSE(hostWindow->isVisible());
    EXPECT_EQ(hostWindow->w_Nazwa->Text(), QStringLiteral("ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ"));
}

}  // namespace
}  // namespace zv::test
