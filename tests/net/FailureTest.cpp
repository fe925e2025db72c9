// Every way of not getting a response fails the GET with a message naming the host and cause.
#include "NetTestSupport.h"

using namespace Qt::StringLiterals;
using zv::test::CollectingClient;
using zv::test::FailureOf;
using zv::test::FakeRegister;
using zv::test::FakeReply;

namespace {

TEST(Failure, RefusedConnection) {
    quint16 closedPort = 0;
    {
        FakeRegister gone;
        closedPort = gone.Port();
    }
    CollectingClient collector;
    EXPECT_EQ(FailureOf([&] { collector.client.Get(u"http://127.0.0.1:%1/x"_s.arg(closedPort)); }),
              u"Cannot connect to 127.0.0.1: Connection refused"_s);
}

TEST(Failure, SilenceLongerThanTheSocketTimeout) {
    FakeRegister server;
    CollectingClient collector;
    collector.client.SocketTimeout = 500;
    FakeReply beforeHeaders = FakeReply::Json(200, "{}");
    beforeHeaders.stallBeforeHeaders = 4;
    FakeReply beforeBody = FakeReply::Json(200, "{}");
    beforeBody.stallAfterHeaders = 4;
    for (const FakeReply& reply : {beforeHeaders, beforeBody}) {
        server.Push(reply);
        EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }),
                  u"Connection to 127.0.0.1 timed out: no progress for 500 ms"_s);
        EXPECT_TRUE(collector.body.isEmpty());
    }
}

TEST(Failure, HandshakeThatNeverCompletesTimesOut) {
    FakeRegister plain;  // reads the TLS hello as a request head that never ends
    CollectingClient collector;
    collector.client.SocketTimeout = 500;
    EXPECT_EQ(FailureOf([&] { collector.client.Get(u"https://127.0.0.1:%1/"_s.arg(plain.Port())); }),
              u"Connection to 127.0.0.1 timed out: no progress for 500 ms"_s);
}

TEST(Failure, SlowButSteadyReplyIsNoTimeout) {
    FakeRegister server;
    FakeReply reply = FakeReply::Json(200, "{}");
    reply.stallBeforeHeaders = 0.3;
    reply.stallAfterHeaders = 0.3;
    server.Push(reply);
    CollectingClient collector;
    collector.client.SocketTimeout = 1500;
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
}

TEST(Failure, ConnectionClosedInTheMiddleOfTheHeaders) {
    FakeRegister server;
    FakeReply reply = FakeReply::Json(200, "{}");
    reply.closeMidHeaders = true;
    server.Push(reply);
    CollectingClient collector;
    const QString message = FailureOf([&] { collector.client.Get(server.BaseUrl()); });
    EXPECT_TRUE(message.startsWith(u"Connection to 127.0.0.1 lost in the middle of the headers: "_s))
        << message.toStdString();
    EXPECT_TRUE(collector.body.isEmpty());
}

TEST(Failure, ConnectionClosedBeforeAnyReply) {
    FakeRegister server;
    FakeReply reply;
    reply.closeWithoutReply = true;
    server.Push(reply);
    CollectingClient collector;
    const QString message = FailureOf([&] { collector.client.Get(server.BaseUrl()); });
    EXPECT_TRUE(message.startsWith(u"Connection to 127.0.0.1 lost before the status line"_s)) << message.toStdString();
}

TEST(Failure, UnknownTransferCoding) {
    FakeRegister server;
    FakeReply reply = FakeReply::Json(200, R"({"a":1})");
    reply.transferEncoding = "foo";
    server.Push(reply);
    CollectingClient collector;
    EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }),
              u"Unsupported transfer coding \"foo\" in the reply from 127.0.0.1"_s);
    EXPECT_TRUE(collector.body.isEmpty());
}

TEST(Failure, TheNextRequestWorksAfterAFailure) {
    FakeRegister server;
    FakeReply stalled = FakeReply::Json(200, "{}");
    stalled.stallBeforeHeaders = 3;
    server.Push(stalled);
    server.PushJson(200, R"({"second":true})");
    CollectingClient collector;
    collector.client.SocketTimeout = 300;
    EXPECT_FALSE(FailureOf([&] { collector.client.Get(server.BaseUrl()); }).isEmpty());
    EXPECT_TRUE(collector.client.ResponseHeaders().isEmpty());
    collector.client.SocketTimeout = 60000;
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
    EXPECT_EQ(collector.body, R"({"second":true})");
}

}  // namespace
