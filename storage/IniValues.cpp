/*
 * Parses and formats the text of stored integers and flags, and builds the message for an integer
 * that does not parse.
 */
#include "storage/IniValues.h"

#include "platform/IntegerText.h"

namespace zv::storage {
namespace {

bool MatchesAny(QStringView text, std::initializer_list<QStringView> words) {
    for (QStringView word : words)
        if (text.compare(word, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

std::optional<int> ParseIniInteger(QStringView text) { return platform::ParseInteger(text); }

std::optional<bool> ParseIniBoolean(QStringView text) {
    if (MatchesAny(text, {u"TRUE", u"YES", u"Y"})) return true;
    if (MatchesAny(text, {u"FALSE", u"NO", u"N"})) return false;
    // The words are tried first, and the empty text counts as false before any integer parse, so
    // "" gives false, "0x10" gives true and "maybe" gives no value.
    if (text.isEmpty()) return false;
    if (const std::optional<int> number = ParseIniInteger(text)) return *number != 0;
    return std::nullopt;
}

QString FormatIniBoolean(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

QString InvalidIntegerMessage(const QString& text) {
    return u'\'' + text + QStringLiteral("' is not a valid integer value");
}

}  // namespace zv::storage
