/*
 * Clicks one window's search many times and compares the medians of its first and last kEdge
 * clicks. During the last kEdge clicks, a fresh window is made every kFreshClicks clicks and
 * clicked as well. Resident memory is taken after click kEdge and at the end to give the memory
 * kept per click. The trace text's size gives the text per click.
 */
#include "bench/request_routine/LongRun.h"

#include "bench/BenchMeasure.h"
#include "bench/request_routine/SearchWindow.h"
#include "tests/support/FakeRegister.h"
#include "ui/TMemo.h"

#include <memory>
#include <vector>

namespace zv::bench {

using test::FakeRegister;
using test::FakeReply;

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
        // The memory baseline is taken after click 100, so growth from warming up is left out.
        if (i + 1 == kEdge) afterEdge = ResidentKb();
        // Fresh windows join only in the last kEdge clicks: from i = 900 when clicks is 1000.
        if (i < clicks - kEdge) continue;
        // A new fresh window at i = 900, 910, …, 990 gives ten windows and 100 fresh clicks.
        if ((i - (clicks - kEdge)) % kFreshClicks == 0) {
            fresh.reset();
            fresh = std::make_unique<SearchWindow>(server.BaseUrl());
            fresh->Search();  // its connection, as the long-lived window has its own
        }
        freshTimes.push_back(MillisecondsOf([&] { fresh->Search(); }));
    }
    // The last fresh window is destroyed before the final reading, so its memory is not counted as
    // kept.
    fresh.reset();
    const long atEnd = ResidentKb();
    // size() counts UTF-16 code units of two bytes each, and dividing by 1024 gives kB.
    const double traceKb = static_cast<double>(window.Form().MemoTrace->Lines().Text().size()) * 2 / 1024.0;
    LongRun run;
    run.first = Median({times.begin(), times.begin() + kEdge});
    run.last = Median({times.end() - kEdge, times.end()});
    run.fresh = Median(freshTimes);
    // Growth is spread over the clicks after the baseline: 900 when clicks is 1000.
    run.keptPerClick = static_cast<double>(atEnd - afterEdge) / (clicks - kEdge);
    run.tracePerClick = traceKb / clicks;
    return run;
}

}  // namespace zv::bench
