// What the service receives: the request bytes, the scheme rules and connection reuse.
#include "NetTestSupport.h"

#include <QScopeGuard>
#include <QThread>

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
        const QByteArray host =
            (tls == FakeRegister::Tls::None ? "127.0.0.1:" : "localhost:") + QByteArray::number(server.Port());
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

TEST(Request, AddressWithAUserNameOrPasswordIsRefusedBeforeAnythingGoesOut) {
    FakeRegister server;
    const QString hostPort = u"127.0.0.1:"_s + QString::number(server.Port()) + u"/x"_s;
    CollectingClient collector;
    for (const QString& address : QStringList{u"http://user:secret@"_s + hostPort, u"user@"_s + hostPort,
                                              u"https://:secret@"_s + hostPort, u"http://a@b@"_s + hostPort}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(
            FailureOf([&] { collector.client.Get(address); }),
            u"Invalid address %1: it holds a user name or password, which this program never sends"_s.arg(address));
    }
    // An "@" after the host is part of the path or query, not a user name.
    server.PushJson(200, "{}");
    EXPECT_EQ(collector.client.Get(u"http://"_s + hostPort + u"/mail@x?to=a@b"_s), 200);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].raw, ExpectedHead("/x/mail@x?to=a@b", hostPort.section(u'/', 0, 0).toLatin1()));
}

TEST(Request, RedirectToAnAddressWithCredentialsIsNotFollowed) {
    FakeRegister server;
    const QByteArray location = "http://user:secret@127.0.0.1:" + QByteArray::number(server.Port()) + "/final";
    server.Push(FakeReply::Redirect(302, location));
    CollectingClient collector;
    EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }),
              u"Invalid address %1: it holds a user name or password, which this program never sends"_s.arg(
                  QString::fromLatin1(location)));
    EXPECT_EQ(server.Requests().size(), 1);
}

// The request goes out once per GET: the register counts queries against a daily limit.
TEST(Request, KeptAliveConnectionClosedWithoutAReplyFailsAndTheRequestIsNotSentAgain) {
    for (const auto tls : {FakeRegister::Tls::None, FakeRegister::Tls::ValidForLocalhost}) {
        FakeRegister server(tls);
        server.PushJson(200, R"({"n":1})");
        FakeReply silent;
        silent.closeWithoutReply = true;
        server.Push(silent);
        server.PushJson(200, R"({"n":2})");
        CollectingClient collector;
        EXPECT_EQ(collector.client.Get(server.BaseUrl() + u"a"_s), 200);
        const QString host = tls == FakeRegister::Tls::None ? u"127.0.0.1"_s : u"localhost"_s;
        EXPECT_EQ(
            FailureOf([&] { collector.client.Get(server.BaseUrl() + u"b"_s); }),
            u"Connection to %1 lost before the status line: the server closed the connection without a reply"_s.arg(
                host));
        auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[1].connection, requests[0].connection);

        EXPECT_EQ(collector.client.Get(server.BaseUrl() + u"c"_s), 200);
        EXPECT_EQ(collector.body, R"({"n":1}{"n":2})");
        requests = server.Requests();
        ASSERT_EQ(requests.size(), 3);
        EXPECT_EQ(requests[2].path, "/c");
    }
}

// A kept-alive connection that the server has closed while idle is found dead before anything is
// sent: a new one takes its place, and the request still goes out once.
TEST(Request, KeptAliveConnectionClosedWhileIdleIsReplaced) {
    FakeRegister server;
    FakeReply closing = FakeReply::Json(200, "{}");
    closing.headers.append(qMakePair(QByteArray("Connection"), QByteArray("keep-alive")));
    closing.keepAlive = false;  // says keep-alive, closes all the same
    server.Push(closing);
    server.PushJson(200, R"({"second":true})");
    CollectingClient collector;
    EXPECT_EQ(collector.client.Get(server.BaseUrl() + u"a"_s), 200);
    QThread::msleep(200);  // the server's close arrives
    EXPECT_EQ(collector.client.Get(server.BaseUrl() + u"b"_s), 200);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_NE(requests[1].connection, requests[0].connection);
}

}  // namespace
