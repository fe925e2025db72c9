/*
 * Builds the byte-level helpers for host records: a code page 1250 oracle for expected texts,
 * RecordImage setters for little-endian words and length-prefixed strings, and HostRecord, which
 * places the exchange record between two guard areas. Each HostRecord setter copies the current
 * bytes with Image(), changes the copy and writes all 921 bytes back with Put(), so fields set
 * earlier survive later setters. Differences compares two images byte by byte and names each
 * differing offset through FieldOf, so a failing test reports field names rather than bare
 * offsets.
 */
#include "HostRecord.h"

#include <QHash>

#include <cstring>
#include <new>

namespace zv::test {
namespace {

// Pairs a record offset with the name that Differences prints for bytes from that offset onward.
struct FieldName {
    std::size_t offset;
    const char* name;
};

// Must stay sorted by offset, because FieldOf keeps the last entry whose offset is at most the one
// asked for. Offsets 2, 4 and 6 are the three day words, which have no constant in at.
constexpr FieldName kFields[] = {
    {at::Typ, "Typ"},
    {at::Pozycja, "Pozycja"},
    {2, "Rok"},
    {4, "Miesiac"},
    {6, "Dzien"},
    {at::Identyfikator, "Identyfikator"},
    {at::HttpResult, "HttpResult"},
    {at::Code, "Code"},
    {at::HttpMessage, "HttpMessage"},
    {at::IloscPozycji, "IloscPozycji"},
    {at::Status, "Status"},
    {at::NIP, "NIP"},
    {at::REGON, "REGON"},
    {at::Nazwa, "Nazwa"},
    {at::AdresSiedziby, "AdresSiedziby"},
    {at::AdresDzialalnosci, "AdresDzialalnosci"},
    {at::IloscBankow, "IloscBankow"},
};

// vKonta is tested first because offset 920 also lies past Bank(1): slot 10 covers 893 to 919, so
// 920 would otherwise come out as slot 11. Example: offset 700 gives slot (700 - 650) / 27 + 1 = 2
// and the name Banki[2]+23, since Bank(2) is 677.
std::string FieldOf(std::size_t offset) {
    if (offset == at::vKonta) return "vKonta";
    if (offset >= at::Bank(1)) {
        const std::size_t slot = (offset - at::Bank(1)) / 27 + 1;
        return "Banki[" + std::to_string(slot) + "]+" + std::to_string(offset - at::Bank(static_cast<int>(slot)));
    }
    // Starts at the first entry, offset 0, so every offset gets a name. Example: offset 40 ends on
    // HttpMessage (32) and gives HttpMessage+8.
    const FieldName* field = kFields;
    for (const FieldName& candidate : kFields)
        if (candidate.offset <= offset) field = &candidate;
    return std::string(field->name) + "+" + std::to_string(offset - field->offset);
}

// The cast to unsigned char keeps bytes above 0x7F from shifting as negative values; the high
// nibble picks the first digit and the low nibble the second.
std::string Hex(char byte) {
    static const char digits[] = "0123456789abcdef";
    const auto value = static_cast<unsigned char>(byte);
    return std::string("0x") + digits[value >> 4] + digits[value & 0xFu];
}

}  // namespace

// Gives one byte per UTF-16 unit, so the result has exactly text.size() bytes; units below 0x80
// are copied as they are.
QByteArray Cp1250(const QString& text) {
    static const QHash<char16_t, char> polish = {
        {u'Ą', '\xA5'}, {u'Ć', '\xC6'}, {u'Ę', '\xCA'}, {u'Ł', '\xA3'}, {u'Ń', '\xD1'}, {u'Ó', '\xD3'},
        {u'Ś', '\x8C'}, {u'Ź', '\x8F'}, {u'Ż', '\xAF'}, {u'ą', '\xB9'}, {u'ć', '\xE6'}, {u'ę', '\xEA'},
        {u'ł', '\xB3'}, {u'ń', '\xF1'}, {u'ó', '\xF3'}, {u'ś', '\x9C'}, {u'ź', '\x9F'}, {u'ż', '\xBF'},
    };
    QByteArray bytes;
    for (const QChar unit : text) {
        if (unit.unicode() < 0x80) {
            bytes.append(static_cast<char>(unit.unicode()));
        } else {
            bytes.append(polish.value(unit.unicode(), '\0'));  // 0 marks a letter this oracle lacks
        }
    }
    return bytes;
}

RecordImage& RecordImage::Byte(std::size_t offset, std::uint8_t value) {
    bytes_[static_cast<qsizetype>(offset)] = static_cast<char>(value);
    return *this;
}

// Stores the low byte first. Example: 2020 is 0x07E4, so 0xE4 goes to offset and 0x07 to offset +
// 1.
RecordImage& RecordImage::Word(std::size_t offset, std::uint16_t value) {
    Byte(offset, static_cast<std::uint8_t>(value & 0xFFu));
    return Byte(offset + 1, static_cast<std::uint8_t>(value >> 8));
}

// The cast keeps only the low 8 bits of the size. replace() overwrites exactly value.size() bytes,
// so the image stays 921 bytes long.
RecordImage& RecordImage::String(std::size_t offset, const QByteArray& value) {
    Byte(offset, static_cast<std::uint8_t>(value.size()));
    bytes_.replace(static_cast<qsizetype>(offset) + 1, value.size(), value);
    return *this;
}

// A size mismatch is reported once and no bytes are compared; an empty result means the images are
// equal, which is what the tests check with IsEmpty().
std::vector<std::string> Differences(const QByteArray& expected, const QByteArray& actual) {
    std::vector<std::string> differences;
    if (expected.size() != actual.size()) {
        differences.push_back("size " + std::to_string(expected.size()) + " vs " + std::to_string(actual.size()));
        return differences;
    }
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (expected[i] == actual[i]) continue;
        differences.push_back(FieldOf(static_cast<std::size_t>(i)) + ": expected " + Hex(expected[i]) + ", got " +
                              Hex(actual[i]));
    }
    return differences;
}

// The guard fill comes first, then the record is built inside it at offset kGuard. The memset runs
// after construction, so no initialisation done by the constructor can leave bytes other than
// 0xFF.
HostRecord::HostRecord() {
    buffer_.fill(kGuardByte);
    record_ = ::new (buffer_.data() + kGuard) form::TRekordWymiany;
    std::memset(record_, kHostByte, kRecordSize);
}

QByteArray HostRecord::Bytes() const {
    return QByteArray(reinterpret_cast<const char*>(buffer_.data() + kGuard), static_cast<qsizetype>(kRecordSize));
}

// Checks the kGuard bytes before the record and the kGuard bytes after it.
bool HostRecord::GuardsIntact() const {
    for (std::size_t i = 0; i < kGuard; ++i) {
        if (buffer_[i] != kGuardByte || buffer_[kGuard + kRecordSize + i] != kGuardByte) return false;
    }
    return true;
}

// Every byte is overwritten, so the image must come from Image() if the other fields are to be
// kept.
void HostRecord::Put(const RecordImage& image) { std::memcpy(record_, image.Bytes().constData(), kRecordSize); }

void HostRecord::SetDay(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
    Put(Image().Word(2, year).Word(4, month).Word(6, day));
}

void HostRecord::SetHeldAccounts(std::uint16_t count) { Put(Image().Word(at::IloscBankow, count)); }

// Sets the day words to zero and writes a zero-length string in slot 1. Each setter reads the
// bytes left by the one before it.
void HostRecord::Start(std::uint8_t typ, const QByteArray& identifier) {
    SetType(typ);
    SetPosition(1);
    SetDay(0, 0, 0);
    SetIdentifier(identifier);
    SetHeldAccounts(0);
    SetFirstSlot({});
}

void HostRecord::SetString(std::size_t offset, const QByteArray& bytes) { Put(Image().String(offset, bytes)); }

}  // namespace zv::test
