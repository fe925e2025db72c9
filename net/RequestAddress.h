#pragma once

#include <QString>

namespace zv::net {

// An address as libcurl is to fetch it: the scheme mapped to http or https.
struct RequestAddress {
    QString Url;   // with "http://" or "https://"
    QString Host;  // for messages and the certificate's host check (no brackets around IPv6)
};

// https/wss: TLS; http/ws or no scheme: plain. Any other scheme throws EElHTTPSClientError.
RequestAddress ResolveAddress(const QString& address);

}  // namespace zv::net
