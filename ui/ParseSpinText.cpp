/*
 * Reads a spin edit's text as a 32-bit integer through platform::ParseInteger.
 */
#include "ui/TSpinEdit.h"

#include "platform/IntegerText.h"

namespace zv::ui {

std::optional<std::int32_t> ParseSpinText(const QString& text) { return platform::ParseInteger(text); }

}  // namespace zv::ui
