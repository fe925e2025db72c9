#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace zv::storage {

// A stored integer: one "+" or "-", then decimal digits, or hexadecimal digits after "$", "x",
// "X", "0x" or "0X"; within 32 bits. Anything else gives no value.
std::optional<int> ParseIniInteger(QStringView text);

// A stored flag: TRUE/YES/Y or FALSE/NO/N in any case, else an integer (0 or empty false, any
// other true); a text that is neither gives no value.
std::optional<bool> ParseIniBoolean(QStringView text);

// How a flag is written.
QString FormatIniBoolean(bool value);

// The conversion error's message for a text that is no integer.
QString InvalidIntegerMessage(const QString& text);

}  // namespace zv::storage
