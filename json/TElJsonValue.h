#pragma once

#include "json/TElJsonEntity.h"

#include <QStringView>

#include <cstdint>

namespace zv::json {

// A string, number, boolean or null, kept with its text as the reply gave it.
class TElJsonValue : public TElJsonEntity {
public:
    enum class Kind : std::uint8_t { Null, Boolean, String, Number };

    // text: a string's content (escapes resolved), a number's own characters, "true"/"false",
    // "null"; it belongs to the tree the value is part of and lives as long as that tree.
    // The parser takes no text over 4G units (JsonTextParser::max_text), so the length fits.
    TElJsonValue(Kind kind, QStringView text)
        : text_(text.utf16()), size_(static_cast<std::uint32_t>(text.size())), kind_(kind) {}

    const TElJsonValue* AsValue() const override { return this; }

    Kind kind() const { return kind_; }
    // The value's text; a number keeps its characters exactly (trailing zeros, sign, exponent).
    QString Value() const { return ValueView().toString(); }
    // The same text without a copy; valid only as long as the tree.
    QStringView ValueView() const { return {text_, static_cast<qsizetype>(size_)}; }
    // True only for the JSON null, never for the string "null".
    bool IsNull() const { return kind_ == Kind::Null; }
    // A boolean's own value; any other kind converts only from exactly "true" or "false".
    // Throws EElJsonError otherwise.
    bool AsBoolean() const;

private:
    // A pointer and a 32-bit length rather than a QStringView: a reply holds many values, and
    // this keeps each node at 24 bytes.
    const char16_t* text_ = nullptr;
    std::uint32_t size_ = 0;
    Kind kind_ = Kind::Null;
};

}  // namespace zv::json
