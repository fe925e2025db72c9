#pragma once
// Start-up: process start to the window shown, the program beside a bare Qt window, each start in a
// child process of this program (--startup-program, --startup-bare, --startup-text).

#include <QString>

namespace zv::bench {

enum class StartupWindow { kProgram, kBare, kBareWithText };

// In the child: shows the window, prints a line once it is on screen, then ends.
int StartupChild(int argc, char** argv, StartupWindow which);

// In the parent: ms from starting a child with mode until its line arrives.
double StartupMilliseconds(const QString& mode);

}  // namespace zv::bench
