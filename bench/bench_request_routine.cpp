// The whole request routine of the main window - a search click: the GET through ElHTTPSClient,
// the strict UTF-8 decode, the parse, the pretty-printed trace and reading the reply into the
// fields - on loopback against the fake register, next to a bare libcurl GET of the same address.
// Also the routine's steps one by one for the 1 MB reply, and the peak memory of one search of a
// 10 MB reply. Prints small tables and the ratios; nothing asserts on time.
//
// The trace memo keeps every request's pretty-printed reply, so a long run in one window would
// measure an ever larger memo. Each batch of clicks therefore gets a fresh window (never shown),
// and the figure is the median time of one click over all batches (window creation not counted).
#include "form/Unit_Zentrovaks.h"
#include "json/TElJsonObject.h"
#include "net/TElHTTPSClient.h"
#include "tests/support/FakeRegister.h"
#include "ui/TApplication.h"
#include "ui/TButton.h"
#include "ui/TEdit.h"
#include "ui/TMemo.h"
#include "ui/TSpinEdit.h"

#include <curl/curl.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using zv::form::TForm_Zentrovaks;
using zv::test::FakeRegister;
using zv::test::FakeReply;

namespace {

constexpr qsizetype kSmall = 3 * 1024;
constexpr qsizetype kLarge = 1024 * 1024;
constexpr qsizetype kHuge = 10 * 1024 * 1024;
const QString kNip = QStringLiteral("5260001246");

// ---- Replies shaped like the register's: compact JSON, Polish texts, nulls, account lists. ----

QByteArray Digits(quint64 seed, int count) {
    QByteArray digits;
    for (int i = 0; i < count; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        digits += static_cast<char>('0' + static_cast<int>((seed >> 33) % 10));
    }
    return digits;
}

QByteArray Subject(int index) {
    static const QByteArray names[] = {
        "PRZEDSIĘBIORSTWO HANDLOWO-USŁUGOWE \\\"ŻURAW\\\" SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ",
        "JANINA ŻÓŁW - ŻÓŁW USŁUGI KSIĘGOWE",
        "ZAKŁAD PRODUKCJI ŚRUB I ŁOŻYSK \\\"GĘŚLA\\\" SPÓŁKA AKCYJNA",
        "PIOTR NOWAK"};
    static const QByteArray streets[] = {"UL. MARSZAŁKOWSKA", "UL. ŹRÓDLANA", "AL. JANA PAWŁA II", "UL. DŁUGA"};
    static const QByteArray cities[] = {"00-001 WARSZAWA", "09-400 PŁOCK", "31-011 KRAKÓW", "80-001 GDAŃSK"};
    static const QByteArray statuses[] = {"Czynny", "Zwolniony", "Czynny", "Niezarejestrowany"};
    const auto seed = static_cast<quint64>(index) + 1;
    const int kind = index % 4;
    const QByteArray address = '"' + streets[kind] + ' ' + QByteArray::number(index % 200 + 1) + ", " + cities[kind] + '"';

    QByteArray accounts;
    for (int i = 0; i <= index % 3; ++i) accounts += (i ? ",\"" : "\"") + Digits(seed * 31 + static_cast<quint64>(i), 26) + '"';

    return R"({"name":")" + names[kind] + R"(","nip":")" + Digits(seed, 10) + R"(","statusVat":")" + statuses[kind] +
           R"(","regon":")" + Digits(seed * 7, 9) + R"(","pesel":null,"krs":)" +
           (kind == 0 || kind == 2 ? '"' + Digits(seed * 13, 10) + '"' : QByteArray("null")) +
           R"(,"residenceAddress":)" + (kind == 1 ? address : QByteArray("null")) +
           R"(,"workingAddress":)" + (kind == 1 ? QByteArray("null") : address) +
           R"(,"representatives":[{"companyName":null,"firstName":"JAN","lastName":"KOWALSKI","nip":null,"pesel":null}])"
           R"(,"authorizedClerks":[],"partners":[],"registrationLegalDate":"2001-01-0)" + QByteArray::number(kind + 1) +
           R"(","registrationDenialBasis":null,"registrationDenialDate":null,"restorationBasis":null,"restorationDate":null,)"
           R"("removalBasis":null,"removalDate":null,"accountNumbers":[)" + accounts + R"(],"hasVirtualAccounts":)" +
           (kind == 2 ? "true" : "false") + '}';
}

// A search reply with as many subjects as fit in about size bytes.
QByteArray SearchReply(qsizetype size) {
    const QByteArray tail = R"(],"requestDateTime":"15-03-2024 10:11:12","requestId":"Xa1b2-8c9d0e1"}})";
    QByteArray body = R"({"result":{"subjects":[)";
    body.reserve(size + 2048);
    for (int i = 0; body.size() + tail.size() < size; ++i) body += (i ? "," : "") + Subject(i);
    return body + tail;
}

QString SizeText(qsizetype bytes) {
    if (bytes >= 1024 * 1024) return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
    return QString::number(static_cast<double>(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

// ---- Timing ----

using Clock = std::chrono::steady_clock;

double MillisecondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

// ---- The two ways to fetch ----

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
        return curl_easy_perform(curl_.get()) == CURLE_OK ? body_.size() : -1;
    }

private:
    static size_t Collect(char* data, size_t size, size_t count, void* target) {
        static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
        return size * count;
    }

    QByteArray url_;
    QByteArray body_;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl_{curl_easy_init(), curl_easy_cleanup};
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers_{
        curl_slist_append(nullptr, "Connection: keep-alive"), curl_slist_free_all};
};

int failures = 0;

// A fresh main window, never shown, searching by NIP at the given service address.
class SearchWindow {
public:
    explicit SearchWindow(const QString& baseUrl) {
        form_->ed_Adres->SetText(baseUrl);
        form_->ed_NIP->SetText(kNip);
    }

    // One click of the search button: the whole routine, synchronously.
    void Search() {
        form_->Button_Search->Click();
        if (form_->w_HttpResult->Value() != 200 || form_->w_Pozycji->Value() < 1) ++failures;
    }

    // The address the routine asks for ("Get(...)" is its first trace line).
    QString Address() const {
        const QString trace = form_->MemoTrace->Lines().Text();
        const qsizetype start = trace.indexOf(QStringLiteral("Get(\"")) + 5;
        return trace.mid(start, trace.indexOf(u'"', start) - start);
    }

    TForm_Zentrovaks& Form() { return *form_; }

private:
    std::unique_ptr<TForm_Zentrovaks> form_ = std::make_unique<TForm_Zentrovaks>(nullptr);
};

struct Plan {
    qsizetype size = 0;
    int batches = 0;
    int clicksPerWindow = 0;
};

// Median time of one click, each batch in a fresh window.
double RoutineMilliseconds(FakeRegister& server, const Plan& plan) {
    std::vector<double> times;
    for (int batch = 0; batch < plan.batches; ++batch) {
        SearchWindow window(server.BaseUrl());
        for (int i = 0; i < plan.clicksPerWindow; ++i) times.push_back(MillisecondsOf([&] { window.Search(); }));
    }
    return Median(times);
}

double BareMilliseconds(const QString& address, int count) {
    BareGet bare(address);
    bare.Get();  // connection made outside the timing, as the window's client keeps its own
    std::vector<double> times;
    for (int i = 0; i < count; ++i) times.push_back(MillisecondsOf([&] {
        if (bare.Get() < 0) ++failures;
    }));
    return Median(times);
}

// The decode the routine uses: strict, a byte-order mark kept.
QString StrictUtf8(const QByteArray& body) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(body);
    return decoder.hasError() ? QString() : text;
}

// ---- Where the time goes: the routine's steps one at a time, on the same reply ----

struct Step {
    const char* name;
    double milliseconds;
};

// The steps the routine runs on a reply, each timed alone (the fetch by a client of its own, the
// trace into a fresh window's memo), interleaved with whole clicks so both see the same machine.
struct StepTimes {
    std::vector<double> click, get, decode, parse, write, trace, release;

    std::vector<Step> Medians() const {
        return {{"GET through ElHTTPSClient", Median(get)},
                {"UTF-8 decode", Median(decode)},
                {"parse (TElJsonObject::SetText)", Median(parse)},
                {"pretty print (Write)", Median(write)},
                {"add to the trace memo", Median(trace)},
                {"free the parsed reply", Median(release)}};
    }
};

StepTimes RoutineSteps(FakeRegister& server, const QString& address, int repeats) {
    StepTimes times;
    zv::net::TElHTTPSClient client;
    QByteArray body;
    client.OnData = [&body](zv::net::TElHTTPSClient*, const char* data, int size) { body.append(data, size); };
    for (int i = 0; i < repeats; ++i) {
        {
            SearchWindow window(server.BaseUrl());
            times.click.push_back(MillisecondsOf([&] { window.Search(); }));
        }
        body.clear();
        times.get.push_back(MillisecondsOf([&] {
            if (client.Get(address) != 200) ++failures;
        }));
        QString text;
        times.decode.push_back(MillisecondsOf([&] { text = StrictUtf8(body); }));
        auto reply = std::make_unique<zv::json::TElJsonObject>();
        times.parse.push_back(MillisecondsOf([&] { reply->SetText(text); }));
        QString pretty;
        times.write.push_back(MillisecondsOf([&] { pretty = reply->Write(u' ', 2); }));
        SearchWindow fresh(server.BaseUrl());
        times.trace.push_back(MillisecondsOf([&] { fresh.Form().MemoTrace->Lines().Add(pretty); }));
        times.release.push_back(MillisecondsOf([&] { reply.reset(); }));
    }
    return times;
}

// ---- Peak memory: each measurement in a child process of its own, so that memory the allocator
// kept from earlier work cannot hide any growth ----

// A figure of /proc/self/status in kB: VmRSS (now) or VmHWM (the peak since start or the last reset).
std::optional<long> ProcStatusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(static_cast<qsizetype>(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return std::nullopt;
}

bool ResetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Runs one fetch of the huge reply (after a small warm-up one) and prints "<growth kB> <reset 0/1>".
int PeakChild(const QString& what, const QString& baseUrl) {
    std::function<void()> fetch;
    std::unique_ptr<SearchWindow> window;
    std::unique_ptr<BareGet> bare;
    if (what == QStringLiteral("routine")) {
        window = std::make_unique<SearchWindow>(baseUrl);
        fetch = [&] { window->Search(); };
    } else {
        bare = std::make_unique<BareGet>(baseUrl);
        fetch = [&] {
            if (bare->Get() < 0) ++failures;
        };
    }
    fetch();  // the server answers the first request small: libraries, connection and window settle
    const bool reset = ResetPeak();
    const long before = ProcStatusKb("VmRSS:").value_or(0);
    fetch();
    const long peak = ProcStatusKb("VmHWM:").value_or(0);
    std::printf("%ld %d %d\n", peak - before, reset ? 1 : 0, failures);
    return 0;
}

// The routine's steps by hand on the huge reply, everything kept as the routine keeps it until
// its end; prints the peak growth (kB) after each step, then the failures.
int PeakStepsChild(const QString& url) {
    zv::net::TElHTTPSClient client;
    QByteArray body;
    client.OnData = [&body](zv::net::TElHTTPSClient*, const char* data, int size) { body.append(data, size); };
    SearchWindow warm(url), fresh(url);
    const auto steps = [&](SearchWindow& window, const std::function<void()>& afterStep) {
        body.clear();
        if (client.Get(url) != 200) ++failures;
        afterStep();
        const QString text = StrictUtf8(body);
        afterStep();
        zv::json::TElJsonObject reply;
        reply.SetText(text);
        afterStep();
        const QString pretty = reply.Write(u' ', 2);
        afterStep();
        window.Form().MemoTrace->Lines().Add(pretty);
        afterStep();
    };
    steps(warm, [] {});
    ResetPeak();
    const long before = ProcStatusKb("VmRSS:").value_or(0);
    steps(fresh, [&] { std::printf("%ld ", ProcStatusKb("VmHWM:").value_or(0) - before); });
    std::printf("%d\n", failures);
    return 0;
}

struct Peak {
    double megabytes = -1;
    bool exact = false;
};

// Runs this program again with the arguments, the server answering its first request small and
// every later one with the huge reply; its output's numbers, the last one (failures) checked.
std::optional<QList<QByteArray>> ChildFigures(FakeRegister& server, const QStringList& arguments) {
    server.Push(FakeReply::Json(200, SearchReply(kSmall)));
    server.SetDefault(FakeReply::Json(200, SearchReply(kHuge)));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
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

Peak PeakOfChild(FakeRegister& server, const QString& what, const QString& url) {
    const auto figures = ChildFigures(server, {QStringLiteral("--peak"), what, url});
    if (!figures || figures->size() != 2) return {};
    return {figures->at(0).toDouble() / 1024.0, figures->at(1) == "1"};
}

void PrintPeaks(FakeRegister& server, const QString& address) {
    const double reply = static_cast<double>(SearchReply(kHuge).size()) / (1024.0 * 1024.0);
    const Peak routine = PeakOfChild(server, QStringLiteral("routine"), server.BaseUrl());
    const Peak bare = PeakOfChild(server, QStringLiteral("bare"), address);
    std::printf("\nPeak memory of one search of a %.1f MB reply (growth of the peak resident size%s):\n", reply,
                routine.exact && bare.exact ? "" : "; no peak reset: upper bound");
    std::printf("  %-28s %8.1f MB   %5.1f x the reply\n", "whole routine", routine.megabytes, routine.megabytes / reply);
    std::printf("  %-28s %8.1f MB   %5.1f x the reply\n", "bare libcurl GET", bare.megabytes, bare.megabytes / reply);
    if (bare.megabytes > 0) std::printf("  %-28s %8.1f\n", "routine / bare", routine.megabytes / bare.megabytes);

    const auto steps = ChildFigures(server, {QStringLiteral("--peak-steps"), address});
    const char* names[] = {"GET through ElHTTPSClient", "UTF-8 decode", "parse (TElJsonObject::SetText)",
                           "pretty print (Write)", "add to the trace memo"};
    if (!steps || steps->size() != static_cast<qsizetype>(std::size(names))) return;
    std::printf("  where it goes (the steps by hand, all kept alive as in the routine; peak growth after each):\n");
    double previous = 0;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const double megabytes = steps->at(static_cast<qsizetype>(i)).toDouble() / 1024.0;
        std::printf("    %-30s %8.1f MB  (+%.1f MB)\n", names[i], megabytes, megabytes - previous);
        previous = megabytes;
    }
}

// ---- The report ----

void PrintRoutineTable(FakeRegister& server, const QString& address) {
    std::printf("Search click (whole routine) vs bare libcurl GET of the same address, loopback, plain HTTP\n");
    std::printf("(median per request; routine: a fresh window for every 30 clicks of 3 KB and for every click of\n"
                "1 MB, window creation not timed; libcurl: one handle, connection kept)\n\n");
    std::printf("  %-8s %-9s %14s %14s %8s\n", "reply", "subjects", "routine ms", "libcurl ms", "ratio");
    for (const Plan& plan : {Plan{kSmall, 10, 30}, Plan{kLarge, 12, 1}}) {
        const QByteArray reply = SearchReply(plan.size);
        server.SetDefault(FakeReply::Json(200, reply));
        const double routine = RoutineMilliseconds(server, plan);
        const double bare = BareMilliseconds(address, plan.batches * plan.clicksPerWindow);
        std::printf("  %-8s %-9lld %14.3f %14.3f %8.1f\n", qPrintable(SizeText(reply.size())),
                    static_cast<long long>(reply.count("\"nip\":") ), routine, bare, routine / bare);
    }
}

void PrintSteps(FakeRegister& server, const QString& address, qsizetype size, int repeats) {
    const QByteArray reply = SearchReply(size);
    server.SetDefault(FakeReply::Json(200, reply));
    const StepTimes times = RoutineSteps(server, address, repeats);
    const double routine = Median(times.click);
    zv::json::TElJsonObject parsed;
    parsed.SetText(QString::fromUtf8(reply));
    const QString pretty = parsed.Write(u' ', 2);
    std::printf("\nWhere the time of a %s search goes (median of each step alone, share of a whole click;\n"
                "the pretty trace is %s of text in %lld lines):\n",
                qPrintable(SizeText(reply.size())), qPrintable(SizeText(pretty.toUtf8().size())),
                static_cast<long long>(pretty.count(QStringLiteral("\r\n")) + 1));
    double sum = 0;
    for (const Step& step : times.Medians()) {
        std::printf("  %-32s %9.3f ms  %5.1f %%\n", step.name, step.milliseconds, 100 * step.milliseconds / routine);
        sum += step.milliseconds;
    }
    std::printf("  %-32s %9.3f ms  %5.1f %%\n", "rest (connect, fields, noise)", routine - sum, 100 * (routine - sum) / routine);
    std::printf("  %-32s %9.3f ms\n", "whole click, fresh window", routine);
}

// The trace memo keeps every reply: the same search clicked again and again in one window.
void PrintTraceGrowth(FakeRegister& server, qsizetype size, int clicks) {
    const QByteArray reply = SearchReply(size);
    server.SetDefault(FakeReply::Json(200, reply));
    SearchWindow window(server.BaseUrl());
    std::printf("\nThe same %s search clicked %d times in one window (the trace grows), ms per click:\n ",
                qPrintable(SizeText(reply.size())), clicks);
    for (int i = 0; i < clicks; ++i) std::printf(" %.1f", MillisecondsOf([&] { window.Search(); }));
    std::printf("\n");
}

QString SearchAddress(const FakeRegister& server) {
    // The same address the window asks for; checked against the window's own trace below.
    return server.BaseUrl() + QStringLiteral("api/search/nip/") + kNip + QStringLiteral("?date=") +
           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The windows keep their settings in a folder of their own, never the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    zv::ui::TApplication application;
    application.OnException = [](const QString& text, const QString&) {
        std::fprintf(stderr, "error box: %s\n", qPrintable(text));
        ++failures;
    };

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QStringLiteral("--peak")) return PeakChild(arguments[2], arguments[3]);
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--peak-steps")) return PeakStepsChild(arguments[2]);

    FakeRegister server;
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

    PrintRoutineTable(server, address);
    PrintSteps(server, address, kSmall, 31);
    PrintSteps(server, address, kLarge, 7);
    PrintTraceGrowth(server, kLarge, 6);
    PrintPeaks(server, address);
    if (failures) std::fprintf(stderr, "\n%d request(s) failed: the figures above are not valid\n", failures);
    return failures ? 1 : 0;
}
