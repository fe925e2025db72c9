// The exchange phase seen through the window: status, headers, the trace, and failed requests.
#include "RegisterReplies.h"
#include "WindowFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zv::test {
namespace {

// A loopback port that nothing listens on: bound once to learn a free number, then closed.
quint16 ClosedPort() {
    // Lets the system pick the port: `address{}` leaves `sin_port` at zero, and binding to port
    // zero on loopback has the system choose a free port. `getsockname` then writes the chosen
    // port back into `address`. Closing the socket afterwards leaves that port with nothing
    // listening.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // `getsockname` reads this as the size of the buffer it may fill and writes back the size it
    // used, so it must start at `sizeof address`.
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // `sin_port` is held in network byte order, so `ntohs` is needed to get the number that goes
    // into a URL.
    return ntohs(address.sin_port);
}

// Builds a reply whose only header is `Content-Type`; the status and reason make up the status
// line the client sees.
FakeReply Plain(int status, const QByteArray& reason, const QByteArray& contentType, const QByteArray& body) {
    FakeReply reply;
    reply.status = status;
    reply.reason = reason;
    reply.headers = {{"Content-Type", contentType}};
    reply.body = body;
    return reply;
}

class ExchangeTest : public WindowTest {
protected:
    // The reply is queued before the click so the fake server already holds it when the request
    // arrives. Each call searches the same NIP at whatever address the form holds.
    void SearchWith(const FakeReply& reply) {
        Server().Push(reply);
        form->ed_NIP->SetText(QStringLiteral("5260001246"));
        Click(form->Button_Search);
    }

    // The trace from the status entry on.
    QStringList AfterAddressLine() const {
        // Scans from the end so that, when several requests are in the trace, only the lines after
        // the last `Get("` address line are returned. An empty list means no request was traced.
        const QStringList trace = Trace();
        for (qsizetype i = trace.size() - 1; i >= 0; --i) {
            if (trace[i].startsWith(QStringLiteral("Get(\""))) return trace.mid(i + 1);
        }
        return {};
    }
};

// The expected layout with h headers: the status entry, the h headers, a blank, the h headers
// again, two blanks, then `Json.response:` and the pretty-printed body.
TEST_F(ExchangeTest, ErrorStatusShowsTheHeadersTwiceThenTheReply) {
    SearchWith(FakeReply::Json(400, replies::kWl113));
    const QStringList lines = AfterAddressLine();
    const QStringList headers = form->ElHTTPSClient->ResponseHeaders();
    ASSERT_GE(headers.size(), 2);
    ASSERT_GT(lines.size(), 2 * headers.size() + 4);

    // `i` walks the lines in order. With h = 2 headers, for example, the second copy of the
    // headers sits at 4..5, the blanks at 6 and 7, and `Json.response:` at 8, which is 2h+4.
    qsizetype i = 0;
    EXPECT_EQ(lines[i++], QStringLiteral("Status zapytania: #400"));
    for (const QString& header : headers) EXPECT_EQ(lines[i++], header);
    EXPECT_EQ(lines[i++], QString());
    for (const QString& header : headers) EXPECT_EQ(lines[i++], header);
    EXPECT_EQ(lines[i++], QString());
    EXPECT_EQ(lines[i++], QString());
    EXPECT_EQ(lines[i++], QStringLiteral("Json.response:"));
    EXPECT_EQ(lines[i++], QStringLiteral("{"));
    EXPECT_EQ(lines[i++], QStringLiteral("  \"code\": \"WL-113\","));
    EXPECT_EQ(lines.last(), QStringLiteral("}"));
    // The first response header is the raw status line, so it carries the protocol and the code as
    // sent.
    EXPECT_TRUE(headers.first().startsWith(QStringLiteral("HTTP/1.1 400 ")));
    EXPECT_EQ(form->w_HttpResult->Value(), 400);
}

// `name` becomes the suffix of each test's name through the lambda in the instantiation. `message`
// is the reader's text expected as the last trace line.
struct UnreadableCase {
    const char* name;
    FakeReply reply;
    QString message;
};

class UnreadableBody : public ExchangeTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableBody, EndsTheTraceWithTheReadersMessage) {
    const UnreadableCase& c = GetParam();
    // A value the reply could change is set beforehand, so finding it still at 3 shows that
    // nothing of the body was applied.
    form->w_Pozycji->SetValue(3);
    SearchWith(c.reply);

    EXPECT_EQ(TraceTail(2), (QStringList{QStringLiteral("Json.response:"), c.message}));
    EXPECT_EQ(form->w_HttpResult->Value(), c.reply.status);
    EXPECT_EQ(form->w_Pozycji->Value(), 3);  // nothing of the reply was read
    EXPECT_EQ(form->w_Code->Text(), QString());
    // The status-line text in `w_HttpMessage` is checked only for the non-200 case; for 200 that
    // field is left unchecked.
    if (c.reply.status != 200) {
        EXPECT_TRUE(form->w_HttpMessage->Lines().Text().startsWith(QStringLiteral("HTTP/1.1 ")));
    }
    EXPECT_TRUE(ErrorBoxes().isEmpty());
    EXPECT_FALSE(form->ResponseStreamActive());
}

// Covers an HTML page refused at its first character, an empty body, a body of blanks only, a
// top-level array where an object is expected, and a body with bytes the JSON reader cannot
// decode.
INSTANTIATE_TEST_SUITE_P(
    Bodies, UnreadableBody,
    ::testing::Values(UnreadableCase{"HtmlErrorPage",
                                     Plain(502, "Bad Gateway", "text/html", "<html><body>502</body></html>"),
                                     QStringLiteral("Invalid character \"<\" at position 1")},
                      UnreadableCase{"EmptyBody", Plain(200, "OK", "application/json", ""),
                                     QStringLiteral("Invalid JSON text format")},
                      UnreadableCase{"BlanksOnly", Plain(200, "OK", "application/json", " \r\n\t "),
                                     QStringLiteral("Invalid JSON text format")},
                      UnreadableCase{"ArrayBody", Plain(200, "OK", "application/json", "[{\"a\": 1}]"),
                                     QStringLiteral("Not expected type of the value")},
                      UnreadableCase{"InvalidUtf8", Plain(200, "OK", "application/json", "{\"name\": \"\xa3\xf3\"}"),
                                     QStringLiteral("Invalid JSON text format")}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Only the prefix and suffix of the message are checked, so the character the reader quotes
// between them is left open.
TEST_F(ExchangeTest, ByteOrderMarkIsRefusedAtPositionOne) {
    SearchWith(FakeReply::Json(200, "\xef\xbb\xbf{\"result\": {}}"));
    const QString last = TraceTail(1).value(0);
    EXPECT_TRUE(last.startsWith(QStringLiteral("Invalid character \""))) << last.toStdString();
    EXPECT_TRUE(last.endsWith(QStringLiteral("\" at position 1"))) << last.toStdString();
}

// The same JSON is fetched twice, plain and then gzip-coded in 37-byte chunks. The trace from
// `Json.response:` on must come out identical.
TEST_F(ExchangeTest, CompressedChunkedReplyReadsLikePlain) {
    const QByteArray json = replies::SearchBySubject(replies::kSubjectZolw);
    SearchWith(FakeReply::Json(200, json));
    const QStringList plain = AfterAddressLine().mid(AfterAddressLine().indexOf(QStringLiteral("Json.response:")));

    FakeReply packed = FakeReply::Json(200, json);
    packed.coding = FakeReply::Coding::Gzip;
    packed.chunked = true;
    packed.chunkSize = 37;
    SearchWith(packed);
    const QStringList unpacked = AfterAddressLine().mid(AfterAddressLine().indexOf(QStringLiteral("Json.response:")));
    EXPECT_EQ(unpacked, plain);
    // The name holds non-ASCII letters, so it only matches if the decompressed, de-chunked bytes
    // were decoded as UTF-8 intact.
    EXPECT_EQ(form->w_Nazwa->Text(), QStringLiteral("JANINA ŻÓŁW - ŻÓŁW USŁUGI KSIĘGOWE"));
}

TEST_F(ExchangeTest, RedirectShowsOnlyTheFinalResponse) {
    // Queued first, so the first request gets the 302; the client then follows it to
    // `/moved/here`, which takes the JSON reply queued by `SearchWith`.
    Server().Push(FakeReply::Redirect(302, "/moved/here"));
    SearchWith(FakeReply::Json(200, replies::SearchBySubject(replies::kSubjectAbc)));
    const QStringList lines = AfterAddressLine();
    EXPECT_EQ(lines.value(0), QStringLiteral("Poprawny wynik zapytania - #200"));
    EXPECT_EQ(lines.value(1), QStringLiteral("HTTP/1.1 200 OK"));
    // Nothing of the redirect itself: no second status line, no Location header (the address's
    // random port may well hold the digits 302, so the test looks at the lines, not the digits).
    EXPECT_EQ(lines.filter(QStringLiteral("HTTP/1.")).size(), 1);
    EXPECT_TRUE(lines.filter(QStringLiteral("Location:"), Qt::CaseInsensitive).isEmpty());
    // The last request the server saw was for the redirect target, which shows the redirect was
    // followed.
    EXPECT_EQ(LastPath(), QByteArray("/moved/here"));
    EXPECT_EQ(form->w_requestId->Text(), QStringLiteral("Xa1b2-8c9d0e1"));
}

// Neither search clears the trace: each adds its own `Szukamy wg NIP:` entry, and the first
// request id appears before the second.
TEST_F(ExchangeTest, TwoRequestsInARowBothStayInTheTrace) {
    SearchWith(FakeReply::Json(200, replies::SearchBySubject(replies::kSubjectAbc, "first")));
    SearchWith(FakeReply::Json(200, replies::SearchBySubject(replies::kSubjectAbc, "second")));
    const QStringList trace = Trace();
    EXPECT_EQ(trace.count(QStringLiteral("Szukamy wg NIP:")), 2);
    EXPECT_LT(trace.indexOf(QStringLiteral("requestId=first")), trace.indexOf(QStringLiteral("requestId=second")));
}

TEST_F(ExchangeTest, FailedGetReachesTheErrorBoxAndTheNextRequestWorks) {
    // Connecting to a port with no listener makes the GET fail before any reply, which the form
    // reports in an error box.
    form->ed_Adres->SetText(QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort()));
    form->ed_NIP->SetText(QStringLiteral("1"));
    Click(form->Button_Search);

    ASSERT_EQ(ErrorBoxes().size(), 1);
    EXPECT_TRUE(ErrorBoxes().first().contains(QStringLiteral("127.0.0.1"))) << ErrorBoxes().first().toStdString();
    EXPECT_TRUE(ErrorBoxes().first().endsWith(u'.'));
    EXPECT_TRUE(TraceTail(1).value(0).startsWith(QStringLiteral("Get(\"http://127.0.0.1:")));
    EXPECT_EQ(form->w_HttpResult->Value(), 0);
    EXPECT_FALSE(form->ResponseStreamActive());

    // After the failure the form is pointed back at the fake server; the second search succeeds
    // and the box count stays at one, so no new box was shown.
    form->ed_Adres->SetText(Server().BaseUrl());
    Server().PushJson(200, replies::SearchBySubject(replies::kSubjectAbc));
    Click(form->Button_Search);
    EXPECT_EQ(form->w_HttpResult->Value(), 200);
    EXPECT_EQ(ErrorBoxes().size(), 1);
}

TEST_F(ExchangeTest, StalledServerTimesOutIntoTheErrorBox) {
    // The server holds back the head (`stallBeforeHeaders` = 3) while the client's `SocketTimeout`
    // is 500, so the wait ends in one error box with the stream released and no status recorded.
    form->ElHTTPSClient->SocketTimeout = 500;
    FakeReply stalled = FakeReply::Json(200, "{}");
    stalled.stallBeforeHeaders = 3;
    SearchWith(stalled);
    ASSERT_EQ(ErrorBoxes().size(), 1);
    EXPECT_FALSE(form->ResponseStreamActive());
    EXPECT_EQ(form->w_HttpResult->Value(), 0);
}

// No server is involved: the scheme alone fails the request, and the trace still ends with the
// address line.
TEST_F(ExchangeTest, UnsupportedSchemeFailsTheRequest) {
    form->ed_Adres->SetText(QStringLiteral("ftp://127.0.0.1/"));
    form->ed_NIP->SetText(QStringLiteral("1"));
    Click(form->Button_Search);
    ASSERT_EQ(ErrorBoxes().size(), 1);
    EXPECT_TRUE(TraceTail(1).value(0).startsWith(QStringLiteral("Get(\"ftp://")));
}

// Data handed to the handler while no request is running must not open a response stream.
TEST_F(ExchangeTest, DataOutsideAnExchangeIsDropped) {
    const char bytes[] = "stray";
    form->ElHTTPSClientData(form->ElHTTPSClient.get(), bytes, 5);
    EXPECT_FALSE(form->ResponseStreamActive());
}

}  // namespace
}  // namespace zv::test
