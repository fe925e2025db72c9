// The record at byte level after real look-ups: what is written shows its value followed by the
// host's own bytes, and nothing else in the record (or around it) changes.
#include "HostFixture.h"

#include <gmock/gmock.h>

namespace zv::test {
namespace {

using namespace replies;
using ::testing::IsEmpty;

// RecordBytes adds nothing to HostTest; it names the byte-level checks of the record.
class RecordBytes : public HostTest {};

// The hyphenated identifier is sent as digits only, together with the record's day. expected lists
// every field the search writes, including the null residence address as an empty value and the
// three bank slots.
TEST_F(RecordBytes, SearchWithResultsWritesEachValueAndLeavesEveryOtherByte) {
    record.Start(1, "526-000-12-46");
    record.SetDay(2024, 3, 15);
    const RecordImage before = record.Image();

    EXPECT_EQ(Call(200, SearchBySubject(kSubjectAbc)), 1);

    EXPECT_TRUE(LastPath().endsWith("api/search/nip/5260001246?date=2024-03-15")) << LastPath().constData();
    RecordImage expected = before;
    expected.String(at::Identyfikator, "Xa1b2-8c9d0e1")
        .Word(at::HttpResult, 200)
        .String(at::Code, {})
        .String(at::HttpMessage, {})
        .Byte(at::IloscPozycji, 1)
        .Byte(at::Status, 1)
        .String(at::NIP, "5260001246")
        .String(at::REGON, "012345678")
        .String(at::Nazwa, Cp1250(QStringLiteral("ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ")))
        .String(at::AdresSiedziby, {})
        .String(at::AdresDzialalnosci, Cp1250(QStringLiteral("UL. MARSZAŁKOWSKA 1, 00-001 WARSZAWA")))
        .Word(at::IloscBankow, 3)
        .String(at::Bank(1), "61109010140000071219812874")
        .String(at::Bank(2), "27114020040000300201355387")
        .String(at::Bank(3), "90102055581111123456789012")
        .Byte(at::vKonta, 0);
    EXPECT_THAT(Differences(expected.Bytes(), record.Bytes()), IsEmpty());
    // GuardsIntact also checks the bytes around the record, which Differences does not cover.
    EXPECT_TRUE(record.GuardsIntact());
}

// field is the offset of the length byte, and capacity is the most value bytes the field holds.
struct TextCase {
    const char* name;
    QByteArray reply;
    std::size_t field;
    std::size_t capacity;
    QByteArray expected;  // the value bytes; the rest of the field keeps 0xFF
};

// A reply with one active subject that has the given name and a fixed NIP.
QByteArray NamedSubject(const QString& name) {
    return SearchBySubject(R"({"name": ")" + name.toUtf8() + R"(", "nip": "5260001246", "statusVat": "Czynny"})");
}

// Repeats an eight-character piece and cuts it to exactly 150 characters, which is more than the
// 128 the name field holds.
QString LongName() {
    QString name;
    while (name.size() < 150) name += QStringLiteral("ŻÓŁW Ąś ");
    return name.left(150);
}

class WrittenText : public RecordBytes, public ::testing::WithParamInterface<TextCase> {};

TEST_P(WrittenText, IsCutToTheFieldAndLeavesTheRest) {
    const TextCase& c = GetParam();
    record.Start(1, "5260001246");

    Call(200, c.reply);

    // The length byte followed by the field's full capacity.
    const QByteArray field =
        record.Bytes().mid(static_cast<qsizetype>(c.field), static_cast<qsizetype>(c.capacity + 1));
    // For example, "Firma ? Test" is 12 bytes, so the field must read: length 12, those 12 bytes,
    // then 116 host bytes.
    const QByteArray rest(static_cast<qsizetype>(c.capacity) - c.expected.size(), static_cast<char>(kHostByte));
    EXPECT_EQ(field, static_cast<char>(c.expected.size()) + c.expected + rest);
}

// A character Cp1250 lacks either becomes '?' or is replaced by a close letter. A null address
// writes an empty value, and a request id is cut to 14 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenText,
    ::testing::Values(TextCase{"LongNameKeepsItsFirst128Characters", NamedSubject(LongName()), at::Nazwa, 128,
                               Cp1250(LongName().left(128))},
                      TextCase{"MissingCharacterBecomesTheDefaultByte", NamedSubject(QStringLiteral("Firma 中 Test")),
                               at::Nazwa, 128, "Firma ? Test"},
                      TextCase{"MissingCharacterBecomesItsBestFit", NamedSubject(QStringLiteral("Firma ā Test")),
                               at::Nazwa, 128, "Firma a Test"},
                      TextCase{
                          "NullAddressGivesTheEmptyValue", SearchBySubject(kSubjectAbc), at::AdresSiedziby, 128, {}},
                      TextCase{"LongRequestIdIsCut", SearchBySubject(kSubjectAbc, "ABCDEFGHIJ-1234567890"),
                               at::Identyfikator, 14, "ABCDEFGHIJ-123"}),
    CaseName());

// The error message's line breaks are written as CR LF before it is encoded and cut to 200 bytes.
// A 404 reply returns -101 and writes a count of 0.
TEST_F(RecordBytes, ErrorReplyDiagnosticsKeepLineBreaksAndAreCut) {
    const QString message = QStringLiteral("Błąd zapytania.\nDruga linia ") + QString(70, u'A') +
                            QStringLiteral("\nTrzecia linia ") + QString(150, u'B');
    // The line breaks are escaped so that the JSON string carries them.
    const QByteArray json = R"({"code": "WL-404", "message": ")" + message.toUtf8().replace("\n", "\\n") + R"("})";
    record.Start(1, "5260001246");
    const RecordImage before = record.Image();

    EXPECT_EQ(Call(404, json), -101);

    QString shown = message;
    shown.replace(u'\n', QStringLiteral("\r\n"));
    RecordImage expected = before;
    // 404 is 0x0194, and it is stored with the low byte first.
    expected.Byte(at::HttpResult, 0x94)
        .Byte(at::HttpResult + 1, 0x01)
        .String(at::Code, "WL-404")
        .String(at::HttpMessage, Cp1250(shown).left(200))
        .String(at::Identyfikator, "?")
        .Byte(at::IloscPozycji, 0);
    EXPECT_THAT(Differences(expected.Bytes(), record.Bytes()), IsEmpty());
}

}  // namespace
}  // namespace zv::test
