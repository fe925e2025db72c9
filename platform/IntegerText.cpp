/*
 * Reads a signed 32-bit integer from text. ParseInteger skips leading spaces, takes one sign, lets
 * TakeHexPrefix choose base 16 or 10, then adds up the digits DigitValue accepts in a 64-bit total
 * that is checked against the range after every digit.
 */
#include "platform/IntegerText.h"

#include <limits>

namespace zv::platform {
namespace {

int DigitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    // The base doubles as the "not a digit" mark, so one test rejects both non-digits and digits
    // too large for the base: 'a' in base 10 gives 10, which is not below 10, so -1.
    int value = base;  // "not a digit"
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    return value < base ? value : -1;
}

// Removes a hexadecimal prefix; tells whether there was one.
bool TakeHexPrefix(QStringView& text) {
    // Only one prefix is taken off, so "0x0x1" leaves "0x1" and then fails at the 'x'.
    for (QStringView prefix : {u"0x", u"0X", u"$", u"x", u"X"}) {
        if (text.startsWith(prefix)) {
            text = text.sliced(prefix.size());
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(QStringView text) {
    while (!text.isEmpty() && text.front() == u' ') text = text.sliced(1);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    const int base = TakeHexPrefix(text) ? 16 : 10;
    // A lone sign, a lone prefix or "-$" leaves nothing here and gives no value.
    if (text.isEmpty()) return std::nullopt;

    // One more is allowed when negative, so "-2147483648" parses while "2147483648" fails.
    const std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    std::int64_t magnitude = 0;
    for (const QChar c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * base + digit;
        // Checking after each digit keeps the total below 2^31 × 16 + 15, far inside 64 bits, so
        // it cannot overflow.
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace zv::platform
