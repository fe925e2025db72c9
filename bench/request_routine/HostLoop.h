#pragma once
// The host look-up PobierzDane called in a loop on one window, beside a bare GET + parse of the same
// reply.

#include <QByteArray>
#include <QString>

namespace zv::test {
class FakeRegister;
}

namespace zv::bench {

struct HostLoop {
    double call = 0, getParse = 0;  // median ms
};

// calls timed look-ups (after one that connects) of the NIP, answered with reply.
HostLoop LookUpInALoop(test::FakeRegister& server, const QString& address, const QByteArray& reply, int calls);

}  // namespace zv::bench
