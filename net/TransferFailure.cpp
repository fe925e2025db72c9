/*
 * Turns a TransferFailure into the EElHTTPSClientError message for a failed GET. ToError first
 * asks RefusedReply for the client's own findings, which are checked in a fixed order. Only when
 * none is set does it map libcurl's CURLcode to a message. The helpers build the cause text:
 * libcurl's error buffer when it is filled, else curl_easy_strerror. For a failed connect the OS
 * errno is preferred, and for TLS the certificate handler's refusal or OpenSSL's verdict is.
 * ConnectionLost tells how far the reply got.
 */
#include "net/TransferFailure.h"

#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace zv::net {
namespace {

QString CurlCause(const TransferFailure& failure) {
    // An empty error buffer falls back to the generic text for the code.
    if (!failure.CurlMessage.isEmpty()) return QString::fromUtf8(failure.CurlMessage);
    return QString::fromUtf8(curl_easy_strerror(failure.Code));
}

QString ConnectCause(const TransferFailure& failure) {
    // An OsErrno of 0 means no OS error was recorded, so libcurl's cause is used instead.
    if (failure.OsErrno != 0) return QString::fromLocal8Bit(std::strerror(static_cast<int>(failure.OsErrno)));
    return CurlCause(failure);
}

QString TlsCause(const TransferFailure& failure) {
    // The handler's refusal is named before OpenSSL's verdict, and either comes before libcurl's
    // own text.
    if (failure.CertificateRefused) return u"certificate refused by the certificate handler"_s;
    if (!failure.CertificateError.isEmpty()) return failure.CertificateError;
    return CurlCause(failure);
}

QString Timeout(const TransferFailure& failure) {
    // The placeholders are filled in turn, Host and then TimeoutMs, e.g. "no progress for 60000
    // ms".
    return u"Connection to %1 timed out: no progress for %2 ms"_s.arg(failure.Host).arg(failure.TimeoutMs);
}

// libcurl bounds the connection and its TLS handshake as a whole by the time-out.
QString ConnectTimeout(const TransferFailure& failure) {
    // With no TLS records from the server yet, the time ran out while connecting and reads as a
    // plain time-out.
    if (!failure.HandshakeUnderWay) return Timeout(failure);
    return u"TLS handshake with %1 failed: not completed within %2 ms"_s.arg(failure.Host).arg(failure.TimeoutMs);
}

// libcurl's texts for a broken chunked framing all end so.
bool ChunkedFramingBroken(const TransferFailure& failure) {
    return failure.CurlMessage.endsWith("in chunked-encoding");
}

QString ConnectionLost(const TransferFailure& failure, const QString& cause) {
    // The stage follows from the two flags: no status line yet, a status line without the ending
    // empty line, or the whole head received.
    const QString when = !failure.StatusLineSeen    ? u"before the status line"_s
                         : !failure.HeadersComplete ? u"in the middle of the headers"_s
                                                    : u"during the reply"_s;
    return u"Connection to %1 lost %2: %3"_s.arg(failure.Host, when, cause);
}

// Integer division rounds down: 1,572,864 bytes print as "1 MB", and 1536 bytes print as "1 KB".
QString Megabytes(qsizetype bytes) { return QString::number(bytes / (1024 * 1024)) + u" MB"_s; }
QString Kilobytes(qsizetype bytes) { return QString::number(bytes / 1024) + u" KB"_s; }

QString HeadTooLarge(const TransferFailure& failure) {
    return u"Reply from %1 refused: its header block is larger than %2"_s.arg(failure.Host,
                                                                              Kilobytes(failure.MaxHeadBytes));
}

// What the client itself found wrong with the reply, before libcurl's code is looked at.
std::optional<QString> RefusedReply(const TransferFailure& failure) {
    // When several flags are set, the first in this order decides the message, so a set TimedOut
    // is reported even if a size or coding flag is also set.
    if (failure.TimedOut) return Timeout(failure);
    if (failure.OutOfMemory) return u"Out of memory while receiving the reply from %1"_s.arg(failure.Host);
    if (failure.HeadTooLarge) return HeadTooLarge(failure);
    if (failure.BodyTooLarge)
        return u"Reply from %1 refused: its body is larger than %2"_s.arg(failure.Host, Megabytes(failure.MaxBodySize));
    if (failure.BodyReceivedTooLarge)
        return u"Reply from %1 refused: more than %2 received for its body"_s.arg(
            failure.Host, Megabytes(failure.MaxBodyBytesReceived));
    if (failure.ProtocolSwitch)
        return u"Reply from %1 refused: it switches to another protocol (101 Switching Protocols), which was not "
               u"asked for"_s.arg(failure.Host);
    if (failure.ResendRefused) return ConnectionLost(failure, u"the server closed the connection without a reply"_s);
    if (!failure.UnsupportedCoding.isEmpty())
        return u"Unsupported transfer coding \"%1\" in the reply from %2"_s.arg(
            QString::fromLatin1(failure.UnsupportedCoding), failure.Host);
    if (!failure.ContentError.isEmpty())
        return u"Cannot decode the reply from %1: %2"_s.arg(failure.Host, failure.ContentError);
    if (failure.BodyIncomplete) return ConnectionLost(failure, u"the compressed body is incomplete"_s);
    // nullopt leaves the message to ToError's switch on libcurl's code.
    return std::nullopt;
}

}  // namespace

EElHTTPSClientError ToError(const TransferFailure& failure) {
    if (const auto refusal = RefusedReply(failure)) return EElHTTPSClientError(*refusal);
    switch (failure.Code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            // The scheme was checked before: libcurl found no HTTP/1.x status line where the reply begins.
            if (!failure.StatusLineSeen)
                return EElHTTPSClientError(
                    ConnectionLost(failure, u"the reply does not begin with an HTTP status line"_s));
            // With a status line already in, this reports libcurl's own cause against the address
            // as given.
            return EElHTTPSClientError(u"Unsupported protocol in %1: %2"_s.arg(failure.Address, CurlCause(failure)));
        case CURLE_URL_MALFORMAT:
            return EElHTTPSClientError(u"Invalid address %1: %2"_s.arg(failure.Address, CurlCause(failure)));
        case CURLE_COULDNT_RESOLVE_HOST:
            return EElHTTPSClientError(u"Cannot resolve host name %1: %2"_s.arg(failure.Host, CurlCause(failure)));
        case CURLE_COULDNT_CONNECT:
            return EElHTTPSClientError(u"Cannot connect to %1: %2"_s.arg(failure.Host, ConnectCause(failure)));
        case CURLE_OPERATION_TIMEDOUT:
            // Only TimedOut is the client's own no-progress watch, handled above; this code comes
            // from libcurl itself.
            return EElHTTPSClientError(ConnectTimeout(failure));
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
            // All these codes share one message, and TlsCause picks its cause.
            return EElHTTPSClientError(u"TLS handshake with %1 failed: %2"_s.arg(failure.Host, TlsCause(failure)));
        case CURLE_RECV_ERROR:
            // A receive error whose message ends in libcurl's chunked-encoding wording is reported
            // as malformed framing rather than as a lost connection.
            if (ChunkedFramingBroken(failure))
                return EElHTTPSClientError(
                    u"Reply from %1 refused: its chunked framing is malformed"_s.arg(failure.Host));
            return EElHTTPSClientError(ConnectionLost(failure, CurlCause(failure)));
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_WEIRD_SERVER_REPLY:
            // Each of these codes is reported as a lost connection, with the stage taken from the
            // head flags.
            return EElHTTPSClientError(ConnectionLost(failure, CurlCause(failure)));
        case CURLE_OUT_OF_MEMORY:
            // Before the header block is in, this is libcurl refusing a header line over its limit.
            if (!failure.HeadersComplete) return EElHTTPSClientError(HeadTooLarge(failure));
            return EElHTTPSClientError(u"Out of memory while receiving the reply from %1"_s.arg(failure.Host));
        default:
            // Any other code names only the host and libcurl's cause.
            return EElHTTPSClientError(u"Request to %1 failed: %2"_s.arg(failure.Host, CurlCause(failure)));
    }
}

}  // namespace zv::net
