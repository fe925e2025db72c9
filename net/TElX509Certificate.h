#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace zv::net {

// One certificate of the server's chain, as shown to OnCertificateValidate.
struct TElX509Certificate {
    QByteArray Der;   // the certificate as sent, DER encoded
    QString Subject;  // distinguished name, RFC 2253 form ("CN=localhost")
    QString Issuer;
    QString SerialNumber;  // hexadecimal
    QDateTime ValidFrom;   // UTC
    QDateTime ValidTo;     // UTC
    int Depth = 0;         // 0 = the server's own certificate, counting up towards the root
};

}  // namespace zv::net
