// Texts that are refused, and the message each one gets.
#include "JsonTestSupport.h"
#include "json/JsonTextParser.h"

#include <gtest/gtest.h>

namespace zv::json::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// One refused text together with the exact message ParseError must return for it.
struct Refusal {
    QString text;
    QString message;
};

void ExpectRefusals(std::initializer_list<Refusal> cases) {
    for (const Refusal& c : cases) {
        // The trace tags a failure with its text, so a mismatch in a long list still names its
        // case.
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ParseError(c.text), c.message);
    }
}

TEST(ParseErrors, BlankTextIsNoJson) {
    // Empty and whitespace-only texts both fail before any character is judged, and both get the
    // same general message.
    ExpectRefusals({
        {QString(), u"Invalid JSON text format"_s},
        {u" \t\r\n "_s, u"Invalid JSON text format"_s},
    });
}

TEST(ParseErrors, TextMustStartWithObjectOrArray) {
    // Positions start at 1 and count leading whitespace: in "\r\n  x{}" the x is the fifth
    // character. A quoted string or a literal at top level is refused at its first character.
    ExpectRefusals({
        {u"<html><body>502 Bad Gateway</body></html>"_s, u"Invalid character \"<\" at position 1"_s},
        {u"\r\n  x{}"_s, u"Invalid character \"x\" at position 5"_s},
        {u"2"_s, u"Invalid character \"2\" at position 1"_s},
        {u"\"{}\""_s, u"Invalid character \"\"\" at position 1"_s},
        {u"null"_s, u"Invalid character \"n\" at position 1"_s},
        // Invisible characters are named by their escape, so the message shows them.
        {u"\uFEFF{}"_s, u"Invalid character \"\\uFEFF\" at position 1"_s},
        {u" \u000B{}"_s, u"Invalid character \"\\u000B\" at position 2"_s},
        {u"😀{}"_s, u"Invalid character \"😀\" at position 1"_s},
    });
}

TEST(ParseErrors, TopLevelArrayIsRefusedOnlyWhenValid) {
    // A complete top-level array parses but is refused for its kind. A broken one reports its
    // parse error first, here the end of text one past the last character.
    ExpectRefusals({
        {u"[]"_s, u"Not expected type of the value"_s},
        {u" [{\"a\":1}] "_s, u"Not expected type of the value"_s},
        {u"[1,2"_s, u"Unexpected end of JSON text at position 5"_s},
    });
}

TEST(ParseErrors, MalformedTextNamesItsPosition) {
    // End-of-text errors name the position one past the last character, so "{" gives 2. In 01 the
    // leading zero ends the number, so the 1 after it is the wrong character, at 7.
    ExpectRefusals({
        {u"{"_s, u"Unexpected end of JSON text at position 2"_s},
        {u"{\"a\":1,}"_s, u"Invalid character \"}\" at position 8"_s},
        {u"{\"a\" 1}"_s, u"Invalid character \"1\" at position 6"_s},
        {u"{'a':1}"_s, u"Invalid character \"'\" at position 2"_s},
        {u"{\"a\":01}"_s, u"Invalid character \"1\" at position 7"_s},
        {u"{\"a\":\"x\ty\"}"_s, u"Invalid character \"\\u0009\" at position 8"_s},
        {u"{\"a\":1} x"_s, u"Unexpected data after the JSON value at position 9"_s},
        {u"{}{}"_s, u"Unexpected data after the JSON value at position 3"_s},
        {u"{\"a\":\"\\x\"}"_s, u"Invalid character \"x\" at position 8"_s},
        {u"{\"a\":\"\\u12G4\"}"_s, u"Invalid \\u escape at position 11"_s},
        {u"{\"a\":\"\\uDC00\"}"_s, u"Invalid surrogate escape at position 13"_s},
        {u"{\"a\":1e9999999999}"_s, u"Number exponent too large at position 17"_s},
    });
}

TEST(ParseErrors, BrokenLiteralNamesTheFirstCharacterThatCannotContinue) {
    // The position is the first letter that breaks the literal, not where the literal began. In
    // {"a":tru} the "}" at 9 cannot follow "tru", and in {"a":t rue} the blank at 7 is shown by
    // its escape.
    ExpectRefusals({
        {u"{\"a\":tru}"_s, u"Invalid character \"}\" at position 9"_s},
        {u"{\"a\":fals}"_s, u"Invalid character \"}\" at position 10"_s},
        {u"{\"a\":[tr]}"_s, u"Invalid character \"]\" at position 9"_s},
        {u"{\"a\":nul}"_s, u"Invalid character \"}\" at position 9"_s},
        {u"{\"a\":[true,nulL]}"_s, u"Invalid character \"L\" at position 15"_s},
        {u"{\"a\": \r\n\tfalsE }"_s, u"Invalid character \"E\" at position 14"_s},
        {u"{\"a\":t rue}"_s, u"Invalid character \"\\u0020\" at position 7"_s},
        {u"{\"ż\":[1, nuxx]}"_s, u"Invalid character \"x\" at position 12"_s},
        // Near the end of the text the letters are read one by one: the same positions.
        {u"{\"a\":tr}"_s, u"Invalid character \"}\" at position 8"_s},
        {u"{\"a\":[tx"_s, u"Invalid character \"x\" at position 8"_s},
        // A letter where no value may stand is itself the wrong character.
        {u"{\"a\":1 true}"_s, u"Invalid character \"t\" at position 8"_s},
        {u"{\"a\":1,true}"_s, u"Invalid character \"t\" at position 8"_s},
        {u"{\"a\":[1]true}"_s, u"Invalid character \"t\" at position 9"_s},
        {u"{\"a\":truex}"_s, u"Invalid character \"x\" at position 10"_s},
        {u"{\"a\":nulll}"_s, u"Invalid character \"l\" at position 10"_s},
    });
}

TEST(ParseErrors, LoneSurrogateEscapeOfEitherHalfIsNamed) {
    ExpectRefusals({
        {u"{\"a\":\"\\uDC00\"}"_s, u"Invalid surrogate escape at position 13"_s},
        {u"{\"a\":\"\\ud800\"}"_s, u"Invalid surrogate escape at position 13"_s},
        {u"{\"a\":\"\\uDBFFx\"}        "_s, u"Invalid surrogate escape at position 13"_s},
        {u"{\"a\":\"\\ud800\\n\"}"_s, u"Invalid surrogate escape at position 14"_s},
        {u"{\"a\":\"\\ud800\\u0041\"}"_s, u"Invalid surrogate escape at position 15"_s},
        {u"{\"a\":\"\\ud800\\uD800\"}"_s, u"Invalid surrogate escape at position 15"_s},
        // A wrong hex digit stays a wrong escape.
        {u"{\"a\":\"\\ud800\\u12G4\"}"_s, u"Invalid \\u escape at position 17"_s},
        {u"{\"a\":\"\\ud8G0\"}"_s, u"Invalid \\u escape at position 11"_s},
    });
}

// In {"😀":1,} the emoji takes units 3 and 4, so the "}" falls at 9.
TEST(ParseErrors, PositionsCountUtf16Units) {
    // "ż" is two bytes in UTF-8 and "😀" four, yet one and two units of the text.
    ExpectRefusals({
        {u"{\"ż\":1 x}"_s, u"Invalid character \"x\" at position 8"_s},
        {u"{\"😀\":1,}"_s, u"Invalid character \"}\" at position 9"_s},
    });
}

TEST(ParseErrors, LoneSurrogateIsRefusedNotReplaced) {
    // An unpaired high half inside a string is a wrong character at its own position, 8.
    const QString text = u"{\"a\":\"x"_s + QChar(0xD800) + u"\"}"_s;
    EXPECT_EQ(ParseError(text), u"Invalid character \"\\uD800\" at position 8"_s);
    // A low half followed by a high half is not a pair in that order, so the first unit, at 7, is
    // the one refused.
    const QString trailing = u"{\"a\":\""_s + QChar(0xDC00) + QChar(0xD83D) + u"\"}"_s;
    EXPECT_EQ(ParseError(trailing), u"Invalid character \"\\uDC00\" at position 7"_s);
}

// levels counts the object as one level, so Nested(3) gives {"a":[[]]}.
QString Nested(int levels) { return u"{\"a\":"_s + QString(levels - 1, u'[') + QString(levels - 1, u']') + u"}"_s; }

TEST(ParseErrors, NestingStopsAtTheLimit) {
    const int limit = static_cast<int>(JsonTextParser::max_depth);
    // Exactly max_depth levels still parse, and they survive a write and a reparse.
    auto deepest = Parse(Nested(limit));
    EXPECT_NE(deepest->GetArrayIfExists(u"a"_s), nullptr);
    EXPECT_TRUE(SameTree(*deepest, *Parse(deepest->Write(u' ', 2))));
    // The level over the limit is the bracket at position 5 + limit.
    EXPECT_EQ(ParseError(Nested(limit + 1)),
              u"JSON nested deeper than %1 levels at position %2"_s.arg(limit).arg(5 + limit));
    // An unclosed run of brackets reports depth, not the missing end of text, and at the same
    // position as the closed case.
    EXPECT_EQ(ParseError(u"{\"a\":"_s + QString(100000, u'[')),
              u"JSON nested deeper than %1 levels at position %2"_s.arg(limit).arg(5 + limit));
}

// An object holding an array of count - 2 numbers: count values in all.
QString ValuesInAll(std::size_t count) {
    // With count - 3 copies of "0," plus the last 0, the array holds count - 2 numbers. The array
    // and the object bring the total to count values.
    return u"{\"a\":["_s + u"0,"_s.repeated(static_cast<qsizetype>(count) - 3) + u"0]}"_s;
}

TEST(ParseErrors, TooManyValuesFailWithAnErrorOfTheirOwn) {
    const std::size_t limit = JsonTextParser::max_values;
    // Exactly max_values values are still accepted.
    EXPECT_EQ(Parse(ValuesInAll(limit))->GetArrayIfExists(u"a"_s)->Length(), static_cast<int>(limit) - 2);

    // The first text is one value over the limit. The second holds limit empty arrays and one
    // empty object inside the outer array and the reply object, so limit + 3 values in all.
    const QString overLimit[] = {
        ValuesInAll(limit + 1),
        // Objects and arrays count as values too.
        u"{\"a\":["_s + u"[],"_s.repeated(static_cast<qsizetype>(limit)) + u"{}]}"_s,
    };
    for (const QString& text : overLimit) {
        try {
            Parse(text);
            ADD_FAILURE() << "accepted";
        } catch (const EElJsonLimitError& e) {
            EXPECT_EQ(e.Message(), u"Too many JSON values: more than %1"_s.arg(limit));
        }
    }
}

}  // namespace
}  // namespace zv::json::test
