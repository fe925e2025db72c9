/*
 * Calls the window's PobierzDane for type 1 at position 1 with the fixed NIP, in a loop against
 * one window. A bare GET with parse of the same reply is timed after each call. Both the first
 * look-up and the first GET connect outside the timing. The result is the median of each.
 */
#include "bench/request_routine/HostLoop.h"

#include "bench/BenchMeasure.h"
#include "bench/request_routine/Baselines.h"
#include "bench/request_routine/RoutineBench.h"
#include "bench/request_routine/SearchWindow.h"
#include "form/RekordWymiany.h"
#include "tests/support/FakeRegister.h"

#include <vector>

namespace zv::bench {

using test::FakeRegister;
using test::FakeReply;

HostLoop LookUpInALoop(FakeRegister& server, const QString& address, const QByteArray& reply, int calls) {
    server.SetDefault(FakeReply::Json(200, reply));
    SearchWindow window(server.BaseUrl());
    BareGet bare(address);
    bare.Get();
    std::vector<double> lookups;
    Baseline baseline;
    // The bound is <= so the loop makes calls + 1 look-ups. For 200, 201 look-ups run and the last
    // 200 are timed.
    for (int i = 0; i <= calls; ++i) {
        // Each look-up gets a new, value-initialised record, so nothing from the last call carries
        // over.
        form::TRekordWymiany record{};
        record.Typ = 1;
        record.Pozycja = 1;
        record.Identyfikator.Set(kNip);
        const double ms = MillisecondsOf([&] {
            // A look-up fails if it returns zero or less, or finds anything but exactly one item.
            if (window.Form().PobierzDane(&record) <= 0 || record.IloscPozycji != 1) ++failures;
        });
        if (i == 0) continue;  // the first connects
        lookups.push_back(ms);
        RunBaselines(bare, baseline);
    }
    return {Median(lookups), Median(baseline.getParse)};
}

}  // namespace zv::bench
