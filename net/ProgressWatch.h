#pragma once

#include "net/SocketActivity.h"

#include <curl/curl.h>

#include <chrono>

namespace zv::net {

// The no-progress time-out of one transfer: it is over when nothing has arrived (or gone out) on
// the request's own connection for longer than the time-out. libcurl tells of whole header lines and
// body blocks; the system's TCP statistics (SocketActivity) of single bytes, where it keeps them.
// A time-out of 0 or less never ends.
class ProgressWatch {
public:
    void Begin(int timeoutMs);  // a transfer starts now; sockets of earlier ones are not watched
    int TimeoutMs() const { return timeoutMs_; }

    void Mark();  // something arrived, or time went by in our own handlers
    // From libcurl's progress callback, with its byte counters: whether the time-out is over.
    bool TimedOut(curl_off_t downloaded, curl_off_t uploaded);

    SocketActivity& Sockets() { return sockets_; }

private:
    using Clock = std::chrono::steady_clock;

    bool Stalled(Clock::time_point now) const;
    void MarkReceivedBytes(Clock::time_point now);

    SocketActivity sockets_;
    int timeoutMs_ = 0;
    Clock::time_point lastProgress_;
    curl_off_t lastDownloaded_ = 0;
    curl_off_t lastUploaded_ = 0;
};

}  // namespace zv::net
