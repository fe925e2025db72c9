#pragma once

#include "net/EElHTTPSClientError.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QString>

namespace zv::net {

// What is known when libcurl gives up on a transfer.
struct TransferFailure {
    CURLcode Code = CURLE_OK;
    QString Host;
    QString Url;
    QByteArray CurlMessage;        // curl's error buffer
    long OsErrno = 0;
    bool TimedOut = false;         // our own no-progress watch fired
    int TimeoutMs = 0;
    QString CertificateError;      // OpenSSL's verdict on the chain
    bool CertificateRefused = false;
    QByteArray UnsupportedCoding;  // a Transfer-Encoding we cannot decode
    bool StatusLineSeen = false;
    bool HeadersComplete = false;
};

// The one place where libcurl's result codes become messages.
EElHTTPSClientError ToError(const TransferFailure& failure);

}  // namespace zv::net
