#pragma once

#include "net/TElX509Certificate.h"

#include <QString>

#include <exception>
#include <functional>

namespace zv::net {

// Ties OpenSSL's chain verification of each new TLS connection to the client's certificate
// event: the chain and the host name are verified against the trusted roots, and the event sees
// each certificate, top down, with the verification's result, and may refuse it.
class CertificateCheck {
public:
    // Given a certificate and whether verification accepted it; returns whether to go on.
    using Decision = std::function<bool(const TElX509Certificate& certificate, bool verified)>;

    Decision Decide;

    // Before each transfer: the host the certificate must be issued for; forgets earlier failures.
    void Begin(const QString& host);
    // From libcurl's SSL_CTX hook, for each new connection; sslCtx is an SSL_CTX*.
    void Arm(void* sslCtx);

    const QString& VerificationError() const { return verificationError_; }  // OpenSSL's reason
    bool RefusedByHandler() const { return refusedByHandler_; }
    std::exception_ptr HandlerFailure() const { return handlerFailure_; }

    // Called by OpenSSL for each certificate; returns whether the handshake goes on.
    bool OnCertificate(bool verified, int error, void* x509, int depth);

private:
    QString host_;
    QString verificationError_;
    bool refusedByHandler_ = false;
    std::exception_ptr handlerFailure_;
};

// The certificate's fields as the event shows them; x509 is an X509*.
TElX509Certificate ToCertificate(void* x509, int depth);

}  // namespace zv::net
