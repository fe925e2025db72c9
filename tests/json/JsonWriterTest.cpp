// The pretty-printed reply of the trace.
#include "JsonTestSupport.h"

#include "json/JsonWriter.h"

#include <gtest/gtest.h>

namespace zv::json::test {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(JsonWriter, PrintsNestedReplyWithTwoBlanksPerLevel) {
    auto reply = Parse(
        uR"( {"result":{"subject":{"name":"Zakład \"Łoś\" Spółka","nip":"5260250274",
        "accountNumbers":["90249000050247256316596736",null],"hasVirtualAccounts":false,"x":1.50,
        "empty":{},"none":[]},"requestId":"d2n10-84df1a1"}} )"_s);
    const QString expected =
        uR"({
  "result": {
    "subject": {
      "name": "Zakład \"Łoś\" Spółka",
      "nip": "5260250274",
      "accountNumbers": [
        "90249000050247256316596736",
        null
      ],
      "hasVirtualAccounts": false,
      "x": 1.50,
      "empty": {},
      "none": []
    },
    "requestId": "d2n10-84df1a1"
  }
})"_s;
    // The writer ends lines with CR LF, but the expected raw string is written with LF, so it is
    // converted here. The number text 1.50 comes out unchanged, and empty containers stay on one
    // line.
    EXPECT_EQ(reply->Write(u' ', 2), QString(expected).replace(u"\n"_s, u"\r\n"_s));
}

TEST(JsonWriter, EscapesOnlyControlCharactersQuoteAndBackslash) {
    auto reply = Parse(uR"({"k\"\\":"\b\f\n\r\t\u0001\u001f\u007f/ąę😀\u2028"})"_s);
    EXPECT_EQ(reply->Write(u' ', 2), u"{\r\n  \"k\\\"\\\\\": \"\\b\\f\\n\\r\\t\\u0001\\u001F\u007F/ąę😀\u2028\"\r\n}"_s);
}

TEST(JsonWriter, IndentFollowsCharacterAndCount) {
    auto reply = Parse(u"{\"a\":[1]}"_s);
    EXPECT_EQ(reply->Write(u'\t', 1), u"{\r\n\t\"a\": [\r\n\t\t1\r\n\t]\r\n}"_s);
    // With a count of zero, lines still break but carry no indent.
    EXPECT_EQ(reply->Write(u' ', 0), u"{\r\n\"a\": [\r\n1\r\n]\r\n}"_s);
    EXPECT_EQ(Parse(u"{}"_s)->Write(u' ', 2), u"{}"_s);
    // An array can be written on its own, and it starts at indent level zero.
    EXPECT_EQ(reply->GetArrayIfExists(u"a"_s)->Write(u' ', 2), u"[\r\n  1\r\n]"_s);
}

QString CutLine(qsizetype limit) { return u"\r\n(pretty-printed text cut after %1 characters)"_s.arg(limit); }

TEST(JsonWriter, LimitCutsTheTextAndSaysSo) {
    auto reply = Parse(u"{\"a\":[1,{\"b\":\"xyz\"}],\"c\":null}"_s);
    const QString whole = reply->Write(u' ', 2);
    EXPECT_EQ(reply->Write(u' ', 2, whole.size()), whole);
    for (const qsizetype limit : {whole.size() - 1, qsizetype{20}, qsizetype{1}, qsizetype{0}}) {
        SCOPED_TRACE(limit);
        // The cut text is the first limit characters of the whole text followed by the note. For a
        // limit of 0 it is the note alone.
        EXPECT_EQ(reply->Write(u' ', 2, limit), whole.left(limit) + CutLine(limit));
    }
}

TEST(JsonWriter, CutNeverSplitsASurrogatePair) {
    auto reply = Parse(u"{\"a\":\"😀😀\"}"_s);
    const QString whole = reply->Write(u' ', 2);
    const qsizetype pairStart = whole.indexOf(u"😀"_s);
    // A limit that would end between the two halves of the emoji backs off to the start of the
    // pair. The note then names that shorter count, not the limit asked for.
    EXPECT_EQ(reply->Write(u' ', 2, pairStart + 1), whole.left(pairStart) + CutLine(pairStart));
    EXPECT_EQ(reply->Write(u' ', 2, pairStart + 2), whole.left(pairStart + 2) + CutLine(pairStart + 2));
}

// Written in pieces, the text is the same, also when the limit or a surrogate pair falls at a
// piece's end; no piece holds much more than one piece's size.
TEST(JsonWriter, InPiecesGivesTheSameText) {
    auto reply = Parse(u"{\"a\":["_s + u"\"ab😀\","_s.repeated(20000) + u"0]}"_s);
    const QString whole = reply->Write(u' ', 2);
    std::vector<qsizetype> limits{JsonWriter::no_limit,       whole.size(),           whole.size() - 1,          0, 1,
                                  JsonWriter::kPieceSize - 1, JsonWriter::kPieceSize, JsonWriter::kPieceSize + 1};
    for (qsizetype piece = 1; piece <= 3; ++piece) {
        // Searches from two units before each piece boundary, so the limits added next fall on,
        // inside and just after a pair near the end of a piece.
        const qsizetype pair = whole.indexOf(u"😀"_s, piece * JsonWriter::kPieceSize - 2);
        limits.insert(limits.end(), {pair, pair + 1, pair + 2});
    }
    for (const qsizetype limit : limits) {
        SCOPED_TRACE(limit);
        QString joined;
        qsizetype largest = 0;
        JsonWriter(u' ', 2, limit).Write(*reply, [&](QStringView piece) {
            joined += piece;
            largest = std::max(largest, piece.size());
        });
        EXPECT_EQ(joined, reply->Write(u' ', 2, limit));
        // For every limit tried, no piece the callback sees may be more than 64 characters longer
        // than kPieceSize.
        EXPECT_LE(largest, JsonWriter::kPieceSize + 64);
    }
}

TEST(JsonWriter, DeepNestingStopsAtTheLimit) {
    // Every level adds two blanks to each line below it: written whole this would be about
    // 500 x 1000 x 100 characters.
    const QString deep =
        u"{\"a\":"_s + QString(500, u'[') + u"0,"_s.repeated(100000) + u"0"_s + QString(500, u']') + u"}"_s;
    auto reply = Parse(deep);
    const qsizetype limit = 1000000;
    const QString cut = reply->Write(u' ', 2, limit);
    // The result is exactly limit characters plus the note, so writing stops at the limit instead
    // of producing the far larger full text.
    EXPECT_EQ(cut.size(), limit + CutLine(limit).size());
    EXPECT_TRUE(cut.endsWith(CutLine(limit)));
    EXPECT_TRUE(cut.startsWith(u"{\r\n  \"a\": [\r\n    [\r\n"_s));
}

}  // namespace
}  // namespace zv::json::test
