#include "net/CurlTransfer.h"

#include "net/RequestAddress.h"
#include "net/TElHTTPSClient.h"

#include <new>

#ifndef _WIN32
#include <unistd.h>  // close; on Windows curl.h brings closesocket
#endif

namespace zv::net {
namespace {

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

CurlTransfer::CurlTransfer(TElHTTPSClient& client) : client_(client) {
    systemCaFile_ = curl_.InfoText(CURLINFO_CAINFO);
    systemCaPath_ = curl_.InfoText(CURLINFO_CAPATH);
    certificates_.Decide = [this](const TElX509Certificate& certificate, bool verified) {
        bool validate = verified;
        if (client_.OnCertificateValidate) client_.OnCertificateValidate(&client_, certificate, validate);
        return validate;
    };
    ConfigureOnce();
}

void CurlTransfer::ConfigureOnce() {
    curl_.Set(CURLOPT_ERRORBUFFER, static_cast<void*>(errorBuffer_.data()));
    curl_.Set(CURLOPT_NOSIGNAL, 1L);
    // Always a direct connection, whatever http_proxy and friends say.
    curl_.Set(CURLOPT_PROXY, "");
    curl_.Set(CURLOPT_NOPROXY, "*");
    curl_.Set(CURLOPT_PROTOCOLS_STR, "http,https");
    curl_.Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_.Set(CURLOPT_FOLLOWLOCATION, 0L);  // followed by the client, so that redirect bodies stay ours
    curl_.Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_.Set(CURLOPT_USERAGENT, "SecureBlackbox");
    curl_.Set(CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_.Set(CURLOPT_HTTP_CONTENT_DECODING, 0L);  // decoded here, where a truncated stream is caught
    curl_.Set(CURLOPT_HTTPHEADER, static_cast<void*>(requestHeaders_.get()));
    curl_.Set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_.Set(CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_.Set(CURLOPT_SSL_VERIFYPEER, 1L);
    curl_.Set(CURLOPT_SSL_VERIFYHOST, 2L);
    curl_.SetFunction(CURLOPT_SSL_CTX_FUNCTION, &CurlTransfer::OnSslContext);
    curl_.Set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(this));
    curl_.SetFunction(CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
    curl_.Set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    curl_.SetFunction(CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
    curl_.Set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    curl_.SetFunction(CURLOPT_XFERINFOFUNCTION, &CurlTransfer::OnProgress);
    curl_.Set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    curl_.Set(CURLOPT_NOPROGRESS, 0L);
    curl_.SetFunction(CURLOPT_PREREQFUNCTION, &CurlTransfer::OnRequest);
    curl_.Set(CURLOPT_PREREQDATA, static_cast<void*>(this));
    curl_.SetFunction(CURLOPT_SOCKOPTFUNCTION, &CurlTransfer::OnSocketOpened);
    curl_.Set(CURLOPT_SOCKOPTDATA, static_cast<void*>(this));
    curl_.SetFunction(CURLOPT_CLOSESOCKETFUNCTION, &CurlTransfer::OnSocketClosing);
    curl_.Set(CURLOPT_CLOSESOCKETDATA, static_cast<void*>(this));
    // The body as received, before libcurl takes the chunk framing off, reaches only the debug hook.
    curl_.SetFunction(CURLOPT_DEBUGFUNCTION, &CurlTransfer::OnDebug);
    curl_.Set(CURLOPT_DEBUGDATA, static_cast<void*>(this));
    curl_.Set(CURLOPT_VERBOSE, 1L);
}

void CurlTransfer::ConfigureFor(const RequestAddress& address, int timeoutMs) {
    curl_.Set(CURLOPT_URL, address.Url.toUtf8().constData());
    curl_.Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs > 0 ? timeoutMs : 0));
    if (client_.CAFile.isEmpty()) {
        curl_.Set(CURLOPT_CAINFO, systemCaFile_.isEmpty() ? nullptr : systemCaFile_.constData());
        curl_.Set(CURLOPT_CAPATH, systemCaPath_.isEmpty() ? nullptr : systemCaPath_.constData());
    } else {
        curl_.Set(CURLOPT_CAINFO, client_.CAFile.toLocal8Bit().constData());
        curl_.Set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
}

void CurlTransfer::Begin(const RequestAddress& address, bool mayFollow, int timeoutMs) {
    head_.Clear();
    certificates_.Begin(address.Host);
    errorBuffer_.fill('\0');
    mayFollowRedirect_ = mayFollow;
    followRedirect_ = false;
    requestsSent_ = 0;
    tlsBytesReceived_ = false;
    limits_.Begin();
    body_.Reset();
    found_ = TransferFailure();
    progress_.Begin(timeoutMs);
}

void CurlTransfer::Run(const RequestAddress& address, bool mayFollow) {
    const int timeoutMs = client_.SocketTimeout;
    ConfigureFor(address, timeoutMs);
    Begin(address, mayFollow, timeoutMs);
    const CURLcode code = curl_.Perform();
    if (body_.HandlerFailure()) std::rethrow_exception(body_.HandlerFailure());
    if (certificates_.HandlerFailure()) std::rethrow_exception(certificates_.HandlerFailure());
    if (code != CURLE_OK) Fail(code, address);
    // libcurl takes the end of the stream inside the header block for the end of the reply.
    if (!head_.Complete()) Fail(CURLE_RECV_ERROR, address);
    if (!body_.Complete()) {
        found_.BodyIncomplete = true;
        Fail(CURLE_PARTIAL_FILE, address);
    }
}

void CurlTransfer::Fail(CURLcode code, const RequestAddress& address) {
    TransferFailure failure = found_;
    failure.Code = code;
    failure.Host = address.Host;
    failure.Address = address.Given;
    failure.CurlMessage = QByteArray(errorBuffer_.data());
    failure.OsErrno = curl_.OsErrno();
    failure.TimeoutMs = progress_.TimeoutMs();
    failure.OutOfMemory = found_.OutOfMemory || body_.OutOfMemory();
    failure.HeadTooLarge = limits_.HeadTooLarge();
    failure.MaxHeadBytes = ReplyLimits::MaxHeadBytes;
    failure.BodyTooLarge = limits_.BodyTooLarge();
    failure.MaxBodySize = ReplyLimits::MaxBodySize;
    failure.BodyReceivedTooLarge = limits_.ReceivedTooLarge();
    failure.MaxBodyBytesReceived = ReplyLimits::MaxBodyBytesReceived;
    failure.ContentError = body_.ContentError();
    failure.HandshakeUnderWay = tlsBytesReceived_;
    failure.CertificateError = certificates_.VerificationError();
    failure.CertificateRefused = certificates_.RefusedByHandler();
    failure.UnsupportedCoding = head_.UnsupportedCoding();
    failure.StatusLineSeen = head_.StatusLineSeen();
    failure.HeadersComplete = head_.Complete();
    throw ToError(failure);
}

// False stops the transfer.
bool CurlTransfer::HeaderLine(QByteArrayView line) {
    if (!limits_.AddHeadLine(line.size(), head_.Complete())) return false;
    const bool wasComplete = head_.Complete();
    head_.Add(line);
    // We never ask for another protocol: what follows would be read as HTTP.
    if (head_.Status() == 101) {
        found_.ProtocolSwitch = true;
        return false;
    }
    if (!wasComplete && head_.Complete()) HeadComplete();
    // A transfer coding we cannot undo would hand on garbage as the body: stop here.
    return head_.UnsupportedCoding().isEmpty();
}

void CurlTransfer::HeadComplete() {
    followRedirect_ = mayFollowRedirect_ && IsFollowedRedirect(head_.Status()) && head_.HasLocation();
    body_.Begin(!followRedirect_ && !HasNoBody(head_.Status()), head_.ContentEncodings());
}

// No exception may pass through libcurl: the callbacks catch what they can cause themselves.
size_t CurlTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const size_t bytes = size * count;
    transfer.progress_.Mark();
    if (transfer.Stopped()) return 0;
    try {
        return transfer.HeaderLine(QByteArrayView(data, static_cast<qsizetype>(bytes))) ? bytes : 0;
    } catch (const std::bad_alloc&) {
        transfer.found_.OutOfMemory = true;
        return 0;
    }
}

size_t CurlTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const size_t bytes = size * count;
    transfer.progress_.Mark();
    if (transfer.Stopped()) return 0;
    const bool received = transfer.body_.Receive(QByteArrayView(data, static_cast<qsizetype>(bytes)));
    transfer.progress_.Mark();  // time spent in the handler is not the server's silence
    return received ? bytes : 0;
}

int CurlTransfer::OnProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    transfer.found_.TimedOut = transfer.progress_.TimedOut(downloaded, uploaded);
    return transfer.found_.TimedOut || transfer.Stopped() ? 1 : 0;
}

// Called before the request goes out on a connection, new or reused. A second call in one transfer
// is libcurl about to send the request again, because the reused connection was closed without a
// reply after the request went out: the server may well have counted it, so the GET fails.
int CurlTransfer::OnRequest(void* self, char* peerIp, char* localIp, int peerPort, int localPort) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    if (++transfer.requestsSent_ == 1) {
        transfer.progress_.Sockets().Watch({peerIp, peerPort, localIp, localPort});
        return CURL_PREREQFUNC_OK;
    }
    transfer.found_.ResendRefused = true;
    return CURL_PREREQFUNC_ABORT;
}

// Called only while verbose, which is set for this alone; libcurl's own texts are not wanted. What
// it notes here is acted on at the next callback that can stop the transfer.
int CurlTransfer::OnDebug(CURL*, curl_infotype type, char*, size_t size, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    if (type == CURLINFO_DATA_IN) transfer.limits_.AddReceived(static_cast<qsizetype>(size));
    if (type == CURLINFO_SSL_DATA_IN) transfer.tlsBytesReceived_ = true;
    return 0;
}

int CurlTransfer::OnSocketOpened(void* self, curl_socket_t socket, curlsocktype) {
    static_cast<CurlTransfer*>(self)->progress_.Sockets().Add(socket);
    return CURL_SOCKOPT_OK;
}

int CurlTransfer::OnSocketClosing(void* self, curl_socket_t socket) {
    static_cast<CurlTransfer*>(self)->progress_.Sockets().Remove(socket);
    return CloseSocket(socket);
}

CURLcode CurlTransfer::OnSslContext(CURL*, void* sslCtx, void* self) {
    static_cast<CurlTransfer*>(self)->certificates_.Arm(sslCtx);
    return CURLE_OK;
}

}  // namespace zv::net
