#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>

#include <csignal>
#endif

namespace zv::test {

// A headless X server (Xvfb) on a display nobody uses, with the openbox window manager on it: the
// placement tests run where users run the program, under a real window manager that frames,
// places and maximises the window. Started before the QApplication, stopped after it.
class WindowManagerSession {
public:
    WindowManagerSession() {
        if (!StartServer()) {
            error_ = QStringLiteral("Xvfb did not start (is it installed? scripts/install-deps.sh)");
            return;
        }
        qputenv("DISPLAY", display_.toLocal8Bit());
        if (!StartWindowManager())
            error_ =
                QStringLiteral("openbox did not start on %1 (is it installed? scripts/install-deps.sh)").arg(display_);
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
        if (!tool.waitForFinished(kTimeoutMs)) return {};
        return tool.readAllStandardOutput();
    }

private:
    static constexpr int kTimeoutMs = 30000;  // generous: CI machines can be busy

    // Xvfb picks a display nobody uses itself and writes its number once it takes connections.
    bool StartServer() {
        EndWithTheTest(server_);
        server_.setStandardErrorFile(QProcess::nullDevice());
        server_.start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
             QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(kTimeoutMs)) return false;
        const QDeadlineTimer deadline(kTimeoutMs);
        QByteArray number;
        while (!number.endsWith('\n') && server_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            number += server_.readAllStandardOutput();
        if (!number.endsWith('\n')) return false;
        display_ = u':' + QString::fromLatin1(number.trimmed());
        return true;
    }

    // Openbox runs its start-up command once it is ready to manage windows (a window mapped before
    // that may wait long for its frame): the command's output tells.
    bool StartWindowManager() {
        EndWithTheTest(windowManager_);
        windowManager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                                         QStringLiteral("echo ready")});
        if (!windowManager_.waitForStarted(kTimeoutMs)) return false;
        const QDeadlineTimer deadline(kTimeoutMs);
        QByteArray output;
        while (!output.contains("ready\n") &&
               windowManager_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            output += windowManager_.readAllStandardOutput();
        return output.contains("ready\n");
    }

    // A test that crashes or is killed leaves no server or window manager behind.
    static void EndWithTheTest(QProcess& process) {
#ifdef Q_OS_LINUX
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#else
        (void)process;
#endif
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
