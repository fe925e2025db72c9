// The public JSON test suite: what must be accepted, what must be refused, and nothing may crash.
#include "JsonTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zv::json::test {
namespace {

using namespace Qt::Literals::StringLiterals;

QStringList SuiteFiles(const QString& prefix) {
    const QDir dir(QStringLiteral(ZV_TESTDATA_DIR "/JSONTestSuite/test_parsing"));
    QStringList files;
    for (const QString& name : dir.entryList({prefix + u"*.json"_s}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

QString SuiteText(const QString& path) { return DecodeStrictUtf8(ReadFile(path)); }

// Only an object is a reply; any other top level is refused with its own message.
QString ExpectedRefusal(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'{')) return {};
    if (trimmed.startsWith(u'[')) return u"Not expected type of the value"_s;
    const qsizetype first = text.indexOf(trimmed.at(0));
    return u"Invalid character \"%1\" at position %2"_s.arg(trimmed.at(0)).arg(first + 1);
}

// A valid value of any kind must parse as a member too.
QString AsMember(const QString& text) { return u"{\"v\":"_s + text + u"}"_s; }

TEST(JsonTestSuite, AcceptsEveryValidText) {
    const QStringList files = SuiteFiles(u"y_"_s);
    ASSERT_GT(files.size(), 90);
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        const QString text = SuiteText(path);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(ParseError(text), ExpectedRefusal(text));
        EXPECT_EQ(ParseError(AsMember(text)), QString());
    }
}

TEST(JsonTestSuite, RefusesEveryInvalidTextWithItsReason) {
    const QStringList files = SuiteFiles(u"n_"_s);
    ASSERT_GT(files.size(), 150);
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        const QString message = ParseError(SuiteText(path));
        EXPECT_FALSE(message.isEmpty());
        // A broken array is malformed JSON, not merely the wrong kind of reply.
        EXPECT_NE(message, u"Not expected type of the value"_s);
    }
}

TEST(JsonTestSuite, ImplementationDefinedTextsEndCleanly) {
    const QStringList files = SuiteFiles(u"i_"_s);
    ASSERT_GT(files.size(), 20);
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        const QString text = SuiteText(path);
        for (const QString& candidate : {text, AsMember(text)}) {
            try {
                auto reply = Parse(candidate);
                EXPECT_TRUE(SameTree(*reply, *Parse(reply->Write(u' ', 2))));
            } catch (const EElJsonError& e) {
                EXPECT_FALSE(e.Message().isEmpty());
            }
        }
    }
}

TEST(JsonTestSuite, WriterRoundTripsEveryValidText) {
    for (const QString& path : SuiteFiles(u"y_"_s)) {
        SCOPED_TRACE(path.toStdString());
        auto reply = Parse(AsMember(SuiteText(path)));
        const QString written = reply->Write(u' ', 2);
        auto again = Parse(written);
        EXPECT_TRUE(SameTree(*reply, *again));
        EXPECT_EQ(again->Write(u' ', 2), written);
    }
}

}  // namespace
}  // namespace zv::json::test
