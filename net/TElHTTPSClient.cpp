#include "net/TElHTTPSClient.h"

#include "net/CertificateCheck.h"
#include "net/ContentDecoder.h"
#include "net/CurlHandle.h"
#include "net/RequestAddress.h"
#include "net/ResponseHead.h"
#include "net/SocketActivity.h"
#include "net/TransferFailure.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <new>

#ifndef _WIN32
#include <unistd.h>  // close; on Windows curl.h brings closesocket
#endif

using namespace Qt::StringLiterals;

namespace zv::net {
namespace {

using Clock = std::chrono::steady_clock;

bool IsFollowedRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool HasNoBody(int status) { return status == 204 || status == 205 || status == 304; }

int CloseSocket(curl_socket_t socket) {
#ifdef _WIN32
    return closesocket(socket);
#else
    return ::close(socket);
#endif
}

}  // namespace

// The libcurl handle with everything its callbacks reach during one transfer.
struct TElHTTPSClient::Session {
    explicit Session(TElHTTPSClient& owner);

    void Transfer(const RequestAddress& address, bool mayFollow);
    bool FollowsRedirect() const { return followRedirect; }
    QString RedirectUrl() const { return QString::fromUtf8(curl.InfoText(CURLINFO_REDIRECT_URL)); }

    TElHTTPSClient& client;
    ResponseHead head;

private:
    void ConfigureOnce();
    void ConfigurePerTransfer(const RequestAddress& address);
    void StartTransfer(const RequestAddress& address, bool mayFollow);
    [[noreturn]] void Fail(CURLcode code, const RequestAddress& address);
    void MarkProgress() { lastProgress = Clock::now(); }
    void MarkReceivedBytes(Clock::time_point now);
    bool Stalled(Clock::time_point now) const;
    bool HeaderLine(QByteArrayView line);
    void CountReceived(qsizetype size);
    void HeadComplete();
    bool Receive(QByteArrayView raw);
    bool Count(qsizetype size);
    bool Deliver(QByteArrayView piece);

    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded);
    static int OnRequest(void* self, char* peerIp, char* localIp, int peerPort, int localPort);
    static int OnDebug(CURL*, curl_infotype type, char*, size_t size, void* self);
    static int OnSocketOpened(void* self, curl_socket_t socket, curlsocktype);
    static int OnSocketClosing(void* self, curl_socket_t socket);
    static CURLcode OnSslContext(CURL*, void* sslCtx, void* self);

    CurlHeaderList requestHeaders{{"Accept:", "Connection: keep-alive"}};  // curl's own Accept removed
    CertificateCheck certificates;
    std::array<char, CURL_ERROR_SIZE> errorBuffer{};
    QByteArray systemCaFile;
    QByteArray systemCaPath;
    SocketActivity sockets;
    bool mayFollowRedirect = false;
    bool followRedirect = false;
    bool deliverBody = false;
    int timeoutMs = 0;
    int requestsSent = 0;
    qsizetype headBytes = 0;
    qsizetype bodyBytes = 0;          // decoded bytes handed on, or raw bytes of a body not handed on
    qsizetype bodyBytesReceived = 0;  // as sent: chunk framing and content coding included
    bool tlsBytesReceived = false;    // the server has begun its side of a TLS handshake
    std::unique_ptr<ContentDecoder> decoder;
    TransferFailure found;  // what the callbacks found wrong
    std::exception_ptr handlerFailure;
    Clock::time_point lastProgress;
    curl_off_t lastDownloaded = 0;
    curl_off_t lastUploaded = 0;
    CurlEasy curl;  // declared last: cleaned up first, while all its callbacks reach still exists
};

TElHTTPSClient::Session::Session(TElHTTPSClient& owner) : client(owner) {
    systemCaFile = curl.InfoText(CURLINFO_CAINFO);
    systemCaPath = curl.InfoText(CURLINFO_CAPATH);
    certificates.Decide = [this](const TElX509Certificate& certificate, bool verified) {
        bool validate = verified;
        if (client.OnCertificateValidate) client.OnCertificateValidate(&client, certificate, validate);
        return validate;
    };
    ConfigureOnce();
}

void TElHTTPSClient::Session::ConfigureOnce() {
    curl.Set(CURLOPT_ERRORBUFFER, static_cast<void*>(errorBuffer.data()));
    curl.Set(CURLOPT_NOSIGNAL, 1L);
    // Always a direct connection, whatever http_proxy and friends say.
    curl.Set(CURLOPT_PROXY, "");
    curl.Set(CURLOPT_NOPROXY, "*");
    curl.Set(CURLOPT_PROTOCOLS_STR, "http,https");
    curl.Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.Set(CURLOPT_FOLLOWLOCATION, 0L);  // followed here, so that redirect bodies stay ours
    curl.Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl.Set(CURLOPT_USERAGENT, "SecureBlackbox");
    curl.Set(CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl.Set(CURLOPT_HTTP_CONTENT_DECODING, 0L);  // decoded here, where a truncated stream is caught
    curl.Set(CURLOPT_HTTPHEADER, static_cast<void*>(requestHeaders.get()));
    curl.Set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl.Set(CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl.Set(CURLOPT_SSL_VERIFYPEER, 1L);
    curl.Set(CURLOPT_SSL_VERIFYHOST, 2L);
    curl.SetFunction(CURLOPT_SSL_CTX_FUNCTION, &Session::OnSslContext);
    curl.Set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(this));
    curl.SetFunction(CURLOPT_HEADERFUNCTION, &Session::OnHeader);
    curl.Set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    curl.SetFunction(CURLOPT_WRITEFUNCTION, &Session::OnBody);
    curl.Set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    curl.SetFunction(CURLOPT_XFERINFOFUNCTION, &Session::OnProgress);
    curl.Set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    curl.Set(CURLOPT_NOPROGRESS, 0L);
    curl.SetFunction(CURLOPT_PREREQFUNCTION, &Session::OnRequest);
    curl.Set(CURLOPT_PREREQDATA, static_cast<void*>(this));
    curl.SetFunction(CURLOPT_SOCKOPTFUNCTION, &Session::OnSocketOpened);
    curl.Set(CURLOPT_SOCKOPTDATA, static_cast<void*>(this));
    curl.SetFunction(CURLOPT_CLOSESOCKETFUNCTION, &Session::OnSocketClosing);
    curl.Set(CURLOPT_CLOSESOCKETDATA, static_cast<void*>(this));
    // The body as received, before libcurl takes the chunk framing off, reaches only the debug hook.
    curl.SetFunction(CURLOPT_DEBUGFUNCTION, &Session::OnDebug);
    curl.Set(CURLOPT_DEBUGDATA, static_cast<void*>(this));
    curl.Set(CURLOPT_VERBOSE, 1L);
}

void TElHTTPSClient::Session::ConfigurePerTransfer(const RequestAddress& address) {
    curl.Set(CURLOPT_URL, address.Url.toUtf8().constData());
    timeoutMs = client.SocketTimeout;
    curl.Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs > 0 ? timeoutMs : 0));
    if (client.CAFile.isEmpty()) {
        curl.Set(CURLOPT_CAINFO, systemCaFile.isEmpty() ? nullptr : systemCaFile.constData());
        curl.Set(CURLOPT_CAPATH, systemCaPath.isEmpty() ? nullptr : systemCaPath.constData());
    } else {
        curl.Set(CURLOPT_CAINFO, client.CAFile.toLocal8Bit().constData());
        curl.Set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
}

void TElHTTPSClient::Session::StartTransfer(const RequestAddress& address, bool mayFollow) {
    head.Clear();
    certificates.Begin(address.Host);
    errorBuffer.fill('\0');
    mayFollowRedirect = mayFollow;
    followRedirect = false;
    deliverBody = false;
    requestsSent = 0;
    headBytes = 0;
    bodyBytes = 0;
    bodyBytesReceived = 0;
    tlsBytesReceived = false;
    sockets.BeginTransfer();
    decoder.reset();
    found = TransferFailure();
    handlerFailure = nullptr;
    lastDownloaded = 0;
    lastUploaded = 0;
    MarkProgress();
}

void TElHTTPSClient::Session::Transfer(const RequestAddress& address, bool mayFollow) {
    ConfigurePerTransfer(address);
    StartTransfer(address, mayFollow);
    const CURLcode code = curl.Perform();
    if (handlerFailure) std::rethrow_exception(handlerFailure);
    if (certificates.HandlerFailure()) std::rethrow_exception(certificates.HandlerFailure());
    if (code != CURLE_OK) Fail(code, address);
    // libcurl takes the end of the stream inside the header block for the end of the reply.
    if (!head.Complete()) Fail(CURLE_RECV_ERROR, address);
    if (decoder && !decoder->Complete()) {
        found.BodyIncomplete = true;
        Fail(CURLE_PARTIAL_FILE, address);
    }
}

void TElHTTPSClient::Session::Fail(CURLcode code, const RequestAddress& address) {
    TransferFailure failure = found;
    failure.Code = code;
    failure.Host = address.Host;
    failure.Address = address.Given;
    failure.CurlMessage = QByteArray(errorBuffer.data());
    failure.OsErrno = curl.OsErrno();
    failure.TimeoutMs = timeoutMs;
    failure.MaxHeadBytes = MaxHeadBytes;
    failure.MaxBodySize = MaxBodySize;
    failure.MaxBodyBytesReceived = MaxBodyBytesReceived;
    failure.HandshakeUnderWay = tlsBytesReceived;
    failure.CertificateError = certificates.VerificationError();
    failure.CertificateRefused = certificates.RefusedByHandler();
    failure.UnsupportedCoding = head.UnsupportedCoding();
    failure.StatusLineSeen = head.StatusLineSeen();
    failure.HeadersComplete = head.Complete();
    throw ToError(failure);
}

bool TElHTTPSClient::Session::Stalled(Clock::time_point now) const {
    return timeoutMs > 0 && now - lastProgress > std::chrono::milliseconds(timeoutMs);
}

// False stops the transfer.
bool TElHTTPSClient::Session::HeaderLine(QByteArrayView line) {
    headBytes += line.size();
    // libcurl hands on the trailers of a chunked body without the empty line that ends them.
    const qsizetype endOfTrailers = head.Complete() ? 2 : 0;
    if (headBytes + endOfTrailers > MaxHeadBytes) {
        found.HeadTooLarge = true;
        return false;
    }
    const bool wasComplete = head.Complete();
    head.Add(line);
    // We never ask for another protocol: what follows would be read as HTTP.
    if (head.Status() == 101) {
        found.ProtocolSwitch = true;
        return false;
    }
    if (!wasComplete && head.Complete()) HeadComplete();
    // A transfer coding we cannot undo would hand on garbage as the body: stop here.
    return head.UnsupportedCoding().isEmpty();
}

// Noted here, acted on at the next callback that can stop the transfer.
void TElHTTPSClient::Session::CountReceived(qsizetype size) {
    bodyBytesReceived += size;
    if (bodyBytesReceived > MaxBodyBytesReceived) found.BodyReceivedTooLarge = true;
}

void TElHTTPSClient::Session::HeadComplete() {
    followRedirect = mayFollowRedirect && IsFollowedRedirect(head.Status()) && head.HasLocation();
    deliverBody = !followRedirect && !HasNoBody(head.Status());
    const QList<QByteArray> codings = ContentCodings(head.ContentEncodings());
    if (deliverBody && !codings.isEmpty()) decoder = std::make_unique<ContentDecoder>(codings);
}

bool TElHTTPSClient::Session::Receive(QByteArrayView raw) {
    if (!deliverBody) return Count(raw.size());  // not handed on, but not endless either
    if (!decoder) return Deliver(raw);
    if (!decoder->Refusal().isEmpty()) {
        found.ContentError = decoder->Refusal();
        return false;
    }
    switch (decoder->Feed(raw, [this](QByteArrayView piece) { return Deliver(piece); })) {
        case ContentDecoder::Result::Ok:
            return true;
        case ContentDecoder::Result::Stopped:
            return false;
        case ContentDecoder::Result::Damaged:
            break;
    }
    found.ContentError = decoder->Error();
    return false;
}

bool TElHTTPSClient::Session::Count(qsizetype size) {
    if (size > MaxBodySize - bodyBytes) {
        found.BodyTooLarge = true;
        return false;
    }
    bodyBytes += size;
    return true;
}

bool TElHTTPSClient::Session::Deliver(QByteArrayView piece) {
    if (!Count(piece.size())) return false;
    if (!client.OnData) return true;
    try {
        while (!piece.isEmpty()) {
            const qsizetype size = std::min<qsizetype>(piece.size(), std::numeric_limits<int>::max());
            client.OnData(&client, piece.data(), static_cast<int>(size));
            piece = piece.sliced(size);
        }
        return true;
    } catch (const std::bad_alloc&) {
        found.OutOfMemory = true;
        return false;
    } catch (...) {
        handlerFailure = std::current_exception();  // rethrown once libcurl has returned
        return false;
    }
}

// No exception may pass through libcurl: the callbacks catch what they can cause themselves.
size_t TElHTTPSClient::Session::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& session = *static_cast<Session*>(self);
    const size_t bytes = size * count;
    session.MarkProgress();
    if (session.found.BodyReceivedTooLarge) return 0;
    try {
        return session.HeaderLine(QByteArrayView(data, static_cast<qsizetype>(bytes))) ? bytes : 0;
    } catch (const std::bad_alloc&) {
        session.found.OutOfMemory = true;
        return 0;
    }
}

size_t TElHTTPSClient::Session::OnBody(char* data, size_t size, size_t count, void* self) {
    auto& session = *static_cast<Session*>(self);
    const size_t bytes = size * count;
    session.MarkProgress();
    if (session.found.BodyReceivedTooLarge) return 0;
    bool received = false;
    try {
        received = session.Receive(QByteArrayView(data, static_cast<qsizetype>(bytes)));
    } catch (const std::bad_alloc&) {
        session.found.OutOfMemory = true;
    }
    session.MarkProgress();  // time spent in the handler is not the server's silence
    return received ? bytes : 0;
}

// Called before the request goes out on a connection, new or reused. A second call in one transfer
// is libcurl about to send the request again, because the reused connection was closed without a
// reply after the request went out: the server may well have counted it, so the GET fails.
int TElHTTPSClient::Session::OnRequest(void* self, char* peerIp, char* localIp, int peerPort, int localPort) {
    auto& session = *static_cast<Session*>(self);
    if (++session.requestsSent == 1) {
        session.sockets.Watch({peerIp, peerPort, localIp, localPort});
        return CURL_PREREQFUNC_OK;
    }
    session.found.ResendRefused = true;
    return CURL_PREREQFUNC_ABORT;
}

// Called only while verbose, which is set for this alone; libcurl's own texts are not wanted.
int TElHTTPSClient::Session::OnDebug(CURL*, curl_infotype type, char*, size_t size, void* self) {
    auto& session = *static_cast<Session*>(self);
    if (type == CURLINFO_DATA_IN) session.CountReceived(static_cast<qsizetype>(size));
    if (type == CURLINFO_SSL_DATA_IN) session.tlsBytesReceived = true;
    return 0;
}

int TElHTTPSClient::Session::OnSocketOpened(void* self, curl_socket_t socket, curlsocktype) {
    static_cast<Session*>(self)->sockets.Add(socket);
    return CURL_SOCKOPT_OK;
}

int TElHTTPSClient::Session::OnSocketClosing(void* self, curl_socket_t socket) {
    static_cast<Session*>(self)->sockets.Remove(socket);
    return CloseSocket(socket);
}

void TElHTTPSClient::Session::MarkReceivedBytes(Clock::time_point now) {
    const auto since = sockets.SinceLastReceived();
    if (!since) return;
    const Clock::time_point received = now - *since;
    if (received > lastProgress) lastProgress = received;
}

int TElHTTPSClient::Session::OnProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t,
                                        curl_off_t uploaded) {
    auto& session = *static_cast<Session*>(self);
    const Clock::time_point now = Clock::now();
    if (downloaded != session.lastDownloaded || uploaded != session.lastUploaded) {
        session.lastDownloaded = downloaded;
        session.lastUploaded = uploaded;
        session.lastProgress = now;
    }
    // The socket is asked only when the whole lines and blocks seen so far look like a stall: the
    // bytes it counts can only make the last progress later. libcurl calls here several times a GET.
    if (session.Stalled(now)) session.MarkReceivedBytes(now);
    session.found.TimedOut = session.Stalled(now);
    return session.found.TimedOut || session.found.BodyReceivedTooLarge ? 1 : 0;
}

CURLcode TElHTTPSClient::Session::OnSslContext(CURL*, void* sslCtx, void* self) {
    static_cast<Session*>(self)->certificates.Arm(sslCtx);
    return CURLE_OK;
}

TElHTTPSClient::TElHTTPSClient() = default;

TElHTTPSClient::~TElHTTPSClient() = default;

int TElHTTPSClient::Get(const QString& url) {
    responseHeaders_.clear();
    RequestAddress address = ResolveAddress(url);
    // Made for the first request: setting up libcurl and its TLS library need not delay the
    // window that owns the client.
    if (!session_) session_ = std::make_unique<Session>(*this);
    for (int redirects = 0;; ++redirects) {
        session_->Transfer(address, redirects < MaxRedirections);
        const QString next = session_->FollowsRedirect() ? session_->RedirectUrl() : QString();
        if (next.isEmpty()) {
            responseHeaders_ = session_->head.Lines();
            return session_->head.Status();
        }
        address = ResolveAddress(next);
    }
}

QString TElHTTPSClient::ResponseHeadersText() const {
    QString text;
    for (const QString& line : responseHeaders_) text += line + u"\r\n"_s;
    return text;
}

}  // namespace zv::net
