// Hostile and broken replies seen through the window: whatever comes back, the request ends with an
// honest message (an error box for a failed GET, the reader's message in the trace otherwise), the
// response stream is released and the next request works.
#include "RegisterReplies.h"
#include "WindowFixture.h"

#include <new>

namespace zv::test {
namespace {

// `kGood` is the reference reply used by every recovery check, and `kGoodName` is the name the
// form must show after reading it.
const QByteArray kGood = replies::SearchBySubject(replies::kSubjectAbc);
const QString kGoodName = QStringLiteral("ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ");
// 1024³ = 1073741824 still fits in `int`, so this product does not overflow; `10 * kGiB` is then
// computed in `qint64`.
constexpr qint64 kGiB = 1024 * 1024 * 1024;

// Takes the reply by value and returns the changed copy. A fixed chunk size of 1000 applies
// whenever `chunked` is set.
FakeReply Coded(FakeReply reply, FakeReply::Coding coding, bool chunked) {
    reply.coding = coding;
    reply.chunked = chunked;
    reply.chunkSize = 1000;
    return reply;
}

// {"a":[0,0,0,... repeated that many bytes (-1: for ever).
FakeReply Endless(FakeReply::Coding coding, bool chunked, qint64 bytes = -1) {
    // The body opens an array and never closes it, so nothing before the size bounds can end the
    // read.
    FakeReply reply = Coded(FakeReply::Json(200, R"({"a":[)"), coding, chunked);
    // `replace` works left to right on non-overlapping pairs, so the 2048 "00" pairs in 4096 zeros
    // become "0," each: the pattern is "0,0,…0," and stays 4096 bytes long.
    reply.pattern = QByteArray(4096, '0').replace(QByteArray("00"), QByteArray("0,"));
    // For example, `kGiB` / 4096 gives 262144 repeats. A negative byte count keeps −1, which makes
    // the server repeat the pattern without end.
    reply.repeat = bytes < 0 ? -1 : bytes / reply.pattern.size();
    return reply;
}

FakeReply Damaged(FakeReply::Damage damage, bool chunked) {
    // Starts from a good gzip-coded reply so that the only fault in it is the damage named by the
    // caller.
    FakeReply reply = Coded(FakeReply::Json(200, kGood), FakeReply::Coding::Gzip, chunked);
    reply.damage = damage;
    return reply;
}

// Adds `count` filler headers of `valueSize` bytes each. For example, 400 × 1000 gives about
// 400000 bytes and one header of 1024 × 1024 bytes gives a single huge line; both exceed the 100
// KB head bound.
FakeReply WithHeaders(int count, qsizetype valueSize) {
    FakeReply reply = FakeReply::Json(200, kGood);
    for (int i = 0; i < count; ++i)
        reply.headers.append(qMakePair("X-Filler-" + QByteArray::number(i), QByteArray(valueSize, 'a')));
    return reply;
}

// Only the header is added; the body stays as `FakeReply::Json` builds it, so the named coding is
// what the client has to deal with.
FakeReply ContentEncoding(const QByteArray& coding) {
    FakeReply reply = FakeReply::Json(200, kGood);
    reply.headers.append(qMakePair(QByteArray("Content-Encoding"), coding));
    return reply;
}

// The bytes go out exactly as given, with no status line or headers added. The `NoStatusLine` case
// relies on this.
FakeReply Raw(const QByteArray& bytes) {
    FakeReply reply;
    reply.raw = bytes;
    return reply;
}

// A reply head and the start of its body, then the pattern for ever: input that decodes to nothing.
FakeReply EndlessRaw(const QByteArray& head, const QByteArray& start, const QByteArray& pattern) {
    // Head and start are sent once, then the pattern follows them.
    FakeReply reply = Raw(head + start);
    reply.pattern = pattern;
    return reply;
}

// Each head ends with an empty line, so everything sent after it is read as the body under the
// declared framing or coding.
const QByteArray kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
const QByteArray kGzipHead = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n";
const QByteArray kDeflateHead = "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\n\r\n";
const QByteArray kGzipHeader = QByteArray::fromHex("1f8b0800000000000003");
const QByteArray kGzipHeaderWithName = QByteArray::fromHex("1f8b0808000000000003");  // a file name follows
const QByteArray kEmptyStoredBlock = QByteArray::fromHex("000000ffff");
const QByteArray kEmptyGzipMember = QByteArray::fromHex("1f8b080000000000020303000000000000000000");

class HostileReplyTest : public WindowTest {
protected:
    // Uses whatever address the form currently holds; only the NIP and the click are fixed.
    void Search() {
        form->ed_NIP->SetText(QStringLiteral("5260001246"));
        Click(form->Button_Search);
    }

    void SearchWith(const FakeReply& reply) {
        Server().Push(reply);
        Search();
    }

    // A failed GET: its message in one error box, the trace ending with the address line, the
    // "Http ..." tab empty, the result fields as the first phase left them, the stream released.
    void ExpectFailedGet(const QString& box) {
        ASSERT_EQ(ErrorBoxes().size(), 1);
        EXPECT_EQ(ErrorBoxes().first(), box);
        EXPECT_TRUE(TraceTail(1).value(0).startsWith(QStringLiteral("Get(\""))) << TraceTail(1).value(0).toStdString();
        ExpectEmptyHttpTab();
    }

    void ExpectEmptyHttpTab() {
        EXPECT_EQ(form->w_HttpResult->Value(), 0);
        EXPECT_EQ(form->w_HttpMessage->Lines().Text(), QString());
        EXPECT_EQ(form->w_Code->Text(), QString());
        // "?" and the empty fields are what these controls hold when no reply was read.
        EXPECT_EQ(form->w_requestId->Text(), QStringLiteral("?"));
        EXPECT_EQ(form->w_Nazwa->Text(), QString());
        EXPECT_FALSE(form->ResponseStreamActive());
    }

    // The next request, at the fake register's address, reads a good reply and shows no box.
    void ExpectNextRequestWorks() {
        // The box count is taken first, so earlier boxes from a failure do not count against this
        // check; no new box may appear.
        const qsizetype boxes = ErrorBoxes().size();
        form->ed_Adres->SetText(Server().BaseUrl());
        Server().PushJson(200, kGood);
        Search();
        EXPECT_EQ(form->w_HttpResult->Value(), 200);
        EXPECT_EQ(form->w_Nazwa->Text(), kGoodName);
        EXPECT_EQ(ErrorBoxes().size(), boxes);
        EXPECT_FALSE(form->ResponseStreamActive());
    }
};

// ---- Replies that fail the GET. ----

struct FailingCase {
    const char* name;
    FakeReply reply;
    QString box;
};

// gtest prints parameters through `PrintTo`, so a failure names the case instead of dumping the
// reply's bytes.
void PrintTo(const FailingCase& c, std::ostream* out) { *out << c.name; }

class FailingReply : public HostileReplyTest, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(FailingReply, FailsTheGetWithItsCauseAndReleasesTheStream) {
    SearchWith(GetParam().reply);
    ExpectFailedGet(GetParam().box);
    ExpectNextRequestWorks();
}

// These messages state the three bounds the failing cases reach: 32 MB of body, 100 KB of header
// block, and 64 MB received.
const QString kTooLarge = QStringLiteral("Reply from 127.0.0.1 refused: its body is larger than 32 MB.");
const QString kIncomplete =
    QStringLiteral("Connection to 127.0.0.1 lost during the reply: the compressed body is incomplete.");
const QString kHeadTooLarge = QStringLiteral("Reply from 127.0.0.1 refused: its header block is larger than 100 KB.");
const QString kReceivedTooMuch = QStringLiteral("Reply from 127.0.0.1 refused: more than 64 MB received for its body.");

// Endless bodies that decode to data hit the 32 MB body bound. Cut-off gzip streams are reported
// as incomplete and a wrong checksum as damaged. Input that decodes to nothing can only be stopped
// by the 64 MB received bound.
INSTANTIATE_TEST_SUITE_P(
    Replies, FailingReply,
    ::testing::Values(
        FailingCase{"GzipBombOfOneGiB", Endless(FakeReply::Coding::Gzip, false, kGiB), kTooLarge},
        FailingCase{"ChunkedGzipBombOfTenGiB", Endless(FakeReply::Coding::Gzip, true, 10 * kGiB), kTooLarge},
        FailingCase{"EndlessDeflateBody", Endless(FakeReply::Coding::Deflate, true), kTooLarge},
        FailingCase{"EndlessPlainBody", Endless(FakeReply::Coding::None, false), kTooLarge},
        FailingCase{"EndlessChunkedBody", Endless(FakeReply::Coding::None, true), kTooLarge},
        FailingCase{"TruncatedGzip", Damaged(FakeReply::Damage::Truncate, false), kIncomplete},
        FailingCase{"TruncatedChunkedGzip", Damaged(FakeReply::Damage::Truncate, true), kIncomplete},
        FailingCase{"GzipWithoutTrailer", Damaged(FakeReply::Damage::NoTrailer, false), kIncomplete},
        FailingCase{"GzipWithWrongChecksum", Damaged(FakeReply::Damage::BadCrc, false),
                    QStringLiteral("Cannot decode the reply from 127.0.0.1: the compressed body is damaged, "
                                   "incorrect data check.")},
        FailingCase{"NoStatusLine", Raw(kGood),
                    QStringLiteral("Connection to 127.0.0.1 lost before the status line: the reply does not begin "
                                   "with an HTTP status line.")},
        FailingCase{"OneHugeHeaderLine", WithHeaders(1, 1024 * 1024), kHeadTooLarge},
        FailingCase{"TooManyHeaderBytes", WithHeaders(400, 1000), kHeadTooLarge},
        // Endless input that decodes to nothing ends at the bound of the bytes received.
        FailingCase{"EndlessChunkExtension", EndlessRaw(kChunkedHead, "1;x=", "a"), kReceivedTooMuch},
        FailingCase{"EndlessEmptyBlocksInGzip", EndlessRaw(kGzipHead, kGzipHeader, kEmptyStoredBlock),
                    kReceivedTooMuch},
        FailingCase{"EndlessEmptyBlocksInDeflate", EndlessRaw(kDeflateHead, "\x78\x9c", kEmptyStoredBlock),
                    kReceivedTooMuch},
        FailingCase{"GzipFileNameWithoutEnd", EndlessRaw(kGzipHead, kGzipHeaderWithName, "a"), kReceivedTooMuch},
        FailingCase{"EndlessEmptyGzipMembers", EndlessRaw(kGzipHead, {}, kEmptyGzipMember), kReceivedTooMuch},
        // Malformed or unexpected, not lost.
        FailingCase{"ChunkSizeOf2To64Minus1", Raw(kChunkedHead + "ffffffffffffffff\r\nabc\r\n0\r\n\r\n"),
                    QStringLiteral("Reply from 127.0.0.1 refused: its chunked framing is malformed.")},
        FailingCase{"UnaskedProtocolSwitch", Raw("HTTP/1.1 101 Switching Protocols\r\nUpgrade: h9\r\n\r\nhello"),
                    QStringLiteral("Reply from 127.0.0.1 refused: it switches to another protocol (101 Switching "
                                   "Protocols), which was not asked for.")},
        FailingCase{"BrotliBody", ContentEncoding("br"),
                    QStringLiteral("Cannot decode the reply from 127.0.0.1: the content coding \"br\" is not "
                                   "supported.")}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(HostileReplyTest, KeptAliveConnectionClosedWithoutAReplyIsNotAskedAgain) {
    Server().PushJson(200, kGood);
    Search();
    ASSERT_EQ(form->w_HttpResult->Value(), 200);
    // Records the requests so far, so the checks below can count exactly what the second search
    // sent.
    const auto before = Server().Requests();

    FakeReply silent;
    silent.closeWithoutReply = true;
    Server().Push(silent);
    // If the client repeated the request after the silent close, this reply would be consumed and
    // the request count below would grow by two instead of one.
    Server().PushJson(200, kGood);  // what a second sending of the request would get
    Search();
    ExpectFailedGet(
        QStringLiteral("Connection to 127.0.0.1 lost before the status line: the server closed the connection "
                       "without a reply."));
    const auto after = Server().Requests();
    ASSERT_EQ(after.size(), before.size() + 1) << "the request went out once";
    // The failed request went out on the same connection as the first one, so it was sent on a
    // reused kept-alive connection.
    EXPECT_EQ(after.last().connection, before.last().connection) << "on the kept-alive connection";

    // The reply queued for a second sending is what the next request gets.
    form->ed_Adres->SetText(Server().BaseUrl());
    Search();
    EXPECT_EQ(form->w_Nazwa->Text(), kGoodName);
    // The third search took the reply left queued, bringing the total to two requests beyond
    // `before`.
    EXPECT_EQ(Server().Requests().size(), before.size() + 2);
    EXPECT_EQ(ErrorBoxes().size(), 1);
}

TEST_F(HostileReplyTest, AddressWithAUserNameOrPasswordIsRefusedAndNothingIsSent) {
    const QString hostPort = Server().BaseUrl().mid(7);  // "127.0.0.1:PORT/"
    for (const QString& credentials :
         {QStringLiteral("user:secret@"), QStringLiteral("user@"), QStringLiteral(":secret@")}) {
        SCOPED_TRACE(credentials.toStdString());
        // Cleared on each pass so that `ExpectFailedGet`'s one-box check holds for every set of
        // credentials.
        ErrorBoxes().clear();
        const qsizetype requests = RequestCount();
        form->ed_Adres->SetText(QStringLiteral("http://") + credentials + hostPort);
        Search();
        const QString address = TraceTail(1).value(0).mid(5).chopped(2);  // Get("...")
        ExpectFailedGet(QStringLiteral("Invalid address %1: it holds a user name or password, which this program "
                                       "never sends.")
                            .arg(address));
        EXPECT_TRUE(address.startsWith(QStringLiteral("http://") + credentials)) << address.toStdString();
        // The request count is unchanged, so no request reached the server.
        EXPECT_EQ(RequestCount(), requests);
        ExpectNextRequestWorks();
    }
}

TEST_F(HostileReplyTest, AddressWithALeadingBlankIsShownAsGiven) {
    form->ed_Adres->SetText(QStringLiteral(" ") + Server().BaseUrl());
    Search();
    ASSERT_EQ(ErrorBoxes().size(), 1);
    // The address is taken from the trace, so the check below holds for whatever port the server
    // uses, with the leading blank kept.
    const QString address = TraceTail(1).value(0).mid(5).chopped(2);
    EXPECT_TRUE(address.startsWith(QStringLiteral(" http://127.0.0.1:")));
    EXPECT_TRUE(ErrorBoxes().first().startsWith(QStringLiteral("Invalid address ") + address + QStringLiteral(": ")))
        << ErrorBoxes().first().toStdString();
    ExpectEmptyHttpTab();
    ExpectNextRequestWorks();
}

TEST_F(HostileReplyTest, RunningOutOfMemoryWhileReceivingNamesTheHostAndTheCause) {
    // The data handler is saved and replaced by one that throws `std::bad_alloc`; restoring it
    // before the recovery check lets that request read its reply.
    const auto collect = form->ElHTTPSClient->OnData;
    form->ElHTTPSClient->OnData = [](net::TElHTTPSClient*, const char*, int) { throw std::bad_alloc(); };
    SearchWith(FakeReply::Json(200, kGood));
    ExpectFailedGet(QStringLiteral("Out of memory while receiving the reply from 127.0.0.1."));
    form->ElHTTPSClient->OnData = collect;
    ExpectNextRequestWorks();
}

// ---- Replies that arrive whole: the reader decides. ----

TEST_F(HostileReplyTest, BodyEndingInsideAUtf8SequenceDecodesAsInvalid) {
    // The body alone is valid JSON with `requestId` "trunc"; each loop pass appends one tail byte
    // sequence after the closing brace.
    const QByteArray body = R"({"result":{"subject":null,"requestId":"trunc"}})";
    for (const QByteArray& tail : {QByteArray("\xc5"), QByteArray("\xe2\x82"), QByteArray("\xf0\x9f\x98")}) {
        SCOPED_TRACE(tail.toHex().toStdString());
        SearchWith(FakeReply::Json(200, body + tail));
        EXPECT_EQ(TraceTail(2),
                  (QStringList{QStringLiteral("Json.response:"), QStringLiteral("Invalid JSON text format")}));
        EXPECT_EQ(form->w_HttpResult->Value(), 200);
        // `requestId` stays "?", so nothing of the refused body reached the form.
        EXPECT_EQ(form->w_requestId->Text(), QStringLiteral("?"));
        EXPECT_FALSE(form->ResponseStreamActive());
        EXPECT_TRUE(ErrorBoxes().isEmpty());
    }
    // Without the cut-off tail the body reads normally.
    SearchWith(FakeReply::Json(200, body));
    EXPECT_EQ(form->w_requestId->Text(), QStringLiteral("trunc"));
    ExpectNextRequestWorks();
}

TEST_F(HostileReplyTest, TrailersAfterAChunkedBodyAreNoResponseHeaders) {
    FakeReply good = Coded(FakeReply::Json(200, kGood), FakeReply::Coding::Gzip, true);
    // A `Transfer-Encoding` trailer naming gzip must not be applied to the already-decoded body,
    // and neither trailer may show up in the headers or the trace.
    good.trailers = {{"Transfer-Encoding", "gzip"}, {"X-Trailer", "after-the-body"}};
    SearchWith(good);
    EXPECT_TRUE(ErrorBoxes().isEmpty()) << ErrorBoxes().value(0).toStdString();
    EXPECT_EQ(form->w_HttpResult->Value(), 200);
    EXPECT_EQ(form->w_Nazwa->Text(), kGoodName);
    EXPECT_FALSE(Trace().join(u'\n').contains(QStringLiteral("after-the-body")));

    FakeReply refused = FakeReply::Json(400, replies::kWl113);
    refused.chunked = true;
    refused.trailers = {{"X-Trailer", "after-the-body"}};
    SearchWith(refused);
    EXPECT_EQ(form->w_HttpResult->Value(), 400);
    EXPECT_EQ(form->w_Code->Text(), QStringLiteral("WL-113"));
    EXPECT_FALSE(form->ElHTTPSClient->ResponseHeadersText().contains(QStringLiteral("X-Trailer")));
    EXPECT_FALSE(Trace().join(u'\n').contains(QStringLiteral("after-the-body")));
    // The real `Transfer-Encoding` header from the head is still shown in the trace.
    EXPECT_TRUE(Trace().contains(QStringLiteral("Transfer-Encoding: chunked")));
    ExpectNextRequestWorks();
}

TEST_F(HostileReplyTest, HeadSentOneByteAtATimeIsNoTimeout) {
    // The reply succeeds, so the time-out here counts the wait for each byte rather than the time
    // a whole line takes.
    form->ElHTTPSClient->SocketTimeout = 1000;
    FakeReply slow = FakeReply::Json(200, kGood);
    slow.drip = 0.03;  // each header line takes longer than the time-out, each byte far less
    SearchWith(slow);
    EXPECT_TRUE(ErrorBoxes().isEmpty()) << ErrorBoxes().value(0).toStdString();
    EXPECT_EQ(form->w_Nazwa->Text(), kGoodName);
    EXPECT_FALSE(form->ResponseStreamActive());
    ExpectNextRequestWorks();
}

// Kept as they are: the eleventh response at the redirect limit is read as the reply.
TEST_F(HostileReplyTest, BodyOfTheEleventhResponseAtTheRedirectLimitIsRead) {
    // Eleven redirects are queued, each with a JSON error body. The client follows ten hops and
    // takes the eleventh 302 as the reply, so the form shows code WL-302 and the message "hop 11".
    for (int i = 1; i <= 11; ++i) {
        FakeReply hop = FakeReply::Redirect(302, "/hop" + QByteArray::number(i));
        hop.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        hop.body = replies::ErrorReply("WL-302", "hop " + QByteArray::number(i));
        Server().Push(hop);
    }
    Search();
    EXPECT_EQ(form->w_HttpResult->Value(), 302);
    EXPECT_EQ(form->w_Code->Text(), QStringLiteral("WL-302"));
    EXPECT_EQ(form->w_HttpMessage->Lines().Text(), QStringLiteral("hop 11"));
    EXPECT_TRUE(ErrorBoxes().isEmpty());
    ExpectNextRequestWorks();
}

}  // namespace
}  // namespace zv::test
