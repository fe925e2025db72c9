#pragma once
// Where a click's time goes: the request routine's steps done by hand, one at a time, each timed
// alone on the same reply.

#include <QByteArray>
#include <QString>

#include <vector>

namespace zv::test {
class FakeRegister;
}

namespace zv::bench {

struct Shape;

struct Step {
    const char* name;
    double milliseconds;
};

// The median time of each step over the repeats, in the routine's order.
std::vector<Step> RoutineSteps(test::FakeRegister& server, const QString& address, const Shape& shape, int repeats);

// The decode the routine uses: strict, a byte-order mark kept; empty on an error.
QString StrictUtf8(const QByteArray& body);

}  // namespace zv::bench
