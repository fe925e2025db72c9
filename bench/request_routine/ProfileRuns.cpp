/*
 * Runs one workload, picked by what, many times over, so a profiler sees little else. Most modes
 * drive a SearchWindow against the fake register after setting its default reply. trace and
 * addcost time a memo's Add alone and always return 0; the other modes return 1 when the shared
 * failures counter is not zero. Any unrecognised what falls through to the real NIP reply at the
 * end.
 */
#include "bench/request_routine/ProfileRuns.h"

#include "bench/BenchMeasure.h"
#include "bench/RegisterShapedReplies.h"
#include "bench/request_routine/Baselines.h"
#include "bench/request_routine/HostLoop.h"
#include "bench/request_routine/RoutineBench.h"
#include "bench/request_routine/SearchWindow.h"
#include "json/TElJsonObject.h"
#include "net/TElHTTPSClient.h"
#include "tests/support/FakeRegister.h"
#include "ui/TMemo.h"
#include "ui/TPageControl.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zv::bench {

using test::FakeRegister;
using test::FakeReply;

namespace {

// A click and the painting it causes, as one function for a profiler to pick out.
[[gnu::noinline]] void ClickAndPaint(SearchWindow& window) {
    window.Search();
    QCoreApplication::processEvents();
}

}  // namespace

int Profile(FakeRegister& server, const QString& what) {
    const QString address = SearchAddress(server.BaseUrl());
    if (what == QStringLiteral("growth")) {
        server.SetDefault(FakeReply::Json(200, RealNipReply()));
        SearchWindow window(server.BaseUrl());
        std::vector<double> times;
        // ZV_CLICKS unset, unparsable or 0 reads as 0, which gives 3000 clicks; the other ZV_
        // counts follow the same rule.
        const int clicks = qEnvironmentVariableIntValue("ZV_CLICKS");
        for (int i = 1; i <= (clicks ? clicks : 3000); ++i) {
            times.push_back(MillisecondsOf([&] { window.Search(); }));
            // One median per 250 clicks shows whether a reused window slows down: 3000 clicks
            // print twelve lines, 1-250 to 2751-3000. Clicks past the last full block are timed
            // but not printed.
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
        // Two never-shown passes alternate with two shown ones; each prints the median of 8 fresh
        // windows.
        for (const bool shown : {false, true, false, true}) {
            std::vector<double> times;
            for (int i = 0; i < 8; ++i) {
                SearchWindow window(server.BaseUrl());
                if (shown) window.Show(window.Form().TabSheetTrace);
                // This untimed click comes first, so the timed click is always the window's second
                // search.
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
        json::TElJsonObject reply;
        reply.SetText(QString::fromUtf8(SearchReply(kLarge)));
        // The reply is parsed and pretty-printed once, with a 2-space indent; only the Add is
        // timed.
        const QString pretty = reply.Write(u' ', 2);
        std::vector<double> times;
        for (int i = 0; i < 40; ++i) {
            // A new memo each round, so every Add goes into an empty one.
            QWidget window;
            ui::TMemo memo(&window);
            times.push_back(MillisecondsOf([&] { memo.Lines().Add(pretty); }));
        }
        std::printf("Add of a 1 MB reply's pretty text (%lld characters): %.3f ms\n",
                    static_cast<long long>(pretty.size()), Median(times));
        return 0;
    }
    if (what == QStringLiteral("addcost")) {
        QWidget window;
        ui::TMemo big(&window), small(&window);
        const QString entry = QStringLiteral("Szukamy wg NIP:");
        // The big memo starts at 20000 lines and keeps growing, to 220000 after all rounds.
        for (int i = 0; i < 20000; ++i) big.Lines().Add(entry);
        std::vector<double> b, sm;
        const bool onlyBig = qEnvironmentVariableIsSet("ZV_ONLY_BIG"),
                   onlySmall = qEnvironmentVariableIsSet("ZV_ONLY_SMALL");
        for (int i = 0; i < 200000; ++i) {
            if (!onlySmall) b.push_back(MillisecondsOf([&] { big.Lines().Add(entry); }));
            if (!onlyBig) sm.push_back(MillisecondsOf([&] { small.Lines().Add(entry); }));
            // Clearing every 100 rounds keeps the small memo under 100 lines.
            if (i % 100 == 99) small.Lines().Clear();
        }
        std::printf("Add to a memo of 20000+ lines %.4f ms, to one of < 100 lines %.4f ms\n", Median(b), Median(sm));
        return 0;
    }
    if (what == QStringLiteral("get")) {  // the client's GET against the bare one, real NIP reply
        server.SetDefault(FakeReply::Json(200, RealNipReply()));
        net::TElHTTPSClient client;
        QByteArray body;
        // The body arrives in pieces, so it is cleared before each timed GET.
        client.OnData = [&body](net::TElHTTPSClient*, const char* data, int size) { body.append(data, size); };
        BareGet bare(address);
        std::vector<double> own, plain;
        // The two GETs alternate in one loop, so both meet the same conditions. A non-200 status
        // or a negative bare result counts as a failure.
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
    // This gives about 40 MB of reply in all, with at least 3 clicks: a 1 MB reply gives 40
    // clicks, a 10 MB one gives 4, and a 3 KB one gives 41943040 / 3072 = 13653.
    const int clicks = static_cast<int>(std::max<qsizetype>(3, 40 * 1024 * 1024 / reply.size()));
    server.SetDefault(FakeReply::Json(200, reply));
    for (int i = 0; i < clicks; ++i) {
        // A fresh window per click, so no click inherits the previous click's fields.
        SearchWindow window(server.BaseUrl());
        window.Search(list);
    }
    return failures ? 1 : 0;
}

}  // namespace zv::bench
