#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QThread>

namespace zv::test {

// A headless X server (Xvfb) on a display nobody uses, with the openbox window manager on it: the
// placement tests run where users run the program, under a real window manager that frames,
// places and maximises the window. Started before the QApplication, stopped after it.
class WindowManagerSession {
public:
    WindowManagerSession() {
        for (int attempt = 0; attempt < 20 && display_.isEmpty(); ++attempt) TryDisplay(FreeDisplayNumber());
        if (display_.isEmpty()) {
            error_ = QStringLiteral("Xvfb did not start (is it installed? scripts/install-deps.sh)");
            return;
        }
        qputenv("DISPLAY", display_.toLocal8Bit());
        windowManager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        windowManager_.setStandardOutputFile(QProcess::nullDevice());
        windowManager_.start(QStringLiteral("openbox"), {});
        if (!windowManager_.waitForStarted(5000) || !WaitForWindowManager())
            error_ = QStringLiteral("openbox did not start (is it installed? scripts/install-deps.sh)");
    }
    ~WindowManagerSession() {
        Stop(windowManager_);
        Stop(server_);
    }
    WindowManagerSession(const WindowManagerSession&) = delete;
    WindowManagerSession& operator=(const WindowManagerSession&) = delete;

    // Empty when the session is up.
    const QString& Error() const { return error_; }

    // Runs an X tool (wmctrl, xprop, ...) on the session's display; its standard output.
    static QByteArray Tool(const QString& program, const QStringList& arguments) {
        QProcess tool;
        tool.start(program, arguments);
        if (!tool.waitForFinished(10000)) return {};
        return tool.readAllStandardOutput();
    }

private:
    static int FreeDisplayNumber() {
        for (;;) {
            const int number = 100 + static_cast<int>(QRandomGenerator::global()->bounded(800));
            if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) &&
                !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                return number;
        }
    }

    void TryDisplay(int number) {
        const QString display = u':' + QString::number(number);
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.start(QStringLiteral("Xvfb"), {display, QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp")});
        if (!server_.waitForStarted(5000)) return;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && server_.state() == QProcess::Running) {
            if (QFile::exists(socket)) {
                display_ = display;
                return;
            }
            QThread::msleep(20);
        }
        Stop(server_);  // taken by another server meanwhile: try another number
    }

    // The window manager is up once it has announced itself on the root window.
    bool WaitForWindowManager() const {
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && windowManager_.state() == QProcess::Running) {
            if (Tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains("window id"))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    static void Stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QProcess server_;
    QProcess windowManager_;
    QString display_;
    QString error_;
};

}  // namespace zv::test
