// The exchange record at byte level: what each codec writes, and that nothing outside a field is
// read or written. A record sits between guard bytes, or at the very end of a heap block of
// exactly its size so that ASan sees any stray access.
#include "form/RekordWymiany.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <vector>

using zv::form::AnsiString;
using zv::form::TRekordWymiany;

namespace {

// The record's size in bytes. Every offset the tests check lies in [0, kRecordSize), and the guard
// areas sit directly before and after this span.
constexpr std::size_t kRecordSize = sizeof(TRekordWymiany);
// Each side gets 64 guard bytes. A write that runs up to 64 bytes past either end of the record
// changes a guard, and GuardsIntact catches it.
constexpr std::size_t kGuard = 64;
// The guard value differs from the 0xFF that fills the record, so a guard byte can be told apart
// from a record byte when a test fails.
constexpr std::uint8_t kGuardByte = 0xA5;

// A record pre-filled with 0xFF between two guard areas.
class GuardedRecord {
public:
    // The whole buffer is filled with the guard value first. The record is then built in the
    // middle and only its own span is overwritten with 0xFF, so each test starts from the same
    // known bytes on both sides of the record boundary.
    GuardedRecord() {
        buffer_.fill(kGuardByte);
        // The record's storage belongs to buffer_. GuardedRecord never deletes record_; the record
        // simply lives as long as the buffer.
        record_ = ::new (buffer_.data() + kGuard) TRekordWymiany;
        // This runs after construction, so any initial values the record sets itself are replaced.
        // Every field's length byte and value bytes therefore start at 0xFF.
        std::memset(record_, 0xFF, kRecordSize);
    }
    TRekordWymiany& Record() { return *record_; }
    // The offset counts from the record's first byte, not the buffer's. For example, At(233) is
    // record byte 233, which is buffer byte 297.
    std::uint8_t At(std::size_t offset) const { return buffer_[kGuard + offset]; }
    // Returns a byte-exact copy, so it can be compared with Bytes(...). For example, Slice(8, 4)
    // holds record bytes 8 to 11.
    QByteArray Slice(std::size_t offset, std::size_t size) const {
        return QByteArray(reinterpret_cast<const char*>(buffer_.data() + kGuard + offset),
                          static_cast<qsizetype>(size));
    }
    // One loop checks both guards. Index i covers front guard byte i and back guard byte kGuard +
    // kRecordSize + i.
    bool GuardsIntact() const {
        for (std::size_t i = 0; i < kGuard; ++i)
            if (buffer_[i] != kGuardByte || buffer_[kGuard + kRecordSize + i] != kGuardByte) return false;
        return true;
    }
    // Offsets in [from, to) that hold anything but 0xFF.
    std::vector<std::size_t> ChangedOutside(std::size_t from, std::size_t to) const {
        // Scans the whole record, not just the neighbourhood of the field. An empty result means
        // every byte outside [from, to) still holds 0xFF. For a field at 8 with three value bytes,
        // ChangedOutside(8, 12) must be empty.
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < kRecordSize; ++i)
            if ((i < from || i >= to) && At(i) != 0xFF) changed.push_back(i);
        return changed;
    }

private:
    // Layout: front guard, record, back guard. The value-initialisation is overwritten by the
    // constructor.
    std::array<std::uint8_t, kGuard + kRecordSize + kGuard> buffer_{};
    TRekordWymiany* record_ = nullptr;
};

// Lets a length byte and characters be mixed in one expected value. For example, Bytes({3, 'A',
// 'b', '1'}) gives the four bytes 03 41 62 31.
QByteArray Bytes(std::initializer_list<std::uint8_t> values) {
    QByteArray bytes;
    for (const std::uint8_t value : values) bytes.append(static_cast<char>(value));
    return bytes;
}

// One string field of the record, reached generically.
struct StringField {
    const char* Name = "";
    // The offset of the field's length byte. The value bytes start at Offset + 1, which is why a
    // three-character write is checked as Slice(Offset, 4).
    std::size_t Offset = 0;
    // The AnsiString's N, the most value bytes the field holds. With its length byte, the field
    // spans Capacity + 1 bytes.
    std::size_t Capacity = 0;
    // The unsigned argument is the code page. Both functions forward to the AnsiString's own Get
    // and Set on whichever record they are given.
    std::function<QString(TRekordWymiany&, unsigned)> Get;
    std::function<void(TRekordWymiany&, QStringView, unsigned)> Set;
};

// N is passed explicitly because a lambda does not deduce to std::function. Capacity is taken from
// N, so it cannot disagree with the field's type.
template <std::size_t N>
StringField Field(const char* name, std::size_t offset, std::function<AnsiString<N>&(TRekordWymiany&)> access) {
    return {name, offset, N, [access](TRekordWymiany& r, unsigned page) { return access(r).Get(page); },
            [access](TRekordWymiany& r, QStringView text, unsigned page) { access(r).Set(text, page); }};
}

// Every string field with the offset the host relies on (written out, not taken from the struct).
std::vector<StringField> AllStringFields() {
    // Each offset is the previous field's offset plus its capacity plus one, unless a word field
    // sits between them. Identyfikator spans 8..22, the two-byte HttpResult takes 23..24, and Code
    // starts at 25. HttpMessage ends at 232, with IloscPozycji at 233.
    std::vector<StringField> fields{
        Field<14>(
            "Identyfikator", 8, [](TRekordWymiany & r) -> auto& { return r.Identyfikator; }),
        Field<6>(
            "Code", 25, [](TRekordWymiany & r) -> auto& { return r.Code; }),
        Field<200>(
            "HttpMessage", 32, [](TRekordWymiany & r) -> auto& { return r.HttpMessage; }),
        Field<10>(
            "NIP", 235, [](TRekordWymiany & r) -> auto& { return r.NIP; }),
        Field<14>(
            "REGON", 246, [](TRekordWymiany & r) -> auto& { return r.REGON; }),
        Field<128>(
            "Nazwa", 261, [](TRekordWymiany & r) -> auto& { return r.Nazwa; }),
        Field<128>(
            "AdresSiedziby", 390, [](TRekordWymiany & r) -> auto& { return r.AdresSiedziby; }),
        Field<128>(
            "AdresDzialalnosci", 519, [](TRekordWymiany & r) -> auto& { return r.AdresDzialalnosci; }),
    };
    // Ten slots, each with 26 value bytes and one length byte, 27 apart. Slot 0 is at 650 and slot
    // 9 at 650 + 243 = 893, so slot 9's value ends at byte 919.
    for (std::size_t k = 0; k < 10; ++k)
        fields.push_back(Field<26>(
            "Banki", 650 + 27 * k, [k](TRekordWymiany & r) -> auto& { return r.Banki[k]; }));
    return fields;
}

// A two-byte little-endian field. Access returns the LEWord inside whichever record it is given.
struct WordField {
    const char* Name = "";
    std::size_t Offset = 0;
    std::function<zv::form::LEWord&(TRekordWymiany&)> Access;
};

// Five words. Rok, Miesiac and Dzien are at 2, 4 and 6, before Identyfikator. HttpResult is at 23,
// between Identyfikator and Code. IloscBankow is at 648, right before the first bank slot.
std::vector<WordField> AllWordFields() { return {{"Rok", 2, [](TRekordWymiany & r) -> auto& {return r.Rok; }
}  // namespace
, {"Miesiac", 4, [](TRekordWymiany& r) -> auto& {return r.Miesiac;
}
}
, {"Dzien", 6, [](TRekordWymiany& r) -> auto& {return r.Dzien;
}
}
, {"HttpResult", 23, [](TRekordWymiany& r) -> auto& {return r.HttpResult;
}
}
, {
    "IloscBankow", 648, [](TRekordWymiany & r) -> auto& { return r.IloscBankow; }
}
}
;
}

}  // namespace

// Every string field gets the same three ASCII characters in page 1250. The test expects length
// byte 3 followed by the characters, no other record byte changed, the text read back, and both
// guards intact.
TEST(RecordStrings, SetWritesLengthAndValueOnlyInEveryField) {
    for (const StringField& field : AllStringFields()) {
        GuardedRecord g;
        // ASCII characters encode as themselves in this single-byte page, so the expected bytes do
        // not depend on the page's table.
        field.Set(g.Record(), u"Ab1", 1250);
        EXPECT_EQ(g.Slice(field.Offset, 4), Bytes({3, 'A', 'b', '1'})) << field.Name << " at " << field.Offset;
        // The range covers the length byte and three value bytes only. The rest of the value keeps
        // its 0xFF, so Set neither clears nor pads what follows the text.
        EXPECT_EQ(g.ChangedOutside(field.Offset, field.Offset + 4), std::vector<std::size_t>{}) << field.Name;
        EXPECT_EQ(field.Get(g.Record(), 1250), u"Ab1") << field.Name;
        EXPECT_TRUE(g.GuardsIntact());
    }
}

TEST(RecordStrings, ValuesAreCutByBytesToTheCapacity) {
    // "Zakład " and "Błąd żądania" CR LF, with their bytes in code page 1250.
    const QString name150 = QStringLiteral(u"Zakład ").repeated(22).left(150);
    const QByteArray name150Bytes = QByteArray(
                                        "Zak\xB3"
                                        "ad ")
                                        .repeated(22)
                                        .left(128);
    // Each repeat is 14 units and 14 bytes, so 20 repeats give 280 bytes. These are cut to
    // HttpMessage's 200, and the CR LF pairs inside the kept part stay as they are.
    const QString multiLine = QStringLiteral(u"Błąd żądania\r\n").repeated(20);
    const QByteArray multiLineBytes = QByteArray(
                                          "B\xB3\xB9"
                                          "d \xBF\xB9"
                                          "dania\r\n")
                                          .repeated(20)
                                          .left(200);
    const struct {
        const char* Case;
        // Indexes used: 0 is Identyfikator, 1 is Code, 2 is HttpMessage and 5 is Nazwa.
        std::size_t Field;  // index into AllStringFields()
        QString Text;
        QByteArray Expected;  // length byte and value
    } cases[] = {
        {"150-character name", 5, name150, Bytes({128}) + name150Bytes},
        {"multi-line message keeps CR LF", 2, multiLine, Bytes({200}) + multiLineBytes},
        {"request id longer than 14", 0, QStringLiteral(u"0123456789abcdefXYZ"), Bytes({14}) + "0123456789abcd"},
        {"first 255 units only", 2, QString(300, u'x'), Bytes({200}) + QByteArray(200, 'x')},
        {"missing character is one byte", 1, QStringLiteral(u"a日b"), Bytes({3, 'a', '?', 'b'})},
        {"outside the BMP is one byte", 1, QStringLiteral(u"a😀b"), Bytes({3, 'a', '?', 'b'})},
        {"best fit counts as one byte", 1, QStringLiteral(u"Āx"), Bytes({2, 'A', 'x'})},
        {"empty text", 5, QString(), Bytes({0})},
    };
    // The cases show the cut is counted in encoded bytes. A character the page lacks becomes one
    // '?', as does a surrogate pair, so "a😀b" is four UTF-16 units but length 3. A best-fit
    // substitute also takes one byte.
    for (const auto& c : cases) {
        GuardedRecord g;
        const StringField field = AllStringFields()[c.Field];
        field.Set(g.Record(), c.Text, 1250);
        // Includes the length byte, so the untouched range is exactly what the case predicts. The
        // empty text writes only length byte 0 at offset 261.
        const std::size_t written = static_cast<std::size_t>(c.Expected.size());
        EXPECT_EQ(g.Slice(field.Offset, written), c.Expected) << c.Case;
        EXPECT_EQ(g.ChangedOutside(field.Offset, field.Offset + written), std::vector<std::size_t>{}) << c.Case;
    }
}

TEST(RecordStrings, ADoubleBytePageIsCutInsideACharacter) {
    GuardedRecord g;
    // In page 932, 'a' is one byte and each of the five CJK characters is two, so 11 bytes must go
    // into 10. The cut keeps 'a', four whole characters and the first byte of the fifth.
    g.Record().NIP.Set(u"a日本語日本", 932);  // 11 bytes into 10: the last byte is half of 本
    EXPECT_EQ(g.Slice(235, 11), Bytes({10, 'a', 0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 0x93, 0xFA, 0x96}));
    // Offset 246 is REGON's length byte, directly after NIP's value (235 + 1 + 10). It must still
    // hold 0xFF.
    EXPECT_EQ(g.At(246), 0xFF);
    EXPECT_EQ(g.Record().NIP.Get(932), QStringLiteral(u"a日本語日\u30FB"));  // a lone lead byte: the default character
}

TEST(RecordStrings, TextNeedingMoreThan511BytesGivesTheEmptyValue) {
    // Only a page of up to three bytes a unit can overflow the room: UTF-8 as the ANSI page.
    GuardedRecord g;
    // In page 65001 each of these characters takes three bytes. 200 of them need 600 bytes, beyond
    // the 511 the test name gives as the limit, so the field is set empty with length byte 0.
    g.Record().HttpMessage.Set(QString(200, u'日'), 65001);
    EXPECT_EQ(g.At(32), 0);
    // Only the length byte may change. The old 0xFF value bytes stay, so an empty result does not
    // mean a cleared value.
    EXPECT_EQ(g.ChangedOutside(32, 33), std::vector<std::size_t>{});
    // 170 characters need 510 bytes, which is within the room, so this text is encoded and then
    // cut to the 200-byte capacity like any other.
    g.Record().HttpMessage.Set(QString(170, u'日'), 65001);  // 510 bytes fit, then cut to 200
    EXPECT_EQ(g.At(32), 200);
}

TEST(RecordStrings, ALengthByteAboveTheCapacityReadsOnlyTheFieldsBytes) {
    // The record ends exactly where its heap block ends: the last slot reads nothing past it.
    auto block = std::make_unique<std::uint8_t[]>(kRecordSize);
    // The record fills the whole block, and the 'x' fill makes every value byte decode to one
    // known character.
    auto* record = ::new (block.get()) TRekordWymiany;
    std::memset(record, 'x', kRecordSize);
    // Both length bytes are set above their capacities of 6 and 26. Get must return exactly the
    // capacity in characters.
    record->Code.Length = 255;
    record->Banki[9].Length = 255;
    // vKonta gets a different byte, so a 'y' in either result would show that its byte had been
    // read.
    record->vKonta = 'y';
    EXPECT_EQ(record->Code.Get(1252), QString(6, u'x'));
    EXPECT_EQ(record->Banki[9].Get(1252), QString(26, u'x'));
}

TEST(RecordStrings, DefaultCodePageIsTheSystemsAnsiPage) {
    // Sets the ANSI page to 1250 for this test only. The destructor passes 0 on the way out, so
    // later tests do not see the override.
    struct PageOverride {
        PageOverride() { zv::platform::SetAnsiCodePageForTesting(1250); }
        ~PageOverride() { zv::platform::SetAnsiCodePageForTesting(0); }
    } override1250;
    GuardedRecord g;
    // Neither call gives a page, so both use the default page. Each of the four characters takes
    // one byte there, giving length 4.
    g.Record().Nazwa.Set(u"Łódź");
    EXPECT_EQ(g.Slice(261, 5), Bytes({4, 0xA3, 0xF3, 'd', 0x9F}));
    EXPECT_EQ(g.Record().Nazwa.Get(), u"Łódź");
}

// Values outside 16 bits keep only their low 16 bits, low byte first. For example, 404 = 0x0194
// gives 94 01, 65536 + 200 gives 200 0, -1 gives FF FF and INT_MIN gives 00 00.
TEST(RecordNumbers, WordsAreLittleEndianAndKeepTheLow16Bits) {
    const struct {
        std::int32_t Value;
        std::uint8_t Low, High;
    } cases[] = {{404, 0x94, 0x01},     {0, 0, 0},        {65535, 0xFF, 0xFF},
                 {65536 + 200, 200, 0}, {-1, 0xFF, 0xFF}, {INT_MIN, 0, 0}};
    for (const WordField& field : AllWordFields()) {
        for (const auto& c : cases) {
            GuardedRecord g;
            zv::form::SetLowWord(field.Access(g.Record()), c.Value);
            EXPECT_EQ(g.Slice(field.Offset, 2), Bytes({c.Low, c.High})) << field.Name << ' ' << c.Value;
            EXPECT_EQ(g.ChangedOutside(field.Offset, field.Offset + 2), std::vector<std::size_t>{}) << field.Name;
            // Get reads the word back unsigned. For example, -1 reads as 65535 and 65536 + 200
            // reads as 200.
            EXPECT_EQ(field.Access(g.Record()).Get(), static_cast<std::uint16_t>(c.Low | c.High << 8));
        }
    }
}

// ResultCountByte clamps into the int8 range instead of wrapping. 128, 200, 256 and INT_MAX all
// give 127, while -129 and INT_MIN give -128; wrapping would have turned 128 into -128 and 256
// into 0.
TEST(RecordNumbers, ResultCountNeverChangesSign) {
    const struct {
        std::int32_t Count;
        std::int8_t Byte;
    } cases[] = {{0, 0},         {1, 1},   {127, 127},   {128, 127},   {200, 127},   {256, 127},
                 {INT_MAX, 127}, {-1, -1}, {-101, -101}, {-128, -128}, {-129, -128}, {INT_MIN, -128}};
    for (const auto& c : cases) EXPECT_EQ(zv::form::ResultCountByte(c.Count), c.Byte) << c.Count;

    GuardedRecord g;
    // IloscPozycji at 233 is a single byte, so 300 clamps to 127 = 0x7F and byte 234 stays 0xFF.
    g.Record().IloscPozycji = zv::form::ResultCountByte(300);
    EXPECT_EQ(g.At(233), 0x7F);
    EXPECT_EQ(g.ChangedOutside(233, 234), std::vector<std::size_t>{});
}

// AccountForTyp3 returns Identyfikator whenever it is non-empty, even if it is only a space. Only
// an empty identifier falls back to the text of Banki[0].
TEST(AccountForTyp3, IdentifierWhenGivenElseTheFirstBankSlot) {
    const QString account = QStringLiteral(u"12345678901234567890123456");
    const struct {
        const char* Case;
        QString Identyfikator;
        QString FirstSlot;
        QString Expected;
    } cases[] = {
        {"empty identifier: whole number from the first slot", QString(), account, account},
        {"given identifier stands as it is", QStringLiteral(u"12345678901234"), account,
         QStringLiteral(u"12345678901234")},
        {"given blank identifier stands as it is", QStringLiteral(u" "), account, QStringLiteral(u" ")},
        {"both empty", QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        GuardedRecord g;
        g.Record().Identyfikator.Set(c.Identyfikator, 1250);
        g.Record().Banki[0].Set(c.FirstSlot, 1250);
        EXPECT_EQ(zv::form::AccountForTyp3(g.Record(), 1250), c.Expected) << c.Case;
    }
    // The length bytes are set directly. Identyfikator's 0 makes it empty; Banki[0]'s 255 must
    // still read only the slot's 26 bytes. In page 1252 each 0xFF fill byte becomes one character,
    // so the size is 26.
    GuardedRecord over;  // a length byte above the slot's capacity reads the slot's 26 bytes only
    over.Record().Identyfikator.Length = 0;
    over.Record().Banki[0].Length = 255;
    EXPECT_EQ(zv::form::AccountForTyp3(over.Record(), 1252).size(), 26);
}

// Random records, random length bytes, random texts in several code pages: every read and write
// stays inside its field, a write touches only the length byte and the value, and a record at the
// end of an exact-size heap block gives ASan nothing to report.
TEST(RecordFuzz, CodecsNeverTouchBytesOutsideTheirField) {
    // A fixed seed makes every round reproducible, and failure messages name the round to replay.
    std::mt19937 random(20240611);
    const auto randomByte = [&random] { return static_cast<std::uint8_t>(random() & 0xFFu); };
    // Two of the pages, 932 and 936, use two-byte characters, so cuts and reads that split a
    // character are exercised alongside the single-byte pages.
    const std::array<unsigned, 5> pages{1250, 1252, 1251, 932, 936};
    const std::vector<StringField> fields = AllStringFields();
    const std::vector<WordField> words = AllWordFields();
    // One exact-size block is reused every round. The record starts at its first byte and ends at
    // its last, so any read or write past the record leaves the block.
    auto block = std::make_unique<std::uint8_t[]>(kRecordSize);
    auto* record = ::new (block.get()) TRekordWymiany;
    std::vector<std::uint8_t> before(kRecordSize);

    for (int round = 0; round < 3000; ++round) {
        // All bytes are rewritten each round, including the length bytes. Lengths from 0 to 255
        // appear, many of them above the field's capacity.
        for (std::size_t i = 0; i < kRecordSize; ++i) block[i] = randomByte();
        const unsigned page = pages[random() % pages.size()];
        const StringField& field = fields[random() % fields.size()];

        // Texts are 0 to 319 UTF-16 units long. About a third of the units come from the whole
        // 16-bit range, lone surrogates included; the rest lie below 0x180, in the Latin ranges
        // the single-byte pages cover.
        QString text(static_cast<qsizetype>(random() % 320), Qt::Uninitialized);
        for (QChar& unit : text)
            unit = QChar(static_cast<char16_t>(random() % 3 == 0 ? random() & 0xFFFFu : random() % 0x180u));

        std::memcpy(before.data(), block.get(), kRecordSize);
        const QString read = field.Get(*record, page);
        // A read must leave every byte of the block exactly as it was.
        ASSERT_EQ(std::memcmp(before.data(), block.get(), kRecordSize), 0) << "a read wrote, " << field.Name;
        // The bound allows two UTF-16 units per value byte, for example 52 for a bank slot,
        // whatever the random length byte says.
        ASSERT_LE(read.size(), static_cast<qsizetype>(2 * field.Capacity));

        field.Set(*record, text, page);
        // The length byte Set has just written must not exceed the capacity. Only the bytes from
        // Offset to Offset + length may differ from before.
        const std::size_t length = block[field.Offset];
        ASSERT_LE(length, field.Capacity) << field.Name;
        for (std::size_t i = 0; i < kRecordSize; ++i) {
            // Inclusive, so the last value byte counts: a length of 3 at offset 25 allows bytes 25
            // to 28. Value bytes after the new length must keep their old random content.
            const bool written = i >= field.Offset && i <= field.Offset + length;
            if (!written) {
                ASSERT_EQ(block[i], before[i]) << field.Name << " wrote byte " << i << " in round " << round;
            }
        }

        const WordField& word = words[random() % words.size()];
        std::memcpy(before.data(), block.get(), kRecordSize);
        // A random 32-bit value, cast so negative values occur too. Only the word's two bytes may
        // change.
        zv::form::SetLowWord(word.Access(*record), static_cast<std::int32_t>(random()));
        for (std::size_t i = 0; i < kRecordSize; ++i) {
            if (i < word.Offset || i >= word.Offset + 2) {
                ASSERT_EQ(block[i], before[i]) << word.Name;
            }
        }
    }
}
