#pragma once

#include <QString>

#include <cstddef>
#include <memory>

namespace zv::json {

class TElJsonObject;

// Turns a reply text into its tree; the top-level value must be an object.
//
// Positions in messages count UTF-16 code units of the text, the first character being 1 (the
// same units the trace and the window show). A lone surrogate in the text is refused with its
// position rather than silently replaced, since a replaced character would change the data.
class JsonTextParser {
public:
    // Deeper nesting is refused, so hostile input cannot exhaust the stack.
    static constexpr std::size_t max_depth = 512;
    // More values (objects, arrays, strings, numbers, literals) are refused, so hostile input
    // cannot exhaust memory: 40 to 60 bytes each besides their text, some 200 MB at most. The
    // register's largest reply, 30 subjects, holds about 8 000.
    static constexpr std::size_t max_values = 4'000'000;
    // A longer text is refused, so every value's length fits the tree's 32-bit counts; the
    // transport's body limit keeps real texts far below it.
    static constexpr qsizetype max_text = 0xFFFF'FFFF;

    // The returned object owns the whole tree. Throws EElJsonError with the reason and, for
    // malformed text, its position; EElJsonLimitError for too many values or too long a text.
    std::unique_ptr<TElJsonObject> Parse(const QString& text) const;
};

}  // namespace zv::json
