// Replies too large to hold: more JSON values than the reader takes fail the request as a failed
// transfer does, from a button and from the host's look-up; a reply whose pretty-printed text would
// multiply itself is cut in the trace, and its reading goes on.
#include "HostFixture.h"

#include "json/EElJsonError.h"
#include "json/JsonTextParser.h"

namespace zv::test {
namespace {

// An object whose array holds one value more than the reader takes, with the object and the array.
QByteArray TooManyValues() {
    const auto limit = static_cast<qsizetype>(json::JsonTextParser::max_values);
    return R"({"a":[)" + QByteArray("0,").repeated(limit - 2) + "0]}";
}

// A search reply with a member nested levels deep around count numbers.
QByteArray DeepSearchReply(int levels, int count) {
    return R"({"result":{"subject":)" + replies::kSubjectAbc + R"(,"requestId":"deep-1"},"deep":)" +
           QByteArray(levels, '[') + QByteArray("0,").repeated(count - 1) + '0' + QByteArray(levels, ']') + '}';
}

class ReplyLimitsTest : public HostTest {
protected:
    void Search() {
        form->ed_NIP->SetText(QStringLiteral("5260001246"));
        Click(form->Button_Search);
    }
};

TEST_F(ReplyLimitsTest, TooManyValuesFailTheSearchIntoTheErrorBox) {
    Server().PushJson(200, TooManyValues());
    Search();
    ASSERT_EQ(ErrorBoxes().size(), 1);
    EXPECT_EQ(ErrorBoxes().first(),
              QStringLiteral("Too many JSON values: more than %1.").arg(json::JsonTextParser::max_values));
    EXPECT_EQ(TraceTail(1), QStringList{QStringLiteral("Json.response:")});
    EXPECT_EQ(form->w_HttpResult->Value(), 200);
    EXPECT_FALSE(form->ResponseStreamActive());

    Server().PushJson(200, replies::SearchBySubject(replies::kSubjectAbc, "next"));
    Search();
    EXPECT_EQ(form->w_requestId->Text(), QStringLiteral("next"));
    EXPECT_EQ(ErrorBoxes().size(), 1);
}

TEST_F(ReplyLimitsTest, TooManyValuesReachTheHost) {
    record.Start(1, "5260001246");
    EXPECT_THROW(Call(200, TooManyValues()), json::EElJsonLimitError);
    EXPECT_FALSE(form->ResponseStreamActive());

    record.Start(1, "5260001246");
    EXPECT_EQ(Call(200, replies::SearchBySubject(replies::kSubjectAbc, "next")), 1);
}

TEST_F(ReplyLimitsTest, DeepReplyIsCutInTheTraceAndStillRead) {
    const QByteArray reply = DeepSearchReply(500, 50000);
    Server().PushJson(200, reply);
    Search();

    // Written whole, the deep member alone would be about 50 million characters.
    const qsizetype text = QString::fromUtf8(reply).size();
    const qsizetype limit = 8 * text + 65536;
    const QString cutLine = QStringLiteral("(pretty-printed text cut after %1 characters)").arg(limit);
    const QStringList trace = Trace();
    ASSERT_TRUE(trace.contains(cutLine));
    EXPECT_LT(form->MemoTrace->Lines().Text().size(), limit + 4096);
    const QStringList reading = {QStringLiteral("JEST !"), QStringLiteral("requestId=deep-1")};
    EXPECT_EQ(trace.mid(trace.indexOf(cutLine) + 1), reading);
    EXPECT_EQ(form->w_requestId->Text(), QStringLiteral("deep-1"));
    EXPECT_EQ(form->w_NIP->Text(), QStringLiteral("5260001246"));
    EXPECT_TRUE(ErrorBoxes().isEmpty());
}

}  // namespace
}  // namespace zv::test
