/*
 * Helpers that fit window values into the exchange record's narrow fields.
 */
#include "form/RekordWymiany.h"

#include <limits>

namespace zv::form {

void SetLowWord(LEWord& word, std::int32_t value) {
    // Keeps the low 16 bits: 70000 is stored as 4464 and -1 as 65535.
    word.Set(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu));
}

std::int8_t ResultCountByte(std::int32_t count) {
    constexpr std::int32_t lowest = std::numeric_limits<std::int8_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int8_t>::max();
    return static_cast<std::int8_t>(std::clamp(count, lowest, highest));
}

QString AccountForTyp3(const TRekordWymiany& record, unsigned codePage) {
    // A non-empty Identyfikator wins; only a length byte of 0 falls back to the first Banki slot.
    if (record.Identyfikator.Length != 0) return record.Identyfikator.Get(codePage);
    return record.Banki[0].Get(codePage);
}

}  // namespace zv::form
