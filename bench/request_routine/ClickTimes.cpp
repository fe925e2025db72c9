/*
 * Times the main window's search clicks on one reply shape, interleaved with the baselines of the
 * same reply. TimeShape uses windows that are never shown. TimeOnScreen shows the window and runs
 * the event loop inside each timing, so painting is counted. Both set the server's default reply
 * first and make an untimed first GET and click. Connection set-up is therefore never timed.
 */
#include "bench/request_routine/ClickTimes.h"

#include "bench/BenchMeasure.h"
#include "bench/request_routine/SearchWindow.h"
#include "tests/support/FakeRegister.h"
#include "ui/TPageControl.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace zv::bench {

using test::FakeRegister;
using test::FakeReply;

ShapeTimes TimeShape(FakeRegister& server, const QString& address, const Shape& shape) {
    server.SetDefault(FakeReply::Json(200, shape.reply));
    ShapeTimes times;
    BareGet bare(address);
    bare.Get();  // connection made outside the timing, as the window's client keeps its own
    std::unique_ptr<SearchWindow> window;
    for (int i = 0; i < shape.clicks; ++i) {
        // With 60 clicks and 20 per window, windows are made at clicks 0, 20 and 40.
        if (i % shape.clicksPerWindow == 0) {
            // The old window is destroyed before the new one is built, so two windows never exist
            // at once.
            window.reset();
            window = std::make_unique<SearchWindow>(server.BaseUrl());
            window->Search(shape.list);  // its connection, outside the timing too
        }
        times.click.push_back(MillisecondsOf([&] { window->Search(shape.list); }));
        // Each click is followed at once by one round of baselines, so both alternate over the
        // run.
        RunBaselines(bare, times.baseline);
    }
    return times;
}

OnScreenTimes TimeOnScreen(FakeRegister& server, const QString& address, const Shape& shape, int windows) {
    server.SetDefault(FakeReply::Json(200, shape.reply));
    OnScreenTimes times;
    BareGet bare(address);
    bare.Get();
    // Events left over from the work, painting among them, are handled inside the timing, so they
    // count toward it.
    const auto painted = [](const std::function<void()>& work) {
        return MillisecondsOf([&] {
            work();
            QCoreApplication::processEvents();
        });
    };
    for (int w = 0; w < windows; ++w) {
        SearchWindow window(server.BaseUrl());
        form::TForm_Zentrovaks& form = window.Form();
        window.Show(form.TabSheetWynik);
        window.Search(shape.list);  // its connection, outside the timing
        // Starting at 1 times clicksPerWindow - 1 clicks in each phase: 19 when a window takes 20.
        for (int i = 1; i < shape.clicksPerWindow; ++i) {
            times.resultInFront.push_back(painted([&] { window.Search(shape.list); }));
            RunBaselines(bare, times.baseline);
        }
        // Switching tabs is timed on its own, as the cost of bringing the trace to the front.
        times.traceToFront.push_back(painted([&] { form.PageControl->setCurrentWidget(form.TabSheetTrace); }));
        for (int i = 1; i < shape.clicksPerWindow; ++i) {
            // No baselines are taken in this phase, so the baseline count matches only the
            // result-tab clicks.
            times.traceInFront.push_back(painted([&] { window.Search(shape.list); }));
        }
    }
    return times;
}

}  // namespace zv::bench
