// Every way of not getting a response fails the GET with a message naming the host and cause.
#include "NetTestSupport.h"

#include <new>

using namespace Qt::StringLiterals;
using zv::test::CollectingClient;
using zv::test::FailureOf;
using zv::test::FakeRegister;
using zv::test::FakeReply;

namespace {

// Finds a port with no listener by starting a fake register inside the block and reading its port
// there; the register is gone once the block ends, so the GET meets a closed port and reports the
// refusal with the host.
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

// Both stalls are far longer than the 500 ms time-out. One falls before the status line and one
// between the headers and the body, so the time-out must cover both phases of the reply.
TEST(Failure, SilenceLongerThanTheSocketTimeout) {
    FakeRegister server;
    CollectingClient collector;
    collector.client.SocketTimeout = 500;
    FakeReply beforeHeaders = FakeReply::Json(200, "{}");
    beforeHeaders.stallBeforeHeaders = 4;
    FakeReply beforeBody = FakeReply::Json(200, "{}");
    beforeBody.stallAfterHeaders = 4;
    // The same collector serves both replies, so an empty body after each shows that neither
    // stalled reply handed anything on through OnData.
    for (const FakeReply& reply : {beforeHeaders, beforeBody}) {
        server.Push(reply);
        EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }),
                  u"Connection to 127.0.0.1 timed out: no progress for 500 ms"_s);
        EXPECT_TRUE(collector.body.isEmpty());
    }
}

// The plain register never answers the TLS client hello, so the handshake makes no progress. The
// client reports it with the same time-out message as a silent HTTP reply, not as a TLS error.
TEST(Failure, HandshakeThatNeverCompletesTimesOut) {
    FakeRegister plain;  // reads the TLS hello as a request head that never ends
    CollectingClient collector;
    collector.client.SocketTimeout = 500;
    EXPECT_EQ(FailureOf([&] { collector.client.Get(u"https://127.0.0.1:%1/"_s.arg(plain.Port())); }),
              u"Connection to 127.0.0.1 timed out: no progress for 500 ms"_s);
}

// Each pause alone is well under the 1500 ms time-out. Because the time-out measures silence and
// not the whole transfer, two pauses in a row still end in a 200.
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

// Only the prefix of the message is compared, so the cause after the colon may vary.
TEST(Failure, ConnectionClosedInTheMiddleOfTheHeaders) {
    FakeRegister server;
    FakeReply reply = FakeReply::Json(200, "{}");
    reply.closeMidHeaders = true;
    server.Push(reply);
    CollectingClient collector;
    const QString message = FailureOf([&] { collector.client.Get(server.BaseUrl()); });
    // Streaming the message into the assertion prints the actual text when the prefix does not
    // match.
    EXPECT_TRUE(message.startsWith(u"Connection to 127.0.0.1 lost in the middle of the headers: "_s))
        << message.toStdString();
    EXPECT_TRUE(collector.body.isEmpty());
}

// A default FakeReply with closeWithoutReply closes the connection without sending a byte. The
// client reports that as lost before the status line.
TEST(Failure, ConnectionClosedBeforeAnyReply) {
    FakeRegister server;
    FakeReply reply;
    reply.closeWithoutReply = true;
    server.Push(reply);
    CollectingClient collector;
    const QString message = FailureOf([&] { collector.client.Get(server.BaseUrl()); });
    EXPECT_TRUE(message.startsWith(u"Connection to 127.0.0.1 lost before the status line"_s)) << message.toStdString();
}

// The body cannot be framed without understanding its transfer coding, so the GET fails before any
// body byte reaches OnData.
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

// The first queued reply stalls past the 300 ms time-out. The second reply has no stall, so it
// checks that one failed GET leaves the client fit for the next call.
TEST(Failure, TheNextRequestWorksAfterAFailure) {
    FakeRegister server;
    FakeReply stalled = FakeReply::Json(200, "{}");
    stalled.stallBeforeHeaders = 3;
    server.Push(stalled);
    server.PushJson(200, R"({"second":true})");
    CollectingClient collector;
    collector.client.SocketTimeout = 300;
    EXPECT_FALSE(FailureOf([&] { collector.client.Get(server.BaseUrl()); }).isEmpty());
    // No header lines of the failed exchange are left behind in ResponseHeaders.
    EXPECT_TRUE(collector.client.ResponseHeaders().isEmpty());
    // The time-out is raised again so the second queued reply is read normally.
    collector.client.SocketTimeout = 60000;
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
    EXPECT_EQ(collector.body, R"({"second":true})");
}

// Any byte received is progress: a head that drips in never times out, though each of its lines
// takes longer than the time-out.
TEST(Failure, HeadDrippingInByteByByteIsNoTimeout) {
    // Runs once over plain TCP and once over TLS, since bytes must count as progress on both kinds
    // of connection.
    for (const auto tls : {FakeRegister::Tls::None, FakeRegister::Tls::ValidForLocalhost}) {
        FakeRegister server(tls);
        FakeReply reply = FakeReply::Json(200, R"({"slow":true})");
        reply.drip = 0.03;  // "Content-Type: application/json; charset=UTF-8" takes 1.4 s
        server.Push(reply);
        CollectingClient collector;
        // 1000 ms is shorter than the time a single dripped header line takes, so a time-out
        // counted per line or per head would fail this GET.
        collector.client.SocketTimeout = 1000;
        EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
        EXPECT_EQ(collector.body, R"({"slow":true})");
    }
}

// A body of exactly the limit is read; one byte more fails the GET, whatever its framing or
// coding, and the client works on.
TEST(Failure, BodyLargerThanTheLimitFailsTheGet) {
    using zv::net::TElHTTPSClient;
    // The body is built from repeat copies of this 1024-byte pattern plus extra '+' bytes. The
    // size check for extra 0 therefore relies on MaxBodySize being a whole number of patterns.
    const QByteArray pattern(1024, 'x');
    struct Case {
        const char* name;
        FakeReply::Coding coding;
        bool chunked;
    };
    FakeRegister server;
    CollectingClient collector;
    // The gzip and deflate cases compress a run of 'x' to far fewer bytes on the wire, yet one
    // extra byte still fails them. So the limit counts decoded bytes, not received ones.
    for (const Case& c :
         {Case{"plain", FakeReply::Coding::None, false}, Case{"chunked gzip", FakeReply::Coding::Gzip, true},
          Case{"deflate", FakeReply::Coding::Deflate, false}}) {
        SCOPED_TRACE(c.name);
        for (const qsizetype extra : {qsizetype{0}, qsizetype{1}}) {
            FakeReply reply;
            reply.coding = c.coding;
            reply.chunked = c.chunked;
            // With extra 0 the body is exactly the limit; with extra 1 one '+' byte goes one past
            // it.
            reply.body = QByteArray(extra, '+');
            reply.pattern = pattern;
            reply.repeat = TElHTTPSClient::MaxBodySize / pattern.size();
            server.Push(reply);
            // The collector is shared by every case, so its body is cleared to measure only the
            // current reply.
            collector.body.clear();
            if (extra == 0) {
                EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
                EXPECT_EQ(collector.body.size(), TElHTTPSClient::MaxBodySize);
            } else {
                EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }),
                          u"Reply from 127.0.0.1 refused: its body is larger than 32 MB"_s);
                // Part of an over-limit body may already have been handed on when the GET fails,
                // but the handed-on part never passes the limit.
                EXPECT_LE(collector.body.size(), TElHTTPSClient::MaxBodySize) << "never more than the limit";
            }
        }
    }
    // A last ordinary reply on the same client shows it stays usable after the size failures.
    server.PushJson(200, "{}");
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
}

// The redirect's body repeats without end. The client still reads it against the body limit, so
// the GET fails instead of hanging. No OnData call and a single recorded request show the body was
// not handed on and the Location was not followed.
TEST(Failure, EndlessBodyOfARedirectFailsTooThoughItIsNotHandedOn) {
    FakeRegister server;
    FakeReply redirect = FakeReply::Redirect(302, "/next");
    redirect.pattern = "endless ";
    server.Push(redirect);
    CollectingClient collector;
    EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }),
              u"Reply from 127.0.0.1 refused: its body is larger than 32 MB"_s);
    EXPECT_EQ(collector.dataEvents, 0);
    EXPECT_EQ(server.Requests().size(), 1);
}

TEST(Failure, HeaderBlockOverTheLimitFailsTheGet) {
    using zv::net::TElHTTPSClient;
    FakeRegister server;
    CollectingClient collector;
    const auto withFiller = [](qsizetype lines, qsizetype lineSize) {
        FakeReply reply = FakeReply::Json(200, "{}");
        for (qsizetype i = 0; i < lines; ++i)
            reply.headers.append(qMakePair(QByteArray("X-F"), QByteArray(lineSize - 7, 'a')));
        return reply;  // each filler line "X-F: aaa...\r\n" is lineSize bytes
    };
    server.Push(withFiller(90, 1024));  // 90 KB: read
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
    const QString tooLarge = u"Reply from 127.0.0.1 refused: its header block is larger than 100 KB"_s;
    // Three ways over the limit: many mid-size lines, one line a byte past MaxHeadBytes, and a few
    // lines each far longer than the limit.
    for (const FakeReply& reply :
         {withFiller(101, 1024), withFiller(1, TElHTTPSClient::MaxHeadBytes + 1), withFiller(3, 200 * 1024)}) {
        server.Push(reply);
        EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }), tooLarge);
    }
    // 200 trailer lines of over 1024 bytes each come after a chunked body whose head is small, so
    // the limit must apply to the block that follows the body too.
    FakeReply trailers = FakeReply::Json(200, "{}");
    trailers.chunked = true;
    for (int i = 0; i < 200; ++i) trailers.trailers.append(qMakePair(QByteArray("X-T"), QByteArray(1024, 't')));
    server.Push(trailers);
    EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }), tooLarge) << "trailers count too";
}

// A header block is counted with the empty line that ends it, also when trailers end it.
TEST(Failure, TrailersCountWithTheLineThatEndsThem) {
    using zv::net::TElHTTPSClient;
    // "HTTP/1.1 200 OK", "Connection: close", "Transfer-Encoding: chunked", each with CR LF, and CR LF.
    constexpr qsizetype kHeadBytes = 17 + 19 + 28 + 2;
    constexpr qsizetype kLineBytes = 1007;  // "X-T: " and 1000 bytes and CR LF
    const auto withTrailers = [](qsizetype blockBytes) {
        FakeReply reply = FakeReply::Json(200, "{}");
        reply.headers = {{"Connection", "close"}};
        reply.chunked = true;
        // head + trailer lines + the final CR LF must total blockBytes. The loop adds 1007-byte
        // lines while more than two lines' worth is left, so the last line is between 1007 and
        // 2014 bytes and left - 7 never goes negative. Example: blockBytes 3100 gives left 3032,
        // then 2025, then 1018. That makes two full lines and a last one of 1018 bytes: 66 + 2014
        // + 1018 + 2 = 3100.
        qsizetype left = blockBytes - kHeadBytes - 2;  // the trailers end with CR LF too
        for (; left > 2 * kLineBytes; left -= kLineBytes)
            reply.trailers.append(qMakePair(QByteArray("X-T"), QByteArray(1000, 't')));
        reply.trailers.append(qMakePair(QByteArray("X-T"), QByteArray(left - 7, 'u')));
        return reply;
    };
    FakeRegister server;
    CollectingClient collector;
    // At exactly MaxHeadBytes for the head and the trailers together the GET succeeds. So the
    // limit covers their sum, including both closing CR LFs.
    server.Push(withTrailers(TElHTTPSClient::MaxHeadBytes));
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
    // A count that left out the trailers' closing CR LF would see one byte over as under the limit
    // and two bytes over as exactly at it, letting both pass; here both must fail.
    for (const qsizetype over : {1, 2}) {
        SCOPED_TRACE(over);
        server.Push(withTrailers(TElHTTPSClient::MaxHeadBytes + over));
        EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }),
                  u"Reply from 127.0.0.1 refused: its header block is larger than 100 KB"_s);
    }
}

// Nothing was lost when a reply breaks the rules of HTTP: the text says what came.
TEST(Failure, MalformedOrUnexpectedRepliesAreCalledSo) {
    // Shared head for the chunked cases; each case appends its own framing after it.
    const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QString malformed = u"Reply from 127.0.0.1 refused: its chunked framing is malformed"_s;
    struct Case {
        const char* name;
        QByteArray raw;
        QString message;
    };
    // A size with too many hex digits and one at the top of the 64-bit range must be called
    // malformed rather than read as some smaller number. In the short-chunk case, "def" stands
    // where the chunk's CR LF must be.
    const Case cases[] = {
        {"chunk size of 10 000 digits", chunkedHead + QByteArray(10000, 'f') + "\r\nabc\r\n0\r\n\r\n", malformed},
        {"chunk size of 2^64-1", chunkedHead + "ffffffffffffffff\r\nabc\r\n0\r\n\r\n", malformed},
        {"negative chunk size", chunkedHead + "-1\r\nabc\r\n0\r\n\r\n", malformed},
        {"chunk without its line end", chunkedHead + "3\r\nabcdef\r\n0\r\n\r\n", malformed},
        {"unasked protocol switch",
         "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h9\r\nConnection: Upgrade\r\n\r\nhello",
         u"Reply from 127.0.0.1 refused: it switches to another protocol (101 Switching Protocols), which was not "
         "asked for"_s},
    };
    FakeRegister server;
    CollectingClient collector;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReply reply;
        reply.raw = c.raw;
        server.Push(reply);
        EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }), c.message);
    }
    // After every malformed reply the same client still reads an ordinary 200.
    server.PushJson(200, "{}");
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
}

// The time-out watches the connection of the request only: bytes arriving on another, idle one
// do not keep a silent server's request alive.
TEST(Failure, SilenceTimesOutThoughAnIdleConnectionChatters) {
    // The first register keeps sending bytes on its connection after its reply, while the second
    // stays silent far longer than the 1000 ms time-out.
    FakeRegister chattering;
    FakeRegister silent;
    FakeReply first = FakeReply::Json(200, "{}");
    first.chatter = 0.2;
    chattering.Push(first);
    FakeReply late = FakeReply::Json(200, R"({"late":true})");
    late.stallBeforeHeaders = 5;
    silent.Push(late);
    CollectingClient collector;
    collector.client.SocketTimeout = 1000;
    // ASSERT stops the test here if the chattering GET itself fails, since the time-out check
    // after it would mean nothing then.
    ASSERT_EQ(collector.client.Get(chattering.BaseUrl()), 200);
    EXPECT_EQ(FailureOf([&] { collector.client.Get(silent.BaseUrl()); }),
              u"Connection to 127.0.0.1 timed out: no progress for 1000 ms"_s);
    // The stalled reply's text, had it come later, must not reach the collected body.
    EXPECT_FALSE(collector.body.contains("late"));
}

TEST(Failure, ReplyWithoutAStatusLineIsAConnectionLostBeforeIt) {
    FakeRegister server;
    CollectingClient collector;
    const QString message =
        u"Connection to 127.0.0.1 lost before the status line: the reply does not begin with an HTTP status line"_s;
    // The rejected starts include HTTP versions the client does not accept and a four-digit
    // status. So the check looks at the version and the three-digit code, not only at an HTTP
    // prefix.
    for (const QByteArray& raw :
         {QByteArray("{\"a\":1}"), QByteArray("<html>hello</html>\r\n\r\n"), QByteArray("HTTP/1.7 200 OK\r\n\r\n"),
          QByteArray("HTTP/3 200\r\n\r\n"), QByteArray("HTTP/1.1 2000 OK\r\n\r\n")}) {
        SCOPED_TRACE(raw.toStdString());
        FakeReply reply;
        reply.raw = raw;
        server.Push(reply);
        EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }), message);
        EXPECT_TRUE(collector.body.isEmpty());
    }
}

// The br coding is declared on a non-empty JSON body, so the client must refuse the body it cannot
// decode and hand on nothing.
TEST(Failure, ContentCodingThatCannotBeUndone) {
    FakeRegister server;
    FakeReply reply = FakeReply::Json(200, R"({"a":1})");
    reply.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("br")));
    server.Push(reply);
    CollectingClient collector;
    EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }),
              u"Cannot decode the reply from 127.0.0.1: the content coding \"br\" is not supported"_s);
    EXPECT_TRUE(collector.body.isEmpty());

    FakeReply empty;  // nothing to decode: no failure
    empty.headers = {{"Content-Encoding", "br"}};
    server.Push(empty);
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
}

// A truncated or trailer-less stream means the input ended early and is reported as lost during
// the reply. A wrong checksum means all bytes came but do not check, so it is a decode failure
// instead.
TEST(Failure, DamagedCompressedBodies) {
    struct Case {
        const char* name;
        FakeReply::Coding coding;
        FakeReply::Damage damage;
        bool chunked;
        QString message;
    };
    const QString incomplete = u"Connection to 127.0.0.1 lost during the reply: the compressed body is incomplete"_s;
    const Case cases[] = {
        {"truncated gzip", FakeReply::Coding::Gzip, FakeReply::Damage::Truncate, false, incomplete},
        {"truncated chunked deflate", FakeReply::Coding::Deflate, FakeReply::Damage::Truncate, true, incomplete},
        {"gzip without trailer", FakeReply::Coding::Gzip, FakeReply::Damage::NoTrailer, true, incomplete},
        {"gzip with a wrong checksum", FakeReply::Coding::Gzip, FakeReply::Damage::BadCrc, false,
         u"Cannot decode the reply from 127.0.0.1: the compressed body is damaged, incorrect data check"_s},
    };
    FakeRegister server;
    CollectingClient collector;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReply reply = FakeReply::Json(200, R"({"result":{"subject":null,"requestId":"x"}})");
        reply.coding = c.coding;
        reply.damage = c.damage;
        reply.chunked = c.chunked;
        // chunkSize only matters for the chunked cases, where it spreads the compressed bytes over
        // many 10-byte chunks.
        reply.chunkSize = 10;
        server.Push(reply);
        EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }), c.message);
    }
    // After every damaged body the same client still reads an ordinary 200.
    server.PushJson(200, "{}");
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
}

// A bare client is used so that OnData is only the throwing lambda. A std::bad_alloc from the
// handler becomes an EElHTTPSClientError naming the host, unlike a std::runtime_error, which
// passes out unchanged.
TEST(Failure, OutOfMemoryInTheDataHandlerNamesTheHost) {
    FakeRegister server;
    server.PushJson(200, "{}");
    zv::net::TElHTTPSClient client;
    client.OnData = [](zv::net::TElHTTPSClient*, const char*, int) { throw std::bad_alloc(); };
    EXPECT_EQ(FailureOf([&] { client.Get(server.BaseUrl()); }),
              u"Out of memory while receiving the reply from 127.0.0.1"_s);
}

// The address with a leading blank is rejected before any connection is made. The message quotes
// it with the blank kept, and the server records no request.
TEST(Failure, AddressWithALeadingBlankIsShownAsGiven) {
    FakeRegister server;
    CollectingClient collector;
    const QString address = u" "_s + server.BaseUrl();
    const QString message = FailureOf([&] { collector.client.Get(address); });
    EXPECT_TRUE(message.startsWith(u"Invalid address "_s + address + u": "_s)) << message.toStdString();
    EXPECT_TRUE(server.Requests().isEmpty());
}

}  // namespace
