/*
 * Checks how a form's radio flags, edit texts, memo list and window placement are saved to an INI
 * file and restored from it across runs of a test window, often down to the exact bytes of the
 * file. Each test writes a settings file into a fresh temporary home, runs the window (build,
 * show, use, close, destroy) and then reads the raw file or single keys back. Restoring happens on
 * the first show and saving on close or on destruction. Error-box texts are collected in
 * zv::test::ErrorBoxes() and compared with lists built by ErrorBox; the list is cleared before
 * each test. Later groups cover damaged values, which are reported once and repaired at the next
 * save, and files that cannot be replaced: a full tmpfs, a folder with no free inode, a read-only
 * folder and a bind-mounted file. The tmpfs tests skip when their mount cannot be made, and the
 * bind-mount test also skips when it lacks root.
 */
#include "BindMount.h"
#include "Printers.h"
#include "TempHome.h"
#include "TestErrorBoxes.h"
#include "TestWindow.h"
#include "TinyFileSystem.h"

#include "storage/FrameSizing.h"
#include "storage/StoredProperty.h"
#include "storage/WindowPlacement.h"
#include "ui/TApplication.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStringDecoder>
#include <QStringEncoder>

#include <functional>
#include <utility>
#include <vector>

using zv::storage::CurrentPixelsPerInch;
using zv::storage::DesktopSizeSuffix;
using zv::storage::FormatRect;
using zv::storage::TakePlacement;
using zv::storage::TPlacementRect;
using zv::test::kDefaultAddress;
using zv::test::TempHome;
using zv::test::TestWindow;

namespace {

// UTF-8 literals to QString and back, so non-ASCII texts such as "żółw" compare exactly.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
QByteArray B(const QString& text) { return text.toUtf8(); }

// The form's own section. The memo's list sits in a section named with a backslash under it and
// holds ItemN keys plus a Count.
const QString kSection = QStringLiteral("Form_Zentrovaks");
const QString kListSection = QStringLiteral("Form_Zentrovaks\\MemoNIPS_Lines");

// Wraps a message the same way recorded boxes are formatted, so the expected list matches what
// ErrorBoxes() holds.
QString ErrorBox(const char* message) { return zv::ui::ErrorBoxText(S(message)); }

class FormStorage : public ::testing::Test {
protected:
    void SetUp() override { zv::test::ErrorBoxes().clear(); }

    // One run of the program: the window is made, shown, used by `use`, closed and destroyed.
    void Run(const std::function<void(TestWindow&)>& use = {}, int memoWidth = 300) {
        // The window reads and writes home_'s INI file. memoWidth sets the memo's width; the
        // wrapping test passes 120 so a long line splits into rows.
        TestWindow window(home_.IniPath(), memoWidth);
        window.show();
        if (use) use(window);
        // Closing triggers the save. The window is destroyed when the function returns, so the
        // file is final by the time Run returns.
        window.close();
    }

    // What the file holds for one key after the last run.
    QString Stored(const QString& section, const QString& key) {
        // A fresh reader sees the file as the run left it. "<missing>" tells an absent key apart
        // from an empty value.
        const zv::storage::TJvAppIniFileStorage reader(home_.IniPath());
        return reader.ReadString(section, key, S("<missing>"));
    }

    // A placement line set at the current pixel density and desktop size.
    static QByteArray PlacementLines(const TPlacementRect& rect, int pixelsPerInch = CurrentPixelsPerInch()) {
        // Builds Flags, PixelsPerInch and NormPos in the form's own CR LF style. Passing another
        // pixelsPerInch gives a placement stored at a different density.
        return B(S("Flags=0\r\nPixelsPerInch=") + QString::number(pixelsPerInch) + S("\r\nNormPos=") +
                 FormatRect(rect) + S("\r\n"));
    }

    // A new temporary home for each test, so no file carries over between tests.
    TempHome home_;
};

// With no file, the defaults stay and the close writes every key in a fixed order. That order is
// FormVersion, Flags and PixelsPerInch, then each placement key in its desktop-size-suffixed form
// before its plain form, then the controls, a blank line, and the list section with Count=0.
TEST_F(FormStorage, FirstRunKeepsTheDefaultsAndWritesEveryKeyInOrder) {
    QByteArray expected;
    Run([&](TestWindow& w) {
        EXPECT_TRUE(w.rb_NIP->Checked());
        EXPECT_EQ(w.ed_Adres->Text(), kDefaultAddress);
        EXPECT_TRUE(zv::test::ErrorBoxes().isEmpty());
        const QString size = DesktopSizeSuffix();
        const QString rect = FormatRect(TakePlacement(w).normal);
        // Built inside the run because the rectangle and the desktop size are only known while the
        // window is shown.
        expected = B(S("[Form_Zentrovaks]\r\nFormVersion=0\r\nFlags=0\r\nPixelsPerInch=") +
                     QString::number(CurrentPixelsPerInch()) + S("\r\nMinMaxPos") + size + S("=-1,-1,-1,-1\r\n") +
                     S("MinMaxPos=-1,-1,-1,-1\r\nNormPos") + size + u'=' + rect + S("\r\nNormPos=") + rect +
                     S("\r\nrb_NIP_Checked=TRUE\r\ned_NIP_Text=\r\nrb_REGON_Checked=FALSE\r\ned_REGON_Text=\r\n"
                       "rb_NRB_Checked=FALSE\r\ned_NRB_Text=\r\ned_Adres_Text=") +
                     kDefaultAddress + S("\r\n\r\n[Form_Zentrovaks\\MemoNIPS_Lines]\r\nCount=0\r\n\r\n"));
    });
    // A raw byte comparison, so line ends, key order and the blank lines between sections all
    // count.
    EXPECT_EQ(home_.ReadIni(), expected);
}

// Both runs share home_, so the second run restores what the first run's close saved.
TEST_F(FormStorage, InputsSurviveARestart) {
    Run([](TestWindow& w) {
        w.rb_REGON->SetChecked(true);
        w.ed_REGON->SetText(S("123456785"));
        w.ed_NRB->SetText(S("12345678901234567890123456"));
        w.MemoNIPS->Lines().Add(S("1111111111"));
        w.MemoNIPS->Lines().Add(S("2222222222"));
        w.ed_Adres->SetText(S("https://other.example/"));
    });
    Run([](TestWindow& w) {
        EXPECT_FALSE(w.rb_NIP->Checked());
        EXPECT_TRUE(w.rb_REGON->Checked());
        EXPECT_FALSE(w.rb_NRB->Checked());
        EXPECT_EQ(w.ed_NIP->Text(), QString());
        EXPECT_EQ(w.ed_REGON->Text(), S("123456785"));
        EXPECT_EQ(w.ed_NRB->Text(), S("12345678901234567890123456"));
        ASSERT_EQ(w.MemoNIPS->Lines().Count(), 2);
        EXPECT_EQ(w.MemoNIPS->Lines()[0], S("1111111111"));
        EXPECT_EQ(w.MemoNIPS->Lines()[1], S("2222222222"));
        EXPECT_EQ(w.ed_Adres->Text(), S("https://other.example/"));
    });
    EXPECT_TRUE(zv::test::ErrorBoxes().isEmpty());
}

TEST_F(FormStorage, FlagsFollowTheRadioRule) {
    struct Case {
        const char* nip;
        const char* regon;
        const char* nrb;
        bool expectNip, expectRegon, expectNrb;
    };
    // Cases with all three flags set: "TRUE" wins only for the last button. "yes" counts as true.
    // "n", "0", "N" and "FALSE" count as false, and "1" counts as true. With "maybe", "" and "2x",
    // no button becomes checked, so rb_NIP keeps its default true and rb_REGON and rb_NRB stay
    // unchecked.
    const Case cases[] = {
        {"TRUE", "TRUE", "TRUE", false, false, true},      // the last one stored as true wins
        {"FALSE", "FALSE", "FALSE", false, false, false},  // no key at all
        {"yes", "n", "0", true, false, false},
        {"0", "1", "N", false, true, false},
        {"maybe", "", "2x", true, false, false},  // no flag: NIP keeps its default
    };
    for (const Case& c : cases) {
        home_.WriteIni(QByteArray("[Form_Zentrovaks]\r\nrb_NIP_Checked=") + c.nip + "\r\nrb_REGON_Checked=" + c.regon +
                       "\r\nrb_NRB_Checked=" + c.nrb + "\r\n");
        Run([&](TestWindow& w) {
            EXPECT_EQ(w.rb_NIP->Checked(), c.expectNip) << c.nip << c.regon << c.nrb;
            EXPECT_EQ(w.rb_REGON->Checked(), c.expectRegon) << c.nip << c.regon << c.nrb;
            EXPECT_EQ(w.rb_NRB->Checked(), c.expectNrb) << c.nip << c.regon << c.nrb;
        });
        // Whatever spelling was read, the save writes rb_NIP_Checked back as TRUE or FALSE.
        EXPECT_EQ(Stored(kSection, S("rb_NIP_Checked")), c.expectNip ? S("TRUE") : S("FALSE"));
    }
    EXPECT_TRUE(zv::test::ErrorBoxes().isEmpty());
}

TEST_F(FormStorage, AShrunkListLeavesNoStaleItems) {
    // Five items are stored. The run replaces them with two, so the save must remove Item2 to
    // Item4 rather than leave them beyond Count.
    home_.WriteIni(
        "[Form_Zentrovaks\\MemoNIPS_Lines]\r\nItem0=1\r\nItem1=2\r\nItem2=3\r\nItem3=4\r\nItem4=5\r\nCount=5\r\n");
    Run([](TestWindow& w) {
        ASSERT_EQ(w.MemoNIPS->Lines().Count(), 5);
        // CR LF in the text splits it into two lines.
        w.MemoNIPS->Lines().SetText(S("7\r\n8"));
    });
    const QByteArray file = home_.ReadIni();
    EXPECT_TRUE(file.contains("[Form_Zentrovaks\\MemoNIPS_Lines]\r\nItem0=7\r\nItem1=8\r\nCount=2\r\n\r\n"))
        << file.constData();
    EXPECT_FALSE(file.contains("Item2"));
}

TEST_F(FormStorage, AListWithHolesRestoresEmptyLinesUpToItsLastStoredItem) {
    struct Case {
        const char* items;
        QStringList lines;
    };
    // Restoring stops at the lower of Count and the last stored index plus one. Item1 with Count=3
    // gives two lines, and three items with Count=2 give two. A missing key inside that range
    // becomes an empty line.
    const Case cases[] = {
        {"Item1=b\r\nCount=3\r\n", {S(""), S("b")}},  // a "Count" beyond the last item invents nothing
        {"Item0=a\r\nItem2=c\r\nCount=3\r\n", {S("a"), S(""), S("c")}},  // a hole inside is an empty line
        {"Item0=a\r\nItem1=b\r\nItem2=c\r\nCount=2\r\n", {S("a"), S("b")}},
        {"Item0=a\r\nItem1=b\r\nCount=2147483647\r\n", {S("a"), S("b")}},
    };
    for (const Case& c : cases) {
        home_.WriteIni(QByteArray("[Form_Zentrovaks\\MemoNIPS_Lines]\r\n") + c.items);
        Run([&](TestWindow& w) {
            QStringList lines;
            for (int i = 0; i < w.MemoNIPS->Lines().Count(); ++i) lines << w.MemoNIPS->Lines()[i];
            EXPECT_EQ(lines, c.lines) << c.items;
        });
        // The saved Count equals the number of lines restored, so the next start reads the same
        // list.
        EXPECT_EQ(Stored(kListSection, S("Count")), QString::number(c.lines.size())) << c.items;
    }
}

TEST_F(FormStorage, StrayListKeysNeitherCostARealLineNorInventLines) {
    static constexpr int kLongList = 100000;
    // Indexes 500 and kLongList - 2 are left out, but the last index is present.
    QByteArray longList;  // a real list with two keys lost
    for (int i = 0; i < kLongList; ++i)
        if (i != 500 && i != kLongList - 2)
            longList += "Item" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    struct Case {
        const char* what;
        QByteArray items;
        int count;
        std::vector<std::pair<int, QString>> samples;  // lines at their places
    };
    // The first three cases pin the result for one far-off key: it adds no lines, even when it
    // lies under a count of 2147483647. The last case keeps both gaps of a real list of 100000 as
    // empty lines.
    const Case cases[] = {
        {"the highest index beside a whole list",
         "Item0=a\r\nItem1=b\r\nItem2=c\r\nItem2147483647=x\r\nCount=3\r\n",
         3,
         {{0, S("a")}, {2, S("c")}}},
        {"a far index under a huge count",
         "Item0=a\r\nItem1=b\r\nItem1000000=x\r\nCount=2147483647\r\n",
         2,
         {{0, S("a")}, {1, S("b")}}},
        {"the highest index under the highest count",
         "Item0=a\r\nItem2147483646=x\r\nCount=2147483647\r\n",
         1,
         {{0, S("a")}}},
        {"a real list with missing keys",
         longList + "Count=" + QByteArray::number(kLongList) + "\r\n",
         kLongList,
         {{499, S("499")},
          {500, QString()},
          {kLongList - 2, QString()},
          {kLongList - 1, QString::number(kLongList - 1)}}},
    };
    for (const Case& c : cases) {
        home_.WriteIni("[Form_Zentrovaks\\MemoNIPS_Lines]\r\n" + c.items);
        Run([&](TestWindow& w) {
            ASSERT_EQ(w.MemoNIPS->Lines().Count(), c.count) << c.what;
            for (const auto& [index, line] : c.samples) EXPECT_EQ(w.MemoNIPS->Lines()[index], line) << c.what;
        });
        EXPECT_EQ(Stored(kListSection, S("Count")), QString::number(c.count)) << c.what;
        for (const auto& [index, line] : c.samples)
            EXPECT_EQ(Stored(kListSection, zv::storage::ListItemKey(index)), line) << c.what;
        // After the save the file may be at most 4096 bytes longer than the items first written. A
        // list filled out to a far index would be far larger.
        EXPECT_LT(home_.ReadIni().size(), c.items.size() + 4096) << c.what;  // no lines made of nothing
    }
}

// 15000 items come back whole, and after the save the last key, Item14999, still holds its value.
TEST_F(FormStorage, AListOfAnyLengthComesBackWholeAndStaysWholeInTheFile) {
    static constexpr int kLines = 15000;
    QByteArray file("[Form_Zentrovaks\\MemoNIPS_Lines]\r\n");
    for (int i = 0; i < kLines; ++i)
        file += "Item" + QByteArray::number(i) + '=' + QByteArray::number(1000000000 + i) + "\r\n";
    file += "Count=" + QByteArray::number(kLines) + "\r\n";
    home_.WriteIni(file);
    Run([](TestWindow& w) {
        ASSERT_EQ(w.MemoNIPS->Lines().Count(), kLines);
        EXPECT_EQ(w.MemoNIPS->Lines()[kLines - 1], QString::number(1000000000 + kLines - 1));
    });
    EXPECT_EQ(Stored(kListSection, S("Count")), QString::number(kLines));
    EXPECT_EQ(Stored(kListSection, S("Item14999")), S("1000014999"));
}

TEST_F(FormStorage, AWrappedListLineIsStoredAsItsRows) {
    const QString longLine = S("1111111111 2222222222 3333333333 4444444444 5555555555 6666666666 7777777777");
    QStringList rows;
    // At a width of 120 the added line wraps. The test expects more than one row and reads the
    // rows as the list's lines.
    Run(
        [&](TestWindow& w) {
            w.MemoNIPS->Lines().Add(longLine);
            for (int i = 0; i < w.MemoNIPS->Lines().Count(); ++i) rows << w.MemoNIPS->Lines()[i];
        },
        120);
    ASSERT_GT(rows.size(), 1);
    // The save stores each displayed row as its own ItemN, trimmed, and Count is the number of
    // rows rather than the one line that was added.
    EXPECT_EQ(Stored(kListSection, S("Count")), QString::number(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Stored(kListSection, zv::storage::ListItemKey(i)), rows[i].trimmed());
}

TEST_F(FormStorage, TextsComeBackStrippedAndUncut) {
    Run([](TestWindow& w) {
        // The stored NIP text loses its surrounding spaces, and the 30-character REGON comes back
        // whole. A stored empty address restores as empty instead of falling back to the default.
        w.ed_NIP->SetText(S("  12345  "));
        w.ed_REGON->SetText(S("123456789012345678901234567890"));  // longer than any MaxLength
        w.ed_Adres->SetText(QString());
    });
    Run([](TestWindow& w) {
        EXPECT_EQ(w.ed_NIP->Text(), S("12345"));
        EXPECT_EQ(w.ed_REGON->Text(), S("123456789012345678901234567890"));
        EXPECT_EQ(w.ed_Adres->Text(), QString());  // an empty stored text is a value too
    });
}

TEST_F(FormStorage, CommentsDropWhileForeignSectionsAndKeysSurviveAndCaseIsIgnored) {
    // Input: a key before any section, a foreign section holding a comment, the form section
    // spelled in capitals, and another section.
    home_.WriteIni(
        "stray=1\r\n[Mine]\r\nA=1\r\n; note\r\n[FORM_ZENTROVAKS]\r\nOwnKey=x\r\nED_NIP_TEXT=987\r\n[Last]\r\nz=2\r\n");
    Run([](TestWindow& w) { EXPECT_EQ(w.ed_NIP->Text(), S("987")); });
    const QByteArray file = home_.ReadIni();
    // ED_NIP_TEXT restores ed_NIP because case is ignored. The section and its keys keep the
    // file's spelling and order, and new keys are appended after them. The stray key and the
    // comment are dropped on save.
    EXPECT_TRUE(
        file.startsWith("[Mine]\r\nA=1\r\n\r\n[FORM_ZENTROVAKS]\r\nOwnKey=x\r\nED_NIP_TEXT=987\r\nFormVersion=0\r\n"))
        << file.constData();
    // The list section, which the file lacked, is added after the last existing section.
    EXPECT_TRUE(file.contains("\r\n\r\n[Last]\r\nz=2\r\n\r\n[Form_Zentrovaks\\MemoNIPS_Lines]\r\n"));
    EXPECT_FALSE(file.contains("stray"));
    EXPECT_FALSE(file.contains("note"));
}

TEST_F(FormStorage, AUtf16FileIsWrittenBackInUtf16) {
    QStringEncoder encode(QStringConverter::Utf16BE);
    // A UTF-16BE file with its byte-order mark. It must restore the Polish text and be written
    // back with the same mark and encoding.
    home_.WriteIni(QByteArray("\xFE\xFF") + QByteArray(encode(S("[Form_Zentrovaks]\r\ned_NRB_Text=żółw\r\n"))));
    Run([](TestWindow& w) { EXPECT_EQ(w.ed_NRB->Text(), S("żółw")); });
    const QByteArray file = home_.ReadIni();
    ASSERT_TRUE(file.startsWith("\xFE\xFF"));
    QStringDecoder decode(QStringConverter::Utf16BE);
    EXPECT_TRUE(QString(decode(file.sliced(2))).contains(S("ed_NRB_Text=żółw\r\n")));
}

TEST_F(FormStorage, AReadOnlyFileIsNeverWritten) {
    const QByteArray original("[Form_Zentrovaks]\r\ned_NIP_Text=5\r\n");
    home_.WriteIni(original);
    // The file is made owner-read-only. After a run that changes an input, its bytes must be
    // unchanged.
    QFile::setPermissions(home_.IniPath(), QFile::ReadOwner);
    Run([](TestWindow& w) {
        EXPECT_EQ(w.ed_NIP->Text(), S("5"));
        w.ed_NIP->SetText(S("6"));
    });
    EXPECT_EQ(home_.ReadIni(), original);
}

// ---- placement -------------------------------------------------------------------------------

TEST_F(FormStorage, ThePlacementAppliesOnlyAtTheSameDensityAndOnAPresentScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // TPlacementRect is left, top, right, bottom. This rectangle lies inside the primary screen
    // with room to spare.
    const TPlacementRect fits{screen.left() + 20, screen.top() + 30, screen.left() + 20 + 600, screen.top() + 30 + 480};
    struct Case {
        const char* what;
        TPlacementRect rect;
        int pixelsPerInch;
        bool applied;
    };
    // A stored placement applies only at the current density and on a present screen. The window
    // must not reach past the screen's bottom-right, its right must be beyond its left, and values
    // at the ends of the int range are rejected.
    const Case cases[] = {
        {"fits", fits, CurrentPixelsPerInch(), true},
        {"other density", fits, CurrentPixelsPerInch() + 24, false},
        {"off every screen", {screen.right() + 100, 10, screen.right() + 700, 500}, CurrentPixelsPerInch(), false},
        {"bottom right off", {fits.left, fits.top, screen.right() + 50, fits.bottom}, CurrentPixelsPerInch(), false},
        {"right not beyond left", {300, 30, 300, 500}, CurrentPixelsPerInch(), false},
        {"numbers at the ends of their range",
         {2147483647, 0, 2147483647, -2147483647 - 1},
         CurrentPixelsPerInch(),
         false},
        {"bottom at the lowest number",
         {fits.left, fits.top, fits.right, -2147483647 - 1},
         CurrentPixelsPerInch(),
         false},
    };
    for (const Case& c : cases) {
        home_.WriteIni("[Form_Zentrovaks]\r\n" + PlacementLines(c.rect, c.pixelsPerInch) + "ed_NIP_Text=1\r\n");
        Run([&](TestWindow& w) {
            EXPECT_EQ(TakePlacement(w).normal == c.rect, c.applied) << c.what;
            // The inputs are restored whether or not the placement was applied.
            EXPECT_EQ(w.ed_NIP->Text(), S("1")) << c.what;  // the inputs come back either way
        });
    }
}

TEST_F(FormStorage, TheKeyOfTheCurrentDesktopSizeComesBeforeThePlainOne) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const TPlacementRect sized{screen.left() + 5, screen.top() + 6, screen.left() + 605, screen.top() + 506};
    const TPlacementRect plain{screen.left() + 50, screen.top() + 60, screen.left() + 650, screen.top() + 560};
    // The file holds a plain NormPos, one suffixed for the current desktop size, and one for a 1x1
    // desktop. The current size's key must win.
    home_.WriteIni("[Form_Zentrovaks]\r\n" + PlacementLines(plain) +
                   B(S("NormPos") + DesktopSizeSuffix() + u'=' + FormatRect(sized)) +
                   "\r\nNormPos(1x1)=0,0,700,700\r\n");
    Run([&](TestWindow& w) { EXPECT_EQ(TakePlacement(w).normal, sized); });
    EXPECT_EQ(Stored(kSection, S("NormPos(1x1)")), S("0,0,700,700"));  // other desktop sizes keep their pair
}

TEST_F(FormStorage, AWindowClosedMaximisedReopensAtItsNormalRectangle) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const TPlacementRect normal{screen.left() + 10, screen.top() + 10, screen.left() + 560, screen.top() + 470};
    home_.WriteIni("[Form_Zentrovaks]\r\n" + PlacementLines(normal));
    Run([&](TestWindow& w) {
        w.showMaximized();
        QApplication::processEvents();
        ASSERT_TRUE(w.isMaximized());
        // Confirms the maximised frame differs from the stored rectangle, so the check after the
        // run can tell which one was saved.
        EXPECT_NE(w.frameGeometry().size(), QSize(normal.right - normal.left, normal.bottom - normal.top));
    });
    // The close of a maximised window stores the normal rectangle as NormPos, and the next run
    // opens unmaximised at it.
    EXPECT_EQ(Stored(kSection, S("NormPos")), FormatRect(normal));
    Run([&](TestWindow& w) {
        EXPECT_FALSE(w.isMaximized());
        EXPECT_EQ(TakePlacement(w).normal, normal);
    });
}

TEST_F(FormStorage, TheWindowCannotBeMadeSmallerThanItsSmallestSize) {
    Run([](TestWindow& w) {
        // A resize below the smallest size is held at a frame of at least 537 x 449.
        w.resize(200, 150);
        const QRect frame = w.frameGeometry();
        EXPECT_GE(frame.width(), 537);
        EXPECT_GE(frame.height(), 449);
    });
    using zv::storage::TFrameSizing;
    // The frame margins are subtracted: 537 - 8 - 8 = 521 and 449 - 31 - 8 = 410. A zero dimension
    // stays 0 instead of going negative.
    EXPECT_EQ(TFrameSizing::MinClientSize({537, 449}, QMargins(8, 31, 8, 8)), QSize(521, 410));
    EXPECT_EQ(TFrameSizing::MinClientSize({537, 0}, QMargins(8, 31, 8, 8)), QSize(521, 0));
    EXPECT_EQ(TFrameSizing::MinClientSize({0, 0}, QMargins()), QSize(0, 0));
}

// ---- the moments ------------------------------------------------------------------------------

TEST_F(FormStorage, AWindowNeverShownRestoresNothingAndWritesOnlyFormVersion) {
    { TestWindow window(home_.IniPath()); }
    // A window built and destroyed without being shown still saves, but only FormVersion.
    EXPECT_EQ(home_.ReadIni(), QByteArray("[Form_Zentrovaks]\r\nFormVersion=0\r\n\r\n"));
    home_.WriteIni(
        "[Form_Zentrovaks]\r\ned_NIP_Text=77\r\n[Form_Zentrovaks\\MemoNIPS_Lines]\r\nItem0=1\r\nCount=1\r\n");
    {
        TestWindow window(home_.IniPath());
        // Never shown, so nothing is restored. The later save keeps the file's keys and list as
        // they were and appends only FormVersion.
        EXPECT_EQ(window.ed_NIP->Text(), QString());
    }
    EXPECT_EQ(home_.ReadIni(), QByteArray("[Form_Zentrovaks]\r\ned_NIP_Text=77\r\nFormVersion=0\r\n\r\n"
                                          "[Form_Zentrovaks\\MemoNIPS_Lines]\r\nItem0=1\r\nCount=1\r\n\r\n"));
}

TEST_F(FormStorage, OnlyTheFirstShowingRestores) {
    home_.WriteIni("[Form_Zentrovaks]\r\ned_NIP_Text=1\r\n");
    // Hiding and showing again does not read the file a second time, so the edited "2" survives.
    // Restored() reports that the first restore took place.
    Run([](TestWindow& w) {
        w.ed_NIP->SetText(S("2"));
        w.hide();
        w.show();
        EXPECT_EQ(w.ed_NIP->Text(), S("2"));
        EXPECT_TRUE(w.JvFormStorage1->Restored());
    });
}

TEST_F(FormStorage, HandlersThatTheFormHadStillRun) {
    int shown = 0;
    {
        // A plain TForm with its own handlers. The storage attaches to it, and the section name
        // comes from the form's object name.
        zv::ui::TForm form;
        form.setObjectName(S("Other"));
        form.OnShow = [&](QObject*) { ++shown; };
        form.OnCloseQuery = [](QObject*, bool& canClose) { canClose = false; };
        zv::storage::TJvAppIniFileStorage ini(home_.IniPath());
        {
            zv::storage::TJvFormStorage storage(form, ini, {});
            form.show();
            form.close();  // refused by the form's own handler: nothing saved
            EXPECT_FALSE(storage.Saved());
            EXPECT_EQ(storage.Section(), S("Other"));
        }  // destroyed without a save: it saves now and gives the events back
        form.OnCloseQuery = {};
        form.hide();
        form.show();
    }
    // Two shows: one with the storage attached and one after it was gone. The form's own handler
    // ran both times.
    EXPECT_EQ(shown, 2);
    // The save made at the storage's destruction wrote the Other section, starting with
    // FormVersion and Flags.
    EXPECT_TRUE(home_.ReadIni().startsWith("[Other]\r\nFormVersion=0\r\nFlags=0\r\n"));
}

TEST_F(FormStorage, AFormDestroyedBeforeItsStorageSavesOnItsWayOut) {
    // ini is declared before storage, so it is destroyed after it and still exists when the
    // storage saves.
    zv::storage::TJvAppIniFileStorage ini(home_.IniPath());
    auto* form = new zv::ui::TForm;
    form->setObjectName(S("Gone"));
    zv::storage::TJvFormStorage storage(*form, ini, {});
    form->show();
    delete form;  // the storage must neither save twice nor touch the form again
    EXPECT_TRUE(storage.Saved());
    // The save made during the form's destruction holds both FormVersion and a placement.
    EXPECT_EQ(ini.ReadString(S("Gone"), S("FormVersion"), {}), S("0"));
    EXPECT_TRUE(ini.ValueExists(S("Gone"), S("NormPos")));
}

// ---- damaged values ----------------------------------------------------------------------------

TEST_F(FormStorage, ADamagedListCountIsReportedOnceAndRepairedAtTheNextSave) {
    // Count=abc cannot be read as an integer, and ed_Adres_Text comes before the list section in
    // the file.
    home_.WriteIni(
        "[Form_Zentrovaks]\r\ned_Adres_Text=https://kept.example/\r\n"
        "[Form_Zentrovaks\\MemoNIPS_Lines]\r\nItem0=1\r\nItem1=2\r\nItem2=3\r\nCount=abc\r\n");
    Run([](TestWindow& w) {
        // The damaged list restores empty, yet the later properties still load.
        EXPECT_EQ(w.MemoNIPS->Lines().Count(), 0);
        EXPECT_EQ(w.ed_Adres->Text(), S("https://kept.example/"));  // the property after the list
        w.MemoNIPS->Lines().Add(S("111"));
        w.ed_Adres->SetText(S("https://new.example/"));
    });
    // Exactly one box for the damaged count. The close rewrites the list with Count=1 and saves
    // the new address.
    EXPECT_EQ(zv::test::ErrorBoxes(), QStringList{ErrorBox("'abc' is not a valid integer value")});
    const QByteArray file = home_.ReadIni();
    EXPECT_TRUE(file.endsWith("[Form_Zentrovaks\\MemoNIPS_Lines]\r\nItem0=111\r\nCount=1\r\n\r\n")) << file.constData();
    EXPECT_EQ(Stored(kSection, S("ed_Adres_Text")), S("https://new.example/"));
}

TEST_F(FormStorage, ADamagedPlacementValueIsReportedOnceIgnoredAndRepaired) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const TPlacementRect fits{screen.left() + 20, screen.top() + 30, screen.left() + 620, screen.top() + 510};
    struct Case {
        const char* what;
        QByteArray lines;
        const char* box;
    };
    const Case cases[] = {
        {"Flags", "Flags=1x\r\nPixelsPerInch=" + QByteArray::number(CurrentPixelsPerInch()) + "\r\n",
         "'1x' is not a valid integer value"},
        {"PixelsPerInch", QByteArray("Flags=0\r\nPixelsPerInch=9 6\r\n"), "'9 6' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, because the previous case's second run must not add to this
        // count.
        zv::test::ErrorBoxes().clear();
        home_.WriteIni("[Form_Zentrovaks]\r\n" + c.lines + B(S("NormPos=") + FormatRect(fits)) +
                       "\r\ned_NIP_Text=42\r\n");
        Run([&](TestWindow& w) {
            EXPECT_NE(TakePlacement(w).normal, fits) << c.what;
            EXPECT_EQ(w.ed_NIP->Text(), S("42")) << c.what;
        });
        EXPECT_EQ(zv::test::ErrorBoxes(), QStringList{ErrorBox(c.box)}) << c.what;
        // The save replaces the damaged value with Flags=0 and the current density.
        EXPECT_EQ(Stored(kSection, S("Flags")), S("0")) << c.what;
        EXPECT_EQ(Stored(kSection, S("PixelsPerInch")), QString::number(CurrentPixelsPerInch())) << c.what;
        zv::test::ErrorBoxes().clear();
        Run();  // the repaired file brings no report
        EXPECT_TRUE(zv::test::ErrorBoxes().isEmpty()) << c.what;
    }
}

TEST_F(FormStorage, ADamagedFormVersionRestoresNothingAndIsRepairedAtClose) {
    home_.WriteIni("[Form_Zentrovaks]\r\nFormVersion=v1\r\ned_NIP_Text=42\r\n");
    Run([](TestWindow& w) {
        // FormVersion=v1 is reported and nothing is restored. The close then writes only
        // FormVersion=0 and keeps ed_NIP_Text=42, so the next run restores 42.
        EXPECT_EQ(w.ed_NIP->Text(), QString());
        w.ed_NIP->SetText(S("99"));  // not saved: nothing of the earlier run is overwritten
    });
    EXPECT_EQ(zv::test::ErrorBoxes(), QStringList{ErrorBox("'v1' is not a valid integer value")});
    EXPECT_EQ(home_.ReadIni(), QByteArray("[Form_Zentrovaks]\r\nFormVersion=0\r\ned_NIP_Text=42\r\n\r\n"));
    Run([](TestWindow& w) { EXPECT_EQ(w.ed_NIP->Text(), S("42")); });
}

TEST_F(FormStorage, AFormVersionBelowZeroRestoresNothingButTheCloseWritesEverything) {
    home_.WriteIni("[Form_Zentrovaks]\r\nFormVersion=-1\r\ned_NIP_Text=42\r\n");
    // Unlike the damaged case, FormVersion=-1 raises no box. Nothing is restored, yet the close
    // saves every key, including the new 99.
    Run([](TestWindow& w) {
        EXPECT_EQ(w.ed_NIP->Text(), QString());
        w.ed_NIP->SetText(S("99"));
    });
    EXPECT_TRUE(zv::test::ErrorBoxes().isEmpty());
    EXPECT_EQ(Stored(kSection, S("FormVersion")), S("0"));
    EXPECT_EQ(Stored(kSection, S("ed_NIP_Text")), S("99"));
}

TEST_F(FormStorage, AHugeListCountDoesNotHangTheStart) {
    // One item under the largest count. The start restores one line, and after Clear the save
    // writes Count=0 and removes Item0.
    home_.WriteIni("[Form_Zentrovaks\\MemoNIPS_Lines]\r\nItem0=5\r\nCount=2147483647\r\n");
    Run([](TestWindow& w) {
        EXPECT_EQ(w.MemoNIPS->Lines()[0], S("5"));
        EXPECT_EQ(w.MemoNIPS->Lines().Count(), 1);
        w.MemoNIPS->Lines().Clear();
    });
    EXPECT_EQ(Stored(kListSection, S("Count")), S("0"));
    EXPECT_EQ(Stored(kListSection, S("Item0")), S("<missing>"));
}

// ---- a file that cannot be written ---------------------------------------------------------------

// A run that changes the settings, on a file system that cannot take the new file.
class SettingsOnATinyDisk : public FormStorage {
protected:
    // The file's exact bytes before the run, compared byte for byte wherever the write must fail.
    const QByteArray kOriginal =
        "[Form_Zentrovaks]\r\nFormVersion=0\r\ned_NIP_Text=5261040828\r\n"
        "ed_Adres_Text=https://kept.example/\r\n\r\n"
        "[Form_Zentrovaks\\MemoNIPS_Lines]\r\nItem0=1111111111\r\nCount=1\r\n\r\n";

    // A list of that many lines (3000: far larger than the space left).
    static void FillTheList(TestWindow& w, int lines) {
        // Each line is a ten-digit number. ed_NIP is changed too, so even a short list gives the
        // save something new.
        QString text;
        for (int i = 0; i < lines; ++i) text += QString::number(1000000000 + i) + S("\r\n");
        w.MemoNIPS->Lines().SetText(text);
        w.ed_NIP->SetText(S("1234567890"));
    }

    // Like Run, but on any path, and it always fills the list before closing.
    void RunOn(const QString& iniPath, int lines = 3000) {
        TestWindow window(iniPath);
        window.show();
        FillTheList(window, lines);
        window.close();
    }

    static QStringList FilesIn(const QString& folder) {
        // Hidden files are listed too, so a leftover temporary file would show up.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

TEST_F(SettingsOnATinyDisk, AFullDiskKeepsTheOldFileAndIsReportedOnceWithPathAndReason) {
    struct Case {
        const char* what;
        qint64 leave;
        int lines;
    };
    // A 64k tmpfs left with 0 or 4096 bytes. The old file must stay byte for byte, exactly one box
    // must name the path and the reason, and only the filler and the INI file may be left.
    const Case cases[] = {
        {"no space left, a small file", 0, 20},  // the whole file fits in Qt's write buffer
        {"no space left, a large file", 0, 3000},
        {"4 KiB left", 4096, 3000},
    };
    for (const Case& c : cases) {
        // Skipped where the tmpfs cannot be mounted. Fill(leave) takes the free space down to that
        // many bytes.
        zv::test::TinyFileSystem disk("size=64k");
        if (!disk.Mounted()) GTEST_SKIP() << disk.SkipReason();
        const QString iniPath = disk.Path() + S("/zentrovaks.ini");
        TempHome::WriteFile(iniPath, kOriginal);
        disk.Fill(c.leave);
        zv::test::ErrorBoxes().clear();
        RunOn(iniPath, c.lines);
        EXPECT_EQ(TempHome::ReadFile(iniPath), kOriginal) << c.what;
        EXPECT_EQ(zv::test::ErrorBoxes(),
                  QStringList{ErrorBox(
                      ("Cannot create file \"" + iniPath.toStdString() + "\". No space left on device").c_str())})
            << c.what;
        EXPECT_EQ(FilesIn(disk.Path()), (QStringList{S("filler"), S("zentrovaks.ini")})) << c.what;
    }
}

TEST_F(SettingsOnATinyDisk, AFolderThatTakesNoNewFileGetsTheFileWrittenInPlace) {
    // The tmpfs has inodes for its root and the file only, so no temporary file can be made beside it.
    zv::test::TinyFileSystem disk("size=256k,nr_inodes=2");
    if (!disk.Mounted()) GTEST_SKIP() << disk.SkipReason();
    const QString iniPath = disk.Path() + S("/zentrovaks.ini");
    TempHome::WriteFile(iniPath, kOriginal);
    RunOn(iniPath);
    // With no inode free for a temporary file, the save writes into the existing file without a
    // box. It also keeps ed_Adres_Text, which the run did not change.
    EXPECT_TRUE(zv::test::ErrorBoxes().isEmpty()) << zv::test::ErrorBoxes().join(u'\n').toStdString();
    zv::storage::TJvAppIniFileStorage reader(iniPath);
    EXPECT_EQ(reader.ReadString(kSection, S("ed_NIP_Text"), {}), S("1234567890"));
    EXPECT_EQ(reader.ReadString(kListSection, S("Count"), {}), S("3000"));
    EXPECT_EQ(reader.ReadString(kSection, S("ed_Adres_Text"), {}), S("https://kept.example/"));
    EXPECT_EQ(FilesIn(disk.Path()), QStringList{S("zentrovaks.ini")});
}

TEST_F(SettingsOnATinyDisk, AFolderThatTakesNoNewFileOnAFullDiskKeepsTheOldFileAndReports) {
    // Three inodes and a filled disk: the in-place write fails as well, so the old file must stay
    // and one box is shown.
    zv::test::TinyFileSystem disk("size=16k,nr_inodes=3");
    if (!disk.Mounted()) GTEST_SKIP() << disk.SkipReason();
    const QString iniPath = disk.Path() + S("/zentrovaks.ini");
    TempHome::WriteFile(iniPath, kOriginal);
    disk.Fill();
    RunOn(iniPath);
    EXPECT_EQ(TempHome::ReadFile(iniPath), kOriginal);
    EXPECT_EQ(zv::test::ErrorBoxes(),
              QStringList{
                  ErrorBox(("Cannot create file \"" + iniPath.toStdString() + "\". No space left on device").c_str())});
}

TEST_F(SettingsOnATinyDisk, AFileMountedIntoPlaceIsWrittenInPlaceOrKeptWhenThatFailsToo) {
    struct Case {
        const char* what;
        bool fullDisk;
    };
    for (const Case& c : {Case{"space enough", false}, Case{"the mounted file's disk full", true}}) {
        zv::test::TinyFileSystem disk("size=16k");
        if (!disk.Mounted()) GTEST_SKIP() << disk.SkipReason();
        const QString mounted = disk.Path() + S("/settings.ini");
        TempHome::WriteFile(mounted, kOriginal);
        // The target must exist before a file can be mounted over it. The placeholder is hidden by
        // the mount.
        home_.WriteIni("placeholder");
        const zv::test::BindMount mount(mounted, home_.IniPath());
        if (!mount.Mounted()) GTEST_SKIP() << mount.SkipReason();
        if (c.fullDisk) disk.Fill();
        zv::test::ErrorBoxes().clear();
        // The full-disk case uses 3000 lines so the new file cannot fit in the 16k; the other case
        // uses 20.
        RunOn(home_.IniPath(), c.fullDisk ? 3000 : 20);
        if (c.fullDisk) {
            EXPECT_EQ(TempHome::ReadFile(mounted), kOriginal) << c.what;
            EXPECT_EQ(
                zv::test::ErrorBoxes(),
                QStringList{ErrorBox(
                    ("Cannot create file \"" + home_.IniPath().toStdString() + "\". No space left on device").c_str())})
                << c.what;
        } else {
            EXPECT_TRUE(zv::test::ErrorBoxes().isEmpty()) << zv::test::ErrorBoxes().join(u'\n').toStdString();
            zv::storage::TJvAppIniFileStorage reader(mounted);
            EXPECT_EQ(reader.ReadString(kSection, S("ed_NIP_Text"), {}), S("1234567890")) << c.what;
            EXPECT_EQ(reader.ReadString(kListSection, S("Count"), {}), S("20")) << c.what;
        }
        // Only the INI file is in the config folder, so no temporary file was left beside the
        // mount target.
        EXPECT_EQ(FilesIn(home_.ConfigFolder()), QStringList{S("zentrovaks.ini")}) << c.what;
    }
}

TEST_F(SettingsOnATinyDisk, AReadOnlyFolderGetsTheFileWrittenInPlace) {
#ifdef Q_OS_UNIX
    // Root ignores the folder's missing write permission, so the case cannot be made.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder all the same";
#endif
    const QString folder = home_.ConfigFolder() + S("/locked");
    const QString iniPath = folder + S("/zentrovaks.ini");
    TempHome::WriteFile(iniPath, kOriginal);
    // The owner may read and enter the folder but not create files in it, so the existing file
    // must be written in place.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    RunOn(iniPath);
    // Restored right after the run, so the folder is writable again for the checks and the
    // temporary home's cleanup.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(zv::test::ErrorBoxes().isEmpty());
    zv::storage::TJvAppIniFileStorage reader(iniPath);
    EXPECT_EQ(reader.ReadString(kSection, S("ed_NIP_Text"), {}), S("1234567890"));
}

}  // namespace
