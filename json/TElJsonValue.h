#pragma once

#include "json/TElJsonEntity.h"

namespace zv::json {

// A string, number, boolean or null, kept with its text as the reply gave it.
class TElJsonValue : public TElJsonEntity {
public:
    enum class Kind { Null, Boolean, String, Number };

    // text: a string's content (escapes resolved), a number's own characters, "true"/"false", "null".
    TElJsonValue(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}

    const TElJsonValue* AsValue() const override { return this; }

    Kind kind() const { return kind_; }
    // The value's text; a number keeps its characters exactly (trailing zeros, sign, exponent).
    const QString& Value() const { return text_; }
    // True only for the JSON null, never for the string "null".
    bool IsNull() const { return kind_ == Kind::Null; }
    // A boolean's own value; any other kind converts only from exactly "true" or "false".
    // Throws EElJsonError otherwise.
    bool AsBoolean() const;

private:
    Kind kind_ = Kind::Null;
    QString text_ = QStringLiteral("null");
};

}  // namespace zv::json
