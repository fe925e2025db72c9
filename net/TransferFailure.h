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
    QString Address;         // as given, for messages
    QByteArray CurlMessage;  // curl's error buffer
    long OsErrno = 0;
    bool TimedOut = false;  // our own no-progress watch fired
    int TimeoutMs = 0;
    QString CertificateError;  // OpenSSL's verdict on the chain
    bool CertificateRefused = false;
    QByteArray UnsupportedCoding;  // a Transfer-Encoding we cannot decode
    bool StatusLineSeen = false;
    bool HeadersComplete = false;
    bool OutOfMemory = false;   // an allocation failed while the reply came in
    bool HeadTooLarge = false;  // more than MaxHeadBytes of header lines
    qsizetype MaxHeadBytes = 0;
    bool BodyTooLarge = false;  // more than MaxBodySize bytes of body
    qsizetype MaxBodySize = 0;
    bool BodyReceivedTooLarge = false;  // more than MaxBodyBytesReceived bytes received for the body
    qsizetype MaxBodyBytesReceived = 0;
    bool ProtocolSwitch = false;     // a "101 Switching Protocols" that nobody asked for
    bool HandshakeUnderWay = false;  // TLS records had come from the server (before a reply: its handshake)
    bool ResendRefused = false;      // libcurl was about to send the request a second time
    QString ContentError;            // why the content coding could not be undone
    bool BodyIncomplete = false;     // the compressed body ended before its stream did
};

// The one place where libcurl's result codes become messages.
EElHTTPSClientError ToError(const TransferFailure& failure);

}  // namespace zv::net
