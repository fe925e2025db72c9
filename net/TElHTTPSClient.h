#pragma once

#include "net/EElHTTPSClientError.h"
#include "net/TElX509Certificate.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zv::net {

// The HTTPS client of the main window: one blocking HTTP/1.0 GET at a time on the caller's thread,
// over one libcurl handle kept between requests so that a connection can be reused.
class TElHTTPSClient {
public:
    using TDataEvent = std::function<void(TElHTTPSClient* Sender, const char* Buffer, int Size)>;
    using TCertificateValidateEvent =
        std::function<void(TElHTTPSClient* Sender, const TElX509Certificate& Certificate, bool& Validate)>;

    static constexpr int MaxRedirections = 10;

    TElHTTPSClient();
    ~TElHTTPSClient();
    TElHTTPSClient(const TElHTTPSClient&) = delete;
    TElHTTPSClient& operator=(const TElHTTPSClient&) = delete;

    int SocketTimeout = 60000;  // ms without any progress on the connection before the GET fails
    QString CAFile;             // PEM bundle of trusted roots; empty: the system's trust store
    TDataEvent OnData;          // blocks of the final response's decoded body, in order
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
    struct Session;
    friend struct Session;

    QStringList responseHeaders_;
    std::unique_ptr<Session> session_;
};

}  // namespace zv::net
