#pragma once

#include "net/EElHTTPSClientError.h"
#include "net/ReplyLimits.h"
#include "net/TElX509Certificate.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zv::net {

class CurlTransfer;

// The HTTPS client of the main window: one blocking HTTP/1.0 GET at a time on the caller's thread,
// over one libcurl handle kept between requests so that a connection can be reused (CurlTransfer),
// following redirects here.
//
// Whatever a server sends, a GET either returns or throws EElHTTPSClientError naming the host and
// the cause, and the memory it takes stays bounded:
// - the decoded body of a response is at most MaxBodySize bytes, the bytes received for it (framing
//   and content coding included) at most MaxBodyBytesReceived, the header block (trailers of a
//   chunked body included) at most MaxHeadBytes; a larger one fails the GET, so that input that
//   decodes to nothing cannot go on for ever either;
// - gzip (of one or more members) and deflate bodies are decoded here, strictly: a compressed body
//   that ends before its stream does, without its trailer or with a wrong checksum fails the GET;
// - a reply that breaks the framing of HTTP (a malformed chunk, a protocol switch nobody asked for)
//   fails the GET as malformed;
// - the request goes out once: a kept-alive connection that turns out to be closed before anything
//   was sent is replaced by a new one, but once the request has been sent, a connection closed
//   without a reply fails the GET (libcurl would send the request again);
// - an address with a user name or password is refused: they would go out in clear as a fifth
//   header, and the service needs none.
class TElHTTPSClient {
public:
    using TDataEvent = std::function<void(TElHTTPSClient* Sender, const char* Buffer, int Size)>;
    using TCertificateValidateEvent =
        std::function<void(TElHTTPSClient* Sender, const TElX509Certificate& Certificate, bool& Validate)>;

    static constexpr int MaxRedirections = 10;
    static constexpr qsizetype MaxBodySize = ReplyLimits::MaxBodySize;
    static constexpr qsizetype MaxBodyBytesReceived = ReplyLimits::MaxBodyBytesReceived;
    static constexpr qsizetype MaxHeadBytes = ReplyLimits::MaxHeadBytes;

    TElHTTPSClient();
    ~TElHTTPSClient();
    TElHTTPSClient(const TElHTTPSClient&) = delete;
    TElHTTPSClient& operator=(const TElHTTPSClient&) = delete;

    // ms without a byte received (or sent) on the request's connection before the GET fails; any byte
    // counts, where the system tells (Linux), otherwise only whole header lines and body blocks. The
    // connection and its TLS handshake together are bounded by it as a whole.
    int SocketTimeout = 60000;
    QString CAFile;     // PEM bundle of trusted roots; empty: the system's trust store
    TDataEvent OnData;  // blocks of the final response's decoded body, in order
    // Once per certificate of the chain, top down, with Validate preset to the verification's
    // result; setting it to false ends the handshake, setting it to true cannot overrule a refusal.
    TCertificateValidateEvent OnCertificateValidate;

    // Fetches the address and returns the final response's status; throws EElHTTPSClientError when
    // no response could be obtained. An HTTP error status is no failure.
    int Get(const QString& url);

    // The final response's status line, then its header lines, as sent (Latin-1).
    const QStringList& ResponseHeaders() const { return responseHeaders_; }
    // The same lines, each followed by CR LF.
    QString ResponseHeadersText() const;

private:
    QStringList responseHeaders_;
    std::unique_ptr<CurlTransfer> transfer_;
};

}  // namespace zv::net
