// Redirects: followed up to ten in a row, only the final response handed on.
#include "NetTestSupport.h"

using namespace Qt::StringLiterals;
using zv::test::CollectingClient;
using zv::test::FailureOf;
using zv::test::FakeRegister;
using zv::test::FakeReply;

namespace {

// Each iteration pushes one redirect and one final reply, so the queue holds exactly one pair per
// status. The headers and the body checked are those of the final 200 alone.
TEST(Redirect, EachRedirectStatusIsFollowedAndOnlyTheFinalReplyHandedOn) {
    FakeRegister server;
    CollectingClient collector;
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        server.Push(FakeReply::Redirect(status, "/final?date=2024-01-01"));
        server.PushJson(200, R"({"final":true})");
        collector.body.clear();
        EXPECT_EQ(collector.client.Get(server.BaseUrl() + u"start"_s), 200);
        EXPECT_EQ(collector.body, R"({"final":true})");
        EXPECT_EQ(collector.client.ResponseHeaders().value(0), u"HTTP/1.1 200 OK"_s);
        EXPECT_FALSE(collector.client.ResponseHeadersText().contains(u"Location"_s));
        // The followed request keeps the Location's query and is sent by the client as HTTP/1.0.
        EXPECT_EQ(server.Requests().last().requestLine, "GET /final?date=2024-01-01 HTTP/1.0");
    }
}

// The Host header, the second request line, must name the second register's port, so Host is
// rebuilt for the new address. Splitting on '\n' leaves the '\r' on the line, hence the '\r' in
// the expected value.
TEST(Redirect, AbsoluteLocationToAnotherServerIsFollowed) {
    FakeRegister first;
    FakeRegister second;
    first.Push(FakeReply::Redirect(302, (second.BaseUrl() + u"there"_s).toLatin1()));
    second.PushJson(200, "{}");
    CollectingClient collector;
    EXPECT_EQ(collector.client.Get(first.BaseUrl()), 200);
    EXPECT_EQ(second.Requests().value(0).raw.split('\n').value(1),
              "Host: 127.0.0.1:" + QByteArray::number(second.Port()) + '\r');
}

// A 302 without Location and a 300 with one both come back as the final status with their own
// body. Exactly two requests show neither was followed.
TEST(Redirect, OtherThreeHundredsAndRedirectsWithoutLocationAreFinal) {
    FakeRegister server;
    FakeReply noLocation;
    noLocation.status = 302;
    noLocation.body = "moved somewhere";
    server.Push(noLocation);
    FakeReply multiple = FakeReply::Redirect(300, "/elsewhere");
    server.Push(multiple);
    CollectingClient collector;
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 302);
    EXPECT_EQ(collector.body, "moved somewhere");
    collector.body.clear();
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 300);
    EXPECT_EQ(collector.body, multiple.body);
    EXPECT_EQ(server.Requests().size(), 2);
}

// Request 1 asks for hop0 and request 11 asks for hop10. The reply to the eleventh, pointing to
// /hop11, is the eleventh redirect and is returned as final rather than followed.
TEST(Redirect, TenAreFollowedAndTheEleventhIsTheFinalResponse) {
    FakeRegister server;
    for (int i = 1; i <= 11; ++i) server.Push(FakeReply::Redirect(302, "/hop" + QByteArray::number(i)));
    server.PushJson(200, "{}");
    CollectingClient collector;
    EXPECT_EQ(collector.client.Get(server.BaseUrl() + u"hop0"_s), 302);
    EXPECT_EQ(server.Requests().size(), 11);
    EXPECT_TRUE(collector.client.ResponseHeaders().contains(u"Location: /hop11"_s));
    // Compares against a redirect built with an empty location, so this relies on the redirect
    // body not depending on the location.
    EXPECT_EQ(collector.body, FakeReply::Redirect(302, "").body) << "the final redirect's own body is handed on";

    // With exactly ten the eleventh response is the real one.
    FakeRegister other;
    // A fresh register is used because the 200 pushed above is still queued on the first one.
    for (int i = 1; i <= 10; ++i) other.Push(FakeReply::Redirect(307, "/hop" + QByteArray::number(i)));
    other.PushJson(200, R"({"after":10})");
    collector.body.clear();
    EXPECT_EQ(collector.client.Get(other.BaseUrl()), 200);
    EXPECT_EQ(collector.body, R"({"after":10})");
}

// The unsupported scheme fails the GET with the Location quoted in full, and nothing is handed on.
TEST(Redirect, ToAnUnsupportedSchemeFails) {
    FakeRegister server;
    server.Push(FakeReply::Redirect(301, "ftp://127.0.0.1/file.json"));
    CollectingClient collector;
    EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }),
              u"Unsupported protocol \"ftp\" in ftp://127.0.0.1/file.json"_s);
    EXPECT_TRUE(collector.body.isEmpty());
}

// Kept as it is: a redirect from https to plain http is followed.
TEST(Redirect, FromHttpsToHttpIsFollowed) {
    FakeRegister secure(FakeRegister::Tls::ValidForLocalhost);
    FakeRegister plain;
    secure.Push(FakeReply::Redirect(301, (plain.BaseUrl() + u"plain"_s).toLatin1()));
    plain.PushJson(200, R"({"plain":true})");
    CollectingClient collector;
    EXPECT_EQ(collector.client.Get(secure.BaseUrl() + u"start"_s), 200);
    EXPECT_EQ(collector.body, R"({"plain":true})");
    // The followed plain request arrives as HTTP/1.0 with the path from the Location.
    EXPECT_EQ(plain.Requests().value(0).requestLine, "GET /plain HTTP/1.0");
}

}  // namespace
