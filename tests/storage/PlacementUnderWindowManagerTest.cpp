// The main window's placement under a real window manager (openbox on Xvfb, started here), closed
// through the window manager as the close button does (WM_DELETE_WINDOW).
#include "Printers.h"
#include "TempHome.h"
#include "WindowManagerSession.h"

#include "form/Unit_Zentrovaks.h"
#include "storage/TJvAppIniFileStorage.h"
#include "storage/WindowPlacement.h"
#include "ui/TApplication.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <ostream>

// The printers live in Qt's namespace so that gtest finds them by argument-dependent lookup when
// an EXPECT_EQ on QRect, QSize or QByteArray fails; a rectangle prints as "x,y wxh", e.g. "100,80
// 640x520".
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}
inline void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << 'x' << size.height(); }
inline void PrintTo(const QByteArray& bytes, std::ostream* out) { *out << '"' << bytes.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using zv::test::TempHome;
using zv::test::WindowManagerSession;

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// A function-local static list shared by main's OnException handler and the fixture. SetUp empties
// it, and TearDown fails the test with the joined texts if any exception box was reported during
// it.
QStringList& ErrorBoxes() {
    static QStringList boxes;
    return boxes;
}

const QString kSection = QStringLiteral("Form_Zentrovaks");
const QSize kDesignedFrameSize(537, 449);
constexpr int kTimeoutMs = 30000;  // generous: CI machines can be busy
// WaitUntilSettled samples the frame this often; with kTimeoutMs at 30000 it gives up after 30000
// / 300 = 100 rounds.
constexpr int kSettleMs = 300;

class PlacementUnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override { ErrorBoxes().clear(); }
    void TearDown() override { EXPECT_TRUE(ErrorBoxes().isEmpty()) << ErrorBoxes().join(u'\n').toStdString(); }

    // One run of the program: the main window is made and shown, optionally maximised through the
    // window manager, closed through it, and destroyed (which writes the file). The frame
    // rectangle it was first shown with.
    QRect Run(bool maximise = false) {
        // Each run builds a new main window, so its constructor reads the ini file as a fresh
        // start of the program would.
        auto form = std::make_unique<zv::form::TForm_Zentrovaks>(nullptr);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get(), kTimeoutMs));
        // Frame margins stay null until the window manager has framed the window; a frameGeometry
        // taken before that would cover only the client area.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->windowHandle()->frameMargins().isNull(); }, kTimeoutMs));
        WaitUntilSettled(*form);
        const QRect frame = form->frameGeometry();
        // wmctrl takes the X window id in hexadecimal with -i, e.g. a winId of 4194307 becomes
        // "0x400003".
        const QString id = S("0x") + QString::number(form->winId(), 16);
        if (maximise) {
            WindowManagerSession::Tool(S("wmctrl"),
                                       {S("-i"), S("-r"), id, S("-b"), S("add,maximized_vert,maximized_horz")});
            EXPECT_TRUE(QTest::qWaitFor([&] { return form->isMaximized(); }, kTimeoutMs));
            WaitUntilSettled(*form);
            // The frame has to change when maximised, or a stored maximised frame could not be
            // told from the normal one.
            EXPECT_NE(form->frameGeometry(), frame);
        }
        WindowManagerSession::Tool(S("wmctrl"), {S("-i"), S("-c"), id});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, kTimeoutMs))
            << "not closed by the window manager";
        // Destroying the form writes the ini file, so callers read the stored values only after
        // Run returns.
        form.reset();
        return frame;
    }

    // Until the window manager has done what it was asked: the frame stays put for a while.
    static void WaitUntilSettled(const QWidget& window) {
        QRect last;
        // The loop stops as soon as two samples kSettleMs apart agree. Because last starts as a
        // default QRect, the first round normally samples and waits.
        for (int round = 0; round < kTimeoutMs / kSettleMs && window.frameGeometry() != last; ++round) {
            last = window.frameGeometry();
            QTest::qWait(kSettleMs);
        }
    }

    QString StoredNormPos() const {
        const zv::storage::TJvAppIniFileStorage reader(home_.IniPath());
        // An absent key yields "<missing>" and shows in the failure message instead of reading as
        // an empty string.
        return reader.ReadString(kSection, S("NormPos"), S("<missing>"));
    }

    static QString AsNormPos(const QRect& frame) {
        // Converts to left, top, left + width, top + height rather than QRect::right(), which is
        // one less. QRect(100, 80, 640, 520) gives 100, 80, 740, 600.
        return zv::storage::FormatRect(
            {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()});
    }

    // Each test gets its own home folder, so each starts with no ini file.
    TempHome home_;
};

TEST_F(PlacementUnderWindowManager, TheFirstStartHasTheDesignedSizeAndStartingAndClosingChangesNothing) {
    const QRect first = Run();
    EXPECT_EQ(first.size(), kDesignedFrameSize);
    EXPECT_EQ(StoredNormPos(), AsNormPos(first));
    const QByteArray file = home_.ReadIni();
    // Runs 2 to 4 start from the stored file: the frame must come back unchanged and the file must
    // stay byte for byte the same.
    for (int run = 2; run <= 4; ++run) {
        EXPECT_EQ(Run(), first) << "run " << run;
        EXPECT_EQ(home_.ReadIni(), file) << "run " << run;
    }
}

TEST_F(PlacementUnderWindowManager, TheFrameLandsOnTheStoredRectangle) {
    const struct {
        const char* what;
        QRect frame;
    } cases[] = {
        {"moved and enlarged", QRect(100, 80, 640, 520)},
        {"smallest size at the top left", QRect(0, 0, 537, 449)},
        {"large", QRect(200, 150, 1000, 800)},
    };
    for (const auto& c : cases) {
        // A hand-written section with CRLF line ends, the current PixelsPerInch, and the case's
        // frame as NormPos.
        home_.WriteIni(QByteArray("[Form_Zentrovaks]\r\nFlags=0\r\nPixelsPerInch=") +
                       QByteArray::number(zv::storage::CurrentPixelsPerInch()) +
                       "\r\nNormPos=" + AsNormPos(c.frame).toUtf8() + "\r\n");
        EXPECT_EQ(Run(), c.frame) << c.what;
        EXPECT_EQ(StoredNormPos(), AsNormPos(c.frame)) << c.what;
    }
}

TEST_F(PlacementUnderWindowManager, AMaximisedCloseStoresTheNormalFrame) {
    const QRect normal = Run();
    const QString stored = StoredNormPos();
    for (int run = 2; run <= 4; ++run) {
        // Closing while maximised must leave the first run's normal NormPos in the file, and the
        // plain run after the loop must reopen at the normal frame.
        EXPECT_EQ(Run(true), normal) << "run " << run;
        EXPECT_EQ(StoredNormPos(), stored) << "run " << run;
    }
    EXPECT_EQ(Run(), normal);
}

// A first window, framed by the window manager: it is ready for the tests' windows.
bool WindowManagerTakesWindows() {
    QWidget probe;
    probe.show();
    // The first window gets twice the timeout to be exposed, then must be framed.
    const bool framed = QTest::qWaitForWindowExposed(&probe, 2 * kTimeoutMs) &&
                        QTest::qWaitFor([&] { return !probe.windowHandle()->frameMargins().isNull(); }, kTimeoutMs);
    probe.close();
    return framed;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The server and the window manager come before the QApplication, which connects at once.
    const WindowManagerSession session;
    if (!session.Error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(session.Error()));
        return 1;
    }
    // Forces the X11 backend, so Qt connects to the Xvfb display that the session put in DISPLAY.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QTemporaryDir home;
    // Config goes to a throwaway folder until each test's TempHome replaces XDG_CONFIG_HOME.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    int status = 0;
    {
        QApplication app(argc, argv);
        // Closing the main window in Run must not end the application, which has to outlive every
        // test.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        if (!WindowManagerTakesWindows()) {
            std::fprintf(stderr, "openbox does not take windows\n");
            return 1;
        }
        zv::ui::TApplication application;
        // Exceptions go into ErrorBoxes instead of a message box, where TearDown checks them.
        application.OnException = [](const QString& text, const QString&) { ErrorBoxes().append(text); };
        // The tests run inside the QApplication's scope. That scope ends before session is
        // destroyed, so the X connection closes before Xvfb and openbox are stopped.
        status = RUN_ALL_TESTS();
    }
    return status;
}
