// Damaged replies: every truncation and random corruption of a realistic reply must end in a
// tree or an EElJsonError, never in a crash (run under ASan/UBSan), and a wrong character is the
// first one that cannot continue the text.
#include "JsonTestSupport.h"

#include <gtest/gtest.h>
#include <boost/json/basic_parser_impl.hpp>

#include <random>

namespace zv::json::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// A static reply, built once, that holds Polish letters, escaped quotes, nulls, empty arrays,
// booleans and a number with a sign and an exponent.
const QByteArray& RealisticReply() {
    static const QByteArray reply =
        QStringLiteral(
            u"{\"result\":{\"subjects\":[{\"name\":\"PRZEDSIĘBIORSTWO HANDLOWO-USŁUGOWE \\\"ŻURAW\\\" SPÓŁKA Z O.O.\","
            u"\"nip\":\"5260250274\",\"statusVat\":\"Czynny\",\"regon\":\"000002217\",\"pesel\":null,\"krs\":\"0000012345\","
            u"\"residenceAddress\":\"UL. ŚWIĘTOKRZYSKA 12, 00-916 WARSZAWA\",\"workingAddress\":null,"
            u"\"representatives\":[{\"companyName\":null,\"firstName\":\"Łukasz\",\"lastName\":\"Wójcik\",\"nip\":null}],"
            u"\"authorizedClerks\":[],\"partners\":[],\"registrationLegalDate\":\"2001-05-01\","
            u"\"accountNumbers\":[\"90249000050247256316596736\",\"41249000050247256316596737\"],"
            u"\"hasVirtualAccounts\":false,\"score\":-1.50e+3}],"
            u"\"requestDateTime\":\"22-11-2024 14:32:09\",\"requestId\":\"ScKaT-8a3f1b2\"}}")
            .toUtf8();
    return reply;
}

// Either the damaged text parses and its tree survives being written with two-space indentation
// and parsed again, or it raises EElJsonError with a message. Any other exception leaves this
// function and fails the test.
void ParseDamaged(const QByteArray& bytes) {
    const QString text = DecodeStrictUtf8(bytes);
    try {
        auto reply = Parse(text);
        EXPECT_TRUE(SameTree(*reply, *Parse(reply->Write(u' ', 2))));
    } catch (const EElJsonError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
}

// The whole reply must parse without error. Then every shorter beginning, from the empty text to
// one byte short, is tried.
TEST(JsonFuzz, EveryTruncationEndsCleanly) {
    const QByteArray& reply = RealisticReply();
    ParseDamaged(reply);
    EXPECT_EQ(ParseError(DecodeStrictUtf8(reply)), QString());
    for (qsizetype length = 0; length < reply.size(); ++length) ParseDamaged(reply.left(length));
}

// 20000 rounds of 1 to 4 edits each: overwrite a byte with a random byte or a structural one,
// insert a structural byte, or delete 1 to 8 bytes. The fixed seed makes every run damage the
// reply the same way.
TEST(JsonFuzz, RandomCorruptionEndsCleanly) {
    const QByteArray& reply = RealisticReply();
    // The sizeof - 1 used below leaves out the terminating zero, so only the listed bytes are
    // picked.
    const char structural[] = "{}[],:\"\\ 0-eE.tfn\x01\xC5\xFF";
    std::mt19937 random(20241122);
    // Returns a value from 0 up to bound - 1.
    auto pick = [&random](qsizetype bound) {
        return static_cast<qsizetype>(random() % static_cast<std::uint32_t>(bound));
    };
    for (int round = 0; round < 20000; ++round) {
        QByteArray damaged = reply;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const qsizetype at = pick(damaged.size());
            switch (random() % 4) {
                case 0:
                    damaged[at] = static_cast<char>(random() & 0xFF);
                    break;
                case 1:
                    damaged[at] = structural[pick(sizeof structural - 1)];
                    break;
                case 2:
                    damaged.insert(at, structural[pick(sizeof structural - 1)]);
                    break;
                default:
                    damaged.remove(at, 1 + pick(8));
                    break;
            }
            // Deletions can empty the reply, and pick(0) would then divide by zero.
            if (damaged.isEmpty()) break;
        }
        ParseDamaged(damaged);
    }
}

// A Boost.JSON handler that takes everything and keeps nothing.
struct Discard {
    using error_code = boost::json::error_code;
    using string_view = boost::json::string_view;
    // The largest size_t, so the parser never refuses a text for its size.
    static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);
    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }
    bool on_object_begin(error_code&) { return true; }
    bool on_object_end(std::size_t, error_code&) { return true; }
    bool on_array_begin(error_code&) { return true; }
    bool on_array_end(std::size_t, error_code&) { return true; }
    bool on_key_part(string_view, std::size_t, error_code&) { return true; }
    bool on_key(string_view, std::size_t, error_code&) { return true; }
    bool on_string_part(string_view, std::size_t, error_code&) { return true; }
    bool on_string(string_view, std::size_t, error_code&) { return true; }
    bool on_number_part(string_view, error_code&) { return true; }
    bool on_int64(std::int64_t, string_view, error_code&) { return true; }
    bool on_uint64(std::uint64_t, string_view, error_code&) { return true; }
    bool on_double(double, string_view, error_code&) { return true; }
    bool on_bool(bool, error_code&) { return true; }
    bool on_null(error_code&) { return true; }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }
};

// The position (from 1) of the first character with which the text stops being the beginning of
// any JSON text, as Boost.JSON's parser finds when fed ever longer beginnings; 0 when none.
qsizetype FirstCharacterThatCannotContinue(const QByteArray& text) {
    // A fresh parser takes each beginning with more set to true, so an unfinished text is not an
    // error, and the first length that errors is the answer. For example, with "{x" length 1
    // passes and length 2 fails, giving 2.
    for (qsizetype length = 1; length <= text.size(); ++length) {
        boost::json::basic_parser<Discard> parser(boost::json::parse_options{});
        boost::json::error_code ec;
        parser.write_some(true, text.constData(), static_cast<std::size_t>(length), ec);
        if (ec) return length;
    }
    return 0;
}

// The parser's "Invalid character" position must match Boost.JSON's first character that cannot
// continue.
TEST(JsonFuzz, InvalidCharacterIsTheFirstThatCannotContinue) {
    // ASCII edits only, so that bytes and positions agree.
    const QByteArray reply =
        R"({"result":{"subjects":[{"name":"X Y","pesel":null,"x":[true,false,null,-1.50e+3,0,{}],"h":false}],"id":"S"}})";
    // Only ASCII edits, and no byte outside this list.
    const char edits[] = "{}[],: 0tfnulrsae\"";
    std::mt19937 random(20241123);
    auto pick = [&random](qsizetype bound) {
        return static_cast<qsizetype>(random() % static_cast<std::uint32_t>(bound));
    };
    int checked = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = reply;
        for (qsizetype e = 0, count = 1 + pick(2); e < count; ++e) {
            const qsizetype at = pick(damaged.size());
            switch (random() % 3) {
                case 0:
                    damaged[at] = edits[pick(sizeof edits - 1)];
                    break;
                case 1:
                    damaged.insert(at, edits[pick(sizeof edits - 1)]);
                    break;
                default:
                    damaged.remove(at, 1 + pick(3));
                    break;
            }
        }
        // Latin-1 turns each byte into one character, so character positions match byte positions.
        const QString message = ParseError(QString::fromLatin1(damaged));
        // The first character has a rule of its own: an object or an array only.
        if (!message.startsWith(u"Invalid character"_s) || damaged.trimmed().isEmpty() ||
            (damaged.trimmed().at(0) != '{' && damaged.trimmed().at(0) != '['))
            continue;
        SCOPED_TRACE(damaged.toStdString());
        // The position is the number after the last space in the message.
        EXPECT_EQ(message.section(u' ', -1).toLongLong(), FirstCharacterThatCannotContinue(damaged));
        ++checked;
    }
    // Makes sure enough rounds reached the comparison for the check to mean something.
    EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace zv::json::test
