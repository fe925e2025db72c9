/*
 * Times the request routine's steps one at a time on the same reply, repeating them and returning
 * each step's median in the routine's order. The steps are GET, decode, parse, pretty print, trace
 * add, trace read and free.
 */
#include "bench/request_routine/RoutineSteps.h"

#include "bench/BenchMeasure.h"
#include "bench/request_routine/ClickTimes.h"
#include "bench/request_routine/RoutineBench.h"
#include "bench/request_routine/SearchWindow.h"
#include "json/TElJsonObject.h"
#include "net/TElHTTPSClient.h"
#include "tests/support/FakeRegister.h"
#include "ui/TMemo.h"

#include <QStringDecoder>

#include <memory>

namespace zv::bench {

using test::FakeRegister;
using test::FakeReply;

// Strict decode: an invalid sequence makes it return an empty string rather than text with
// replacement characters. ConvertInitialBom keeps a leading byte-order mark as U+FEFF instead of
// dropping it.
QString StrictUtf8(const QByteArray& body) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(body);
    return decoder.hasError() ? QString() : text;
}

std::vector<Step> RoutineSteps(FakeRegister& server, const QString& address, const Shape& shape, int repeats) {
    server.SetDefault(FakeReply::Json(200, shape.reply));
    std::vector<double> get, decode, parse, write, trace, traceRead, release;
    net::TElHTTPSClient client;
    QByteArray body;
    client.OnData = [&body](net::TElHTTPSClient*, const char* data, int size) { body.append(data, size); };
    for (int i = 0; i < repeats; ++i) {
        // OnData appends, so the body must be emptied before each GET or replies would pile up.
        body.clear();
        get.push_back(MillisecondsOf([&] {
            if (client.Get(address) != 200) ++failures;
        }));
        QString text;
        decode.push_back(MillisecondsOf([&] { text = StrictUtf8(body); }));
        auto reply = std::make_unique<json::TElJsonObject>();
        parse.push_back(MillisecondsOf([&] { reply->SetText(text); }));
        QString pretty;
        write.push_back(MillisecondsOf([&] { pretty = reply->Write(u' ', 2); }));
        // A fresh window each repeat, so each Add goes into a trace of a window that has run no
        // search.
        SearchWindow fresh(server.BaseUrl());
        trace.push_back(MillisecondsOf([&] { fresh.Form().MemoTrace->Lines().Add(pretty); }));
        traceRead.push_back(MillisecondsOf([&] {
            // Reading the line count is timed apart from the Add. Pretty JSON spans several lines,
            // so fewer than 2 counts as a failure.
            if (fresh.Form().MemoTrace->Lines().Count() < 2) ++failures;
        }));
        // Destroying the parsed tree is timed as its own step; the decoded and pretty strings are
        // freed untimed at the end of the round.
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

}  // namespace zv::bench
