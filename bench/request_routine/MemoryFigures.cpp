/*
 * Measures memory in a child run of this program, so earlier work in the parent cannot hide
 * growth. ChildFigures queues one small reply ahead of the huge default and starts the child. It
 * reads back the numbers the child prints and drops the last number once it is checked to be zero
 * failures. MemoryChild and MemoryStepsChild are the two child modes, and HugeSearchMemory and
 * PrintMemorySteps turn their kB into MiB.
 */
#include "bench/request_routine/MemoryFigures.h"

#include "bench/BenchMeasure.h"
#include "bench/RegisterShapedReplies.h"
#include "bench/request_routine/RoutineBench.h"
#include "bench/request_routine/RoutineSteps.h"
#include "bench/request_routine/SearchWindow.h"
#include "json/JsonWriter.h"
#include "json/TElJsonObject.h"
#include "net/TElHTTPSClient.h"
#include "tests/support/FakeRegister.h"
#include "ui/TMemo.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>

namespace zv::bench {

using test::FakeRegister;
using test::FakeReply;

namespace {

// Runs this program again with the arguments, the server answering its first request small and
// every later one with the huge reply; its output's numbers, the last one (failures) checked.
std::optional<QList<QByteArray>> ChildFigures(FakeRegister& server, const QStringList& arguments) {
    // Queued before the default is set, so the small reply goes to the child's first request.
    server.Push(FakeReply::Json(200, SearchReply(kSmall)));
    server.SetDefault(FakeReply::Json(200, SearchReply(kHuge)));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // The wait lasts up to 120 s. A timeout or a non-zero exit is counted as one failure and gives
    // no figures.
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        ++failures;
        return std::nullopt;
    }
    // simplified() collapses the trailing newline and repeated spaces, so splitting on one space
    // gives only the numbers.
    QList<QByteArray> figures = child.readAllStandardOutput().simplified().split(' ');
    if (figures.last() != "0") {
        ++failures;
        return std::nullopt;
    }
    figures.removeLast();
    return figures;
}

}  // namespace

int MemoryChild(const QString& baseUrl) {
    SearchWindow window(baseUrl);
    window.Search();  // the server answers the first request small: libraries, connection and window settle
    const long idle = ResidentKb();
    // If the peak cannot be reset, VmHWM keeps the peak since start-up, and the parent reports it
    // as an upper bound.
    const bool reset = ResetPeak();
    window.Search();
    // A missing VmHWM line gives 0.
    const long peak = ProcStatusKb("VmHWM:").value_or(0);
    const long kept = ResidentKb();
    // The trace read, as when it is shown: the lines it held back are now in its document.
    if (window.Form().MemoTrace->Lines().Count() < 2) ++failures;
    const long peakRead = ProcStatusKb("VmHWM:").value_or(0);
    const long keptRead = ResidentKb();
    // Six numbers. The parent drops the last, the failure count, and expects five.
    std::printf("%ld %ld %d %ld %ld %d\n", peak - idle, kept - idle, reset ? 1 : 0, peakRead - idle, keptRead - idle,
                failures);
    return 0;
}

int MemoryStepsChild(const QString& url) {
    net::TElHTTPSClient client;
    QByteArray body;
    // The body grows with each chunk that arrives.
    client.OnData = [&body](net::TElHTTPSClient*, const char* data, int size) { body.append(data, size); };
    SearchWindow warm(url), fresh(url);
    const auto steps = [&](SearchWindow& window, const std::function<void()>& afterStep) {
        body.clear();
        if (client.Get(url) != 200) ++failures;
        afterStep();
        QString text = StrictUtf8(body);
        body.clear();  // the routine lets the bytes go once decoded
        afterStep();
        json::TElJsonObject reply;
        reply.SetText(text);
        text = QString();  // and the decoded text once parsed
        afterStep();
        window.Form().MemoTrace->Lines().Add(
            [&reply](const ui::TMemoLines::Piece& piece) { json::JsonWriter(u' ', 2).Write(reply, piece); });
        afterStep();
    };
    // The warm pass takes the small first reply, so libraries and the connection settle before
    // idle is read.
    steps(warm, [] {});
    const long idle = ResidentKb();
    ResetPeak();
    // One number is printed after each of the four steps, matching the four names PrintMemorySteps
    // expects.
    steps(fresh, [&] { std::printf("%ld ", ProcStatusKb("VmHWM:").value_or(0) - idle); });
    std::printf("%d\n", failures);
    return 0;
}

Memory HugeSearchMemory(FakeRegister& server) {
    const auto figures = ChildFigures(server, {QStringLiteral("--memory"), server.BaseUrl()});
    // A failed child or a wrong count returns the defaults: every figure -1 and exact false.
    if (!figures || figures->size() != 5) return {};
    const auto megabytes = [&figures](int i) { return figures->at(i).toDouble() / 1024.0; };
    // The fields follow the child's print order: peak, kept, reset flag, then peak and kept after
    // the trace is read.
    return {megabytes(0), megabytes(1), figures->at(2) == "1", megabytes(3), megabytes(4)};
}

void PrintMemorySteps(FakeRegister& server, const QString& address) {
    const auto steps = ChildFigures(server, {QStringLiteral("--memory-steps"), address});
    const char* names[] = {"GET (ElHTTPSClient)", "UTF-8 decode", "parse (SetText)", "pretty print into the trace"};
    if (!steps || steps->size() != static_cast<qsizetype>(std::size(names))) return;
    std::printf(
        "\nPeak memory of a 10 MB search, step by step (kept alive or let go as in the routine; peak growth after each):\n");
    // Each step also shows its growth over the step before it, starting from zero.
    double previous = 0;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const double megabytes = steps->at(static_cast<qsizetype>(i)).toDouble() / 1024.0;
        std::printf("  %-28s %8.1f MB  (+%.1f MB)\n", names[i], megabytes, megabytes - previous);
        previous = megabytes;
    }
}

}  // namespace zv::bench
