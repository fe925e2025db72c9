// The stored settings with a NIP list of 100 000 lines, through the main window as a run of the
// program meets them: the file is read when the window is made, the list restored at its first
// showing, saved into memory at its close and the file written when the window goes. Two kinds of
// run: the list left as it was, and the list emptied by the user (every stored item is then stale
// and deleted at the close). Prints the median time of each step; nothing asserts on time.
//
//   bench_settings [lines] [runs]      (defaults: 100000 lines, 3 runs of each kind)
#include "bench/BenchMeasure.h"
#include "form/Unit_Zentrovaks.h"
#include "ui/TApplication.h"
#include "ui/TMemo.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using zv::bench::Median;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& step) {
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QByteArray ListFile(int lines) {
    QByteArray file(
        "[Form_Zentrovaks]\r\nFormVersion=0\r\ned_NIP_Text=5261040828\r\n\r\n[Form_Zentrovaks\\MemoNIPS_Lines]\r\n");
    for (int i = 0; i < lines; ++i)
        file += "Item" + QByteArray::number(i) + '=' + QByteArray::number(1000000000 + i) + "\r\n";
    file += "Count=" + QByteArray::number(lines) + "\r\n\r\n";
    return file;
}

struct Steps {
    std::vector<double> read, restore, save, write;
};

// One run of the program on that file; emptyList: the user empties the list before closing.
void OneRun(const QString& iniPath, const QByteArray& file, bool emptyList, int expectedLines, Steps& steps) {
    QFile out(iniPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) std::exit(2);
    out.close();
    std::unique_ptr<zv::form::TForm_Zentrovaks> form;
    steps.read.push_back(Seconds([&] { form = std::make_unique<zv::form::TForm_Zentrovaks>(nullptr); }));
    steps.restore.push_back(Seconds([&] { form->show(); }));
    if (form->MemoNIPS->Lines().Count() != expectedLines)
        std::fprintf(stderr, "restored %d lines of %d\n", form->MemoNIPS->Lines().Count(), expectedLines);
    if (emptyList) form->MemoNIPS->Lines().Clear();
    steps.save.push_back(Seconds([&] { form->close(); }));
    steps.write.push_back(Seconds([&] { form.reset(); }));
}

void Print(const char* kind, const Steps& steps) {
    std::printf("%-28s %10.3f %10.3f %10.3f %10.3f\n", kind, Median(steps.read), Median(steps.restore),
                Median(steps.save), Median(steps.write));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication qtApplication(argc, argv);
    zv::ui::TApplication application;
    application.OnException = [](const QString& text, const QString&) {
        std::fprintf(stderr, "error box: %s\n", qPrintable(text));
    };

    const QString iniPath = home.path() + QStringLiteral("/zentrovaks.ini");
    const QByteArray file = ListFile(lines);
    std::printf("settings file with a list of %d lines (%lld bytes), median of %d runs, seconds\n", lines,
                static_cast<long long>(file.size()), runs);
    std::printf("%-28s %10s %10s %10s %10s\n", "run", "read", "restore", "save", "write");
    Steps unchanged;
    Steps emptied;
    for (int run = 0; run < runs; ++run) {
        OneRun(iniPath, file, false, lines, unchanged);
        OneRun(iniPath, file, true, lines, emptied);
    }
    Print("list unchanged", unchanged);
    Print("list emptied (stale items)", emptied);
    return 0;
}
