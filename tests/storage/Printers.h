#pragma once

#include "storage/WindowPlacement.h"

#include <QString>

#include <ostream>

// Readable failure messages for the types the storage tests compare.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace zv::storage {
inline void PrintTo(const TPlacementRect& rect, std::ostream* out) { *out << FormatRect(rect).toStdString(); }
}  // namespace zv::storage
