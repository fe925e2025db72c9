#include "ui/TSpinEdit.h"

#include <cstdint>
#include <limits>

namespace zv::ui {

namespace {

int DigitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int value = base;  // "not a digit"
    if (u >= u'0' && u <= u'9') value = u - u'0';
    else if (u >= u'a' && u <= u'f') value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F') value = u - u'A' + 10;
    return value < base ? value : -1;
}

// Length of a hexadecimal prefix at position, or 0.
qsizetype HexPrefixLength(const QString& text, qsizetype position) {
    const QStringView rest = QStringView(text).mid(position);
    if (rest.startsWith(u'$')) return 1;
    if (rest.startsWith(u"0x") || rest.startsWith(u"0X")) return 2;
    if (rest.startsWith(u'x') || rest.startsWith(u'X')) return 1;
    return 0;
}

}  // namespace

// A sign may precede a hexadecimal prefix ("-$10" is -16), as in the original reader; the value,
// decimal or hexadecimal, must fit a signed 32-bit integer after its sign is applied.
std::optional<std::int32_t> ParseSpinText(const QString& text) {
    qsizetype position = 0;
    while (position < text.size() && text.at(position) == u' ') ++position;
    bool negative = false;
    if (position < text.size() && (text.at(position) == u'+' || text.at(position) == u'-')) {
        negative = text.at(position) == u'-';
        ++position;
    }
    const qsizetype prefix = HexPrefixLength(text, position);
    const int base = prefix > 0 ? 16 : 10;
    position += prefix;
    if (position == text.size()) return std::nullopt;  // no digits

    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    std::int64_t magnitude = 0;
    for (; position < text.size(); ++position) {
        const int digit = DigitValue(text.at(position), base);
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace zv::ui
