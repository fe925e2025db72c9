#include "net/ProgressWatch.h"

namespace zv::net {

void ProgressWatch::Begin(int timeoutMs) {
    timeoutMs_ = timeoutMs;
    sockets_.BeginTransfer();
    lastDownloaded_ = 0;
    lastUploaded_ = 0;
    Mark();
}

void ProgressWatch::Mark() { lastProgress_ = Clock::now(); }

bool ProgressWatch::TimedOut(curl_off_t downloaded, curl_off_t uploaded) {
    const Clock::time_point now = Clock::now();
    if (downloaded != lastDownloaded_ || uploaded != lastUploaded_) {
        lastDownloaded_ = downloaded;
        lastUploaded_ = uploaded;
        lastProgress_ = now;
    }
    // The socket is asked only when the whole lines and blocks seen so far look like a stall: the
    // bytes it counts can only make the last progress later. libcurl calls here several times a GET.
    if (Stalled(now)) MarkReceivedBytes(now);
    return Stalled(now);
}

bool ProgressWatch::Stalled(Clock::time_point now) const {
    return timeoutMs_ > 0 && now - lastProgress_ > std::chrono::milliseconds(timeoutMs_);
}

void ProgressWatch::MarkReceivedBytes(Clock::time_point now) {
    const auto since = sockets_.SinceLastReceived();
    if (!since) return;
    const Clock::time_point received = now - *since;
    if (received > lastProgress_) lastProgress_ = received;
}

}  // namespace zv::net
