#pragma once

// The system's ANSI code page and the conversions between it and UTF-16, with the results the
// Windows functions MultiByteToWideChar / WideCharToMultiByte give when called without flags.
// The exchange record hands its strings to the host in this code page.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace zv::platform {

// Room the writing conversion allows by default: what the record's string fields convert into.
inline constexpr int kDefaultAnsiBytes = 511;

// The ANSI code page of the system: GetACP() on Windows. Elsewhere the Windows code page of the
// user's locale language (LC_ALL, LC_CTYPE, LANG, else the C library's current LC_CTYPE), decided
// once per process. A test override (below) takes precedence.
unsigned AnsiCodePage();

// The Windows ANSI code page for a POSIX locale name such as "pl_PL.UTF-8", "sr_RS@latin",
// "zh_TW". Unknown languages, "C" and "POSIX" give 1252, as Western European systems do.
unsigned AnsiCodePageForLocale(QStringView localeName);

// Makes AnsiCodePage() report codePage; 0 returns to the system's own.
void SetAnsiCodePageForTesting(unsigned codePage);

// Bytes in codePage to UTF-16, as MultiByteToWideChar without flags. Every page the locale mapping
// returns follows Windows' own table: undefined single bytes read as their table entries (the C1
// control of the same value in 1250 and 1252), a lead byte without its trail byte and an undefined
// pair of a double-byte page as the page's Unicode default character (U+30FB in 932, else "?").
// Other pages go through the system's converter; a byte sequence it cannot decode becomes U+FFFD.
// An unknown code page gives the empty text.
QString AnsiToUnicode(QByteArrayView bytes, unsigned codePage = AnsiCodePage());

// UTF-16 to bytes in codePage, as WideCharToMultiByte without flags. A character the page lacks
// becomes its best-fit character where Windows has one, else the page's default character "?"; a
// character outside the BMP and a lone surrogate count as one character and become "?". A result
// longer than maxBytes, or a code page that cannot be converted to, gives the empty value, as the
// Windows function fails then.
QByteArray UnicodeToAnsi(QStringView text, unsigned codePage = AnsiCodePage(), int maxBytes = kDefaultAnsiBytes);

}  // namespace zv::platform
