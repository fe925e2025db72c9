#pragma once
// The memory of one 10 MB search, over the idle window and step by step. Each figure is taken in a
// child process of this program (started with --memory or --memory-steps), so that earlier work
// cannot hide growth.

#include <QString>

namespace zv::test {
class FakeRegister;
}

namespace zv::bench {

struct Memory {
    double peak = -1, kept = -1;  // MB over the idle window
    bool exact = false;
    double peakRead = -1, keptRead = -1;  // the same once the trace was read afterwards
};

// In the parent: the figures of one huge search (all -1 when the child failed).
Memory HugeSearchMemory(test::FakeRegister& server);
// In the parent: prints the peak growth after each step of the routine done by hand.
void PrintMemorySteps(test::FakeRegister& server, const QString& address);

// In the child (--memory): one search of the huge reply after a small warm-up one; prints
// "<peak kB> <kept kB> <reset> <peak kB> <kept kB> <failures>" over the idle window.
int MemoryChild(const QString& baseUrl);
// In the child (--memory-steps): the routine's steps by hand on the huge reply, everything kept as
// the routine keeps it until its end; prints the peak growth (kB) after each step, then the failures.
int MemoryStepsChild(const QString& url);

}  // namespace zv::bench
