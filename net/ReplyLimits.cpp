#include "net/ReplyLimits.h"

namespace zv::net {
namespace {

// libcurl hands on the trailers of a chunked body without the empty line that ends them.
constexpr qsizetype kEndOfTrailers = 2;

}  // namespace

bool ReplyLimits::AddHeadLine(qsizetype size, bool trailer) {
    headBytes_ += size;
    if (headBytes_ + (trailer ? kEndOfTrailers : 0) > MaxHeadBytes) headTooLarge_ = true;
    return !headTooLarge_;
}

bool ReplyLimits::AddBody(qsizetype size) {
    if (size > MaxBodySize - bodyBytes_) {
        bodyTooLarge_ = true;
        return false;
    }
    bodyBytes_ += size;
    return true;
}

bool ReplyLimits::AddReceived(qsizetype size) {
    receivedBytes_ += size;
    if (receivedBytes_ > MaxBodyBytesReceived) receivedTooLarge_ = true;
    return !receivedTooLarge_;
}

}  // namespace zv::net
