/*
 * Tests the INI text model, the integer and boolean parsers, and the file-backed settings storage
 * built on them. A TIniDocument is parsed from text, changed by key and written back with
 * Serialize. A TJvAppIniFileStorage loads a path when it is built and writes its changes when it
 * is destroyed or flushed. These tests check the text encoding, read-only files, links, folder
 * rights, temporary files and line-break injection. TempHome gives each test its own config
 * folder. SetAnsiCodePageForTesting changes state shared by the whole process, so each test that
 * sets it puts it back to 0.
 */
#include "OtherUser.h"
#include "Printers.h"
#include "TempHome.h"

#include "platform/AppData.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "storage/IniDocument.h"
#include "storage/IniValues.h"
#include "storage/SafeFileWrite.h"
#include "storage/TJvAppIniFileStorage.h"
#include "storage/TemporaryFile.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using zv::storage::ParseIniBoolean;
using zv::storage::ParseIniInteger;
using zv::storage::TIniDocument;
using zv::storage::TIniEncoding;
using zv::storage::TJvAppIniFileStorage;
using zv::test::TempHome;

namespace {

// Builds a QString from UTF-8 bytes, so the Polish and symbol literals in this source keep their
// characters.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// ---- line rules and layout ------------------------------------------------------------------

TEST(IniDocument, ParsesByTheLineRules) {
    // Covers each line form in one text: lines before the first section, comments and indented
    // comments, padded section names, keys and values padded with tabs and spaces, a bare line, a
    // blank line, and a lone CR between "[Other]" and "x=1".
    const TIniDocument doc =
        TIniDocument::Parse(S("before=dropped\r\n; comment\r\n[ Main ]\r\n\t key = some value \t\r\n"
                              "bare line\r\n\r\n  ;indented comment\r\nempty=\r\nk2=a=b\n[Other]\rx=1"));
    ASSERT_EQ(doc.Sections().size(), 2u);
    EXPECT_EQ(doc.Sections()[0].name, S("Main"));
    // Section and key lookups ignore letter case on both names.
    EXPECT_EQ(*doc.Value(u"main", u"KEY"), S("some value"));
    // A key that is present with an empty value gives an empty string, while a missing key gives
    // nullptr.
    EXPECT_EQ(*doc.Value(u"Main", u"empty"), QString());
    EXPECT_EQ(*doc.Value(u"Main", u"k2"), S("a=b"));  // split at the first "="
    EXPECT_EQ(*doc.Value(u"OTHER", u"x"), S("1"));
    EXPECT_EQ(doc.Value(u"Main", u"before"), nullptr);
    // A bare line is kept as text in its section, but it is never found as a key.
    EXPECT_EQ(doc.Value(u"Main", u"bare line"), nullptr);
    // Output always uses CRLF and adds a blank line after each section; comments, blank lines and
    // the pre-section line are gone.
    EXPECT_EQ(doc.Serialize(),
              S("[Main]\r\nkey=some value\r\nbare line\r\nempty=\r\nk2=a=b\r\n\r\n[Other]\r\nx=1\r\n\r\n"));
}

TEST(IniDocument, NewKeysGoToTheirSectionsEndAndExistingKeysKeepTheirPlace) {
    TIniDocument doc = TIniDocument::Parse(S("[A]\r\none=1\r\ntwo=2\r\n[B]\r\nthree=3\r\n"));
    // Matching "one" in other letter case updates the value in place and keeps the key's stored
    // spelling.
    doc.SetValue(S("a"), S("ONE"), S("first"));
    doc.SetValue(S("A"), S("four"), S("4"));
    // An unknown section is appended after all others, so "[C]" follows "[B]".
    doc.SetValue(S("C"), S("five"), S("5"));
    // Deleting the only key of B still leaves its header, so an empty "[B]" is written.
    doc.DeleteValue(u"b", u"Three");
    EXPECT_EQ(doc.Serialize(), S("[A]\r\none=first\r\ntwo=2\r\nfour=4\r\n\r\n[B]\r\n\r\n[C]\r\nfive=5\r\n\r\n"));
}

TEST(IniDocument, DeletingManyKeysKeepsTheOrderAndTheFirstOfEqualNames) {
    TIniDocument doc =
        TIniDocument::Parse(S("[A]\r\nItem0=a\r\nkeep=1\r\nITEM1=b\r\nline\r\nitem1=second\r\nItem2=c\r\n"));
    // The predicate gets each key's text and every match is removed, here both "ITEM1" and
    // "item1"; the bare "line" stays where it was.
    doc.DeleteValues(u"a", [](const QString& key) { return key.compare(u"item1", Qt::CaseInsensitive) == 0; });
    EXPECT_EQ(doc.Serialize(), S("[A]\r\nItem0=a\r\nkeep=1\r\nline\r\nItem2=c\r\n\r\n"));
    // Updating "item2" keeps the stored spelling "Item2" and its place; "Item3" is new, so it goes
    // after it.
    doc.SetValue(S("A"), S("item2"), S("C"));
    doc.SetValue(S("A"), S("Item3"), S("d"));
    EXPECT_EQ(doc.Serialize(), S("[A]\r\nItem0=a\r\nkeep=1\r\nline\r\nItem2=C\r\nItem3=d\r\n\r\n"));

    // Holds two "k" keys in one section and two sections whose names differ only in letter case.
    TIniDocument twice = TIniDocument::Parse(S("[S]\r\nk=first\r\nK=second\r\n[s]\r\nk=other\r\n"));
    // Lookup of "s" lands on the first section, "[S]", and on its first "k".
    EXPECT_EQ(*twice.Value(u"s", u"k"), S("first"));
    // DeleteValue removes only the first key of that name, so "K=second" and the separate "[s]"
    // section stay.
    twice.DeleteValue(u"S", u"k");
    EXPECT_EQ(*twice.Value(u"S", u"k"), S("second"));  // the next of that name is found now
    EXPECT_EQ(twice.Serialize(), S("[S]\r\nK=second\r\n\r\n[s]\r\nk=other\r\n\r\n"));
}

TEST(IniDocument, NamesAreWrittenUpToTheirFirstLineBreak) {
    TIniDocument doc;
    // Section and key names are cut at their first line break, so "A\r\n[X]" writes as "[A]" and
    // "k\nz=1" as "k"; a name cannot add a section or key to the file.
    doc.SetValue(S("A\r\n[X]"), S("k\nz=1"), S("v"));
    EXPECT_EQ(doc.Serialize(), S("[A]\r\nk=v\r\n\r\n"));
}

TEST(IniValues, Integers) {
    struct Case {
        const char16_t* text;
        std::optional<int> expected;
    };
    // Accepts an optional sign and decimal digits, or hex after "$", "0x" or "X". Rejects text
    // outside the int range, empty text, a lone sign or prefix, fractions, trailing letters and
    // inner spaces.
    const Case cases[] = {
        {u"0", 0},
        {u"42", 42},
        {u"-7", -7},
        {u"+5", 5},
        {u"$1F", 31},
        {u"0x10", 16},
        {u"X0a", 10},
        {u"-$10", -16},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"2147483648", std::nullopt},
        {u"", std::nullopt},
        {u"-", std::nullopt},
        {u"1.5", std::nullopt},
        {u"12a", std::nullopt},
        {u"abc", std::nullopt},
        {u"0x", std::nullopt},
        {u"1 2", std::nullopt},
    };
    // The streamed text names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(ParseIniInteger(c.text), c.expected) << QString::fromUtf16(c.text).toStdString();
}

TEST(IniValues, Booleans) {
    struct Case {
        const char16_t* text;
        std::optional<bool> expected;
    };
    // Words match in any letter case. Integers decide by non-zero, so "-3" is true. Empty text is
    // false. "T", "maybe" and "1x" give no value.
    const Case cases[] = {
        {u"TRUE", true},          {u"yes", true},       {u"y", true},          {u"1", true},  {u"-3", true},
        {u"false", false},        {u"No", false},       {u"n", false},         {u"0", false}, {u"", false},
        {u"maybe", std::nullopt}, {u"T", std::nullopt}, {u"1x", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseIniBoolean(c.text), c.expected) << QString::fromUtf16(c.text).toStdString();
}

// ---- the storage on a file --------------------------------------------------------------------

TEST(IniFileStorage, UsesTheXdgConfigHomeAsTheAppDataFolder) {
    const TempHome home;
    // The app data folder must be the config folder that TempHome reports.
    EXPECT_EQ(zv::platform::UserAppDataFolder(), home.ConfigFolder());
}

// The environment variables of one case, put back afterwards.
class ScopedEnvironment {
public:
    // Records each variable's old value and whether it was set before changing it; a null value
    // means unset.
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            // wasSet is needed because qgetenv gives an empty array both for an unset variable and
            // for one set to empty.
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value != nullptr)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    // Puts back each recorded variable, unsetting the ones that were not set before.
    ~ScopedEnvironment() {
        for (const Saved& s : saved_) {
            if (s.wasSet)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }

private:
    struct Saved {
        // Keeps the caller's pointer, not a copy, so the names passed in must outlive the object;
        // the string literals used here do.
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> saved_;
};

TEST(IniFileStorage, TheAppDataFolderFollowsTheXdgBaseDirectoryRules) {
#ifdef Q_OS_UNIX
    // The account's home directory from the password database is the expected fallback when HOME
    // cannot be used.
    const struct passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    const QString accountHome = QDir::cleanPath(QFile::decodeName(account->pw_dir));
    struct Case {
        const char* what;
        const char* home;
        const char* configHome;
        QString expected;
    };
    // XDG_CONFIG_HOME counts only when it is set, non-empty and absolute; otherwise HOME plus
    // "/.config" is used. A HOME that is unset or relative gives way to the account's home.
    const Case cases[] = {
        {"both set", "/home/anna", "/etc/anna-config", S("/etc/anna-config")},
        {"config home unset", "/home/anna", nullptr, S("/home/anna/.config")},
        {"config home empty", "/home/anna", "", S("/home/anna/.config")},
        {"config home relative", "/home/anna", "relative/config", S("/home/anna/.config")},
        {"home unset", nullptr, nullptr, accountHome + S("/.config")},
        {"home relative", "somewhere", nullptr, accountHome + S("/.config")},
    };
    for (const Case& c : cases) {
        // Both variables are set for this case only and are put back at the end of each loop pass.
        const ScopedEnvironment environment{{"HOME", c.home}, {"XDG_CONFIG_HOME", c.configHome}};
        EXPECT_EQ(zv::platform::UserAppDataFolder(), c.expected) << c.what;
    }
#else
    GTEST_SKIP() << "the XDG rules are the Linux ones";
#endif
}

TEST(IniFileStorage, WithoutAFileStartsEmptyAndCreatesTheFolderWithItsParents) {
    const TempHome home;
    const QString path = home.ConfigFolder() + S("/deeper/still/zentrovaks.ini");
    {
        // No file exists yet, so reads give defaults and a new storage reports the ANSI encoding.
        TJvAppIniFileStorage storage(path);
        EXPECT_FALSE(storage.SectionExists(S("S")));
        EXPECT_EQ(storage.ReadString(S("S"), S("k"), S("def")), S("def"));
        storage.WriteString(S("S"), S("k"), S("v"));
        storage.WriteBoolean(S("S"), S("flag"), false);
        storage.WriteInteger(S("S"), S("n"), -12);
        EXPECT_EQ(storage.Encoding(), TIniEncoding::Ansi);
    }
    // The write at the end of the scope creates both missing parent folders; booleans are written
    // as "FALSE".
    EXPECT_EQ(TempHome::ReadFile(path), QByteArray("[S]\r\nk=v\r\nflag=FALSE\r\nn=-12\r\n\r\n"));
}

TEST(IniFileStorage, CommentsAndPreSectionLinesDropWhileForeignSectionsAndKeysSurviveInPlace) {
    const TempHome home;
    // Uses LF-only breaks, a pre-section line, a comment, a foreign section with a bare line, and
    // the storage's section in lower case.
    home.WriteIni(
        "top=1\n; note\n[Foreign]\nkeep = me\nplain line\n[form_zentrovaks]\nOwn=old\nforeignKey=x\n[Tail]\nz=9\n");
    {
        TJvAppIniFileStorage storage(home.IniPath());
        EXPECT_EQ(storage.ReadString(S("Form_Zentrovaks"), S("own"), {}), S("old"));  // other letter case found
        storage.WriteString(S("Form_Zentrovaks"), S("own"), S("new"));
        storage.WriteString(S("Form_Zentrovaks"), S("Added"), S("a"));
        // A new section whose name holds a backslash is appended after the existing "[Tail]".
        storage.WriteString(S("Form_Zentrovaks\\List"), S("Count"), S("0"));
    }
    // The expected bytes show that the comment and "top=1" are gone, the foreign sections and the
    // key "foreignKey" stay in place, the stored spellings "form_zentrovaks" and "Own" are kept,
    // and "Added" goes to the end of its section.
    EXPECT_EQ(home.ReadIni(), QByteArray("[Foreign]\r\nkeep=me\r\nplain line\r\n\r\n"
                                         "[form_zentrovaks]\r\nOwn=new\r\nforeignKey=x\r\nAdded=a\r\n\r\n"
                                         "[Tail]\r\nz=9\r\n\r\n[Form_Zentrovaks\\List]\r\nCount=0\r\n\r\n"));
}

TEST(IniFileStorage, ReadIntegerReportsATextThatIsNoInteger) {
    const TempHome home;
    home.WriteIni("[S]\nbad=12x\nempty=\nok=$20\n");
    const TJvAppIniFileStorage storage(home.IniPath());
    // "$20" is hex, 2 times 16 = 32.
    EXPECT_EQ(storage.ReadInteger(S("S"), S("ok"), 0), 32);
    // An empty value falls back to the default, the same way a missing key does.
    EXPECT_EQ(storage.ReadInteger(S("S"), S("empty"), 5), 5);
    EXPECT_EQ(storage.ReadInteger(S("S"), S("missing"), 6), 6);
    try {
        (void)storage.ReadInteger(S("S"), S("bad"), 0);
        FAIL() << "no conversion error";
    } catch (const zv::EConvertError& error) {
        // The message quotes the stored text.
        EXPECT_EQ(error.Message(), S("'12x' is not a valid integer value"));
    }
}

TEST(IniFileStorage, UnicodeFilesAreWrittenBackInTheirOwnEncoding) {
    struct Case {
        TIniEncoding encoding;
        QByteArray bom;
        QStringConverter::Encoding qtEncoding;
    };
    const Case cases[] = {
        {TIniEncoding::Utf8, QByteArray("\xEF\xBB\xBF"), QStringConverter::Utf8},
        {TIniEncoding::Utf16LE, QByteArray("\xFF\xFE"), QStringConverter::Utf16LE},
        {TIniEncoding::Utf16BE, QByteArray("\xFE\xFF"), QStringConverter::Utf16BE},
    };
    for (const Case& c : cases) {
        const TempHome home;
        // The file starts with the mark for its encoding, then text encoded without one, so the
        // test adds the mark itself.
        QStringEncoder encode(c.qtEncoding);
        // Written with CRLF breaks and no closing blank line, so the only change after the write
        // is the added key and the section's trailing blank line.
        home.WriteIni(c.bom + QByteArray(encode(S("[Sekcja]\r\nNazwa=Zażółć gęślą\r\n"))));
        {
            TJvAppIniFileStorage storage(home.IniPath());
            EXPECT_EQ(storage.Encoding(), c.encoding);
            EXPECT_EQ(storage.ReadString(S("sekcja"), S("nazwa"), {}), S("Zażółć gęślą"));
            storage.WriteString(S("Sekcja"), S("Nowy"), S("jaźń"));
        }
        // A fresh encoder, so no state carries over from the first encoding.
        QStringEncoder encodeAgain(c.qtEncoding);
        EXPECT_EQ(home.ReadIni(),
                  c.bom + QByteArray(encodeAgain(S("[Sekcja]\r\nNazwa=Zażółć gęślą\r\nNowy=jaźń\r\n\r\n"))))
            << static_cast<int>(c.encoding);
    }
}

TEST(IniFileStorage, AFileWithoutAMarkIsReadAndWrittenInTheAnsiCodePage) {
    // Set before the storage is built, so both reading and writing use this code page.
    zv::platform::SetAnsiCodePageForTesting(1250);
    const TempHome home;
    home.WriteIni("[S]\r\nk=\xB3\xF3\x9F\r\n");  // "łóź" in code page 1250
    {
        TJvAppIniFileStorage storage(home.IniPath());
        EXPECT_EQ(storage.ReadString(S("S"), S("k"), {}), S("łóź"));
        storage.WriteString(S("S"), S("n"), S("ą"));
    }
    // Put back before comparing, since ReadIni compares raw bytes and needs no code page.
    zv::platform::SetAnsiCodePageForTesting(0);
    EXPECT_EQ(home.ReadIni(), QByteArray("[S]\r\nk=\xB3\xF3\x9F\r\nn=\xB9\r\n\r\n"));
}

TEST(IniFileStorage, AReadOnlyFileIsNeverWrittenAndRefusesWrites) {
    const TempHome home;
    const QByteArray original("; keep me\n[S]\nk=v\n");
    home.WriteIni(original);
    // Takes every write right off the file, so the storage opens it read-only.
    QFile::setPermissions(home.IniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    {
        TJvAppIniFileStorage storage(home.IniPath());
        EXPECT_TRUE(storage.ReadOnly());
        storage.WriteString(S("S"), S("k"), S("changed"));
        storage.DeleteValue(S("S"), S("k"));
        // Refused writes do not change memory either: the old value is still read.
        EXPECT_EQ(storage.ReadString(S("S"), S("k"), {}), S("v"));
        EXPECT_FALSE(storage.Flush());
    }
    // Not even the comment, which a rewrite would drop, is lost.
    EXPECT_EQ(home.ReadIni(), original);
}

TEST(IniFileStorage, AFileThatCannotBeReadIsNeverReplaced) {
    const TempHome home;
    // The path is a folder, so loading fails; the write at destruction must leave the folder as it
    // is.
    QDir().mkpath(home.IniPath());  // a folder in the file's place cannot be read as a file
    {
        TJvAppIniFileStorage storage(home.IniPath());
        storage.WriteString(S("S"), S("k"), S("v"));
    }
    EXPECT_TRUE(QFileInfo(home.IniPath()).isDir());
}

TEST(IniFileStorage, FlushReplacesTheWholeFileAndLeavesNoTemporaryFiles) {
    const TempHome home;
    // The old file is far longer than the new content, so any leftover tail would show.
    home.WriteIni(QByteArray("[S]\r\nk=") + QByteArray(10000, 'x') + "\r\n");
    {
        TJvAppIniFileStorage storage(home.IniPath());
        storage.WriteString(S("S"), S("k"), S("short"));
    }
    EXPECT_EQ(home.ReadIni(), QByteArray("[S]\r\nk=short\r\n\r\n"));
    // Hidden entries are listed too, so a leftover temporary file would show up here.
    EXPECT_EQ(QDir(home.ConfigFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{S("zentrovaks.ini")});
}

TEST(IniFileStorage, AFileThatIsALinkStaysOneAndItsTargetIsReplaced) {
    const TempHome home;
    const QString target = home.ConfigFolder() + S("/elsewhere/real.ini");
    TempHome::WriteFile(target, "[S]\r\nk=old\r\n");
    ASSERT_TRUE(QFile::link(target, home.IniPath()));
    {
        TJvAppIniFileStorage storage(home.IniPath());
        storage.WriteString(S("S"), S("k"), S("new"));
    }
    // The link itself is kept, and the file it points to gets the new content.
    EXPECT_TRUE(QFileInfo(home.IniPath()).isSymLink());
    EXPECT_EQ(TempHome::ReadFile(target), QByteArray("[S]\r\nk=new\r\n\r\n"));
}

TEST(IniFileStorage, AChainOfLinksStaysOneAndTheFileAtItsEndIsReplaced) {
#ifdef Q_OS_UNIX
    struct Link {
        const char* name;  // below the config folder
        const char* target;
    };
    struct Case {
        const char* what;
        // Each target is taken as written, so a relative one is read from the folder of its link.
        std::vector<Link> links;  // made in order; the last one is zentrovaks.ini
        const char* end;          // the file the system reaches, below the config folder
    };
    const Case cases[] = {
        {"two absolute links",
         {{"one.ini", "<config>/data/real.ini"}, {"zentrovaks.ini", "<config>/one.ini"}},
         "data/real.ini"},
        // "links" stands for deep/down/links, so "../real.ini" is deep/down/real.ini to the system, not
        // the decoy real.ini beside zentrovaks.ini that the text seems to name.
        {"relative links through a linked folder",
         {{"links", "deep/down/links"},
          {"deep/down/links/middle.ini", "../real.ini"},
          {"zentrovaks.ini", "links/middle.ini"}},
         "deep/down/real.ini"},
        {"a chain ending in a folder yet to be made",
         {{"one.ini", "new/folder/real.ini"}, {"zentrovaks.ini", "one.ini"}},
         "new/folder/real.ini"},
    };
    for (const Case& c : cases) {
        const TempHome home;
        const QString config = home.ConfigFolder();
        QDir().mkpath(config + S("/deep/down/links"));
        QDir().mkpath(config + S("/data"));
        TempHome::WriteFile(config + S("/real.ini"), "decoy");
        // In the case whose folder is yet to be made, no end file exists; the storage must create
        // the folders and the file.
        if (QString(S(c.end)) != S("new/folder/real.ini"))
            TempHome::WriteFile(config + u'/' + S(c.end), "[S]\r\nk=old\r\n");
        for (const Link& link : c.links) {
            // Swaps the "<config>" mark for the absolute config path; other targets stay relative.
            const QByteArray target = QString(S(link.target)).replace(S("<config>"), config).toUtf8();
            // ::symlink stores the target text as given, so a relative link resolves from wherever
            // the link really sits.
            ASSERT_EQ(::symlink(target.constData(), (config + u'/' + S(link.name)).toUtf8().constData()), 0) << c.what;
        }
        {
            TJvAppIniFileStorage storage(home.IniPath());
            storage.WriteString(S("S"), S("k"), S("new"));
            EXPECT_TRUE(storage.Flush()) << c.what;
        }
        for (const Link& link : c.links) EXPECT_TRUE(QFileInfo(config + u'/' + S(link.name)).isSymLink()) << c.what;
        EXPECT_EQ(TempHome::ReadFile(config + u'/' + S(c.end)), QByteArray("[S]\r\nk=new\r\n\r\n")) << c.what;
        // An unchanged decoy shows that "../real.ini" was resolved from the linked folder
        // deep/down/links and not from the text of the path.
        EXPECT_EQ(TempHome::ReadFile(config + S("/real.ini")), QByteArray("decoy")) << c.what;
    }
#else
    GTEST_SKIP() << "relative links are made the Unix way";
#endif
}

TEST(IniFileStorage, ALoopOfLinksIsNeverReplaced) {
    const TempHome home;
    const QString other = home.ConfigFolder() + S("/other.ini");
    QDir().mkpath(home.ConfigFolder());
    // Two links that point at each other, so no real file is ever reached.
    ASSERT_TRUE(QFile::link(home.IniPath(), other));
    ASSERT_TRUE(QFile::link(other, home.IniPath()));
    {
        TJvAppIniFileStorage storage(home.IniPath());
        storage.WriteString(S("S"), S("k"), S("v"));
        // Flush reports failure, and the loop's links are neither replaced nor joined by a
        // temporary file.
        EXPECT_FALSE(storage.Flush());
    }
    EXPECT_TRUE(QFileInfo(home.IniPath()).isSymLink());
    EXPECT_TRUE(QFileInfo(other).isSymLink());
    EXPECT_EQ(
        QDir(home.ConfigFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        (QStringList{S("other.ini"), S("zentrovaks.ini")}));
}

// A folder that others may reach, for a process of another user.
class SharedFolder {
public:
    // The temporary folder gets mode 0755, so a process of another user can reach what is inside
    // it.
    SharedFolder() { SetMode(top_.path(), 0755); }
    QString Path() const { return top_.path(); }

    // Sets every bit of a file's mode, the sticky bit included (Qt's permissions lack it).
    static void SetMode(const QString& path, unsigned mode) {
#ifdef Q_OS_UNIX
        ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode));
#else
        (void)path;
        (void)mode;
#endif
    }

private:
    // Removed with its contents when the object is destroyed.
    QTemporaryDir top_;
};

TEST(IniFileStorage, AFileInAFolderThatTakesNoNewFileOrRenameIsWrittenInPlace) {
    // Another user may write the file but not replace it: the folder and the file are root's.
    const struct {
        const char* what;
        unsigned folderMode;
    } cases[] = {
        {"a sticky folder: no rename over another's file", 01777},
        {"a read-only folder: no temporary file", 0555},
    };
    for (const auto& c : cases) {
        const SharedFolder shared;
        const QString folder = shared.Path() + S("/settings");
        const QString iniPath = folder + S("/zentrovaks.ini");
        TempHome::WriteFile(iniPath, "[S]\r\nk=old\r\n[Other]\r\nz=1\r\n");
        // The modes are set after the file is written, so the test itself can still create it.
        SharedFolder::SetMode(folder, c.folderMode);
        // Any user may write the file, but the folder's mode stops a rename over it or a new file
        // beside it.
        SharedFolder::SetMode(iniPath, 0666);
        // Runs the lambda as another user and keeps the text it returns.
        const zv::test::AsOtherUser writer([&] {
            TJvAppIniFileStorage storage(iniPath);
            // With this off, the result comes only from the explicit Flush below.
            storage.FlushOnDestroy = false;
            storage.WriteString(S("S"), S("k"), S("new"));
            return std::string(storage.Flush() ? "saved" : "not saved");
        });
        // Skips the test with the reason the helper gives when it could not run as another user.
        if (!writer.Ran()) GTEST_SKIP() << writer.SkipReason();
        EXPECT_EQ(writer.Result(), "saved") << c.what;
        EXPECT_EQ(TempHome::ReadFile(iniPath), QByteArray("[S]\r\nk=new\r\n\r\n[Other]\r\nz=1\r\n\r\n")) << c.what;
        // Writing in place leaves no temporary file behind in either folder.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{S("zentrovaks.ini")}) << c.what;
        // Gives the folder its rights back, so the temporary folder can be removed.
        SharedFolder::SetMode(folder, 0755);  // for the temporary folder's removal
    }
}

TEST(IniFileStorage, AFolderThatCannotBeCreatedIsReportedWithItsCause) {
    const SharedFolder shared;  // root's: another user may not make a folder in it
    const QString iniPath = shared.Path() + S("/missing/zentrovaks.ini");
    // The other user cannot create "missing" inside the shared folder, so creating the file fails.
    const zv::test::AsOtherUser writer([&] {
        try {
            zv::storage::ReplaceFileContent(iniPath, "[S]\r\n");
            return std::string("written");
        } catch (const zv::storage::EFCreateError& error) {
            return error.Message().toStdString();
        }
    });
    if (!writer.Ran()) GTEST_SKIP() << writer.SkipReason();
    // The message names the path and gives the system's cause.
    EXPECT_EQ(writer.Result(), "Cannot create file \"" + iniPath.toStdString() + "\". Permission denied");
}

TEST(IniFileStorage, ASaveRemovesStaleTemporaryFilesButNotAWriteStillGoingOn) {
    const TempHome home;
    home.WriteIni("[S]\r\nk=old\r\n");
    const QString folder = home.ConfigFolder() + u'/';
    // Left by writes that were killed.
    for (const char* stale : {"zentrovaks.ini.1f2e3d4c.tmp", "zentrovaks.ini.0.tmp"})
        TempHome::WriteFile(folder + S(stale), "[S]\r\nk=half");
    // Not of this file's writes.
    const QStringList foreign{S("zentrovaks.ini.bak"), S("zentrovaks.ini.notours.tmp"), S("other.ini.1f2e.tmp"),
                              S("zentrovaks.ini..tmp")};
    for (const QString& name : foreign) TempHome::WriteFile(folder + name, "x");
    // Another instance's write, still going on.
    const zv::storage::TTemporaryFile busy(home.IniPath());
    ASSERT_TRUE(QFileInfo::exists(busy.FileName()));
    {
        TJvAppIniFileStorage storage(home.IniPath());
        storage.WriteString(S("S"), S("k"), S("new"));
    }
    // Sorted so it matches the name-sorted entry list.
    QStringList expected = foreign + QStringList{S("zentrovaks.ini"), QFileInfo(busy.FileName()).fileName()};
    expected.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    EXPECT_EQ(home.ReadIni(), QByteArray("[S]\r\nk=new\r\n\r\n"));
}

TEST(IniFileStorage, ALineBreakInsideAValueEndsItAtTheNextStart) {
    const TempHome home;
    {
        TJvAppIniFileStorage storage(home.IniPath());
        storage.WriteString(S("S"), S("k"), S("first\r\nsecond"));
        // Until a reload, memory still holds the whole value with its break.
        EXPECT_EQ(storage.ReadString(S("S"), S("k"), {}), S("first\r\nsecond"));
    }
    const TJvAppIniFileStorage again(home.IniPath());
    // After a restart only the text before the first break is left.
    EXPECT_EQ(again.ReadString(S("S"), S("k"), {}), S("first"));
    EXPECT_EQ(home.ReadIni(), QByteArray("[S]\r\nk=first\r\n\r\n"));  // the rest is not written
}

namespace {

// A settings file with a section on either side of the value under test, as a host program that
// writes a text into a stored field would leave it.
struct LineBreakFile {
    TIniEncoding encoding;
    // Used only when the encoding is ANSI; 0 for the others.
    unsigned codePage;  // for an ANSI file

    QByteArray Bytes(const QString& text) const {
        switch (encoding) {
            case TIniEncoding::Utf8:
                return "\xEF\xBB\xBF" + text.toUtf8();
            case TIniEncoding::Utf16LE:
                return QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(text));
            default:
                // Used for ANSI files; the texts passed in here are plain ASCII, so Latin-1 gives
                // the same bytes.
                return text.toLatin1();
        }
    }

    // Writes value between two keys and reads the file back after a restart.
    std::unique_ptr<TJvAppIniFileStorage> WriteAndRestart(const TempHome& home, const QString& value) const {
        // The code page stays set through the write and through building the reader, so both
        // convert the same way.
        zv::platform::SetAnsiCodePageForTesting(codePage);
        home.WriteIni(Bytes(S("[S]\r\nbefore=1\r\n[T]\r\nz=2\r\n")));
        {
            TJvAppIniFileStorage storage(home.IniPath());
            storage.WriteString(S("S"), S("k"), value);
            // A key written after the value shows whether the value broke the lines of its
            // section.
            storage.WriteString(S("S"), S("after"), S("3"));
        }
        // Built before the code page is put back, so it loads with that page.
        auto again = std::make_unique<TJvAppIniFileStorage>(home.IniPath());
        zv::platform::SetAnsiCodePageForTesting(0);
        return again;
    }
};

// The file has the sections and keys that were written, and no other.
void ExpectTheStructureKept(const TJvAppIniFileStorage& storage, const std::string& what) {
    // Exactly these keys in this order: anything a break split off would show up as an extra key.
    EXPECT_EQ(storage.Keys(S("S")), (std::vector<QString>{S("before"), S("k"), S("after")})) << what;
    EXPECT_EQ(storage.Keys(S("T")), std::vector<QString>{S("z")}) << what;
    EXPECT_EQ(storage.ReadString(S("S"), S("after"), {}), S("3")) << what;
    EXPECT_EQ(storage.ReadString(S("T"), S("z"), {}), S("2")) << what;
    // Text after a break must never become a section of its own.
    EXPECT_FALSE(storage.SectionExists(S("Injected"))) << what;
}

}  // namespace

TEST(IniFileStorage, AValueWithALineBreakIsWrittenUpToItAndTheFileKeepsItsStructure) {
    struct Case {
        const char* what;
        LineBreakFile file;
        const char* value;
        const char* readBack;
    };
    const LineBreakFile ansi{TIniEncoding::Ansi, 1250};
    const LineBreakFile thai{TIniEncoding::Ansi, 874};
    const Case cases[] = {
        {"CR", ansi, "first\rsecond", "first"},
        {"LF", ansi, "first\nafter=x", "first"},
        {"CR LF", ansi, "first\r\nsecond", "first"},
        {"a section of its own", ansi, "x\r\n[Injected]\r\nk=v", "x"},
        {"a break first", ansi, "\n[Injected]", ""},
        {"code page 874 writes \"◙\" as LF", thai, "a◙[Injected]", "a"},
        {"code page 874 writes \"♪\" as CR", thai, "b♪[Injected]", "b"},
        {"UTF-8", {TIniEncoding::Utf8, 0}, "x\n[Injected]", "x"},
        {"UTF-16", {TIniEncoding::Utf16LE, 0}, "x\r[Injected]", "x"},
    };
    for (const Case& c : cases) {
        const TempHome home;
        const auto storage = c.file.WriteAndRestart(home, S(c.value));
        EXPECT_EQ(storage->ReadString(S("S"), S("k"), {}), S(c.readBack)) << c.what;
        ExpectTheStructureKept(*storage, c.what);
    }
}

TEST(IniFileStorage, NoCharacterOfAnyAnsiCodePageAddsALine) {
    QString everyCharacter;  // but the two line breaks themselves, which the table above covers
    // Takes each UTF-16 unit below 0xFFFF except CR, LF and the surrogates, which are no character
    // on their own.
    for (char16_t unit = 0; unit < 0xFFFF; ++unit)
        if (unit != u'\r' && unit != u'\n' && !QChar::isSurrogate(unit)) everyCharacter += QChar(unit);
    for (const unsigned codePage :
         {874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u}) {
        const TempHome home;
        // Only the structure is checked here; the value read back may lose characters that the
        // code page cannot hold.
        const auto storage = LineBreakFile{TIniEncoding::Ansi, codePage}.WriteAndRestart(home, everyCharacter);
        ExpectTheStructureKept(*storage, "code page " + std::to_string(codePage));
    }
}
