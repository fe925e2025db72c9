// A search click of the main window beside what its transport and a plain JSON round trip cost,
// on loopback against the fake register, for replies shaped like the register's. One run prints
// one table of ratios with the goals beside them; nothing asserts on time.
//
// Baselines of the same reply: GET (a bare libcurl handle, connection kept), GET+parse (and
// Boost.JSON's own parse), GPW (and a pretty print of that value, two blanks per level, CR LF).
// Memory is measured in child processes of this program, so that earlier work cannot hide growth.
#include "bench/BenchMeasure.h"
#include "bench/RegisterShapedReplies.h"
#include "form/RekordWymiany.h"
#include "form/Unit_Zentrovaks.h"
#include "json/JsonWriter.h"
#include "json/TElJsonObject.h"
#include "net/TElHTTPSClient.h"
#include "tests/support/FakeRegister.h"
#include "ui/TApplication.h"
#include "ui/TButton.h"
#include "ui/TEdit.h"
#include "ui/TMemo.h"
#include "ui/TPageControl.h"
#include "ui/TSpinEdit.h"

#include <curl/curl.h>
#include <malloc.h>
#include <boost/json.hpp>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using zv::form::TForm_Zentrovaks;
using zv::test::FakeRegister;
using zv::test::FakeReply;

using zv::bench::AppendPretty;
using zv::bench::ListReply;
using zv::bench::Median;
using zv::bench::MillisecondsOf;
using zv::bench::ProcStatusKb;
using zv::bench::RealNipReply;
using zv::bench::ResetPeak;
using zv::bench::SearchReply;
using zv::bench::SizeText;

namespace {

constexpr qsizetype kSmall = 3 * 1024;
constexpr qsizetype kLarge = 1024 * 1024;
constexpr qsizetype kHuge = 10 * 1024 * 1024;
constexpr int kListLength = 30;
const QString kNip = QStringLiteral("5260001246");

int failures = 0;

// ---- Timing ----

// ---- The baselines ----

// A bare libcurl GET with the settings the client uses (HTTP/1.0 with keep-alive, gzip/deflate
// offered, no proxy), the body appended to a buffer.
class BareGet {
public:
    explicit BareGet(const QString& url) : url_(url.toUtf8()) {
        curl_easy_setopt(curl_.get(), CURLOPT_URL, url_.constData());
        curl_easy_setopt(curl_.get(), CURLOPT_PROXY, "");
        curl_easy_setopt(curl_.get(), CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
        curl_easy_setopt(curl_.get(), CURLOPT_HTTPHEADER, headers_.get());
        curl_easy_setopt(curl_.get(), CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
        curl_easy_setopt(curl_.get(), CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl_.get(), CURLOPT_WRITEDATA, &body_);
    }

    // The body's size, or -1 when the GET failed.
    qsizetype Get() {
        body_.clear();
        return curl_easy_perform(curl_.get()) == CURLE_OK ? static_cast<qsizetype>(body_.size()) : -1;
    }

    const std::string& Body() const { return body_; }

private:
    static size_t Collect(char* data, size_t size, size_t count, void* target) {
        static_cast<std::string*>(target)->append(data, size * count);
        return size * count;
    }

    QByteArray url_;
    std::string body_;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl_{curl_easy_init(), curl_easy_cleanup};
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers_{
        curl_slist_append(nullptr, "Connection: keep-alive"), curl_slist_free_all};
};

// The three baselines of one reply, each timed as a whole.
struct Baseline {
    std::vector<double> get, getParse, gpw;
};

void RunBaselines(BareGet& bare, Baseline& times) {
    if (bare.Get() < 0) ++failures;  // the server has just served another connection: not timed
    times.get.push_back(MillisecondsOf([&] {
        if (bare.Get() < 0) ++failures;
    }));
    times.getParse.push_back(MillisecondsOf([&] {
        if (bare.Get() < 0) ++failures;
        const boost::json::value value = boost::json::parse(bare.Body());
        if (!value.is_object()) ++failures;
    }));
    times.gpw.push_back(MillisecondsOf([&] {
        if (bare.Get() < 0) ++failures;
        const boost::json::value value = boost::json::parse(bare.Body());
        std::string pretty;
        AppendPretty(value, 0, pretty);
        if (pretty.size() < bare.Body().size()) ++failures;
    }));
}

// ---- The window ----

// A main window, never shown, searching by NIP (or by a list of 30 NIPs) at the service address.
class SearchWindow {
public:
    explicit SearchWindow(const QString& baseUrl) {
        form_->ed_Adres->SetText(baseUrl);
        form_->ed_NIP->SetText(kNip);
        QStringList nips;
        for (int i = 0; i < kListLength; ++i) nips.append(QString::number(5260001246LL + i));
        form_->MemoNIPS->Lines().SetText(nips.join(QStringLiteral("\r\n")));
    }

    // One click of the search button (or of the NIP-list button): the whole routine, synchronously.
    void Search(bool list = false) {
        (list ? form_->ButtonNIPs : form_->Button_Search)->Click();
        if (form_->w_HttpResult->Value() != 200 || form_->w_Pozycji->Value() < 1) ++failures;
    }

    // The address the routine asks for ("Get(...)" is its first trace line).
    QString Address() const {
        const QString trace = form_->MemoTrace->Lines().Text();
        const qsizetype start = trace.indexOf(QStringLiteral("Get(\"")) + 5;
        return trace.mid(start, trace.indexOf(u'"', start) - start);
    }

    TForm_Zentrovaks& Form() { return *form_; }

    // Shows the window with the given tab in front, painted.
    void Show(QWidget* tabInFront) {
        form_->PageControl->setCurrentWidget(tabInFront);
        form_->show();
        QCoreApplication::processEvents();
    }

private:
    std::unique_ptr<TForm_Zentrovaks> form_ = std::make_unique<TForm_Zentrovaks>(nullptr);
};

// The decode the routine uses: strict, a byte-order mark kept.
QString StrictUtf8(const QByteArray& body) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(body);
    return decoder.hasError() ? QString() : text;
}

// ---- Search clicks beside the baselines ----

struct Shape {
    const char* name;
    QByteArray reply;
    bool list = false;
    int clicks = 0;           // timed clicks
    int clicksPerWindow = 1;  // a fresh window after so many (its creation not timed)
};

struct ShapeTimes {
    Baseline baseline;
    std::vector<double> click;
};

// Clicks and baselines interleaved, so both see the same machine.
ShapeTimes TimeShape(FakeRegister& server, const QString& address, const Shape& shape) {
    server.SetDefault(FakeReply::Json(200, shape.reply));
    ShapeTimes times;
    BareGet bare(address);
    bare.Get();  // connection made outside the timing, as the window's client keeps its own
    std::unique_ptr<SearchWindow> window;
    for (int i = 0; i < shape.clicks; ++i) {
        if (i % shape.clicksPerWindow == 0) {
            window.reset();
            window = std::make_unique<SearchWindow>(server.BaseUrl());
            window->Search(shape.list);  // its connection, outside the timing too
        }
        times.click.push_back(MillisecondsOf([&] { window->Search(shape.list); }));
        RunBaselines(bare, times.baseline);
    }
    return times;
}

// ---- On screen: the window shown, each click timed to the end of its painting ----

struct OnScreenTimes {
    Baseline baseline;
    std::vector<double> resultInFront, traceInFront, traceToFront;
};

// Clicks in a shown window with the result tab in front (the trace then waits off screen), then the
// trace brought to front (what waited is written and painted), then clicks with the trace in front.
OnScreenTimes TimeOnScreen(FakeRegister& server, const QString& address, const Shape& shape, int windows) {
    server.SetDefault(FakeReply::Json(200, shape.reply));
    OnScreenTimes times;
    BareGet bare(address);
    bare.Get();
    const auto painted = [](const std::function<void()>& work) {
        return MillisecondsOf([&] {
            work();
            QCoreApplication::processEvents();
        });
    };
    for (int w = 0; w < windows; ++w) {
        SearchWindow window(server.BaseUrl());
        TForm_Zentrovaks& form = window.Form();
        window.Show(form.TabSheetWynik);
        window.Search(shape.list);  // its connection, outside the timing
        for (int i = 1; i < shape.clicksPerWindow; ++i) {
            times.resultInFront.push_back(painted([&] { window.Search(shape.list); }));
            RunBaselines(bare, times.baseline);
        }
        times.traceToFront.push_back(painted([&] { form.PageControl->setCurrentWidget(form.TabSheetTrace); }));
        for (int i = 1; i < shape.clicksPerWindow; ++i) {
            times.traceInFront.push_back(painted([&] { window.Search(shape.list); }));
        }
    }
    return times;
}

// ---- Where the time goes: the routine's steps one at a time, on the same reply ----

struct Step {
    const char* name;
    double milliseconds;
};

std::vector<Step> RoutineSteps(FakeRegister& server, const QString& address, const Shape& shape, int repeats) {
    server.SetDefault(FakeReply::Json(200, shape.reply));
    std::vector<double> get, decode, parse, write, trace, traceRead, release;
    zv::net::TElHTTPSClient client;
    QByteArray body;
    client.OnData = [&body](zv::net::TElHTTPSClient*, const char* data, int size) { body.append(data, size); };
    for (int i = 0; i < repeats; ++i) {
        body.clear();
        get.push_back(MillisecondsOf([&] {
            if (client.Get(address) != 200) ++failures;
        }));
        QString text;
        decode.push_back(MillisecondsOf([&] { text = StrictUtf8(body); }));
        auto reply = std::make_unique<zv::json::TElJsonObject>();
        parse.push_back(MillisecondsOf([&] { reply->SetText(text); }));
        QString pretty;
        write.push_back(MillisecondsOf([&] { pretty = reply->Write(u' ', 2); }));
        SearchWindow fresh(server.BaseUrl());
        trace.push_back(MillisecondsOf([&] { fresh.Form().MemoTrace->Lines().Add(pretty); }));
        traceRead.push_back(MillisecondsOf([&] {
            if (fresh.Form().MemoTrace->Lines().Count() < 2) ++failures;
        }));
        release.push_back(MillisecondsOf([&] { reply.reset(); }));
    }
    return {{"GET (ElHTTPSClient)", Median(get)},
            {"UTF-8 decode", Median(decode)},
            {"parse (SetText)", Median(parse)},
            {"pretty print (Write)", Median(write)},
            {"add to the trace (off screen: up to 1 M characters held back)", Median(trace)},
            {"the trace read or shown later (what was held back written; lines counted)", Median(traceRead)},
            {"free the parsed reply", Median(release)}};
}

// ---- Memory: each figure in a child process of its own ----

// Resident memory with what the allocator merely holds for reuse given back first.
long ResidentKb() {
    malloc_trim(0);
    return ProcStatusKb("VmRSS:").value_or(0);
}

// One search of the huge reply after a small warm-up one; prints "<peak kB> <kept kB> <reset> <failures>"
// over the idle window.
int MemoryChild(const QString& baseUrl) {
    SearchWindow window(baseUrl);
    window.Search();  // the server answers the first request small: libraries, connection and window settle
    const long idle = ResidentKb();
    const bool reset = ResetPeak();
    window.Search();
    const long peak = ProcStatusKb("VmHWM:").value_or(0);
    const long kept = ResidentKb();
    // The trace read, as when it is shown: the lines it held back are now in its document.
    if (window.Form().MemoTrace->Lines().Count() < 2) ++failures;
    const long peakRead = ProcStatusKb("VmHWM:").value_or(0);
    const long keptRead = ResidentKb();
    std::printf("%ld %ld %d %ld %ld %d\n", peak - idle, kept - idle, reset ? 1 : 0, peakRead - idle, keptRead - idle,
                failures);
    return 0;
}

// The routine's steps by hand on the huge reply, everything kept as the routine keeps it until
// its end; prints the peak growth (kB) after each step, then the failures.
int MemoryStepsChild(const QString& url) {
    zv::net::TElHTTPSClient client;
    QByteArray body;
    client.OnData = [&body](zv::net::TElHTTPSClient*, const char* data, int size) { body.append(data, size); };
    SearchWindow warm(url), fresh(url);
    const auto steps = [&](SearchWindow& window, const std::function<void()>& afterStep) {
        body.clear();
        if (client.Get(url) != 200) ++failures;
        afterStep();
        QString text = StrictUtf8(body);
        body.clear();  // the routine lets the bytes go once decoded
        afterStep();
        zv::json::TElJsonObject reply;
        reply.SetText(text);
        text = QString();  // and the decoded text once parsed
        afterStep();
        window.Form().MemoTrace->Lines().Add(
            [&reply](const zv::ui::TMemoLines::Piece& piece) { zv::json::JsonWriter(u' ', 2).Write(reply, piece); });
        afterStep();
    };
    steps(warm, [] {});
    const long idle = ResidentKb();
    ResetPeak();
    steps(fresh, [&] { std::printf("%ld ", ProcStatusKb("VmHWM:").value_or(0) - idle); });
    std::printf("%d\n", failures);
    return 0;
}

// Runs this program again with the arguments, the server answering its first request small and
// every later one with the huge reply; its output's numbers, the last one (failures) checked.
std::optional<QList<QByteArray>> ChildFigures(FakeRegister& server, const QStringList& arguments) {
    server.Push(FakeReply::Json(200, SearchReply(kSmall)));
    server.SetDefault(FakeReply::Json(200, SearchReply(kHuge)));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        ++failures;
        return std::nullopt;
    }
    QList<QByteArray> figures = child.readAllStandardOutput().simplified().split(' ');
    if (figures.last() != "0") {
        ++failures;
        return std::nullopt;
    }
    figures.removeLast();
    return figures;
}

struct Memory {
    double peak = -1, kept = -1;  // MB over the idle window
    bool exact = false;
    double peakRead = -1, keptRead = -1;  // the same once the trace was read afterwards
};

Memory HugeSearchMemory(FakeRegister& server) {
    const auto figures = ChildFigures(server, {QStringLiteral("--memory"), server.BaseUrl()});
    if (!figures || figures->size() != 5) return {};
    const auto megabytes = [&figures](int i) { return figures->at(i).toDouble() / 1024.0; };
    return {megabytes(0), megabytes(1), figures->at(2) == "1", megabytes(3), megabytes(4)};
}

void PrintMemorySteps(FakeRegister& server, const QString& address) {
    const auto steps = ChildFigures(server, {QStringLiteral("--memory-steps"), address});
    const char* names[] = {"GET (ElHTTPSClient)", "UTF-8 decode", "parse (SetText)", "pretty print into the trace"};
    if (!steps || steps->size() != static_cast<qsizetype>(std::size(names))) return;
    std::printf(
        "\nPeak memory of a 10 MB search, step by step (kept alive or let go as in the routine; peak growth after each):\n");
    double previous = 0;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const double megabytes = steps->at(static_cast<qsizetype>(i)).toDouble() / 1024.0;
        std::printf("  %-28s %8.1f MB  (+%.1f MB)\n", names[i], megabytes, megabytes - previous);
        previous = megabytes;
    }
}

// ---- The same search clicked a thousand times in one window (the trace keeps every reply) ----

struct LongRun {
    double first = 0, last = 0;  // median ms of the window's first and last 100 clicks
    double fresh = 0;            // median ms of early clicks of fresh windows, taken between the last 100
    double keptPerClick = 0;     // kB of resident memory per click between click 100 and the last
    double tracePerClick = 0;    // kB of trace text (UTF-16) per click
};

// The last clicks are compared with early clicks of fresh windows made meanwhile, so that both see
// the same machine (other work on it changes over the run).
LongRun ClickThousandTimes(FakeRegister& server, const QByteArray& reply, int clicks) {
    constexpr int kEdge = 100;
    constexpr int kFreshClicks = 10;
    server.SetDefault(FakeReply::Json(200, reply));
    SearchWindow window(server.BaseUrl());
    std::unique_ptr<SearchWindow> fresh;
    std::vector<double> times, freshTimes;
    long afterEdge = 0;
    for (int i = 0; i < clicks; ++i) {
        times.push_back(MillisecondsOf([&] { window.Search(); }));
        if (i + 1 == kEdge) afterEdge = ResidentKb();
        if (i < clicks - kEdge) continue;
        if ((i - (clicks - kEdge)) % kFreshClicks == 0) {
            fresh.reset();
            fresh = std::make_unique<SearchWindow>(server.BaseUrl());
            fresh->Search();  // its connection, as the long-lived window has its own
        }
        freshTimes.push_back(MillisecondsOf([&] { fresh->Search(); }));
    }
    fresh.reset();
    const long atEnd = ResidentKb();
    const double traceKb = static_cast<double>(window.Form().MemoTrace->Lines().Text().size()) * 2 / 1024.0;
    LongRun run;
    run.first = Median({times.begin(), times.begin() + kEdge});
    run.last = Median({times.end() - kEdge, times.end()});
    run.fresh = Median(freshTimes);
    run.keptPerClick = static_cast<double>(atEnd - afterEdge) / (clicks - kEdge);
    run.tracePerClick = traceKb / clicks;
    return run;
}

// ---- The host look-up in a loop ----

struct HostLoop {
    double call = 0, getParse = 0;
};

HostLoop LookUpInALoop(FakeRegister& server, const QString& address, const QByteArray& reply, int calls) {
    server.SetDefault(FakeReply::Json(200, reply));
    SearchWindow window(server.BaseUrl());
    BareGet bare(address);
    bare.Get();
    std::vector<double> lookups;
    Baseline baseline;
    for (int i = 0; i <= calls; ++i) {
        zv::form::TRekordWymiany record{};
        record.Typ = 1;
        record.Pozycja = 1;
        record.Identyfikator.Set(kNip);
        const double ms = MillisecondsOf([&] {
            if (window.Form().PobierzDane(&record) <= 0 || record.IloscPozycji != 1) ++failures;
        });
        if (i == 0) continue;  // the first connects
        lookups.push_back(ms);
        RunBaselines(bare, baseline);
    }
    return {Median(lookups), Median(baseline.getParse)};
}

// ---- Start-up: process start to the window shown, in child processes ----

enum class StartupWindow { kProgram, kBare, kBareWithText };

// Prints a line once the window is on screen, then ends.
int StartupChild(int argc, char** argv, StartupWindow which) {
    QApplication qtApplication(argc, argv);
    const auto shown = [] {
        std::printf("shown\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    if (which != StartupWindow::kProgram) {
        QWidget window;
        window.resize(537, 449);
        // One line of text: fonts set up, as any window that shows text needs them.
        if (which == StartupWindow::kBareWithText) new QLabel(QStringLiteral("Szukaj według:"), &window);
        window.show();
        QTimer::singleShot(0, shown);
        return QApplication::exec();
    }
    zv::ui::TApplication application;  // as the program's main does
    zv::ui::Application->Initialize();
    zv::ui::Application->MainFormOnTaskBar = true;
    zv::ui::Application->CreateForm(zv::form::Form_Zentrovaks);
    QTimer::singleShot(0, shown);
    return zv::ui::Application->Run();
}

double StartupMilliseconds(const QString& mode) {
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());  // the offscreen platform's notes
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {mode});
    if (!child.waitForReadyRead(30000)) ++failures;
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (!child.waitForFinished(30000) || child.exitCode() != 0) ++failures;
    return ms;
}

// ---- The report ----

QString SearchAddress(const FakeRegister& server) {
    // The same address the window asks for; checked against the window's own trace below.
    return server.BaseUrl() + QStringLiteral("api/search/nip/") + kNip + QStringLiteral("?date=") +
           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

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

int Report(FakeRegister& server) {
    const QString address = SearchAddress(server);
    {
        server.SetDefault(FakeReply::Json(200, SearchReply(kSmall)));
        SearchWindow probe(server.BaseUrl());
        probe.Search();
        if (probe.Address() != address) {
            std::fprintf(stderr, "the window asks for %s, not %s\n", qPrintable(probe.Address()), qPrintable(address));
            return 1;
        }
    }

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
        rows.push_back({QStringLiteral("click / GPW, %1").arg(QString::fromUtf8(shape.name)), click / gpw,
                        shape.reply.size() > 2 * kLarge ? 2.5 : 2.0});
    }

    std::printf(
        "\nOn screen: the window shown, each click timed to the end of its painting (median ms); the trace\n"
        "brought to front after %d clicks with the result tab in front\n\n"
        "| reply | GPW | click, result tab in front | / GPW | trace brought to front | click, trace in front | / GPW |\n"
        "|---|---:|---:|---:|---:|---:|---:|\n",
        shapes[0].clicksPerWindow - 1);
    for (const Shape& shape : shapes) {
        if (shape.reply.size() > kLarge) continue;
        const OnScreenTimes times = TimeOnScreen(server, address, shape, shape.reply.size() > kLarge / 2 ? 2 : 3);
        const double gpw = Median(times.baseline.gpw), result = Median(times.resultInFront);
        const double trace = Median(times.traceInFront);
        std::printf("| %s | %.3f | %.3f | %.2f | %.3f | %.3f | %.2f |\n", shape.name, gpw, result, result / gpw,
                    Median(times.traceToFront), trace, trace / gpw);
        std::fflush(stdout);
    }

    std::printf("\nWhere a click's time goes (median ms of each step alone, in a fresh window):\n\n| step |");
    for (const Shape& shape : shapes) std::printf(" %s |", shape.name);
    std::printf("\n|---|---:|---:|---:|---:|\n");
    std::vector<std::vector<Step>> steps;
    for (const Shape& shape : shapes)
        steps.push_back(RoutineSteps(server, address, shape, shape.reply.size() > kLarge ? 3 : 7));
    for (std::size_t s = 0; s < steps.front().size(); ++s) {
        std::printf("| %s |", steps.front()[s].name);
        for (const auto& shapeSteps : steps) std::printf(" %.3f |", shapeSteps[s].milliseconds);
        std::printf("\n");
    }

    const double huge = static_cast<double>(SearchReply(kHuge).size()) / (1024.0 * 1024.0);
    const Memory memory = HugeSearchMemory(server);
    std::printf(
        "\nOne 10 MB search over the idle window: peak %.1f MB, kept %.1f MB%s; with the trace read afterwards\n"
        "(its held-back lines put into its document): peak %.1f MB, kept %.1f MB\n",
        memory.peak, memory.kept, memory.exact ? "" : " (no peak reset: upper bound)", memory.peakRead,
        memory.keptRead);
    rows.push_back({QStringLiteral("peak memory / reply, 10 MB search, the trace read afterwards"),
                    std::max(memory.peak, memory.peakRead) / huge, 8});
    rows.push_back(
        {QStringLiteral("kept memory / reply, 10 MB search, the trace read afterwards"), memory.keptRead / huge, 4});
    PrintMemorySteps(server, address);

    const LongRun run = ClickThousandTimes(server, RealNipReply(), 1000);
    std::printf(
        "\nThe real NIP search clicked 1000 times in one window: clicks #1-100 %.3f ms, #901-1000 %.3f ms,\n"
        "early clicks of fresh windows made meanwhile %.3f ms; kept %.1f kB per click for %.1f kB of trace text\n",
        run.first, run.last, run.fresh, run.keptPerClick, run.tracePerClick);
    rows.push_back({QStringLiteral("click #1000 / click #1 (real NIP, one window; #1: fresh windows at the same time)"),
                    run.last / run.fresh, 1.1});

    const HostLoop host = LookUpInALoop(server, address, RealNipReply(), 200);
    std::printf("\nPobierzDane type 1 in a loop (real NIP): %.3f ms per call; GET+parse %.3f ms\n", host.call,
                host.getParse);
    rows.push_back({QStringLiteral("PobierzDane type 1 / GET+parse"), host.call / host.getParse, 2.5});

    std::vector<double> program, bare, text;
    for (int i = 0; i < 31; ++i) {  // the three interleaved, so all see the same machine
        program.push_back(StartupMilliseconds(QStringLiteral("--startup-program")));
        bare.push_back(StartupMilliseconds(QStringLiteral("--startup-bare")));
        text.push_back(StartupMilliseconds(QStringLiteral("--startup-text")));
    }
    std::printf(
        "\nStart to window shown: the program %.1f ms, a bare Qt Widgets window %.1f ms, the bare window with\n"
        "one label %.1f ms (its text makes Qt read the system's font configuration, as the program must)\n",
        Median(program), Median(bare), Median(text));
    rows.push_back({QStringLiteral("start-up / bare Qt window"), Median(program) / Median(bare), 1.3});
    rows.push_back({QStringLiteral("start-up / bare Qt window with one label"), Median(program) / Median(text), 1.3});

    PrintRatios(rows);
    return 0;
}

// A click and the painting it causes, as one function for a profiler to pick out.
[[gnu::noinline]] void ClickAndPaint(SearchWindow& window) {
    window.Search();
    QCoreApplication::processEvents();
}

// For a profiler: one kind of work, repeated, and nothing else ("real", "list", "1mb", "10mb", "host").
int Profile(FakeRegister& server, const QString& what) {
    const QString address = SearchAddress(server);
    if (what == QStringLiteral("growth")) {
        server.SetDefault(FakeReply::Json(200, RealNipReply()));
        SearchWindow window(server.BaseUrl());
        std::vector<double> times;
        const int clicks = qEnvironmentVariableIntValue("ZV_CLICKS");
        for (int i = 1; i <= (clicks ? clicks : 3000); ++i) {
            times.push_back(MillisecondsOf([&] { window.Search(); }));
            if (i % 250 == 0) {
                std::printf("clicks %4d-%4d: median %.3f ms\n", i - 249, i, Median(times));
                times.clear();
            }
        }
        return failures ? 1 : 0;
    }
    if (what == QStringLiteral("onscreen")) {  // the real NIP search, shown with the result tab in front
        server.SetDefault(FakeReply::Json(200, RealNipReply()));
        SearchWindow window(server.BaseUrl());
        window.Show(window.Form().TabSheetWynik);
        const int clicks = qEnvironmentVariableIntValue("ZV_CLICKS");
        for (int i = 0; i < (clicks ? clicks : 200); ++i) ClickAndPaint(window);
        return failures ? 1 : 0;
    }
    if (what == QStringLiteral("shown")) {  // the 1 MB search with the trace in front on screen
        server.SetDefault(FakeReply::Json(200, SearchReply(kLarge)));
        for (const bool shown : {false, true, false, true}) {
            std::vector<double> times;
            for (int i = 0; i < 8; ++i) {
                SearchWindow window(server.BaseUrl());
                if (shown) window.Show(window.Form().TabSheetTrace);
                window.Search();
                times.push_back(MillisecondsOf([&] {
                    window.Search();
                    QCoreApplication::processEvents();  // and painted
                }));
            }
            std::printf("%s: %.3f ms\n", shown ? "trace in front, shown" : "never shown", Median(times));
        }
        return failures ? 1 : 0;
    }
    if (what == QStringLiteral("trace")) {
        zv::json::TElJsonObject reply;
        reply.SetText(QString::fromUtf8(SearchReply(kLarge)));
        const QString pretty = reply.Write(u' ', 2);
        std::vector<double> times;
        for (int i = 0; i < 40; ++i) {
            QWidget window;
            zv::ui::TMemo memo(&window);
            times.push_back(MillisecondsOf([&] { memo.Lines().Add(pretty); }));
        }
        std::printf("Add of a 1 MB reply's pretty text (%lld characters): %.3f ms\n",
                    static_cast<long long>(pretty.size()), Median(times));
        return 0;
    }
    if (what == QStringLiteral("addcost")) {
        QWidget window;
        zv::ui::TMemo big(&window), small(&window);
        const QString entry = QStringLiteral("Szukamy wg NIP:");
        for (int i = 0; i < 20000; ++i) big.Lines().Add(entry);
        std::vector<double> b, sm;
        const bool onlyBig = qEnvironmentVariableIsSet("ZV_ONLY_BIG"),
                   onlySmall = qEnvironmentVariableIsSet("ZV_ONLY_SMALL");
        for (int i = 0; i < 200000; ++i) {
            if (!onlySmall) b.push_back(MillisecondsOf([&] { big.Lines().Add(entry); }));
            if (!onlyBig) sm.push_back(MillisecondsOf([&] { small.Lines().Add(entry); }));
            if (i % 100 == 99) small.Lines().Clear();
        }
        std::printf("Add to a memo of 20000+ lines %.4f ms, to one of < 100 lines %.4f ms\n", Median(b), Median(sm));
        return 0;
    }
    if (what == QStringLiteral("get")) {  // the client's GET against the bare one, real NIP reply
        server.SetDefault(FakeReply::Json(200, RealNipReply()));
        zv::net::TElHTTPSClient client;
        QByteArray body;
        client.OnData = [&body](zv::net::TElHTTPSClient*, const char* data, int size) { body.append(data, size); };
        BareGet bare(address);
        std::vector<double> own, plain;
        for (int i = 0, n = qEnvironmentVariableIntValue("ZV_GETS"); i < (n ? n : 3000); ++i) {
            own.push_back(MillisecondsOf([&] {
                body.clear();
                if (client.Get(address) != 200) ++failures;
            }));
            plain.push_back(MillisecondsOf([&] {
                if (bare.Get() < 0) ++failures;
            }));
        }
        std::printf("GET: ElHTTPSClient %.3f ms, bare libcurl %.3f ms\n", Median(own), Median(plain));
        return failures ? 1 : 0;
    }
    if (what == QStringLiteral("host")) {
        LookUpInALoop(server, address, RealNipReply(), 300);
        return failures ? 1 : 0;
    }
    const bool list = what == QStringLiteral("list");
    const QByteArray reply = list                             ? ListReply()
                             : what == QStringLiteral("1mb")  ? SearchReply(kLarge)
                             : what == QStringLiteral("10mb") ? SearchReply(kHuge)
                                                              : RealNipReply();
    const int clicks = static_cast<int>(std::max<qsizetype>(3, 40 * 1024 * 1024 / reply.size()));
    server.SetDefault(FakeReply::Json(200, reply));
    for (int i = 0; i < clicks; ++i) {
        SearchWindow window(server.BaseUrl());
        window.Search(list);
    }
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && std::strcmp(argv[1], "--startup-program") == 0)
        return StartupChild(argc, argv, StartupWindow::kProgram);
    if (argc == 2 && std::strcmp(argv[1], "--startup-bare") == 0) return StartupChild(argc, argv, StartupWindow::kBare);
    if (argc == 2 && std::strcmp(argv[1], "--startup-text") == 0)
        return StartupChild(argc, argv, StartupWindow::kBareWithText);
    // The windows keep their settings in a folder of their own, never the user's.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("ZV_BENCH_CHILD")) {
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
        qputenv("ZV_BENCH_CHILD", "1");
    }
    QApplication app(argc, argv);
    // The offscreen platform notes on each shown window that it ignores size hints.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (!message.contains(QStringLiteral("propagateSizeHints"))) std::fprintf(stderr, "%s\n", qPrintable(message));
        if (type == QtFatalMsg) std::abort();
    });
    zv::ui::TApplication application;
    application.OnException = [](const QString& text, const QString&) {
        std::fprintf(stderr, "error box: %s\n", qPrintable(text));
        ++failures;
    };

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--memory")) return MemoryChild(arguments[2]);
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--memory-steps"))
        return MemoryStepsChild(arguments[2]);

    FakeRegister server;
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--profile")) return Profile(server, arguments[2]);
    const int result = Report(server);
    if (failures) std::fprintf(stderr, "\n%d request(s) failed: the figures above are not valid\n", failures);
    return result != 0 || failures ? 1 : 0;
}
