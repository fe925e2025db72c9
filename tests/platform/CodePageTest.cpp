// The ANSI code page conversions, checked against Microsoft's own best-fit tables and against
// the system converter for a double-byte page.
#include "platform/CodePage.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QMap>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

using zv::platform::AnsiCodePageForLocale;
using zv::platform::AnsiToUnicode;
using zv::platform::UnicodeToAnsi;

namespace {

QByteArray Bytes(std::initializer_list<std::uint8_t> values) {
    QByteArray bytes;
    for (const std::uint8_t value : values) bytes.append(static_cast<char>(value));
    return bytes;
}

// The two directions of a bestfit file, read independently of the generated tables.
struct BestFit {
    QMap<std::uint8_t, char16_t> ToUnicode;
    QMap<char16_t, std::uint8_t> FromUnicode;
};

BestFit ReadBestFit(unsigned codePage) {
    QFile file(QStringLiteral(ZV_TESTDATA_DIR "/codepages/bestfit%1.txt").arg(codePage));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    BestFit table;
    QByteArray section;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().split(';').first().trimmed();
        const QList<QByteArray> words = line.simplified().split(' ');
        if (line.isEmpty()) continue;
        if (!line.startsWith("0x")) {
            section = words.first();
            continue;
        }
        const auto first = words.value(0).toUInt(nullptr, 16);
        const auto second = words.value(1).toUInt(nullptr, 16);
        if (section == "MBTABLE") table.ToUnicode.insert(static_cast<std::uint8_t>(first), static_cast<char16_t>(second));
        if (section == "WCTABLE") table.FromUnicode.insert(static_cast<char16_t>(first), static_cast<std::uint8_t>(second));
    }
    return table;
}

class CodePageGuard : public testing::Test {
protected:
    void TearDown() override { zv::platform::SetAnsiCodePageForTesting(0); }
};

}  // namespace

TEST(AnsiCodePageForLocale, FollowsTheUsualLanguageTable) {
    const struct {
        const char* Locale;
        unsigned CodePage;
    } cases[] = {
        {"pl_PL.UTF-8", 1250}, {"cs_CZ", 1250},         {"hu_HU.utf8", 1250},   {"hr_HR", 1250},
        {"ro_RO", 1250},       {"sr_RS@latin", 1250},   {"sr-Latn-RS", 1250},   {"bs_BA", 1250},
        {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251},         {"bg_BG", 1251},        {"sr_RS", 1251},
        {"bs_BA@cyrillic", 1251}, {"en_US.UTF-8", 1252}, {"de_DE@euro", 1252}, {"C", 1252},
        {"POSIX", 1252},       {"C.UTF-8", 1252},       {"", 1252},             {"el_GR", 1253},
        {"tr_TR", 1254},       {"az_AZ", 1254},         {"he_IL", 1255},        {"ar_EG", 1256},
        {"fa_IR", 1256},       {"lt_LT", 1257},         {"et_EE", 1257},        {"vi_VN", 1258},
        {"th_TH", 874},        {"ja_JP.eucJP", 932},    {"zh_CN.GB18030", 936}, {"zh_SG", 936},
        {"ko_KR", 949},        {"zh_TW.UTF-8", 950},    {"zh_HK", 950},         {"PL_pl", 1250},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnsiCodePageForLocale(QString::fromLatin1(c.Locale)), c.CodePage) << c.Locale;
}

// Run only as a child of the next test: reports the code page the process decided on.
TEST(SystemCodePage, DISABLED_Report) { std::printf("ACP=%u\n", zv::platform::AnsiCodePage()); }

TEST(SystemCodePage, ComesFromLcAllThenLcCtypeThenLang) {
    const struct {
        const char* LcAll;
        const char* LcCtype;
        const char* Lang;
        const char* Expected;
    } cases[] = {
        {"", "", "pl_PL.UTF-8", "ACP=1250"},
        {"", "ja_JP.UTF-8", "pl_PL.UTF-8", "ACP=932"},
        {"el_GR.UTF-8", "ja_JP.UTF-8", "pl_PL.UTF-8", "ACP=1253"},
        {"", "", "", "ACP=1252"},
    };
    for (const auto& c : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const std::pair<const char*, const char*> variables[] = {{"LC_ALL", c.LcAll}, {"LC_CTYPE", c.LcCtype}, {"LANG", c.Lang}};
        for (const auto& [name, value] : variables) {
            environment.remove(QString::fromLatin1(name));
            if (*value != 0) environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        }
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=SystemCodePage.DISABLED_Report")});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_TRUE(child.readAllStandardOutput().contains(c.Expected)) << c.Expected;
    }
}

TEST_F(CodePageGuard, TestOverrideIsTheDefaultOfBothConversions) {
    zv::platform::SetAnsiCodePageForTesting(1250);
    EXPECT_EQ(zv::platform::AnsiCodePage(), 1250u);
    EXPECT_EQ(UnicodeToAnsi(u"ł"), Bytes({0xB3}));
    EXPECT_EQ(AnsiToUnicode(Bytes({0xB3})), u"ł");
    zv::platform::SetAnsiCodePageForTesting(1252);
    EXPECT_EQ(UnicodeToAnsi(u"ł"), "l");
}

TEST(SingleBytePages, EveryTableEntryConvertsAsWindowsDoes) {
    for (const unsigned page : {1250u, 1252u}) {
        const BestFit table = ReadBestFit(page);
        ASSERT_EQ(table.ToUnicode.size(), 256) << page;
        ASSERT_GT(table.FromUnicode.size(), 600) << page;
        for (auto it = table.ToUnicode.cbegin(); it != table.ToUnicode.cend(); ++it)
            EXPECT_EQ(AnsiToUnicode(Bytes({it.key()}), page), QString(QChar(it.value()))) << page << " byte " << it.key();
        for (auto it = table.FromUnicode.cbegin(); it != table.FromUnicode.cend(); ++it)
            EXPECT_EQ(UnicodeToAnsi(QString(QChar(it.key())), page), Bytes({it.value()})) << page << " U+" << unsigned(it.key());
        // Every other BMP character has no best fit: the default character.
        for (char32_t unit = 0; unit < 0xD800; ++unit) {
            if (table.FromUnicode.contains(static_cast<char16_t>(unit))) continue;
            ASSERT_EQ(UnicodeToAnsi(QString(QChar(static_cast<char16_t>(unit))), page), "?") << page << " U+" << unsigned(unit);
        }
    }
}

TEST(SingleBytePages, RoundTripPolishAndWesternText) {
    const QString polish = QStringLiteral(u"Zażółć gęślą jaźń – ZAŻÓŁĆ GĘŚLĄ JAŹŃ „cytat” 100 €");
    const QString western = QStringLiteral(u"Crème brûlée, Œuvre, naïve façade — ß ÿ ½ © “quote” 100 €");
    EXPECT_EQ(AnsiToUnicode(UnicodeToAnsi(polish, 1250), 1250), polish);
    EXPECT_EQ(AnsiToUnicode(UnicodeToAnsi(western, 1252), 1252), western);
    EXPECT_EQ(UnicodeToAnsi(u"ąę", 1250), Bytes({0xB9, 0xEA}));
    EXPECT_EQ(UnicodeToAnsi(u"€", 1252), Bytes({0x80}));
}

TEST(SingleBytePages, MissingCharactersBecomeOneByteEach) {
    const struct {
        const char16_t* Text;
        unsigned Page;
        QByteArray Expected;
    } cases[] = {
        {u"Ā", 1252, "A"},          // best fit
        {u"ł", 1252, "l"},          // best fit
        {u"ａｂ", 1250, "ab"},       // fullwidth forms fit their ASCII letters
        {u"Жx", 1252, "?x"},        // no best fit: default character
        {u"日本", 1250, "??"},
        {u"a😀b", 1252, "a?b"},     // outside the BMP: one character, one byte
        {u"😀😀", 1250, "??"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnicodeToAnsi(QStringView(c.Text), c.Page), c.Expected) << c.Page;
}

TEST(SingleBytePages, LoneSurrogatesBecomeTheDefaultCharacter) {
    const QChar high(char16_t{0xD83D});
    const QChar low(char16_t{0xDE00});
    EXPECT_EQ(UnicodeToAnsi(QString(high), 1252), "?");
    EXPECT_EQ(UnicodeToAnsi(QString(QString(low) + u'a'), 1252), "?a");
    EXPECT_EQ(UnicodeToAnsi(QString(QString(high) + u'a' + high), 1250), "?a?");
}

TEST(SingleBytePages, UndefinedBytesReadAsTheirC1Controls) {
    for (const std::uint8_t byte : std::array<std::uint8_t, 5>{0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(AnsiToUnicode(Bytes({byte}), 1252), QString(QChar(char16_t{byte}))) << int(byte);
    for (const std::uint8_t byte : std::array<std::uint8_t, 5>{0x81, 0x83, 0x88, 0x90, 0x98})
        EXPECT_EQ(AnsiToUnicode(Bytes({byte}), 1250), QString(QChar(char16_t{byte}))) << int(byte);
}

TEST(UnicodeToAnsi, ResultLongerThanTheRoomGivesNothing) {
    const QString text(512, u'x');
    EXPECT_EQ(UnicodeToAnsi(text, 1252).size(), 0);
    EXPECT_EQ(UnicodeToAnsi(text.left(511), 1252).size(), 511);
    EXPECT_EQ(UnicodeToAnsi(u"abc", 1250, 2), QByteArray());
    EXPECT_EQ(UnicodeToAnsi(u"abc", 1250, 3), "abc");
    EXPECT_EQ(UnicodeToAnsi(u"日本", 932, 3), QByteArray());  // four bytes needed
    EXPECT_EQ(UnicodeToAnsi(u"", 1252), QByteArray());
}

TEST(OtherPages, DoubleBytePageReadsAndWrites) {
    const QByteArray nihon = Bytes({0x93, 0xFA, 0x96, 0x7B});  // 日本 in Shift-JIS
    EXPECT_EQ(UnicodeToAnsi(u"日本a", 932), nihon + 'a');
    EXPECT_EQ(AnsiToUnicode(QByteArray(nihon + 'a'), 932), u"日本a");
    EXPECT_EQ(UnicodeToAnsi(u"中文", 936), Bytes({0xD6, 0xD0, 0xCE, 0xC4}));
    EXPECT_EQ(AnsiToUnicode(Bytes({0xD6, 0xD0, 0xCE, 0xC4}), 936), u"中文");
}

TEST(OtherPages, UnmappableCharactersBecomeOneQuestionMarkEach) {
    // No transliteration: each character the page lacks is one "?", the rest converts.
    EXPECT_EQ(UnicodeToAnsi(u"aŁ😀日", 932), QByteArray("a??") + Bytes({0x93, 0xFA}));
    EXPECT_EQ(UnicodeToAnsi(QString(QString(QChar(char16_t{0xD800})) + u'b'), 936), "?b");
    EXPECT_EQ(UnicodeToAnsi(u"Жé", 1251), Bytes({0xC6}) + '?');
    EXPECT_EQ(AnsiToUnicode(Bytes({0xC6}), 1251), u"Ж");
}

TEST(OtherPages, ACutInsideADoubleByteCharacterReadsAsAReplacement) {
    const QByteArray cut = Bytes({'a', 0x93, 0xFA, 0x96});  // 日 then half of 本
    const QString text = AnsiToUnicode(cut, 932);
    EXPECT_EQ(text.left(2), u"a日");
    EXPECT_EQ(text.mid(2), QString(QChar(char16_t{0xFFFD})));
}

TEST(OtherPages, UnknownCodePageConvertsNothing) {
    EXPECT_EQ(UnicodeToAnsi(u"abc", 4), QByteArray());
    EXPECT_EQ(AnsiToUnicode("abc", 4), QString());
}
