/*
 * Measures start-up time across processes. The parent starts this executable again with a mode,
 * and the child shows either the program's main window or a bare Qt window. The child prints one
 * line once its event loop runs, then quits.
 */
#include "bench/request_routine/StartupTimes.h"

#include "bench/request_routine/RoutineBench.h"
#include "form/Unit_Zentrovaks.h"
#include "ui/TApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace zv::bench {

int StartupChild(int argc, char** argv, StartupWindow which) {
    QApplication qtApplication(argc, argv);
    const auto shown = [] {
        std::printf("shown\n");
        // stdout to a pipe is not line-buffered; without the flush, the parent would see the line
        // only at exit.
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    if (which != StartupWindow::kProgram) {
        QWidget window;
        window.resize(537, 449);
        // One line of text: fonts set up, as any window that shows text needs them.
        if (which == StartupWindow::kBareWithText) new QLabel(QStringLiteral("Szukaj według:"), &window);
        window.show();
        // A zero timer fires only after exec() has started the event loop, which is after the show
        // request.
        QTimer::singleShot(0, shown);
        return QApplication::exec();
    }
    ui::TApplication application;  // as the program's main does
    ui::Application->Initialize();
    ui::Application->MainFormOnTaskBar = true;
    ui::Application->CreateForm(form::Form_Zentrovaks);
    QTimer::singleShot(0, shown);
    return ui::Application->Run();
}

double StartupMilliseconds(const QString& mode) {
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());  // the offscreen platform's notes
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {mode});
    // The clock stops at the child's first output. A 30 s timeout or a non-zero exit code adds a
    // failure, but the time is still returned.
    if (!child.waitForReadyRead(30000)) ++failures;
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (!child.waitForFinished(30000) || child.exitCode() != 0) ++failures;
    return ms;
}

}  // namespace zv::bench
