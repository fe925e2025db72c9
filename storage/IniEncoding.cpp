/*
 * Converts an ini file's bytes to text and back. On read the encoding is chosen by the byte-order
 * mark, and on write the same mark is written again, so a round trip keeps the file's encoding.
 * Files without a mark go through the platform's ANSI code page, which is used only here.
 * LineBreakCharacters gives the characters that the chosen encoding would write as CR or LF bytes;
 * for an ANSI code page this is worked out once per code page and cached for the rest of the run.
 */
#include "storage/IniEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/CodePage.h"

#include <algorithm>
#include <limits>
#include <map>

namespace zv::storage {
namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kUtf16LEBom[] = "\xFF\xFE";
constexpr char kUtf16BEBom[] = "\xFE\xFF";

// The one place where the ANSI code page is met.
QString AnsiBytesToText(QByteArrayView bytes) { return zv::platform::AnsiToUnicode(bytes); }

QByteArray TextToAnsiBytes(QStringView text) {
    // Room for the whole file: no ANSI code page takes more than two bytes for one UTF-16 unit.
    constexpr qsizetype kMaxRoom = std::numeric_limits<int>::max();
    // The room is two bytes per UTF-16 unit plus two spare, capped at the largest int the
    // conversion accepts; for example, 10 units give room for 22 bytes.
    const int room = static_cast<int>(std::min(text.size() * 2 + 2, kMaxRoom));
    return zv::platform::UnicodeToAnsi(text, zv::platform::AnsiCodePage(), room);
}

QString Decode(QByteArrayView bytes, QStringConverter::Encoding encoding) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray Encode(QStringView text, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

}  // namespace

TDecodedText DecodeIniBytes(QByteArrayView bytes) {
    // The marks are checked before the ANSI fallback, and each mark is sliced off, so the decoded
    // text never starts with U+FEFF; an empty or unmarked file is read as ANSI.
    if (bytes.startsWith(QByteArrayView(kUtf8Bom)))
        return {TIniEncoding::Utf8, Decode(bytes.sliced(3), QStringConverter::Utf8)};
    if (bytes.startsWith(QByteArrayView(kUtf16LEBom)))
        return {TIniEncoding::Utf16LE, Decode(bytes.sliced(2), QStringConverter::Utf16LE)};
    if (bytes.startsWith(QByteArrayView(kUtf16BEBom)))
        return {TIniEncoding::Utf16BE, Decode(bytes.sliced(2), QStringConverter::Utf16BE)};
    return {TIniEncoding::Ansi, AnsiBytesToText(bytes)};
}

QByteArray EncodeIniText(QStringView text, TIniEncoding encoding) {
    switch (encoding) {
        case TIniEncoding::Utf8:
            return QByteArray(kUtf8Bom) + Encode(text, QStringConverter::Utf8);
        case TIniEncoding::Utf16LE:
            return QByteArray(kUtf16LEBom) + Encode(text, QStringConverter::Utf16LE);
        case TIniEncoding::Utf16BE:
            return QByteArray(kUtf16BEBom) + Encode(text, QStringConverter::Utf16BE);
        case TIniEncoding::Ansi:
            break;
    }
    return TextToAnsiBytes(text);
}

QString LineBreakCharacters(TIniEncoding encoding) {
    QString breaks = QStringLiteral("\r\n");
    if (encoding != TIniEncoding::Ansi) return breaks;
    // Asking the code page about every UTF-16 unit takes milliseconds; the answer per code page never changes.
    static std::map<unsigned, QString> breaksOfCodePage;
    const unsigned codePage = zv::platform::AnsiCodePage();
    const auto known = breaksOfCodePage.find(codePage);
    if (known != breaksOfCodePage.end()) return known->second;
    // unit runs from 1 through 0xFFFF, and the loop ends when it wraps to 0; CR and LF are skipped
    // because breaks already holds them, and surrogates because they cannot stand alone as one
    // character.
    for (char16_t unit = 1; unit != 0; ++unit) {
        if (unit == u'\r' || unit == u'\n' || QChar::isSurrogate(unit)) continue;
        const QByteArray bytes = zv::platform::UnicodeToAnsi(QStringView(&unit, 1), codePage);
        if (bytes.contains('\r') || bytes.contains('\n')) breaks += QChar(unit);
    }
    return breaksOfCodePage.emplace(codePage, breaks).first->second;
}

}  // namespace zv::storage
