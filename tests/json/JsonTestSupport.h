#pragma once

#include "json/TElJson.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace zv::json::test {

// The body decoded as the program does: strictly as UTF-8, a BOM kept as U+FEFF, and any invalid
// byte sequence giving the empty text.
QString DecodeStrictUtf8(const QByteArray& bytes);

// A fresh object holding text parsed; throws what SetText throws.
std::unique_ptr<TElJsonObject> Parse(const QString& text);

// The message SetText raises for text, or the empty text when it parses.
QString ParseError(const QString& text);

// Same kinds, names, order and value texts throughout.
bool SameTree(const TElJsonEntity& a, const TElJsonEntity& b);

QByteArray ReadFile(const QString& path);

}  // namespace zv::json::test
