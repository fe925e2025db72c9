#pragma once

#include "net/BodyDelivery.h"
#include "net/CertificateCheck.h"
#include "net/CurlHandle.h"
#include "net/ProgressWatch.h"
#include "net/ReplyLimits.h"
#include "net/ResponseHead.h"
#include "net/TransferFailure.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <exception>

namespace zv::net {

struct RequestAddress;
class TElHTTPSClient;

// One request at a time over one libcurl handle, kept between requests so that a connection can be
// reused: it sets libcurl up as the client's contract asks (HTTP/1.0, TLS 1.2 or later with the
// client's trust, no proxy, no cookies, nothing sent twice), runs the request for one address,
// collects the response's head and hands its body on through BodyDelivery. Whatever goes wrong
// leaves Run as an EElHTTPSClientError naming the host and the cause, or as the exception of one of
// the client's handlers. Following a redirect is the caller's part: Run only tells whether to.
class CurlTransfer {
public:
    explicit CurlTransfer(TElHTTPSClient& client);
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // mayFollow: a redirect response with a Location is to be followed, so its body is not handed on.
    void Run(const RequestAddress& address, bool mayFollow);

    bool FollowsRedirect() const { return followRedirect_; }
    QString RedirectUrl() const { return QString::fromUtf8(curl_.InfoText(CURLINFO_REDIRECT_URL)); }
    const ResponseHead& Head() const { return head_; }

private:
    void ConfigureOnce();
    void ConfigureFor(const RequestAddress& address, int timeoutMs);
    void Begin(const RequestAddress& address, bool mayFollow, int timeoutMs);
    [[noreturn]] void Fail(CURLcode code, const RequestAddress& address);
    bool HeaderLine(QByteArrayView line);
    void HeadComplete();
    bool Stopped() const { return limits_.ReceivedTooLarge(); }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded);
    static int OnRequest(void* self, char* peerIp, char* localIp, int peerPort, int localPort);
    static int OnDebug(CURL*, curl_infotype type, char*, size_t size, void* self);
    static int OnSocketOpened(void* self, curl_socket_t socket, curlsocktype);
    static int OnSocketClosing(void* self, curl_socket_t socket);
    static CURLcode OnSslContext(CURL*, void* sslCtx, void* self);

    TElHTTPSClient& client_;
    CurlHeaderList requestHeaders_{{"Accept:", "Connection: keep-alive"}};  // curl's own Accept removed
    CertificateCheck certificates_;
    std::array<char, CURL_ERROR_SIZE> errorBuffer_{};
    QByteArray systemCaFile_;
    QByteArray systemCaPath_;
    ResponseHead head_;
    ReplyLimits limits_;
    BodyDelivery body_{client_, limits_};
    ProgressWatch progress_;
    bool mayFollowRedirect_ = false;
    bool followRedirect_ = false;
    int requestsSent_ = 0;
    bool tlsBytesReceived_ = false;  // the server has begun its side of a TLS handshake
    TransferFailure found_;          // what the callbacks found wrong
    CurlEasy curl_;                  // declared last: cleaned up first, while all its callbacks reach still exists
};

}  // namespace zv::net
