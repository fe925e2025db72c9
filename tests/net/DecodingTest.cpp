// Undoing the content codings: every good body comes out whole, however it is split; a body that
// ends early, is damaged or goes on after its end is caught; memory stays the same for any size.
#include "net/ContentDecoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QByteArray>

#include <stdexcept>

using namespace Qt::StringLiterals;
using zv::net::ContentCodings;
using zv::net::ContentDecoder;

namespace {

enum class Wrap { Gzip, Zlib, Raw };

// Compresses in one deflate call into a buffer sized by deflateBound, so Z_FINISH ends the stream
// in a single pass. The window bits choose the wrapper: plus 16 for gzip, positive for zlib,
// negative for raw deflate.
QByteArray Compress(const QByteArray& data, Wrap wrap) {
    const int bits = wrap == Wrap::Gzip ? MAX_WBITS + 16 : wrap == Wrap::Zlib ? MAX_WBITS : -MAX_WBITS;
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

const QByteArray kBody = R"({"result":{"subject":{"name":"Zakład Usług Ślusarskich","nip":"1234567890"},)"
                         R"("requestId":"abc-123"}})";

// The data cut into that many pieces, each a gzip member of its own (what `cat a.gz b.gz` gives).
QByteArray GzipMembers(const QByteArray& data, qsizetype count) {
    // The piece size is rounded up, so count pieces cover all the data. For empty data with a
    // count of 1, the one slice is empty and gives a member with no content.
    const qsizetype size = (data.size() + count - 1) / count;
    QByteArray members;
    for (qsizetype i = 0; i < count; ++i) members += Compress(data.mid(i * size, size), Wrap::Gzip);
    return members;
}

struct Decoded {
    ContentDecoder::Result result = ContentDecoder::Result::Ok;
    QByteArray out;
    bool complete = false;
    QString error;
};

// Feeds the coded body in pieces of the given size.
Decoded Decode(const QList<QByteArray>& codings, const QByteArray& coded, qsizetype pieceSize) {
    ContentDecoder decoder(codings);
    Decoded decoded;
    // Feeding stops at the first result other than Ok, and the last piece is cut down to what
    // remains.
    for (qsizetype at = 0; at < coded.size() && decoded.result == ContentDecoder::Result::Ok; at += pieceSize) {
        decoded.result = decoder.Feed(QByteArrayView(coded).sliced(at, std::min(pieceSize, coded.size() - at)),
                                      [&](QByteArrayView piece) {
                                          decoded.out.append(piece);
                                          return true;
                                      });
    }
    // Complete and Error are read after feeding, so a body cut short shows as Ok but not complete.
    decoded.complete = decoder.Complete();
    decoded.error = decoder.Error();
    return decoded;
}

struct GoodCase {
    const char* name;
    QList<QByteArray> codings;
    QByteArray coded;
};

class GoodBody : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodBody, ComesOutWholeHoweverItIsSplit) {
    const GoodCase& c = GetParam();
    // Pieces of 1, 2 and 7 bytes make headers, trailers and member boundaries fall inside pieces;
    // the last size feeds the whole body at once.
    for (const qsizetype pieceSize : {qsizetype{1}, qsizetype{2}, qsizetype{7}, c.coded.size()}) {
        SCOPED_TRACE(pieceSize);
        const Decoded decoded = Decode(c.codings, c.coded, pieceSize);
        EXPECT_EQ(decoded.result, ContentDecoder::Result::Ok) << decoded.error.toStdString();
        EXPECT_EQ(decoded.out, kBody);
        EXPECT_TRUE(decoded.complete);
    }
}

// gzip accepts a zlib stream inside it, and deflate accepts both zlib and raw streams. Codings are
// undone in the reverse of their listed order, so deflate then gzip removes the gzip layer first.
INSTANTIATE_TEST_SUITE_P(
    Codings, GoodBody,
    ::testing::Values(
        GoodCase{"Gzip", {"gzip"}, Compress(kBody, Wrap::Gzip)},
        GoodCase{"XGzip", {"x-gzip"}, Compress(kBody, Wrap::Gzip)},
        GoodCase{"GzipHoldingAZlibStream", {"gzip"}, Compress(kBody, Wrap::Zlib)},
        GoodCase{"Deflate", {"deflate"}, Compress(kBody, Wrap::Zlib)},
        GoodCase{"RawDeflate", {"deflate"}, Compress(kBody, Wrap::Raw)},
        GoodCase{"RawDeflateWithAStrayChecksum", {"deflate"}, Compress(kBody, Wrap::Raw) + "abcd"},
        GoodCase{"IdentityAround", {"identity", "gzip", "identity"}, Compress(kBody, Wrap::Gzip)},
        GoodCase{"DeflateThenGzip", {"deflate", "gzip"}, Compress(Compress(kBody, Wrap::Zlib), Wrap::Gzip)},
        GoodCase{"NoCoding", {"identity"}, kBody}, GoodCase{"GzipOfFiftyMembers", {"gzip"}, GzipMembers(kBody, 50)},
        GoodCase{"GzipWithEmptyMembers", {"gzip"}, GzipMembers({}, 1) + GzipMembers(kBody, 2) + GzipMembers({}, 1)},
        GoodCase{"DeflateThenGzipOfTwoMembers", {"deflate", "gzip"}, GzipMembers(Compress(kBody, Wrap::Zlib), 2)}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

struct BadCase {
    const char* name;
    QList<QByteArray> codings;
    QByteArray coded;
    ContentDecoder::Result result;
    QString error;  // for Damaged
};

class BadBody : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadBody, IsCaught) {
    const BadCase& c = GetParam();
    // One-byte pieces and the whole body must give the same result and the same message.
    for (const qsizetype pieceSize : {qsizetype{1}, c.coded.size()}) {
        SCOPED_TRACE(pieceSize);
        const Decoded decoded = Decode(c.codings, c.coded, pieceSize);
        EXPECT_EQ(decoded.result, c.result);
        EXPECT_EQ(decoded.error, c.error);
        // Ok with complete false is how an early end shows; a case that passed both checks would
        // look like a good body.
        EXPECT_FALSE(decoded.result == ContentDecoder::Result::Ok && decoded.complete) << "passes as a good body";
    }
}

const QByteArray kGzip = Compress(kBody, Wrap::Gzip);

QByteArray WrongChecksum(QByteArray gzip) {
    // Flips bits in the first byte of the gzip trailer, which holds the CRC-32 of the data, so
    // inflation runs but the data check fails.
    gzip[gzip.size() - 8] = static_cast<char>(gzip[gzip.size() - 8] ^ 0x5a);
    return gzip;
}

// A truncated body, a missing or half trailer, or the lone first byte of another member gives Ok
// without completion. A wrong checksum or bad header gives Damaged with zlib's message. Other
// trailing bytes, or more than four after raw deflate, give the goes-on message.
INSTANTIATE_TEST_SUITE_P(
    Codings, BadBody,
    ::testing::Values(
        BadCase{"TruncatedGzip", {"gzip"}, kGzip.first(kGzip.size() / 2), ContentDecoder::Result::Ok, {}},
        BadCase{"GzipWithoutTrailer", {"gzip"}, kGzip.chopped(8), ContentDecoder::Result::Ok, {}},
        BadCase{"GzipWithHalfATrailer", {"gzip"}, kGzip.chopped(4), ContentDecoder::Result::Ok, {}},
        BadCase{
            "TruncatedDeflate", {"deflate"}, Compress(kBody, Wrap::Zlib).chopped(4), ContentDecoder::Result::Ok, {}},
        BadCase{"GzipWithWrongChecksum",
                {"gzip"},
                WrongChecksum(kGzip),
                ContentDecoder::Result::Damaged,
                u"the compressed body is damaged, incorrect data check"_s},
        BadCase{"DataAfterTheGzipStream",
                {"gzip"},
                kGzip + "x",
                ContentDecoder::Result::Damaged,
                u"the compressed body goes on after its end"_s},
        BadCase{"DataAfterTheLastGzipMember",
                {"gzip"},
                kGzip + kGzip + "x",
                ContentDecoder::Result::Damaged,
                u"the compressed body goes on after its end"_s},
        BadCase{"ZlibStreamAfterAGzipMember",
                {"gzip"},
                kGzip + Compress(kBody, Wrap::Zlib),
                ContentDecoder::Result::Damaged,
                u"the compressed body goes on after its end"_s},
        BadCase{"FirstByteOfAMemberAfterTheEnd", {"gzip"}, kGzip + "\x1f", ContentDecoder::Result::Ok, {}},
        BadCase{"TruncatedSecondMember", {"gzip"}, kGzip + kGzip.first(15), ContentDecoder::Result::Ok, {}},
        BadCase{"RawDeflateWithMoreThanAStrayChecksum",
                {"deflate"},
                Compress(kBody, Wrap::Raw) + "abcde",
                ContentDecoder::Result::Damaged,
                u"the compressed body goes on after its end"_s},
        BadCase{"PlainTextAsGzip",
                {"gzip"},
                kBody,
                ContentDecoder::Result::Damaged,
                u"the compressed body is damaged, incorrect header check"_s}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Decoding, CodingsThatCannotBeUndoneAreRefusedBeforeAnyByte) {
    // The refusal is known at construction, before any byte is fed, and it names the coding in
    // quotes.
    EXPECT_EQ(ContentDecoder({"gzip", "br"}).Refusal(), u"the content coding \"br\" is not supported"_s);
    EXPECT_EQ(ContentDecoder({"compress"}).Refusal(), u"the content coding \"compress\" is not supported"_s);
    // Five codings are the most allowed; six are refused.
    EXPECT_EQ(ContentDecoder(QList<QByteArray>(6, "gzip")).Refusal(), u"more than 5 content codings"_s);
    EXPECT_EQ(ContentDecoder(QList<QByteArray>(5, "gzip")).Refusal(), QString());
    // ContentCodings splits the header values on commas, drops blanks and empty items, and lowers
    // the case.
    EXPECT_EQ(ContentCodings({"gzip, Deflate", " ", "x-gzip,,identity"}),
              (QList<QByteArray>{"gzip", "deflate", "x-gzip", "identity"}));
}

// Whether a deflate body is a zlib stream or raw deflate does not depend on how it is cut up.
TEST(Decoding, RawDeflateIsReadInPiecesOfAnySize) {
    // Fills 70 KiB with pseudo-random bytes from a fixed-seed multiply-add sequence; they barely
    // compress, so the raw stream runs past 64 KiB.
    QByteArray noise(70 * 1024, '\0');
    quint32 state = 12345;
    for (char& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    const QByteArray raw = Compress(noise, Wrap::Raw);
    ASSERT_GT(raw.size(), 64 * 1024 + 1);
    // The piece sizes include one byte and one just past 64 KiB, so telling zlib from raw cannot
    // depend on how much arrives in the first piece.
    for (const qsizetype pieceSize : {qsizetype{1}, qsizetype{16 * 1024}, qsizetype{64 * 1024 + 1}, raw.size()}) {
        SCOPED_TRACE(pieceSize);
        const Decoded decoded = Decode({"deflate"}, raw, pieceSize);
        EXPECT_EQ(decoded.result, ContentDecoder::Result::Ok) << decoded.error.toStdString();
        EXPECT_TRUE(decoded.out == noise);
        EXPECT_TRUE(decoded.complete);
    }
}

TEST(Decoding, NoBytesAtAllIsAnEmptyBodyThatEndsProperly) {
    ContentDecoder decoder({"gzip"});
    EXPECT_EQ(decoder.Feed({}, [](QByteArrayView) { return true; }), ContentDecoder::Result::Ok);
    EXPECT_TRUE(decoder.Complete());
}

TEST(Decoding, ABombComesOutInSmallPiecesAndStopsWhenTold) {
    // 16 MiB of one repeated byte compresses to under 32 KiB.
    const QByteArray bomb = Compress(QByteArray(16 * 1024 * 1024, '0'), Wrap::Gzip);
    ASSERT_LT(bomb.size(), 32 * 1024);
    ContentDecoder decoder({"gzip"});
    qsizetype total = 0;
    qsizetype largestPiece = 0;
    const auto result = decoder.Feed(bomb, [&](QByteArrayView piece) {
        total += piece.size();
        largestPiece = std::max(largestPiece, piece.size());
        // Returning false once a mebibyte has arrived asks the decoder to stop.
        return total < 1024 * 1024;
    });
    // Stopped is a result of its own, and the output ends within one 16 KiB piece of where the
    // stop was asked for.
    EXPECT_EQ(result, ContentDecoder::Result::Stopped);
    EXPECT_LE(largestPiece, 16 * 1024);
    EXPECT_LT(total, 1024 * 1024 + 16 * 1024);
}

}  // namespace
