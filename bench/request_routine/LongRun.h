#pragma once
// The same search clicked a thousand times in one window, whose trace keeps every reply: do the
// last clicks cost more than the first, and how much memory does each keep?

#include <QByteArray>

namespace zv::test {
class FakeRegister;
}

namespace zv::bench {

struct LongRun {
    double first = 0, last = 0;  // median ms of the window's first and last 100 clicks
    double fresh = 0;            // median ms of early clicks of fresh windows, taken between the last 100
    double keptPerClick = 0;     // kB of resident memory per click between click 100 and the last
    double tracePerClick = 0;    // kB of trace text (UTF-16) per click
};

// The last clicks are compared with early clicks of fresh windows made meanwhile, so that both see
// the same machine (other work on it changes over the run).
LongRun ClickThousandTimes(test::FakeRegister& server, const QByteArray& reply, int clicks);

}  // namespace zv::bench
