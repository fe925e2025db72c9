#pragma once

// TRekordWymiany: the fixed 921-byte record through which a host program in the same process runs
// one register look-up (TForm_Zentrovaks::PobierzDane). It is built of bytes only, so it has no
// padding, no alignment and the same layout on every compiler and byte order.

#include "platform/CodePage.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace zv::form {

// An unsigned 16-bit number stored low byte first.
struct LEWord {
    std::uint8_t Bytes[2];

    std::uint16_t Get() const { return static_cast<std::uint16_t>(Bytes[0] | (Bytes[1] << 8)); }
    void Set(std::uint16_t value) {
        Bytes[0] = static_cast<std::uint8_t>(value & 0xFFu);
        Bytes[1] = static_cast<std::uint8_t>(value >> 8);
    }
};

// A length byte and N bytes in the system's ANSI code page; no terminator. The bytes after the
// value belong to the host: nothing here reads or writes them.
template <std::size_t N>
struct AnsiString {
    static_assert(N >= 1 && N <= 255, "the length byte counts at most 255");
    static constexpr std::size_t Capacity = N;
    // Longest text taken from the window, and the room the conversion gets, as the host expects.
    static constexpr qsizetype kMaxUnits = 255;
    static constexpr std::size_t kMaxBytes = 255;

    std::uint8_t Length;
    std::uint8_t Chars[N];

    // A length byte above the capacity is outside the format; such a field reads as its N bytes,
    // never beyond them.
    QString Get(unsigned codePage = platform::AnsiCodePage()) const {
        const std::size_t used = std::min<std::size_t>(Length, N);
        return platform::AnsiToUnicode(QByteArrayView(Chars, static_cast<qsizetype>(used)), codePage);
    }

    // Takes the text's first 255 UTF-16 units, converts them (at most 511 bytes, else nothing) and
    // keeps at most 255 bytes, then at most N: cut by bytes, so in a double-byte code page the cut
    // may fall inside a character. Writes the length byte and the kept bytes only.
    void Set(QStringView text, unsigned codePage = platform::AnsiCodePage()) {
        const QStringView head = text.first(std::min(text.size(), kMaxUnits));
        const QByteArray bytes = platform::UnicodeToAnsi(head, codePage, platform::kDefaultAnsiBytes);
        const std::size_t kept = std::min({static_cast<std::size_t>(bytes.size()), kMaxBytes, N});
        if (kept > 0) std::memcpy(Chars, bytes.constData(), kept);
        Length = static_cast<std::uint8_t>(kept);
    }
};

// The fields carry no initialisers on purpose: the record is a trivial type, so a host may take
// it from any 921 bytes, memset it or copy it; "TRekordWymiany record{};" gives a zeroed one.
struct TRekordWymiany {
    std::uint8_t Typ;
    std::uint8_t Pozycja;
    LEWord Rok;
    LEWord Miesiac;
    LEWord Dzien;
    AnsiString<14> Identyfikator;
    LEWord HttpResult;
    AnsiString<6> Code;
    AnsiString<200> HttpMessage;
    std::int8_t IloscPozycji;
    std::uint8_t Status;
    AnsiString<10> NIP;
    AnsiString<14> REGON;
    AnsiString<128> Nazwa;
    AnsiString<128> AdresSiedziby;
    AnsiString<128> AdresDzialalnosci;
    LEWord IloscBankow;
    AnsiString<26> Banki[10];
    std::uint8_t vKonta;
};

// The host relies on every byte of this layout.
static_assert(std::is_standard_layout_v<TRekordWymiany>);
static_assert(std::is_trivial_v<TRekordWymiany>);
static_assert(alignof(TRekordWymiany) == 1);
static_assert(sizeof(TRekordWymiany) == 921);
static_assert(offsetof(TRekordWymiany, Typ) == 0);
static_assert(offsetof(TRekordWymiany, Pozycja) == 1);
static_assert(offsetof(TRekordWymiany, Rok) == 2);
static_assert(offsetof(TRekordWymiany, Miesiac) == 4);
static_assert(offsetof(TRekordWymiany, Dzien) == 6);
static_assert(offsetof(TRekordWymiany, Identyfikator) == 8 && sizeof(AnsiString<14>) == 15);
static_assert(offsetof(TRekordWymiany, HttpResult) == 23);
static_assert(offsetof(TRekordWymiany, Code) == 25 && sizeof(AnsiString<6>) == 7);
static_assert(offsetof(TRekordWymiany, HttpMessage) == 32 && sizeof(AnsiString<200>) == 201);
static_assert(offsetof(TRekordWymiany, IloscPozycji) == 233);
static_assert(offsetof(TRekordWymiany, Status) == 234);
static_assert(offsetof(TRekordWymiany, NIP) == 235 && sizeof(AnsiString<10>) == 11);
static_assert(offsetof(TRekordWymiany, REGON) == 246);
static_assert(offsetof(TRekordWymiany, Nazwa) == 261 && sizeof(AnsiString<128>) == 129);
static_assert(offsetof(TRekordWymiany, AdresSiedziby) == 390);
static_assert(offsetof(TRekordWymiany, AdresDzialalnosci) == 519);
static_assert(offsetof(TRekordWymiany, IloscBankow) == 648);
static_assert(offsetof(TRekordWymiany, Banki) == 650 && sizeof(AnsiString<26>) == 27);
static_assert(offsetof(TRekordWymiany, Banki) + 9 * sizeof(AnsiString<26>) == 893);  // slot 10
static_assert(offsetof(TRekordWymiany, vKonta) == 920);

// HttpResult and IloscBankow take a 32-bit count's low 16 bits, with no range check.
void SetLowWord(LEWord& word, std::int32_t value);

// The signed result count written to IloscPozycji. More than 127 results give 127 (a host reads
// "127 or more") and fewer than -128 give -128: a positive number of results never reads as a
// negative count, and the sign always survives.
std::int8_t ResultCountByte(std::int32_t count);

// The account number a type-3 search looks up. Identyfikator holds only 14 characters and an
// account number has 26 digits, so a host that leaves Identyfikator empty (length byte 0) passes
// the whole number in the first slot of Banki. An identifier that is given is taken as it stands.
// The first slot is also the account filter of the search, so with the whole number there it
// selects just the looked-up account into that slot.
QString AccountForTyp3(const TRekordWymiany& record, unsigned codePage = platform::AnsiCodePage());

}  // namespace zv::form
