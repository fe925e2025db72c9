#pragma once
// For a profiler (--profile <what>): one kind of work, repeated, and nothing else. what is one of
// "growth", "onscreen", "shown", "trace", "addcost", "get", "host", "real", "list", "1mb", "10mb".

#include <QString>

namespace zv::test {
class FakeRegister;
}

namespace zv::bench {

// 0 when every request succeeded.
int Profile(test::FakeRegister& server, const QString& what);

}  // namespace zv::bench
