#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace zv::storage {

// How an ini file's bytes are text: chosen by its byte-order mark when read, kept for the write.
enum class TIniEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

struct TDecodedText {
    TIniEncoding encoding = TIniEncoding::Ansi;
    QString text;
};

// UTF-8 or UTF-16 (either byte order) by the mark, the system's ANSI code page without one.
TDecodedText DecodeIniBytes(QByteArrayView bytes);

// The text in that encoding, with the byte-order mark for UTF-8 and UTF-16, none for ANSI. A text
// the ANSI conversion cannot take at all gives the empty value.
QByteArray EncodeIniText(QStringView text, TIniEncoding encoding);

// The characters that the encoding writes as a CR or an LF byte, each of which ends a line when the
// file is read back: CR and LF themselves, and in an ANSI code page every character whose best fit
// is one of them (code page 874 writes "◙" as LF and "♪" as CR).
QString LineBreakCharacters(TIniEncoding encoding);

}  // namespace zv::storage
