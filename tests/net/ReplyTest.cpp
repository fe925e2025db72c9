// What the client hands on from a reply: the header lines as sent and the decoded body.
#include "NetTestSupport.h"

using namespace Qt::StringLiterals;
using zv::test::CollectingClient;
using zv::test::FakeRegister;
using zv::test::FakeReply;

namespace {

// Holds non-ASCII UTF-8 text, so any decoding or chunking that split or re-encoded multi-byte
// characters would change the bytes compared.
const QByteArray kReply = R"({"result":{"subject":{"name":"Zakład Usług Ślusarskich","nip":"1234567890"},)"
                          R"("requestId":"abc-123"}})";

// Header lines are kept in order and as sent: the blanks and tab around X-Odd's value stay, and
// both Set-Cookie lines stay separate. The byte 0xB1 comes back as U+00B1, so header bytes are
// read as Latin-1. Content-Length and Connection follow the lines set here.
TEST(Reply, ResponseHeadersAreTheStatusLineAndHeaderLinesAsSent) {
    FakeRegister server;
    FakeReply reply = FakeReply::Json(400, R"({"code":"WL-113"})");
    reply.reason = "Bad Request";
    reply.headers = {{"Content-Type", "application/json; charset=UTF-8"},
                     {"X-Odd", "  spaced\tvalue "},
                     {"Set-Cookie", "a=1"},
                     {"Set-Cookie", "b=\xb1"}};  // a Latin-1 byte
    server.Push(reply);
    CollectingClient collector;
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 400);
    const QStringList expected = {u"HTTP/1.1 400 Bad Request"_s, u"Content-Type: application/json; charset=UTF-8"_s,
                                  u"X-Odd:   spaced\tvalue "_s,  u"Set-Cookie: a=1"_s,
                                  u"Set-Cookie: b=\u00b1"_s,     u"Content-Length: 17"_s,
                                  u"Connection: keep-alive"_s};
    EXPECT_EQ(collector.client.ResponseHeaders(), expected);
    // ResponseHeadersText is the same lines, each ending in CR LF.
    EXPECT_EQ(collector.client.ResponseHeadersText(), expected.join(u"\r\n"_s) + u"\r\n"_s);
    EXPECT_EQ(collector.body, R"({"code":"WL-113"})");
}

TEST(Reply, EveryCodingAndChunkingHandsOnThePlainBody) {
    struct Case {
        const char* name;
        FakeReply::Coding coding;
        bool chunked;
        int chunkSize;
    };
    // chunkSize 1 sends the deflate stream one byte per chunk, so the decoder must accept input in
    // pieces of a single byte.
    const Case cases[] = {
        {"plain", FakeReply::Coding::None, false, 0},      {"chunked", FakeReply::Coding::None, true, 7},
        {"gzip", FakeReply::Coding::Gzip, false, 0},       {"gzip+chunked", FakeReply::Coding::Gzip, true, 5},
        {"deflate", FakeReply::Coding::Deflate, false, 0}, {"deflate+chunked", FakeReply::Coding::Deflate, true, 1},
    };
    FakeRegister server;
    CollectingClient collector;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReply reply = FakeReply::Json(200, kReply);
        reply.coding = c.coding;
        reply.chunked = c.chunked;
        reply.chunkSize = c.chunkSize;
        server.Push(reply);
        collector.body.clear();
        EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
        EXPECT_EQ(collector.body, kReply);
    }
}

TEST(Reply, LargeBodyArrivesWholeAndInOrder) {
    QByteArray big;
    // Builds a comma-separated count of over 3 MB, so any lost or reordered piece changes the
    // text.
    for (int i = 0; big.size() < 3 * 1024 * 1024; ++i) big += QByteArray::number(i) + ',';
    FakeRegister server;
    for (const auto coding : {FakeReply::Coding::None, FakeReply::Coding::Gzip}) {
        FakeReply reply = FakeReply::Json(200, big);
        reply.coding = coding;
        // Only the gzip reply is chunked, so the plain one is framed by Content-Length.
        reply.chunked = coding == FakeReply::Coding::Gzip;
        reply.chunkSize = 10000;
        server.Push(reply);
        CollectingClient collector;
        EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
        // Comparing with == inside EXPECT_TRUE avoids printing two multi-megabyte arrays on
        // failure; the size is printed instead.
        EXPECT_TRUE(collector.body == big) << "size " << collector.body.size();
        // More than one data event shows the body is handed on in pieces as it arrives.
        EXPECT_GT(collector.dataEvents, 1);
    }
}

// A gzip body of several members (what `cat a.gz b.gz` sends) is read like one member.
TEST(Reply, GzipOfFiftyMembersIsReadWhole) {
    FakeRegister server;
    CollectingClient collector;
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked);
        FakeReply reply = FakeReply::Json(200, kReply);
        reply.coding = FakeReply::Coding::Gzip;
        reply.members = 50;
        reply.chunked = chunked;
        reply.chunkSize = 7;
        server.Push(reply);
        collector.body.clear();
        EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
        EXPECT_EQ(collector.body, kReply);
    }
}

TEST(Reply, NoDataEventsForStatusesWithoutBody) {
    FakeRegister server;
    // A fresh collector per status keeps dataEvents at 0 at the start. The 205 case sends an
    // explicit Content-Length of 0, while 204 and 304 send none.
    for (const int status : {204, 205, 304}) {
        SCOPED_TRACE(status);
        FakeReply reply;
        reply.status = status;
        reply.reason = "No Body";
        if (status == 205) reply.headers = {{"Content-Length", "0"}};
        server.Push(reply);
        CollectingClient collector;
        EXPECT_EQ(collector.client.Get(server.BaseUrl()), status);
        EXPECT_EQ(collector.dataEvents, 0);
        EXPECT_EQ(collector.client.ResponseHeaders().value(0), u"HTTP/1.1 %1 No Body"_s.arg(status));
    }
}

// An error status is a reply like any other: Get returns it and hands on the body without raising.
TEST(Reply, ErrorStatusIsNoFailure) {
    FakeRegister server;
    FakeReply page;
    page.status = 502;
    page.reason = "Bad Gateway";
    page.headers = {{"Content-Type", "text/html"}};
    page.body = "<html>down</html>";
    server.Push(page);
    CollectingClient collector;
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 502);
    EXPECT_EQ(collector.body, "<html>down</html>");
}

// The handler's exception reaches the caller as thrown. Clearing OnData afterwards lets the second
// queued reply be read with no handler set.
TEST(Reply, ExceptionFromTheDataHandlerPassesOutUnchanged) {
    FakeRegister server;
    server.PushJson(200, kReply);
    server.PushJson(200, "{}");
    zv::net::TElHTTPSClient client;
    client.OnData = [](zv::net::TElHTTPSClient*, const char*, int) { throw std::runtime_error("handler"); };
    EXPECT_THROW(client.Get(server.BaseUrl()), std::runtime_error);
    client.OnData = nullptr;
    EXPECT_EQ(client.Get(server.BaseUrl()), 200) << "the client works on after a handler failure";
}

// Trailers named Transfer-Encoding and Content-Encoding arrive after the body. The body is still
// kReply, and ResponseHeaders lists only the head's lines, so the trailers neither change how the
// body is read nor join the headers.
TEST(Reply, TrailersAfterAChunkedBodyAreNoResponseHeaders) {
    FakeRegister server;
    FakeReply reply = FakeReply::Json(200, kReply);
    reply.chunked = true;
    reply.chunkSize = 16;
    reply.trailers = {{"Transfer-Encoding", "gzip"}, {"Content-Encoding", "gzip"}, {"X-Checksum", "abc"}};
    server.Push(reply);
    CollectingClient collector;
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
    EXPECT_EQ(collector.body, kReply);
    const QStringList expected = {u"HTTP/1.1 200 OK"_s, u"Content-Type: application/json; charset=UTF-8"_s,
                                  u"Transfer-Encoding: chunked"_s, u"Connection: keep-alive"_s};
    EXPECT_EQ(collector.client.ResponseHeaders(), expected);
}

}  // namespace
