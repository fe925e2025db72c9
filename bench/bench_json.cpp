// The JSON reader alone: parsing a reply text (TElJsonObject::SetText) and pretty-printing it
// (Write, two blanks per level) next to a bare Boost.JSON parse of the same bytes into
// boost::json::value and a bare pretty print of that value in the same layout. Replies shaped like
// the register's, plus two hostile ones (a million tiny values; nesting near the limit). Prints
// the medians, the ratios and the peak memory of each; nothing asserts on time.
#include "bench/BenchMeasure.h"
#include "bench/RegisterShapedReplies.h"
#include "json/EElJsonError.h"
#include "json/JsonTextParser.h"
#include "json/TElJsonObject.h"

#include <boost/json.hpp>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using zv::bench::AppendPretty;
using zv::bench::ListReply;
using zv::bench::Median;
using zv::bench::MillisecondsOf;
using zv::bench::ProcStatusKb;
using zv::bench::RealNipReply;
using zv::bench::ResetPeak;
using zv::bench::SearchReplyOfLargeSubjects;
using zv::bench::SizeText;

namespace {

// ---- Replies only this benchmark needs ----

// count values in all: an object, its array and count - 2 numbers.
QByteArray ValuesInAll(qsizetype count) { return R"({"a":[)" + QByteArray("0,").repeated(count - 3) + "0]}"; }

// A million values in one array: 2 MB.
QByteArray MillionValues() {
    QByteArray body = R"({"a":[)";
    for (int i = 0; i < 1000000; ++i) body += i ? ",0" : "0";
    return body + "]}";
}

// About size bytes of values at the bottom of depth nested arrays.
QByteArray Nested(int depth, qsizetype size) {
    QByteArray body = R"({"a":)" + QByteArray(depth - 1, '[') + '0';
    while (body.size() < size) body += ",0";
    return body + QByteArray(depth - 1, ']') + '}';
}

// ---- Timing and memory ----

// The growth of the peak resident size while work runs; -1 when the peak cannot be reset.
double PeakGrowthMegabytes(const std::function<void()>& work) {
    const bool reset = ResetPeak();
    const long before = ProcStatusKb("VmRSS:").value_or(0);
    work();
    return reset ? static_cast<double>(ProcStatusKb("VmHWM:").value_or(0) - before) / 1024.0 : -1;
}

// Runs this program again for one measurement, so that memory the allocator kept from earlier
// work cannot hide any growth; its output, or nothing.
std::string RunChild(const char* program, const char* mode, int caseIndex, const char* which) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        const std::string index = std::to_string(caseIndex);
        execl(program, program, mode, index.c_str(), which, static_cast<char*>(nullptr));
        _exit(1);
    }
    close(channel[1]);
    std::string output;
    char block[256];
    for (ssize_t got = 0; (got = read(channel[0], block, sizeof block)) > 0;)
        output.append(block, static_cast<std::size_t>(got));
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return output;
}

// The one figure of a "--peak" child, or -1.
double PeakInChild(const char* program, int caseIndex, const char* which) {
    const std::string output = RunChild(program, "--peak", caseIndex, which);
    return output.empty() ? -1 : std::atof(output.c_str());
}

struct Case {
    const char* name;
    QByteArray body;
    int repeats;
};

struct Figures {
    double parse = 0, write = 0, bareParse = 0, barePretty = 0;
    qsizetype written = 0;
};

// Medians of our parse and write and of the bare ones, interleaved so both see the same machine.
Figures Measure(const Case& c) {
    const QString text = QString::fromUtf8(c.body);
    const std::string bytes = c.body.toStdString();
    std::vector<double> parse, write, bareParse, barePretty;
    Figures figures;
    for (int i = 0; i < c.repeats; ++i) {
        {
            zv::json::TElJsonObject reply;
            parse.push_back(MillisecondsOf([&] { reply.SetText(text); }));
            QString pretty;
            write.push_back(MillisecondsOf([&] { pretty = reply.Write(u' ', 2); }));
            figures.written = pretty.size();
        }
        boost::json::value value;
        bareParse.push_back(MillisecondsOf([&] { value = boost::json::parse(bytes); }));
        std::string pretty;
        barePretty.push_back(MillisecondsOf([&] { AppendPretty(value, 0, pretty); }));
    }
    figures.parse = Median(parse);
    figures.write = Median(write);
    figures.bareParse = Median(bareParse);
    figures.barePretty = Median(barePretty);
    return figures;
}

// The trace's bound on a pretty-printed reply: 8 times its text and 64 Ki characters.
qsizetype TraceBound(const QString& text) { return 8 * text.size() + 65536; }

// Hostile replies: the time to parse and write with the trace's bound (or to refuse), and what
// is written; each in a process of its own for its peak memory.
struct Hostile {
    const char* name;
    std::function<QByteArray()> body;
};

std::vector<Hostile> HostileCases() {
    return {
        {"nested 511 deep, 2 MB", [] { return Nested(511, 2 * 1024 * 1024); }},
        {"4M + 1 values (refused)",
         [] { return ValuesInAll(static_cast<qsizetype>(zv::json::JsonTextParser::max_values) + 1); }},
    };
}

int HostileChild(int caseIndex) {
    const QByteArray body = HostileCases()[static_cast<std::size_t>(caseIndex)].body();
    const QString text = QString::fromUtf8(body);
    double milliseconds = 0;
    qsizetype written = -1;
    const double grown = PeakGrowthMegabytes([&] {
        milliseconds = MillisecondsOf([&] {
            try {
                zv::json::TElJsonObject reply;
                reply.SetText(text);
                written = reply.Write(u' ', 2, TraceBound(text)).size();
            } catch (const zv::json::EElJsonError&) {
            }
        });
    });
    std::printf("%.3f %lld %.2f %.2f\n", milliseconds, static_cast<long long>(written), grown,
                static_cast<double>(body.size()) / (1024.0 * 1024.0));
    return 0;
}

std::vector<Case> Cases() {
    return {
        {"1 subject, 236 accounts", RealNipReply(), 400},
        {"30-subject list", ListReply(), 40},
        {"1 MB of subjects", SearchReplyOfLargeSubjects(1024 * 1024), 15},
        {"10 MB of subjects", SearchReplyOfLargeSubjects(10 * 1024 * 1024), 5},
        {"1M values in an array", MillionValues(), 5},
    };
}

// One peak measurement in this process: "ours" or "bare" on the case's reply.
int PeakChild(int caseIndex, const std::string& which) {
    const QByteArray body = Cases()[static_cast<std::size_t>(caseIndex)].body;
    const QString text = QString::fromUtf8(body);
    const std::string bytes = body.toStdString();
    double grown = -1;
    if (which == "ours") {
        grown = PeakGrowthMegabytes([&] {
            zv::json::TElJsonObject reply;
            reply.SetText(text);
            const QString pretty = reply.Write(u' ', 2);
        });
    } else {
        grown = PeakGrowthMegabytes([&] {
            const boost::json::value value = boost::json::parse(bytes);
            std::string pretty;
            AppendPretty(value, 0, pretty);
        });
    }
    std::printf("%.2f\n", grown);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--peak") return PeakChild(std::atoi(argv[2]), argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--hostile") return HostileChild(std::atoi(argv[2]));
    const std::vector<Case> cases = Cases();
    std::printf("JSON reader vs bare Boost.JSON (parse into boost::json::value + pretty print into std::string)\n");
    std::printf("median ms per reply; ratio = (parse + write) / (bare parse + bare pretty)\n\n");
    std::printf("  %-24s %8s %9s %9s %9s %9s %7s %10s\n", "reply", "size", "parse", "write", "bare prs", "bare pp",
                "ratio", "pretty");
    for (const Case& c : cases) {
        const Figures f = Measure(c);
        std::printf("  %-24s %8s %9.3f %9.3f %9.3f %9.3f %7.2f %10lld\n", c.name, qPrintable(SizeText(c.body.size())),
                    f.parse, f.write, f.bareParse, f.barePretty, (f.parse + f.write) / (f.bareParse + f.barePretty),
                    static_cast<long long>(f.written));
    }

    std::printf("\nPeak memory growth of parsing and pretty-printing (both kept), x the reply's bytes\n");
    std::printf("(the reply's text, in UTF-16 for ours and UTF-8 for the bare, is there before):\n");
    std::printf("  %-24s %10s %10s\n", "reply", "ours", "bare");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].body.size() < 1024 * 1024) continue;
        const double size = static_cast<double>(cases[i].body.size()) / (1024.0 * 1024.0);
        const double ours = PeakInChild(argv[0], static_cast<int>(i), "ours");
        const double bare = PeakInChild(argv[0], static_cast<int>(i), "bare");
        std::printf("  %-24s %9.1fx %9.1fx\n", cases[i].name, ours / size, bare / size);
    }

    std::printf("\nHostile replies: parse and write with the trace's bound (8 x the text + 64 Ki characters)\n");
    std::printf("  %-26s %8s %10s %14s %12s\n", "reply", "size MB", "ms", "written chars", "peak MB");
    const std::vector<Hostile> hostile = HostileCases();
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        double milliseconds = 0, grown = 0, size = 0;
        long long written = 0;
        const std::string output = RunChild(argv[0], "--hostile", static_cast<int>(i), "-");
        if (std::sscanf(output.c_str(), "%lf %lld %lf %lf", &milliseconds, &written, &grown, &size) != 4) continue;
        std::printf("  %-26s %8.1f %10.1f %14lld %12.1f\n", hostile[i].name, size, milliseconds, written, grown);
    }
    return 0;
}
