// Damaged replies: every truncation and random corruption of a realistic reply must end in a
// tree or an EElJsonError, never in a crash (run under ASan/UBSan).
#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace zv::json::test {
namespace {

using namespace Qt::Literals::StringLiterals;

const QByteArray& RealisticReply() {
    static const QByteArray reply = QStringLiteral(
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

void ParseDamaged(const QByteArray& bytes) {
    const QString text = DecodeStrictUtf8(bytes);
    try {
        auto reply = Parse(text);
        EXPECT_TRUE(SameTree(*reply, *Parse(reply->Write(u' ', 2))));
    } catch (const EElJsonError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
}

TEST(JsonFuzz, EveryTruncationEndsCleanly) {
    const QByteArray& reply = RealisticReply();
    ParseDamaged(reply);
    EXPECT_EQ(ParseError(DecodeStrictUtf8(reply)), QString());
    for (qsizetype length = 0; length < reply.size(); ++length) ParseDamaged(reply.left(length));
}

TEST(JsonFuzz, RandomCorruptionEndsCleanly) {
    const QByteArray& reply = RealisticReply();
    const char structural[] = "{}[],:\"\\ 0-eE.tfn\x01\xC5\xFF";
    std::mt19937 random(20241122);
    auto pick = [&random](qsizetype bound) {
        return static_cast<qsizetype>(random() % static_cast<std::uint32_t>(bound));
    };
    for (int round = 0; round < 20000; ++round) {
        QByteArray damaged = reply;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const qsizetype at = pick(damaged.size());
            switch (random() % 4) {
            case 0: damaged[at] = static_cast<char>(random() & 0xFF); break;
            case 1: damaged[at] = structural[pick(sizeof structural - 1)]; break;
            case 2: damaged.insert(at, structural[pick(sizeof structural - 1)]); break;
            default: damaged.remove(at, 1 + pick(8)); break;
            }
            if (damaged.isEmpty()) break;
        }
        ParseDamaged(damaged);
    }
}

}  // namespace
}  // namespace zv::json::test
