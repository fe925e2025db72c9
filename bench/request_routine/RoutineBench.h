#pragma once
// What every measure of the request-routine benchmark shares: the sizes of the replies, the NIP
// searched for, and the count of requests that failed (any failure makes the figures invalid).

#include <QString>
#include <QtGlobal>

namespace zv::bench {

constexpr qsizetype kSmall = 3 * 1024;
constexpr qsizetype kLarge = 1024 * 1024;
constexpr qsizetype kHuge = 10 * 1024 * 1024;
constexpr int kListLength = 30;
inline const QString kNip = QStringLiteral("5260001246");

// Requests and checks that went wrong during the run; the report says its figures are not valid.
inline int failures = 0;

}  // namespace zv::bench
