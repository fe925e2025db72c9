// The ANSI code page conversions, checked against Microsoft's own best-fit files.
#include "platform/CodePage.h"
#include "platform/CodePageTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>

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

// Every page the locale mapping can return.
constexpr std::array<unsigned, 14> kAnsiPages{874,  932,  936,  949,  950,  1250, 1251,
                                              1252, 1253, 1254, 1255, 1256, 1257, 1258};

// A best-fit file read on its own, independently of the generated tables.
struct BestFit {
    char16_t UnicodeDefault = 0;                // CPINFO: read for an undefined byte sequence
    std::uint8_t DefaultChar = 0;               // CPINFO: written for a missing character
    QMap<std::uint8_t, char16_t> ToUnicode;     // MBTABLE
    QMap<std::uint16_t, char16_t> Pairs;        // DBCSTABLE: lead << 8 | trail
    QList<std::uint8_t> LeadBytes;              // DBCSRANGE
    QMap<char16_t, std::uint16_t> FromUnicode;  // WCTABLE: one byte, or lead << 8 | trail

    QByteArray Encoded(char16_t unit) const {
        if (!FromUnicode.contains(unit)) return Bytes({DefaultChar});
        const std::uint16_t value = FromUnicode.value(unit);
        if (value > 0xFF)
            return Bytes({static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)});
        return Bytes({static_cast<std::uint8_t>(value)});
    }
};

// Each table header gives its record count; that is also how a lead-byte range record (which
// looks like a mapping record) is told apart from the last pair of the range before it.
BestFit ReadBestFit(unsigned codePage) {
    QFile file(QStringLiteral(ZV_BESTFIT_DIR "/bestfit%1.txt").arg(codePage));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    BestFit table;
    QByteArray section;
    int left = 0;
    int rangesLeft = 0;
    QList<std::uint8_t> pendingLeads;
    std::uint8_t lead = 0;
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().split(';').first().simplified().split(' ');
        const QByteArray& tag = words.first();
        if (tag.isEmpty()) continue;
        const auto first = words.value(1).toUInt(nullptr, 0);
        if (tag == "CPINFO") {
            table.DefaultChar = static_cast<std::uint8_t>(words.value(2).toUInt(nullptr, 0));
            table.UnicodeDefault = static_cast<char16_t>(words.value(3).toUInt(nullptr, 0));
        } else if (tag == "MBTABLE" || tag == "WCTABLE" || tag == "DBCSTABLE") {
            section = tag;
            left = static_cast<int>(first);
            if (tag == "DBCSTABLE") lead = pendingLeads.takeFirst();
        } else if (tag == "DBCSRANGE") {
            rangesLeft = static_cast<int>(first);
        } else if (tag.startsWith("0x") && left == 0 && rangesLeft > 0 && pendingLeads.isEmpty()) {
            for (auto b = tag.toUInt(nullptr, 16); b <= first; ++b) {
                pendingLeads.append(static_cast<std::uint8_t>(b));
                table.LeadBytes.append(static_cast<std::uint8_t>(b));
            }
            --rangesLeft;
        } else if (tag.startsWith("0x") && left > 0) {
            --left;
            const auto key = tag.toUInt(nullptr, 16);
            if (section == "MBTABLE")
                table.ToUnicode.insert(static_cast<std::uint8_t>(key), static_cast<char16_t>(first));
            if (section == "WCTABLE")
                table.FromUnicode.insert(static_cast<char16_t>(key), static_cast<std::uint16_t>(first));
            if (section == "DBCSTABLE")
                table.Pairs.insert(static_cast<std::uint16_t>(unsigned{lead} << 8 | key), static_cast<char16_t>(first));
        }
    }
    EXPECT_EQ(left, 0) << codePage;
    EXPECT_EQ(table.ToUnicode.size() + table.LeadBytes.size(), 256) << codePage;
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
        {"pl_PL.UTF-8", 1250},
        {"cs_CZ", 1250},
        {"hu_HU.utf8", 1250},
        {"hr_HR", 1250},
        {"ro_RO", 1250},
        {"sr_RS@latin", 1250},
        {"sr-Latn-RS", 1250},
        {"bs_BA", 1250},
        {"ru_RU.UTF-8", 1251},
        {"uk_UA", 1251},
        {"bg_BG", 1251},
        {"sr_RS", 1251},
        {"bs_BA@cyrillic", 1251},
        {"en_US.UTF-8", 1252},
        {"de_DE@euro", 1252},
        {"C", 1252},
        {"POSIX", 1252},
        {"C.UTF-8", 1252},
        {"", 1252},
        {"el_GR", 1253},
        {"tr_TR", 1254},
        {"az_AZ", 1254},
        {"he_IL", 1255},
        {"ar_EG", 1256},
        {"fa_IR", 1256},
        {"lt_LT", 1257},
        {"et_EE", 1257},
        {"vi_VN", 1258},
        {"th_TH", 874},
        {"ja_JP.eucJP", 932},
        {"zh_CN.GB18030", 936},
        {"zh_SG", 936},
        {"ko_KR", 949},
        {"zh_TW.UTF-8", 950},
        {"zh_HK", 950},
        {"PL_pl", 1250},
    };
    for (const auto& c : cases) {
        const unsigned page = AnsiCodePageForLocale(QString::fromLatin1(c.Locale));
        EXPECT_EQ(page, c.CodePage) << c.Locale;
        EXPECT_NE(zv::platform::FindCodePageTable(page), nullptr) << page;  // the system converter is only a fallback
    }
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
        const std::pair<const char*, const char*> variables[] = {
            {"LC_ALL", c.LcAll}, {"LC_CTYPE", c.LcCtype}, {"LANG", c.Lang}};
        for (const auto& [name, value] : variables) {
            environment.remove(QString::fromLatin1(name));
            if (*value != 0) environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        }
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=SystemCodePage.DISABLED_Report")});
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

// Every byte, and every lead byte with every trail byte, of every page, as MultiByteToWideChar
// reads them without flags: the files' entries, else the page's Unicode default character.
TEST(BestFitFiles, EveryByteAndEveryPairReadsAsWindowsReadsThem) {
    for (const unsigned page : kAnsiPages) {
        const BestFit table = ReadBestFit(page);
        const QString undefined(QChar(table.UnicodeDefault));
        int mismatches = 0;
        const auto check = [&](const QByteArray& bytes, const QString& expected) {
            const QString actual = AnsiToUnicode(bytes, page);
            if (actual != expected && ++mismatches <= 5)
                ADD_FAILURE() << page << " bytes " << bytes.toHex(' ').constData() << " read as "
                              << actual.toUtf8().toHex(' ').constData() << " (UTF-8)";
        };
        for (auto it = table.ToUnicode.cbegin(); it != table.ToUnicode.cend(); ++it)
            check(Bytes({it.key()}), QString(QChar(it.value())));
        for (const std::uint8_t lead : table.LeadBytes) {
            check(Bytes({lead}), undefined);                    // the text ends after the lead byte
            check(Bytes({lead, 0}), undefined + QChar(u'\0'));  // a zero byte is no trail byte
            for (unsigned trail = 1; trail < 256; ++trail) {
                const auto pair = static_cast<std::uint16_t>(unsigned{lead} << 8 | trail);
                check(Bytes({lead, static_cast<std::uint8_t>(trail)}),
                      QString(QChar(table.Pairs.value(pair, table.UnicodeDefault))));
            }
        }
        EXPECT_EQ(mismatches, 0) << page;
    }
}

// Every BMP unit of every page, as WideCharToMultiByte writes it with best fit: the file's bytes,
// else the page's default character (a lone surrogate too).
TEST(BestFitFiles, EveryBmpCharacterWritesAsWindowsWritesIt) {
    for (const unsigned page : kAnsiPages) {
        const BestFit table = ReadBestFit(page);
        int mismatches = 0;
        for (char32_t code = 0; code <= 0xFFFF; ++code) {
            const auto unit = static_cast<char16_t>(code);
            const QByteArray expected = QChar::isSurrogate(code) ? Bytes({table.DefaultChar}) : table.Encoded(unit);
            const QByteArray actual = UnicodeToAnsi(QStringView(&unit, 1), page);
            if (actual != expected && ++mismatches <= 5)
                ADD_FAILURE() << page << " U+" << QString::number(unit, 16).toStdString() << " written as "
                              << actual.toHex(' ').constData() << ", expected " << expected.toHex(' ').constData();
        }
        EXPECT_EQ(mismatches, 0) << page;
    }
}

TEST(BestFitFiles, PolishTextOnOtherPages) {
    const QString orlen = QStringLiteral(u"ORLEN SPÓŁKA AKCYJNA");
    const struct {
        unsigned Page;
        QString Text;
        QByteArray Expected;
    } cases[] = {
        {1251, orlen, "ORLEN SPOLKA AKCYJNA"},
        {1254, orlen, "ORLEN SP\xD3LKA AKCYJNA"},
        {1253, orlen, "ORLEN SPOLKA AKCYJNA"},
        {1257, orlen, "ORLEN SP\xD3\xD9KA AKCYJNA"},
        {932, orlen, "ORLEN SPO?KA AKCYJNA"},  // no best fit for Ł
        {949, orlen, "ORLEN SPO\xA8\xA9KA AKCYJNA"},
        {1251, QStringLiteral(u"Łódź"), "Lodz"},
        {936, QStringLiteral(u"Łódź"),
         "?\xA8\xAE"
         "d?"},  // ó fits a double-byte character
    };
    for (const auto& c : cases) EXPECT_EQ(UnicodeToAnsi(c.Text, c.Page), c.Expected) << c.Page;
}

TEST(BestFitFiles, UndefinedAndDoubleBytesRead) {
    const struct {
        unsigned Page;
        QByteArray Bytes;
        QString Expected;
    } cases[] = {
        {1251, Bytes({0x98}), QStringLiteral(u"\u0098")},
        {932, Bytes({0x80, 0xA0, 0xFD, 0xFE, 0xFF}), QStringLiteral(u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3")},
        {932, Bytes({'a', 0x93, 0xFA, 0x96}), QStringLiteral(u"a日\u30FB")},  // cut after a lead byte
        {936, Bytes({0xD6, 0xD0, 0xCE}), QStringLiteral(u"中?")},
        {932, Bytes({0x81, 0x20, 'a'}), QStringLiteral(u"\u30FBa")},   // an undefined pair is one character
        {950, Bytes({0xA4, 0x00, 'a'}), QStringLiteral(u"?\u0000a")},  // a zero byte ends the character
    };
    for (const auto& c : cases) EXPECT_EQ(AnsiToUnicode(c.Bytes, c.Page), c.Expected) << c.Page;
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
        {u"Ā", 1252, "A"},                             // best fit
        {u"ł", 1252, "l"},                             // best fit
        {u"ａｂ", 1250, "ab"},                         // fullwidth forms fit their ASCII letters
        {u"Жx", 1252, "?x"},                           // no best fit: default character
        {u"日本", 1250, "??"}, {u"a😀b", 1252, "a?b"},  // outside the BMP: one character, one byte
        {u"😀😀", 1250, "??"},
    };
    for (const auto& c : cases) EXPECT_EQ(UnicodeToAnsi(QStringView(c.Text), c.Page), c.Expected) << c.Page;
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
    EXPECT_EQ(UnicodeToAnsi(u"Ж日", 1251), Bytes({0xC6}) + '?');
    EXPECT_EQ(AnsiToUnicode(Bytes({0xC6}), 1251), u"Ж");
}

TEST(OtherPages, ACutInsideADoubleByteCharacterReadsAsTheDefaultCharacter) {
    const QByteArray cut = Bytes({'a', 0x93, 0xFA, 0x96});  // 日 then half of 本
    EXPECT_EQ(AnsiToUnicode(cut, 932), QStringLiteral(u"a日\u30FB"));
    EXPECT_EQ(AnsiToUnicode(Bytes({0xD6, 0xD0, 0xCE}), 936), QStringLiteral(u"中?"));
}

TEST(OtherPages, UnknownCodePageConvertsNothing) {
    EXPECT_EQ(UnicodeToAnsi(u"abc", 4), QByteArray());
    EXPECT_EQ(AnsiToUnicode("abc", 4), QString());
}
