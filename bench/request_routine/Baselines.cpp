/*
 * A bare libcurl client and the three baselines that each search click is measured against.
 * BareGet sets up one easy handle in its constructor and reuses it for every Get, so a kept-alive
 * connection can serve later calls. Get clears the buffer before each transfer, and Collect
 * appends the arriving bytes to it. RunBaselines makes one untimed GET, then times a GET, a GET
 * with parse, and a GET with parse and pretty print, each fetching the reply again.
 */
#include "bench/request_routine/Baselines.h"

#include "bench/BenchMeasure.h"
#include "bench/RegisterShapedReplies.h"
#include "bench/request_routine/RoutineBench.h"

#include <boost/json.hpp>

namespace zv::bench {

BareGet::BareGet(const QString& url) : url_(url.toUtf8()) {
    curl_easy_setopt(curl_.get(), CURLOPT_URL, url_.constData());
    // An empty proxy string makes libcurl use no proxy, including any named in the environment.
    curl_easy_setopt(curl_.get(), CURLOPT_PROXY, "");
    curl_easy_setopt(curl_.get(), CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl_.get(), CURLOPT_HTTPHEADER, headers_.get());
    // libcurl decodes a compressed reply before Collect sees it, so Body holds the plain JSON.
    curl_easy_setopt(curl_.get(), CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(curl_.get(), CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl_.get(), CURLOPT_WRITEDATA, &body_);
}

qsizetype BareGet::Get() {
    body_.clear();
    return curl_easy_perform(curl_.get()) == CURLE_OK ? static_cast<qsizetype>(body_.size()) : -1;
}

size_t BareGet::Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    // Returning the full byte count tells libcurl that everything was taken. Any other value would
    // end the transfer as an error.
    return size * count;
}

void RunBaselines(BareGet& bare, Baseline& times) {
    if (bare.Get() < 0) ++failures;  // the server has just served another connection: not timed
    times.get.push_back(MillisecondsOf([&] {
        if (bare.Get() < 0) ++failures;
    }));
    times.getParse.push_back(MillisecondsOf([&] {
        if (bare.Get() < 0) ++failures;
        const boost::json::value value = boost::json::parse(bare.Body());
        // The reply must parse to a JSON object; anything else counts as a failure.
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

}  // namespace zv::bench
