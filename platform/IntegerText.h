#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

namespace zv::platform {

// Reads a text as a signed 32-bit integer the way the run-time library's StrToInt does: blanks
// before it, one "+" or "-", then decimal digits, or hexadecimal digits after "$", "x", "X", "0x"
// or "0X" (a sign may precede the prefix: "-$10" is -16). Anything else — empty, a lone sign,
// trailing characters, a value outside the 32-bit range after its sign — gives no value.
std::optional<std::int32_t> ParseInteger(QStringView text);

}  // namespace zv::platform
