// The pretty-printed reply of the trace.
#include "JsonTestSupport.h"

#include <gtest/gtest.h>

namespace zv::json::test {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(JsonWriter, PrintsNestedReplyWithTwoBlanksPerLevel) {
    auto reply = Parse(uR"( {"result":{"subject":{"name":"Zakład \"Łoś\" Spółka","nip":"5260250274",
        "accountNumbers":["90249000050247256316596736",null],"hasVirtualAccounts":false,"x":1.50,
        "empty":{},"none":[]},"requestId":"d2n10-84df1a1"}} )"_s);
    const QString expected = uR"({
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
    EXPECT_EQ(reply->Write(u' ', 2), QString(expected).replace(u"\n"_s, u"\r\n"_s));
}

TEST(JsonWriter, EscapesOnlyControlCharactersQuoteAndBackslash) {
    auto reply = Parse(uR"({"k\"\\":"\b\f\n\r\t\u0001\u001f\u007f/ąę😀\u2028"})"_s);
    EXPECT_EQ(reply->Write(u' ', 2), u"{\r\n  \"k\\\"\\\\\": \"\\b\\f\\n\\r\\t\\u0001\\u001F\u007F/ąę😀\u2028\"\r\n}"_s);
}

TEST(JsonWriter, IndentFollowsCharacterAndCount) {
    auto reply = Parse(u"{\"a\":[1]}"_s);
    EXPECT_EQ(reply->Write(u'\t', 1), u"{\r\n\t\"a\": [\r\n\t\t1\r\n\t]\r\n}"_s);
    EXPECT_EQ(reply->Write(u' ', 0), u"{\r\n\"a\": [\r\n1\r\n]\r\n}"_s);
    EXPECT_EQ(Parse(u"{}"_s)->Write(u' ', 2), u"{}"_s);
    EXPECT_EQ(reply->GetArrayIfExists(u"a"_s)->Write(u' ', 2), u"[\r\n  1\r\n]"_s);
}

}  // namespace
}  // namespace zv::json::test
