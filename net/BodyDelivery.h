#pragma once

#include "net/ContentDecoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <exception>
#include <memory>

namespace zv::net {

class ReplyLimits;
class TElHTTPSClient;

// The body of one response on its way to the client's OnData, from inside libcurl's write
// callback: it undoes the content codings, counts what it hands on against the limits, and holds an
// exception of the handler for the caller to rethrow once libcurl has returned (none may pass
// through libcurl). A body that is not handed on (a redirect's, one that a status forbids) is only
// counted.
class BodyDelivery {
public:
    BodyDelivery(TElHTTPSClient& client, ReplyLimits& limits);

    // A new response: nothing to hand on until Begin.
    void Reset();
    // The response's head is complete: whether its body goes to OnData, and its content codings.
    void Begin(bool handOn, const QList<QByteArray>& contentCodings);

    // The next bytes of the body, the chunk framing taken off. False stops the transfer; then
    // ContentError, OutOfMemory, HandlerFailure or the limits say why.
    bool Receive(QByteArrayView raw);
    // After the last byte: whether a compressed body reached the end of its stream.
    bool Complete() const { return !decoder_ || decoder_->Complete(); }

    const QString& ContentError() const { return contentError_; }
    bool OutOfMemory() const { return outOfMemory_; }
    const std::exception_ptr& HandlerFailure() const { return handlerFailure_; }

private:
    bool Decode(QByteArrayView coded);
    bool Deliver(QByteArrayView piece);

    TElHTTPSClient& client_;
    ReplyLimits& limits_;
    bool handOn_ = false;
    std::unique_ptr<ContentDecoder> decoder_;
    QString contentError_;
    bool outOfMemory_ = false;
    std::exception_ptr handlerFailure_;
};

}  // namespace zv::net
