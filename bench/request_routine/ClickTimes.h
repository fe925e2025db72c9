#pragma once
// Search clicks of the main window timed beside the baselines of the same reply, interleaved so
// that both see the same machine: in a window never shown, and in a shown one up to the end of its
// painting.

#include "bench/request_routine/Baselines.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace zv::test {
class FakeRegister;
}

namespace zv::bench {

// One kind of reply and how it is clicked.
struct Shape {
    const char* name;
    QByteArray reply;
    bool list = false;
    int clicks = 0;           // timed clicks
    int clicksPerWindow = 1;  // a fresh window after so many (its creation not timed)
};

struct ShapeTimes {
    Baseline baseline;
    std::vector<double> click;
};

// Clicks in windows never shown, and the baselines at the address.
ShapeTimes TimeShape(test::FakeRegister& server, const QString& address, const Shape& shape);

struct OnScreenTimes {
    Baseline baseline;
    std::vector<double> resultInFront, traceInFront, traceToFront;
};

// Clicks in a shown window with the result tab in front (the trace then waits off screen), then the
// trace brought to front (what waited is written and painted), then clicks with the trace in front.
OnScreenTimes TimeOnScreen(test::FakeRegister& server, const QString& address, const Shape& shape, int windows);

}  // namespace zv::bench
