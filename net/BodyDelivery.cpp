/*
 * Each body piece either goes straight to the limits (when not handed on) or through the optional
 * decoder to Deliver, which counts it and calls OnData. No failure escapes: out-of-memory and
 * handler exceptions are recorded for the caller. Reset clears the decoder, which Begin only
 * replaces when codings are given, so Reset belongs before each response's Begin.
 */
#include "net/BodyDelivery.h"

#include "net/ReplyLimits.h"
#include "net/TElHTTPSClient.h"

#include <algorithm>
#include <limits>
#include <new>

namespace zv::net {

BodyDelivery::BodyDelivery(TElHTTPSClient& client, ReplyLimits& limits) : client_(client), limits_(limits) {}

void BodyDelivery::Reset() {
    handOn_ = false;
    decoder_.reset();
    contentError_.clear();
    outOfMemory_ = false;
    handlerFailure_ = nullptr;
}

void BodyDelivery::Begin(bool handOn, const QList<QByteArray>& contentCodings) {
    handOn_ = handOn;
    const QList<QByteArray> codings = ContentCodings(contentCodings);
    if (handOn_ && !codings.isEmpty()) decoder_ = std::make_unique<ContentDecoder>(codings);
}

bool BodyDelivery::Receive(QByteArrayView raw) {
    try {
        if (!handOn_) return limits_.AddBody(raw.size());  // not handed on, but not endless either
        return decoder_ ? Decode(raw) : Deliver(raw);
    } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
        return false;
    }
}

bool BodyDelivery::Decode(QByteArrayView coded) {
    // A coding refused when the decoder was built stops the transfer at the first byte, with that
    // refusal as the reason.
    if (!decoder_->Refusal().isEmpty()) {
        contentError_ = decoder_->Refusal();
        return false;
    }
    switch (decoder_->Feed(coded, [this](QByteArrayView piece) { return Deliver(piece); })) {
        case ContentDecoder::Result::Ok:
            return true;
        case ContentDecoder::Result::Stopped:
            return false;
        case ContentDecoder::Result::Damaged:
            break;
    }
    contentError_ = decoder_->Error();
    return false;
}

bool BodyDelivery::Deliver(QByteArrayView piece) {
    if (!limits_.AddBody(piece.size())) return false;
    if (!client_.OnData) return true;
    try {
        while (!piece.isEmpty()) {
            // OnData takes an int length, so a larger piece goes out in slices; a 3 GiB piece
            // becomes two calls, of INT_MAX bytes and then 1073741825.
            const qsizetype size = std::min<qsizetype>(piece.size(), std::numeric_limits<int>::max());
            client_.OnData(&client_, piece.data(), static_cast<int>(size));
            piece = piece.sliced(size);
        }
        return true;
    } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
        return false;
    } catch (...) {
        handlerFailure_ = std::current_exception();
        return false;
    }
}

}  // namespace zv::net
