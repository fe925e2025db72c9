// How an address's scheme decides the transport, before anything goes on the wire.
#include "net/EElHTTPSClientError.h"
#include "net/RequestAddress.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using zv::net::ResolveAddress;

namespace {

TEST(Address, SchemeDecidesTlsAndNoSchemeMeansPlainHttp) {
    struct Case {
        QString address;
        QString url;
        QString host;
    };
    // An address without a scheme is taken as plain http; wss maps to https, and ws in any letter
    // case maps to http. Host comes out in lower case, without the port or IPv6 brackets, and a
    // scheme-like text in a query does not count as the scheme.
    const Case cases[] = {
        {u"https://wl-api.mf.gov.pl/api/search/nip/1?date=2024-01-01"_s,
         u"https://wl-api.mf.gov.pl/api/search/nip/1?date=2024-01-01"_s, u"wl-api.mf.gov.pl"_s},
        {u"wss://host:8443/x"_s, u"https://host:8443/x"_s, u"host"_s},
        {u"WS://Host/x"_s, u"http://Host/x"_s, u"host"_s},
        {u"http://127.0.0.1/x"_s, u"http://127.0.0.1/x"_s, u"127.0.0.1"_s},
        {u"127.0.0.1:8080/api?date=2024-01-01"_s, u"http://127.0.0.1:8080/api?date=2024-01-01"_s, u"127.0.0.1"_s},
        {u"localhost/api"_s, u"http://localhost/api"_s, u"localhost"_s},
        {u"https://[::1]:8443/"_s, u"https://[::1]:8443/"_s, u"::1"_s},
        {u"host/redirect?to=ftp://elsewhere"_s, u"http://host/redirect?to=ftp://elsewhere"_s, u"host"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const auto resolved = ResolveAddress(c.address);
        EXPECT_EQ(resolved.Url, c.url);
        EXPECT_EQ(resolved.Host, c.host);
    }
}

TEST(Address, AnyOtherSchemeIsRefused) {
    // Any scheme other than http, https, ws and wss throws, including file, which names a local
    // path.
    for (const QString& address : {u"ftp://host/x"_s, u"file:///etc/hosts"_s, u"ldap://host"_s, u"dict://h/"_s}) {
        EXPECT_THROW(ResolveAddress(address), zv::net::EElHTTPSClientError) << address.toStdString();
    }
}

}  // namespace
