#!/usr/bin/env python3
"""Writes the ANSI code page tables (a C++ source) from Microsoft's best-fit files.

Usage: tools/gen_codepage_tables.py <dir with bestfit<page>.txt> <output .cpp>
The build runs it (platform/CMakeLists.txt); the output is never kept in the repository.

The best-fit files hold exactly what Windows does:
- MBTABLE: byte -> UTF-16 for every byte that is not a lead byte (undefined bytes included).
- DBCSRANGE / DBCSTABLE (double-byte pages): the lead-byte ranges and, per lead byte, its trail
  bytes -> UTF-16. A pair the file does not list reads as the page's Unicode default character.
- WCTABLE: UTF-16 -> bytes with the one-way best-fit replacements; a value above 0xFF is a lead
  byte (high) and a trail byte (low).
- CPINFO: the default character written for a character the page lacks, and the Unicode default
  character read for a byte sequence the page does not define.
"""
import pathlib
import sys

# Every page the locale mapping of platform/CodePage.cpp can return.
PAGES = (874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258)


class Page:
    def __init__(self, number):
        self.number = number
        self.max_char_size = 1
        self.default_char = 0x3F
        self.unicode_default = 0x3F
        self.single = {}  # byte -> unit
        self.pairs = {}   # lead byte -> {trail byte -> unit}
        self.wide = {}    # unit -> bytes (lead << 8 | trail when two)


def records(path):
    """The lines of a best-fit file as lists of words, comments and blank lines left out."""
    # Comments hold bytes of the code page itself: the files are not UTF-8, and only LF ends a line.
    for raw in path.read_bytes().split(b"\n"):
        words = raw.split(b";", 1)[0].decode("ascii").split()
        if words:
            yield words


def fail(path, message):
    sys.exit(f"{path}: {message}")


def parse(path, number):
    page = Page(number)
    # A range record looks like a mapping record, so each table's record count (in its header)
    # tells where it ends.
    target, left = None, 0
    ranges_left, leads = 0, []
    for words in records(path):
        tag = words[0]
        if left == 0 and tag.startswith("0x") and ranges_left > 0 and not leads:
            first, last = int(words[0], 16), int(words[1], 16)
            leads, ranges_left = list(range(first, last + 1)), ranges_left - 1
        elif tag.startswith("0x"):
            if left == 0:
                fail(path, f"record outside a table: {' '.join(words)}")
            key, value = int(words[0], 16), int(words[1], 16)
            if key in target:
                fail(path, f"0x{key:X} listed twice")
            target[key], left = value, left - 1
        elif left != 0:
            fail(path, f"{left} records missing before {tag}")
        elif tag == "CODEPAGE":
            if int(words[1]) != number:
                fail(path, f"describes code page {words[1]}")
        elif tag == "CPINFO":
            page.max_char_size, page.default_char, page.unicode_default = (int(w, 0) for w in words[1:4])
        elif tag in ("MBTABLE", "WCTABLE"):
            target, left = page.single if tag == "MBTABLE" else page.wide, int(words[1])
        elif tag == "DBCSRANGE":
            ranges_left = int(words[1])
        elif tag == "DBCSTABLE":
            if not leads:
                fail(path, "DBCSTABLE without a lead byte left in its range")
            lead = leads.pop(0)
            target, left = page.pairs.setdefault(lead, {}), int(words[1])
        elif tag == "ENDCODEPAGE":
            break
        else:
            fail(path, f"unknown tag {tag}")

    if left or ranges_left or leads:
        fail(path, "ends inside a table")
    if (page.max_char_size == 2) != bool(page.pairs):
        fail(path, "CPINFO and the lead-byte ranges disagree")
    if set(page.single) & set(page.pairs) or len(page.single) + len(page.pairs) != 256:
        fail(path, "every byte must be either a single character or a lead byte")
    for unit, value in page.wide.items():
        if unit > 0xFFFF or value > 0xFFFF or (value > 0xFF and (value >> 8) not in page.pairs):
            fail(path, f"WCTABLE 0x{unit:04X} -> 0x{value:X} is not a character of the page")
        if value <= 0xFF and value in page.pairs:
            fail(path, f"WCTABLE 0x{unit:04X} -> a lone lead byte")
    return page


def rows_of(values, per_row, fmt):
    return ["    " + " ".join(fmt(v) for v in values[i:i + per_row]) for i in range(0, len(values), per_row)]


def emit(page):
    n = page.number
    single = [page.single.get(b, page.unicode_default) for b in range(256)]
    out = [f"// Code page {n}: byte -> UTF-16 (MBTABLE); lead bytes are read through the pairs below.",
           f"constexpr std::array<char16_t, 256> kCp{n}Bytes{{{{"]
    out += rows_of(single, 12, lambda u: f"0x{u:04X},")
    out.append("}};")
    leads = sorted(page.pairs)
    if leads:
        rows = [0] * 256
        for row, lead in enumerate(leads):
            rows[lead] = row + 1
        out.append(f"// Code page {n}: 0 for a single-byte character, else 1 + the lead byte's row in kCp{n}Pairs.")
        out.append(f"constexpr std::array<std::uint8_t, 256> kCp{n}LeadRows{{{{")
        out += rows_of(rows, 16, lambda r: f"{r},")
        out.append("}};")
        pairs = [page.pairs[lead].get(trail, page.unicode_default) for lead in leads for trail in range(256)]
        out.append(f"// Code page {n}: lead byte + trail byte -> UTF-16 (DBCSTABLE), 256 trail bytes a row.")
        out.append(f"constexpr std::array<char16_t, {len(pairs)}> kCp{n}Pairs{{{{")
        out += rows_of(pairs, 16, lambda u: f"0x{u:04X},")
        out.append("}};")
    wide = sorted(page.wide.items())
    out.append(f"// Code page {n}: UTF-16 -> bytes (WCTABLE, best fit included), sorted by UTF-16 unit.")
    out.append(f"constexpr std::array<WideToBytes, {len(wide)}> kCp{n}FromUnicode{{{{")
    out += rows_of(wide, 8, lambda e: f"{{0x{e[0]:04X}, 0x{e[1]:04X}}},")
    out.append("}};")
    return out


def descriptor(page):
    n = page.number
    leads = f"kCp{n}LeadRows, kCp{n}Pairs" if page.pairs else "kNoLeadBytes, {}"
    return (f"    CodePageTable{{{n}, kCp{n}Bytes, {leads}, kCp{n}FromUnicode, "
            f"0x{page.unicode_default:04X}, 0x{page.default_char:02X}}},")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, target = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    pages = [parse(source / f"bestfit{n}.txt", n) for n in PAGES]
    lines = ["// Generated by tools/gen_codepage_tables.py from Microsoft's best-fit files. Do not edit.",
             '#include "platform/CodePageTable.h"', "", "#include <array>", "#include <cstdint>", "",
             "namespace zv::platform {", "namespace {", "",
             "constexpr std::array<std::uint8_t, 256> kNoLeadBytes{};", ""]
    for page in pages:
        lines += emit(page) + [""]
    lines += [f"constexpr std::array<CodePageTable, {len(pages)}> kTables{{{{"]
    lines += [descriptor(page) for page in pages]
    lines += ["}};", "", "}  // namespace", "",
              "const CodePageTable* FindCodePageTable(unsigned codePage) {",
              "    for (const CodePageTable& table : kTables)",
              "        if (table.CodePage == codePage) return &table;",
              "    return nullptr;", "}", "", "}  // namespace zv::platform", ""]
    target.write_text("\n".join(lines), encoding="ascii")


if __name__ == "__main__":
    main()
