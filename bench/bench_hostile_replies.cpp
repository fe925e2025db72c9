// Peak memory of one search click whose reply is hostile: gzip bombs, endless bodies. The client
// refuses a body over TElHTTPSClient::MaxBodySize, so whatever the server would send, the peak
// should stay within a small multiple of that limit. Each case runs in a child process of its own
// (this program again), whose peak resident size is reset after a small warm-up search; prints a
// table, nothing asserts on time or memory.
#include "bench/BenchMeasure.h"
#include "form/Unit_Zentrovaks.h"
#include "net/TElHTTPSClient.h"
#include "tests/support/FakeRegister.h"
#include "ui/TApplication.h"
#include "ui/TButton.h"
#include "ui/TEdit.h"
#include "ui/TSpinEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <optional>

using zv::form::TForm_Zentrovaks;
using zv::net::TElHTTPSClient;
using zv::test::FakeRegister;
using zv::test::FakeReply;

using zv::bench::ProcStatusKb;
using zv::bench::ResetPeak;

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kGiB = 1024 * kMiB;
const QByteArray kSmallReply = R"({"result":{"subject":null,"requestId":"warm-up"}})";

struct Case {
    const char* name;
    const char* sent;  // what the server would send
    FakeReply reply;
};

// {"a":[ then "0," repeated: the decoded body grows without end (or to the given size).
FakeReply Flood(FakeReply::Coding coding, bool chunked, qint64 decodedBytes) {
    FakeReply reply = FakeReply::Json(200, R"({"a":[)");
    reply.coding = coding;
    reply.chunked = chunked;
    reply.pattern = QByteArray(64 * 1024, '0').replace(QByteArray("00"), QByteArray("0,"));
    reply.repeat = decodedBytes < 0 ? -1 : decodedBytes / reply.pattern.size();
    return reply;
}

QList<Case> Cases() {
    return {
        {"good reply (0.1 MB)", "0.1 MB", FakeReply::Json(200, kSmallReply + QByteArray(100 * 1024, ' '))},
        {"gzip bomb, 1 GiB", "1 MB gzip -> 1 GiB", Flood(FakeReply::Coding::Gzip, false, kGiB)},
        {"gzip bomb, 10 GiB, chunked", "10 MB gzip -> 10 GiB", Flood(FakeReply::Coding::Gzip, true, 10 * kGiB)},
        {"endless deflate, chunked", "endless", Flood(FakeReply::Coding::Deflate, true, -1)},
        {"endless plain body", "endless", Flood(FakeReply::Coding::None, false, -1)},
        {"endless chunked body", "endless", Flood(FakeReply::Coding::None, true, -1)},
    };
}

// One window, a small warm-up search, then the measured one. Prints
// "<peak growth kB> <reset 0/1> <ms> <HST released 0/1>" and, on a line of its own, the error box.
int CaseChild(const QString& baseUrl) {
    QString box;
    zv::ui::Application->OnException = [&box](const QString& text, const QString&) { box = text; };
    TForm_Zentrovaks form(nullptr);
    form.ed_Adres->SetText(baseUrl);
    form.ed_NIP->SetText(QStringLiteral("5260001246"));
    form.Button_Search->Click();
    if (form.w_HttpResult->Value() != 200 || !box.isEmpty()) return 2;

    const bool reset = ResetPeak();
    const long before = ProcStatusKb("VmRSS:").value_or(0);
    QElapsedTimer timer;
    timer.start();
    form.Button_Search->Click();
    const qint64 ms = timer.elapsed();
    const long peak = ProcStatusKb("VmHWM:").value_or(0);
    std::printf("%ld %d %lld %d\n%s\n", peak - before, reset ? 1 : 0, static_cast<long long>(ms),
                form.ResponseStreamActive() ? 0 : 1,
                qPrintable(box.isEmpty() ? QStringLiteral("(no error box)") : box));
    return 0;
}

struct Outcome {
    double megabytes = -1;
    bool exact = false;
    long long ms = 0;
    bool released = false;
    QString box;
};

std::optional<Outcome> RunCase(FakeRegister& server, const Case& c) {
    server.PushJson(200, kSmallReply);
    server.Push(c.reply);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--case"), server.BaseUrl()});
    if (!child.waitForFinished(300000) || child.exitCode() != 0) return std::nullopt;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    const QList<QByteArray> figures = lines.value(0).split(' ');
    if (figures.size() != 4) return std::nullopt;
    return Outcome{figures[0].toDouble() / 1024.0, figures[1] == "1", figures[2].toLongLong(), figures[3] == "1",
                   QString::fromUtf8(lines.value(1))};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;  // the windows keep their settings here, never in the user's folder
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    zv::ui::TApplication application;

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--case")) return CaseChild(arguments[2]);

    FakeRegister server;
    const double limit = static_cast<double>(TElHTTPSClient::MaxBodySize) / static_cast<double>(kMiB);
    std::printf(
        "Peak memory of one search click whose reply is hostile, loopback, plain HTTP\n"
        "(growth of the peak resident size over the click, in a fresh process after a warm-up search;\n"
        "the body limit is %.0f MB)\n\n",
        limit);
    std::printf("  %-28s %-22s %10s %9s %8s  %s\n", "reply", "server sends", "peak MB", "x limit", "ms", "outcome");
    int failures = 0;
    for (const Case& c : Cases()) {
        const auto outcome = RunCase(server, c);
        if (!outcome || !outcome->released) {
            std::printf("  %-28s %-22s  the child failed\n", c.name, c.sent);
            ++failures;
            continue;
        }
        std::printf("  %-28s %-22s %10.1f %9.2f %8lld  %s%s\n", c.name, c.sent, outcome->megabytes,
                    outcome->megabytes / limit, outcome->ms, qPrintable(outcome->box),
                    outcome->exact ? "" : "  (no peak reset: upper bound)");
    }
    return failures ? 1 : 0;
}
