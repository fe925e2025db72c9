#pragma once

#include <QStringList>

namespace zv::test {
// Texts of the error boxes the application object would have shown, in order (tests clear it).
QStringList& ErrorBoxes();
}  // namespace zv::test
