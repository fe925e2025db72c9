#include "storage/IniValues.h"

#include <cstdint>
#include <limits>

namespace zv::storage {
namespace {

int DigitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int digit = base;  // "not a digit"
    if (u >= u'0' && u <= u'9') digit = u - u'0';
    else if (base == 16 && u >= u'a' && u <= u'f') digit = u - u'a' + 10;
    else if (base == 16 && u >= u'A' && u <= u'F') digit = u - u'A' + 10;
    return digit < base ? digit : -1;
}

// Removes a hexadecimal prefix; tells whether there was one.
bool TakeHexPrefix(QStringView& text) {
    for (QStringView prefix : {u"0x", u"0X", u"$", u"x", u"X"}) {
        if (text.startsWith(prefix)) {
            text = text.sliced(prefix.size());
            return true;
        }
    }
    return false;
}

bool MatchesAny(QStringView text, std::initializer_list<QStringView> words) {
    for (QStringView word : words)
        if (text.compare(word, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

std::optional<int> ParseIniInteger(QStringView text) {
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    const int base = TakeHexPrefix(text) ? 16 : 10;
    if (text.isEmpty()) return std::nullopt;
    const std::int64_t limit = std::int64_t{std::numeric_limits<int>::max()} + (negative ? 1 : 0);
    std::int64_t magnitude = 0;
    for (QChar c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

std::optional<bool> ParseIniBoolean(QStringView text) {
    if (MatchesAny(text, {u"TRUE", u"YES", u"Y"})) return true;
    if (MatchesAny(text, {u"FALSE", u"NO", u"N"})) return false;
    if (text.isEmpty()) return false;
    if (const std::optional<int> number = ParseIniInteger(text)) return *number != 0;
    return std::nullopt;
}

QString FormatIniBoolean(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

QString InvalidIntegerMessage(const QString& text) {
    return u'\'' + text + QStringLiteral("' is not a valid integer value");
}

}  // namespace zv::storage
