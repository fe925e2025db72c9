// What the service receives: the request bytes, the scheme rules and connection reuse.
#include "NetTestSupport.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;
using zv::test::CollectingClient;
using zv::test::FailureOf;
using zv::test::FakeRegister;
using zv::test::FakeReply;

namespace {

QByteArray ExpectedHead(const QByteArray& target, const QByteArray& host) {
    return "GET " + target + " HTTP/1.0\r\nHost: " + host +
           "\r\nUser-Agent: SecureBlackbox\r\nAccept-Encoding: gzip, deflate\r\nConnection: keep-alive\r\n\r\n";
}

TEST(Request, SendsExactlyTheFourHeadersInOrderAndIgnoresProxyVariables) {
    // A proxy from the environment must never be used, for either scheme.
    qputenv("http_proxy", "http://127.0.0.1:9");
    qputenv("HTTPS_PROXY", "http://127.0.0.1:9");
    qputenv("ALL_PROXY", "http://127.0.0.1:9");
    const auto restore = qScopeGuard([] {
        qunsetenv("http_proxy");
        qunsetenv("HTTPS_PROXY");
        qunsetenv("ALL_PROXY");
    });
    for (const auto tls : {FakeRegister::Tls::None, FakeRegister::Tls::ValidForLocalhost}) {
        FakeRegister server(tls);
        server.PushJson(200, "{}");
        CollectingClient collector;
        EXPECT_EQ(collector.client.Get(server.BaseUrl() + u"api/search/nip/1234567890?date=2024-05-06"_s), 200);
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1);
        const QByteArray host = (tls == FakeRegister::Tls::None ? "127.0.0.1:" : "localhost:") + QByteArray::number(server.Port());
        EXPECT_EQ(requests[0].raw, ExpectedHead("/api/search/nip/1234567890?date=2024-05-06", host));
    }
}

TEST(Request, AddressWithoutSchemeOrWithWsIsPlainHttp) {
    FakeRegister server;
    const QString hostPort = u"127.0.0.1:"_s + QString::number(server.Port());
    const QStringList addresses = {hostPort + u"/plain?x=1"_s, u"ws://"_s + hostPort + u"/plain?x=1"_s,
                                   u"HTTP://"_s + hostPort + u"/plain?x=1"_s};
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        server.PushJson(200, R"({"ok":true})");
        CollectingClient collector;
        EXPECT_EQ(collector.client.Get(address), 200);
        EXPECT_EQ(collector.body, R"({"ok":true})");
        EXPECT_EQ(server.Requests().last().raw, ExpectedHead("/plain?x=1", hostPort.toLatin1()));
    }
}

TEST(Request, AddressWithoutPathAsksForTheRoot) {
    FakeRegister server;
    server.PushJson(200, "{}");
    CollectingClient collector;
    collector.client.Get(u"http://127.0.0.1:"_s + QString::number(server.Port()));
    EXPECT_EQ(server.Requests().value(0).requestLine, "GET / HTTP/1.0");
}

TEST(Request, OtherSchemesFailAsUnsupportedProtocol) {
    CollectingClient collector;
    for (const QString& address : {u"ftp://127.0.0.1/api/x"_s, u"file:///etc/passwd"_s, u"gopher://127.0.0.1/"_s}) {
        EXPECT_EQ(FailureOf([&] { collector.client.Get(address); }),
                  u"Unsupported protocol \"%1\" in %2"_s.arg(address.section(u':', 0, 0), address));
    }
    EXPECT_TRUE(collector.client.ResponseHeaders().isEmpty());
}

TEST(Request, ReusesTheConnectionWhenTheServerKeepsIt) {
    for (const auto tls : {FakeRegister::Tls::None, FakeRegister::Tls::ValidForLocalhost}) {
        FakeRegister server(tls);
        server.PushJson(200, R"({"n":1})");
        server.PushJson(200, R"({"n":2})");
        CollectingClient collector;
        EXPECT_EQ(collector.client.Get(server.BaseUrl() + u"a"_s), 200);
        EXPECT_EQ(collector.client.Get(server.BaseUrl() + u"b"_s), 200);
        EXPECT_EQ(collector.body, R"({"n":1}{"n":2})");
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[0].connection, requests[1].connection);
    }
}

TEST(Request, OpensANewConnectionWhenTheServerClosedIt) {
    FakeRegister server;
    FakeReply closing = FakeReply::Json(200, "{}");
    closing.keepAlive = false;
    server.Push(closing);
    server.PushJson(200, "{}");
    CollectingClient collector;
    EXPECT_EQ(collector.client.Get(server.BaseUrl() + u"a"_s), 200);
    EXPECT_EQ(collector.client.Get(server.BaseUrl() + u"b"_s), 200);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_NE(requests[0].connection, requests[1].connection);
}

}  // namespace
