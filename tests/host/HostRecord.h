#pragma once

// An exchange record as a host holds it, for byte-level checks: 921 bytes pre-filled with 0xFF
// between guard areas, the expected image of a call, and where two images differ (by field name).
#include "form/RekordWymiany.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zv::test {

// Offsets a host relies on, written out so the tests do not lean on the struct they check.
namespace at {
inline constexpr std::size_t Typ = 0;
inline constexpr std::size_t Pozycja = 1;
inline constexpr std::size_t Identyfikator = 8;
inline constexpr std::size_t HttpResult = 23;
inline constexpr std::size_t Code = 25;
inline constexpr std::size_t HttpMessage = 32;
inline constexpr std::size_t IloscPozycji = 233;
inline constexpr std::size_t Status = 234;
inline constexpr std::size_t NIP = 235;
inline constexpr std::size_t REGON = 246;
inline constexpr std::size_t Nazwa = 261;
inline constexpr std::size_t AdresSiedziby = 390;
inline constexpr std::size_t AdresDzialalnosci = 519;
inline constexpr std::size_t IloscBankow = 648;
inline constexpr std::size_t vKonta = 920;
// Slot k of Banki, k from 1 to 10.
constexpr std::size_t Bank(int k) { return 650 + 27 * static_cast<std::size_t>(k - 1); }
}  // namespace at

inline constexpr std::size_t kRecordSize = 921;
inline constexpr std::uint8_t kHostByte = 0xFF;

// Text in code page 1250 for ASCII and the Polish letters: an oracle independent of the codecs.
QByteArray Cp1250(const QString& text);

// A record image: 921 bytes, with setters that follow the record's form.
class RecordImage {
public:
    RecordImage() : bytes_(static_cast<qsizetype>(kRecordSize), static_cast<char>(kHostByte)) {}
    explicit RecordImage(QByteArray bytes) : bytes_(std::move(bytes)) {}

    const QByteArray& Bytes() const { return bytes_; }
    RecordImage& Byte(std::size_t offset, std::uint8_t value);
    RecordImage& Word(std::size_t offset, std::uint16_t value);
    // Length byte and value only; the bytes after the value stay.
    RecordImage& String(std::size_t offset, const QByteArray& value);

private:
    QByteArray bytes_;
};

// "Nazwa+3: expected 0xff, got 0x41" for every differing byte.
std::vector<std::string> Differences(const QByteArray& expected, const QByteArray& actual);

// The host's record, all 0xFF, between two guard areas that no call may touch.
class HostRecord {
public:
    HostRecord();
    HostRecord(const HostRecord&) = delete;
    HostRecord& operator=(const HostRecord&) = delete;

    void* Address() { return record_; }
    form::TRekordWymiany& Fields() { return *record_; }
    QByteArray Bytes() const;
    RecordImage Image() const { return RecordImage(Bytes()); }
    bool GuardsIntact() const;

    // Writes an input as a host does: raw bytes, no conversion.
    void Put(const RecordImage& image);
    void SetType(std::uint8_t typ) { record_->Typ = typ; }
    void SetPosition(std::uint8_t position) { record_->Pozycja = position; }
    void SetDay(std::uint16_t year, std::uint16_t month, std::uint16_t day);
    void SetIdentifier(const QByteArray& bytes) { SetString(at::Identyfikator, bytes); }
    void SetFirstSlot(const QByteArray& bytes) { SetString(at::Bank(1), bytes); }
    void SetHeldAccounts(std::uint16_t count);
    // A search or a check as a host starts it: type, position 1, today, identifier, no accounts
    // held and no filter; every other byte stays 0xFF.
    void Start(std::uint8_t typ, const QByteArray& identifier);

private:
    void SetString(std::size_t offset, const QByteArray& bytes);

    static constexpr std::size_t kGuard = 64;
    static constexpr std::uint8_t kGuardByte = 0xA5;
    std::array<std::uint8_t, kGuard + kRecordSize + kGuard> buffer_{};
    form::TRekordWymiany* record_ = nullptr;
};

}  // namespace zv::test
