// A search click of the main window beside what its transport and a plain JSON round trip cost,
// on loopback against the fake register, for replies shaped like the register's. One run prints
// one table of ratios with the goals beside them; nothing asserts on time.
//
// This file runs the measures and prints the report; each measure has a file of its own in
// request_routine/: the baselines (GET, GET+parse, GPW), the clicks beside them, the routine's
// steps, the memory of a huge search, a long run in one window, the host look-up, the start-up,
// and the runs for a profiler.
#include "bench/BenchMeasure.h"
#include "bench/RegisterShapedReplies.h"
#include "bench/request_routine/ClickTimes.h"
#include "bench/request_routine/HostLoop.h"
#include "bench/request_routine/LongRun.h"
#include "bench/request_routine/MemoryFigures.h"
#include "bench/request_routine/ProfileRuns.h"
#include "bench/request_routine/RoutineBench.h"
#include "bench/request_routine/RoutineSteps.h"
#include "bench/request_routine/SearchWindow.h"
#include "bench/request_routine/StartupTimes.h"
#include "tests/support/FakeRegister.h"
#include "ui/TApplication.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using zv::test::FakeRegister;
using zv::test::FakeReply;

using namespace zv::bench;

namespace {

// One row of the closing table: a label, the ratio measured in this run, and the goal the ratio
// should not exceed.
struct Row {
    QString what;
    double ratio;
    double goal;
};

void PrintRatios(const std::vector<Row>& rows) {
    std::printf("\n| measured (one run) | ratio | goal |\n|---|---:|---:|\n");
    for (const Row& row : rows) {
        std::printf("| %s | %.2f | ≤ %.1f%s |\n", qPrintable(row.what), row.ratio, row.goal,
                    row.ratio <= row.goal ? "" : " ✗");
    }
}

// Runs every measure in turn against the one FakeRegister and prints each table as soon as it is
// done. It collects the ratio rows and prints them last. It returns 1 only when the window's
// address differs from the expected one. Failed requests are counted in failures, and main checks
// that count.
int Report(FakeRegister& server) {
    // Every bare GET below is pointed at this address, so the baselines fetch exactly what the
    // window fetches only if the probe agrees with it.
    const QString address = SearchAddress(server.BaseUrl());  // checked against the window's own trace below
    {
        // The probe lives in its own scope, so its window is gone before any timing begins.
        server.SetDefault(FakeReply::Json(200, SearchReply(kSmall)));
        SearchWindow probe(server.BaseUrl());
        probe.Search();
        // Without this check the baselines could time a different request than the click, and
        // every ratio would then compare unlike work.
        if (probe.Address() != address) {
            std::fprintf(stderr, "the window asks for %s, not %s\n", qPrintable(probe.Address()), qPrintable(address));
            return 1;
        }
    }

    // Each shape gives a name, a reply, whether the click searches a list, the number of timed
    // clicks and the clicks per window. The real NIP shape takes 60 clicks, 20 per window, so
    // three windows. The two large replies get a fresh window for each click.
    const Shape shapes[] = {{"real NIP (236 accounts)", RealNipReply(), false, 60, 20},
                            {"30-NIP list", ListReply(), true, 15, 5},
                            {"1 MB list of subjects", SearchReply(kLarge), false, 9, 1},
                            {"10 MB list of subjects", SearchReply(kHuge), false, 3, 1}};
    std::vector<Row> rows;
    std::printf(
        "Search click vs a bare libcurl GET (+ Boost.JSON parse, + pretty print = GPW) of the same reply,\n"
        "loopback, plain HTTP; median ms; the click in a window never shown\n\n");
    std::printf(
        "| reply | size | GET | GET+parse | GPW | click | click/GET | click/GET+parse | click/GPW |\n"
        "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Shape& shape : shapes) {
        const ShapeTimes times = TimeShape(server, address, shape);
        const double get = Median(times.baseline.get), parse = Median(times.baseline.getParse);
        const double gpw = Median(times.baseline.gpw), click = Median(times.click);
        std::printf("| %s | %s | %.3f | %.3f | %.3f | %.3f | %.1f | %.1f | %.2f |\n", shape.name,
                    qPrintable(SizeText(shape.reply.size())), get, parse, gpw, click, click / get, click / parse,
                    click / gpw);
        std::fflush(stdout);
        // The goal for click/GPW is 2.5 for replies of more than 2 * kLarge bytes, and 2.0 for all
        // others.
        rows.push_back({QStringLiteral("click / GPW, %1").arg(QString::fromUtf8(shape.name)), click / gpw,
                        shape.reply.size() > 2 * kLarge ? 2.5 : 2.0});
    }

    // The header quotes shapes[0].clicksPerWindow - 1, the number of timed result-tab clicks in
    // each window. TimeOnScreen's loop starts at 1 after one untimed click, so with 20 clicks per
    // window this prints 19.
    std::printf(
        "\nOn screen: the window shown, each click timed to the end of its painting (median ms); the trace\n"
        "brought to front after %d clicks with the result tab in front\n\n"
        "| reply | GPW | click, result tab in front | / GPW | trace brought to front | click, trace in front | / GPW |\n"
        "|---|---:|---:|---:|---:|---:|---:|\n",
        shapes[0].clicksPerWindow - 1);
    for (const Shape& shape : shapes) {
        // Only replies up to kLarge are painted on screen.
        if (shape.reply.size() > kLarge) continue;
        // Replies over half of kLarge get two windows, smaller ones three.
        const OnScreenTimes times = TimeOnScreen(server, address, shape, shape.reply.size() > kLarge / 2 ? 2 : 3);
        const double gpw = Median(times.baseline.gpw), result = Median(times.resultInFront);
        const double trace = Median(times.traceInFront);
        std::printf("| %s | %.3f | %.3f | %.2f | %.3f | %.3f | %.2f |\n", shape.name, gpw, result, result / gpw,
                    Median(times.traceToFront), trace, trace / gpw);
        std::fflush(stdout);
    }

    std::printf("\nWhere a click's time goes (median ms of each step alone, in a fresh window):\n\n| step |");
    for (const Shape& shape : shapes) std::printf(" %s |", shape.name);
    // The separator has four value columns, one for each of the four shapes above.
    std::printf("\n|---|---:|---:|---:|---:|\n");
    std::vector<std::vector<Step>> steps;
    for (const Shape& shape : shapes)
        steps.push_back(RoutineSteps(server, address, shape, shape.reply.size() > kLarge ? 3 : 7));
    // Row names are taken from the first shape's steps, and row s indexes every shape's list. Each
    // list must therefore hold the same steps in the same order.
    for (std::size_t s = 0; s < steps.front().size(); ++s) {
        std::printf("| %s |", steps.front()[s].name);
        for (const auto& shapeSteps : steps) std::printf(" %.3f |", shapeSteps[s].milliseconds);
        std::printf("\n");
    }

    // The size of the huge reply in MiB, the divisor of both memory ratios below.
    const double huge = static_cast<double>(SearchReply(kHuge).size()) / (1024.0 * 1024.0);
    // These figures come from a child process started by this same program.
    const Memory memory = HugeSearchMemory(server);
    std::printf(
        "\nOne 10 MB search over the idle window: peak %.1f MB, kept %.1f MB%s; with the trace read afterwards\n"
        "(its held-back lines put into its document): peak %.1f MB, kept %.1f MB\n",
        memory.peak, memory.kept, memory.exact ? "" : " (no peak reset: upper bound)", memory.peakRead,
        memory.keptRead);
    // The peak goal uses the larger of the two peaks, with and without the trace read. A goal of 8
    // lets the peak reach eight times the reply's size.
    rows.push_back({QStringLiteral("peak memory / reply, 10 MB search, the trace read afterwards"),
                    std::max(memory.peak, memory.peakRead) / huge, 8});
    rows.push_back(
        {QStringLiteral("kept memory / reply, 10 MB search, the trace read afterwards"), memory.keptRead / huge, 4});
    PrintMemorySteps(server, address);

    // The long run is compared with early clicks of fresh windows made during it, not with its own
    // first clicks.
    const LongRun run = ClickThousandTimes(server, RealNipReply(), 1000);
    std::printf(
        "\nThe real NIP search clicked 1000 times in one window: clicks #1-100 %.3f ms, #901-1000 %.3f ms,\n"
        "early clicks of fresh windows made meanwhile %.3f ms; kept %.1f kB per click for %.1f kB of trace text\n",
        run.first, run.last, run.fresh, run.keptPerClick, run.tracePerClick);
    rows.push_back({QStringLiteral("click #1000 / click #1 (real NIP, one window; #1: fresh windows at the same time)"),
                    run.last / run.fresh, 1.1});

    // 200 timed look-ups, after one untimed look-up that connects.
    const HostLoop host = LookUpInALoop(server, address, RealNipReply(), 200);
    std::printf("\nPobierzDane type 1 in a loop (real NIP): %.3f ms per call; GET+parse %.3f ms\n", host.call,
                host.getParse);
    rows.push_back({QStringLiteral("PobierzDane type 1 / GET+parse"), host.call / host.getParse, 2.5});

    std::vector<double> program, bare, text;
    // 31 runs per kind, so each median is the 16th value of its sorted list.
    for (int i = 0; i < 31; ++i) {  // the three interleaved, so all see the same machine
        program.push_back(StartupMilliseconds(QStringLiteral("--startup-program")));
        bare.push_back(StartupMilliseconds(QStringLiteral("--startup-bare")));
        text.push_back(StartupMilliseconds(QStringLiteral("--startup-text")));
    }
    std::printf(
        "\nStart to window shown: the program %.1f ms, a bare Qt Widgets window %.1f ms, the bare window with\n"
        "one label %.1f ms (its text makes Qt read the system's font configuration, as the program must)\n",
        Median(program), Median(bare), Median(text));
    // Each start-up is a separate process run of this program, so the ratio compares whole
    // launches.
    rows.push_back({QStringLiteral("start-up / bare Qt window"), Median(program) / Median(bare), 1.3});
    rows.push_back({QStringLiteral("start-up / bare Qt window with one label"), Median(program) / Median(text), 1.3});

    PrintRatios(rows);
    // Failed requests do not change this return value; main checks them.
    return 0;
}

}  // namespace

// The same program is also the child of each start-up and memory measure. The mode is chosen from
// argv before anything else is built.
int main(int argc, char** argv) {
    // This is set before QApplication exists, and the child processes inherit it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Start-up children return before the settings folder and QApplication are made, so only what
    // StartupChild builds is timed.
    if (argc == 2 && std::strcmp(argv[1], "--startup-program") == 0)
        return StartupChild(argc, argv, StartupWindow::kProgram);
    if (argc == 2 && std::strcmp(argv[1], "--startup-bare") == 0) return StartupChild(argc, argv, StartupWindow::kBare);
    if (argc == 2 && std::strcmp(argv[1], "--startup-text") == 0)
        return StartupChild(argc, argv, StartupWindow::kBareWithText);
    // The windows keep their settings in a folder of their own, never the user's.
    QTemporaryDir home;
    // Children see ZV_BENCH_CHILD and keep the parent's XDG_CONFIG_HOME, so every process shares
    // one settings folder.
    if (qEnvironmentVariableIsEmpty("ZV_BENCH_CHILD")) {
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        // An existing runtime directory is kept; only a missing one is replaced.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
        qputenv("ZV_BENCH_CHILD", "1");
    }
    // QApplication is built after the environment is set, so it sees the platform and folders
    // chosen above.
    QApplication app(argc, argv);
    // The offscreen platform notes on each shown window that it ignores size hints.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Every other message still reaches stderr. A fatal one aborts after it is printed.
        if (!message.contains(QStringLiteral("propagateSizeHints"))) std::fprintf(stderr, "%s\n", qPrintable(message));
        if (type == QtFatalMsg) std::abort();
    });
    zv::ui::TApplication application;
    // An error box is printed and counted instead of shown, so a run never stops to wait for it
    // and its figures are marked invalid.
    application.OnException = [](const QString& text, const QString&) {
        std::fprintf(stderr, "error box: %s\n", qPrintable(text));
        ++failures;
    };

    const QStringList arguments = QCoreApplication::arguments();
    // Memory children return before a FakeRegister is made; they use the parent's server through
    // the URL in their argument.
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--memory")) return MemoryChild(arguments[2]);
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--memory-steps"))
        return MemoryStepsChild(arguments[2]);

    FakeRegister server;
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--profile")) return Profile(server, arguments[2]);
    const int result = Report(server);
    if (failures) std::fprintf(stderr, "\n%d request(s) failed: the figures above are not valid\n", failures);
    // The exit code is 1 when the address check failed or any request failed.
    return result != 0 || failures ? 1 : 0;
}
