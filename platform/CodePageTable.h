#pragma once

// Windows' own conversion tables of the ANSI code pages, generated at build time from Microsoft's
// best-fit files (tools/gen_codepage_tables.py).

#include <cstdint>
#include <span>

namespace zv::platform {

struct WideToBytes {
    char16_t Unit = 0;
    std::uint16_t Bytes = 0;  // one byte, or a lead byte (high) and a trail byte (low)
};

struct CodePageTable {
    unsigned CodePage = 0;
    std::span<const char16_t, 256> Bytes;         // byte -> UTF-16; a lead byte's entry is unused
    std::span<const std::uint8_t, 256> LeadRows;  // 0: a single-byte character; else 1 + its row in Pairs
    std::span<const char16_t> Pairs;              // 256 trail bytes a row; undefined pairs hold UnicodeDefault
    std::span<const WideToBytes> FromUnicode;     // sorted by Unit, best fit included
    char16_t UnicodeDefault = u'?';               // read for a byte sequence the page does not define
    char DefaultChar = '?';                       // written for a character the page lacks
};

// The table of codePage; nullptr when there is none.
const CodePageTable* FindCodePageTable(unsigned codePage);

}  // namespace zv::platform
