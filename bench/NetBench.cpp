// Loopback GETs from the fake register: bare libcurl next to TElHTTPSClient, for a 3 KB and a 1 MB
// reply, over plain HTTP and TLS, with the connection kept between requests. Prints the ratios.
#include "net/TElHTTPSClient.h"
#include "tests/support/FakeRegister.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using zv::test::FakeRegister;
using zv::test::FakeReply;

namespace {

// Owns the two fake registers for the whole run. main points servers at them only while the
// benchmarks run, so Address, and through it both benchmarks, must not run outside that span.
struct Servers {
    std::unique_ptr<FakeRegister> plain;
    std::unique_ptr<FakeRegister> tls;
};
Servers* servers = nullptr;

// The body of the given size: a JSON object as the register would send it.
QByteArray ReplyBody(qsizetype size) {
    QByteArray body = R"({"result":{"subjects":[)";
    while (body.size() < size - 4) body += R"({"name":"Zaklad","nip":"1234567890"},)";
    body.chop(1);
    return body + "]}}";
}

QString Address(const benchmark::State& state) {
    // A nonzero second argument picks the TLS server and the first names the route main
    // registered, so (3072, 1) asks the TLS server for size/3072.
    const FakeRegister& server = state.range(1) != 0 ? *servers->tls : *servers->plain;
    return server.BaseUrl() + u"size/"_s + QString::number(state.range(0));
}

// libcurl's write callback appends each block to the QByteArray given as CURLOPT_WRITEDATA and
// reports every byte as taken, because a smaller count would make libcurl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

void BareCurl(benchmark::State& state) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    // Under the HTTP/1.0 set below, a connection closes after each reply unless keep-alive is
    // asked for. This header lets the one handle reuse its connection across iterations.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(nullptr, "Connection: keep-alive"), curl_slist_free_all);
    const QByteArray url = Address(state).toUtf8();
    const QByteArray ca = FakeRegister::TestCaFile().toLocal8Bit();
    QByteArray body;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
    // An empty proxy keeps libcurl away from any proxy named in the environment.
    curl_easy_setopt(curl.get(), CURLOPT_PROXY, "");
    curl_easy_setopt(curl.get(), CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(curl.get(), CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(curl.get()) != CURLE_OK) state.SkipWithError("bare GET failed");
        benchmark::DoNotOptimize(body.data());
    }
    // Throughput counts the requested size per request, not the bytes actually received.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Client(benchmark::State& state) {
    zv::net::TElHTTPSClient client;
    client.CAFile = FakeRegister::TestCaFile();
    QByteArray body;
    // The client delivers the body in pieces; body is cleared before each GET, so it holds one
    // reply at a time.
    client.OnData = [&body](zv::net::TElHTTPSClient*, const char* data, int size) { body.append(data, size); };
    const QString url = Address(state);
    for (auto _ : state) {
        body.clear();
        if (client.Get(url) != 200) state.SkipWithError("client GET failed");
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Gives each benchmark four runs with names such as Client/bytes:3072/tls:0, and PrintRatios pairs
// the runs by these names.
void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bytes", "tls"});
    for (const int64_t tls : {0, 1})
        for (const int64_t size : {3 * 1024, 1024 * 1024}) b->Args({size, tls});
}

BENCHMARK(BareCurl)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Client)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per request so that the client can be set beside bare libcurl.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Records only iteration runs that had no error, keyed by full name, and then prints them as
    // usual.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\nTElHTTPSClient::Get / bare libcurl GET (time per request):\n");
        for (const auto& [name, time] : times_) {
            if (name.rfind("Client/", 0) != 0) continue;
            // Strips the seven characters of "Client/" and looks up the bare run with the same
            // arguments. Nothing is printed where the bare run is missing or took zero time. Both
            // benchmarks use microseconds, so 120 against 100 prints 1.20.
            const auto bare = times_.find("BareCurl/" + name.substr(7));
            if (bare != times_.end() && bare->second > 0)
                std::printf("  %-28s %.2f\n", name.substr(7).c_str(), time / bare->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Servers running{std::make_unique<FakeRegister>(),
                    std::make_unique<FakeRegister>(FakeRegister::Tls::ValidForLocalhost)};
    for (FakeRegister* server : {running.plain.get(), running.tls.get()}) {
        for (const int size : {3 * 1024, 1024 * 1024})
            server->Route("/size/" + QByteArray::number(size), FakeReply::Json(200, ReplyBody(size)));
    }
    // servers is set only after both registers carry their routes, and it is cleared before
    // running is destroyed at the end of main.
    servers = &running;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    servers = nullptr;
    benchmark::Shutdown();
    return 0;
}
