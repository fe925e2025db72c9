#pragma once

#include <QString>

namespace zv::net {

// An address as libcurl is to fetch it: the scheme mapped to http or https.
struct RequestAddress {
    QString Given;  // as the caller wrote it, for messages
    QString Url;    // with "http://" or "https://"
    QString Host;   // for messages and the certificate's host check (no brackets around IPv6)
};

// https/wss: TLS; http/ws or no scheme: plain. Any other scheme, and an address with a user name or
// password (which would go out in clear as an Authorization header), throw EElHTTPSClientError.
RequestAddress ResolveAddress(const QString& address);

}  // namespace zv::net
