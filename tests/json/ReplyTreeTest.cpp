// Reading a parsed reply: member order, look-up rules, value kinds and texts, conversions.
#include "JsonTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zv::json::test {
namespace {

using namespace Qt::Literals::StringLiterals;

using Kind = TElJsonValue::Kind;

TEST(ReplyTree, MembersKeepReplyOrderAndDuplicates) {
    // Duplicate names, and names that differ only in case, are all kept as separate members in
    // text order.
    auto reply = Parse(u"{\"b\":1,\"a\":2,\"b\":3,\"B\":4}"_s);
    ASSERT_EQ(reply->Count(), 4);
    const QStringList names = {u"b"_s, u"a"_s, u"b"_s, u"B"_s};
    const QStringList values = {u"1"_s, u"2"_s, u"3"_s, u"4"_s};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(reply->NameAt(i), names[i]);
        EXPECT_EQ(reply->EntityAt(i).AsValue()->Value(), values[i]);
    }
}

// Names repeated in every object, ever new ones, long and non-Latin ones: each reads as written.
TEST(ReplyTree, EveryNameReadsAsWrittenHoweverOftenItRepeats) {
    QStringList names;
    // Names name0 to name1499 each appear twice. Five more follow: a non-Latin name, two long
    // names, and two names that differ only in case, 3005 names in all.
    for (int i = 0; i < 3000; ++i) names.append(u"name%1"_s.arg(i % 1500));
    names.append({u"nazwa podatnika ŻÓŁW"_s, QString(100, u'k'), QString(100, u'k') + u"x"_s, u"Nip"_s, u"nip"_s});
    QString text = u"{\"list\":["_s;
    for (int subject = 0; subject < 3; ++subject) {
        text += subject ? u",{"_s : u"{"_s;
        // Each member's value is its index, so a lookup can be checked against the position it
        // should hit.
        for (int i = 0; i < names.size(); ++i) text += (i ? u","_s : QString()) + u"\"%1\":%2"_s.arg(names[i]).arg(i);
        text += u"}"_s;
    }
    auto reply = Parse(text + u"]}"_s);
    const TElJsonArray& list = *reply->GetArrayIfExists(u"list");
    for (int subject = 0; subject < 3; ++subject) {
        const TElJsonObject& object = *list.GetItem(subject).AsObject();
        ASSERT_EQ(object.Count(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            ASSERT_EQ(object.NameAt(i), names[i]);
            ASSERT_EQ(object.EntityAt(i).AsValue()->Value(), QString::number(i));
        }
        // Lookup ignores case and returns the first match: "NIP" finds "Nip" at names.size() - 2
        // before it reaches "nip".
        EXPECT_EQ(object.GetValueIfExists(u"NIP")->Value(), QString::number(names.size() - 2));
        // The upper-case 101-character name matches only the long name ending in x, at
        // names.size() - 3, not the 100-character name before it.
        EXPECT_EQ(object.GetValueIfExists(QString(QString(100, u'K') + u"X"_s))->Value(),
                  QString::number(names.size() - 3));
    }
}

TEST(ReplyTree, LookupIgnoresLetterCaseAndTakesTheFirstMatch) {
    auto reply = Parse(u"{\"NIP\":\"1\",\"nip\":\"2\",\"Żółw\":\"3\",\"Result\":{\"x\":1},\"result\":{}}"_s);
    EXPECT_EQ(reply->GetValueIfExists(u"nip"_s)->Value(), u"1"_s);
    // Case is also ignored for non-Latin letters: "ŻÓŁW" finds "Żółw".
    EXPECT_EQ(reply->GetValueIfExists(u"ŻÓŁW"_s)->Value(), u"3"_s);
    // "RESULT" matches "Result" first, the object holding one member, not the empty "result".
    EXPECT_EQ(reply->GetObjectIfExists(u"RESULT"_s)->Count(), 1);
    EXPECT_EQ(reply->GetValueIfExists(u"missing"_s), nullptr);
}

TEST(ReplyTree, FirstMatchOfAnotherKindHidesLaterDuplicates) {
    auto reply = Parse(u"{\"subject\":null,\"subject\":{\"name\":\"x\"}}"_s);
    // The first "subject" is null, so the object lookup returns null instead of going on to the
    // later object.
    EXPECT_EQ(reply->GetObjectIfExists(u"subject"_s), nullptr);
    EXPECT_TRUE(reply->GetValueIfExists(u"subject"_s)->IsNull());
}

TEST(ReplyTree, EachLookupFindsOnlyItsOwnKind) {
    struct Case {
        const char* member;
        bool object, array, value;
    };
    // Objects and arrays are found only by their own lookup; null, strings, numbers and booleans
    // are all values.
    const Case cases[] = {
        {"{}", true, false, false},   {"{\"a\":1}", true, false, false}, {"[]", false, true, false},
        {"[{}]", false, true, false}, {"null", false, false, true},      {"\"x\"", false, false, true},
        {"0", false, false, true},    {"false", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        auto reply = Parse(u"{\"m\":"_s + QString::fromUtf8(c.member) + u"}"_s);
        EXPECT_EQ(reply->GetObjectIfExists(u"m"_s) != nullptr, c.object);
        EXPECT_EQ(reply->GetArrayIfExists(u"m"_s) != nullptr, c.array);
        EXPECT_EQ(reply->GetValueIfExists(u"m"_s) != nullptr, c.value);
    }
}

TEST(ReplyTree, ValuesKeepTheirKindAndText) {
    struct Case {
        const char* json;
        Kind kind;
        QString text;
    };
    // Numbers keep their exact text, with trailing zeros, -0, the case of the exponent, and
    // magnitudes beyond a double such as 1e400. Strings are unescaped, so "null" in quotes is a
    // String holding null.
    const Case cases[] = {
        {"1.50", Kind::Number, u"1.50"_s},
        {"-0", Kind::Number, u"-0"_s},
        {"1E+2", Kind::Number, u"1E+2"_s},
        {"-1.0e-10", Kind::Number, u"-1.0e-10"_s},
        {"12345678901234567890123", Kind::Number, u"12345678901234567890123"_s},
        {"1e400", Kind::Number, u"1e400"_s},
        {"true", Kind::Boolean, u"true"_s},
        {"false", Kind::Boolean, u"false"_s},
        {"null", Kind::Null, u"null"_s},
        {"\"null\"", Kind::String, u"null"_s},
        {"\"\"", Kind::String, QString()},
        {R"("a\"b\\c\/d\b\f\n\r\t")", Kind::String, u"a\"b\\c/d\b\f\n\r\t"_s},
        {R"("\u0041\u017c\u00F3")", Kind::String, u"Ażó"_s},
        {R"("\ud83d\ude00 \uD834\uDD1E")", Kind::String, u"😀 𝄞"_s},
        {R"("a\u0000b")", Kind::String, QStringView(u"a\0b", 3).toString()},
        {"\"Zakład Usług Leśnych\"", Kind::String, u"Zakład Usług Leśnych"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto reply = Parse(u"{\"v\":"_s + QString::fromUtf8(c.json) + u"}"_s);
        const TElJsonValue* value = reply->GetValueIfExists(u"v"_s);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->kind(), c.kind);
        EXPECT_EQ(value->Value(), c.text);
        // Only the Null kind reports IsNull; the string "null" does not.
        EXPECT_EQ(value->IsNull(), c.kind == Kind::Null);
    }
}

TEST(ReplyTree, LongStringsAndNumbersArriveWhole) {
    // Long escaped strings reach the handler in several parts.
    QString expected;
    QString escaped;
    for (int i = 0; i < 3000; ++i) {
        expected += u"ą\"\n\\x"_s;
        escaped += u"ą\\\"\\n\\\\x"_s;
    }
    const QString digits(5000, u'7');
    // The same escaped text is used as a member value and as a member name, followed by a
    // 5000-digit negative number with a fraction and an exponent. Each must come through as one
    // piece.
    auto reply = Parse(u"{\"s\":\""_s + escaped + u"\",\""_s + escaped + u"\":-"_s + digits + u".5e-7}"_s);
    EXPECT_EQ(reply->GetValueIfExists(u"s"_s)->Value(), expected);
    EXPECT_EQ(reply->NameAt(1), expected);
    EXPECT_EQ(reply->EntityAt(1).AsValue()->Value(), u"-"_s + digits + u".5e-7"_s);
}

TEST(ReplyTree, BooleanConversion) {
    struct Case {
        const char* json;
        int expected;  // 1 true, 0 false, -1 fails
    };
    // Only the boolean literals and the exact strings "true" and "false" convert. Other letter
    // case, numbers, null, and empty or padded strings all throw EElJsonError.
    const Case cases[] = {
        {"true", 1}, {"\"true\"", 1}, {"false", 0}, {"\"false\"", 0}, {"\"TRUE\"", -1},  {"\"True\"", -1},
        {"1", -1},   {"0", -1},       {"null", -1}, {"\"\"", -1},     {"\" true\"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto reply = Parse(u"{\"v\":"_s + QString::fromUtf8(c.json) + u"}"_s);
        const TElJsonValue& value = *reply->GetValueIfExists(u"v"_s);
        if (c.expected < 0)
            EXPECT_THROW(value.AsBoolean(), EElJsonError);
        else
            EXPECT_EQ(value.AsBoolean(), c.expected == 1);
    }
}

TEST(ReplyTree, ArrayGivesElementsByIndexAndRefusesOthers) {
    auto reply = Parse(u"{\"a\":[\"x\",{},[]],\"e\":[]}"_s);
    const TElJsonArray& array = *reply->GetArrayIfExists(u"a"_s);
    ASSERT_EQ(array.Length(), 3);
    EXPECT_EQ(array.GetItem(0).AsValue()->Value(), u"x"_s);
    EXPECT_NE(array.GetItem(1).AsObject(), nullptr);
    EXPECT_NE(array.GetItem(2).AsArray(), nullptr);
    EXPECT_EQ(reply->GetArrayIfExists(u"e"_s)->Length(), 0);

    // Both ends are refused: -1 and 3 on the three-element array, and even 0 on the empty one. The
    // message names the index asked for.
    const std::pair<const TElJsonArray*, int> outside[] = {
        {&array, -1}, {&array, 3}, {reply->GetArrayIfExists(u"e"_s), -1}, {reply->GetArrayIfExists(u"e"_s), 0}};
    for (const auto& [arr, index] : outside) {
        try {
            arr->GetItem(index);
            ADD_FAILURE() << "index " << index << " accepted";
        } catch (const EElJsonError& e) {
            EXPECT_EQ(e.Message(), u"Array index out of bounds: "_s + QString::number(index));
        }
    }
}

TEST(ReplyTree, SetTextReplacesContentAndKeepsItOnFailure) {
    TElJsonObject reply;
    EXPECT_EQ(reply.Count(), 0);
    reply.SetText(u"{\"a\":1,\"b\":2}"_s);
    // A second successful SetText replaces the members rather than adding to them.
    reply.SetText(u"{\"c\":3}"_s);
    ASSERT_EQ(reply.Count(), 1);
    EXPECT_EQ(reply.NameAt(0), u"c"_s);
    // A failing text leaves the previous content in place, so a caller that keeps the object after
    // the exception still sees the last good reply.
    EXPECT_THROW(reply.SetText(u"{\"d\":"_s), EElJsonError);
    ASSERT_EQ(reply.Count(), 1);
    EXPECT_EQ(reply.NameAt(0), u"c"_s);
}

}  // namespace
}  // namespace zv::json::test
