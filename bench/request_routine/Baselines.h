#pragma once
// What a click is measured against, on the same reply: a bare libcurl GET, GET + Boost.JSON parse,
// and GET + parse + pretty print (GPW).

#include <QString>

#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

namespace zv::bench {

// A bare libcurl GET with the settings the client uses (HTTP/1.0 with keep-alive, gzip/deflate
// offered, no proxy), the body appended to a buffer.
class BareGet {
public:
    explicit BareGet(const QString& url);

    // The body's size, or -1 when the GET failed.
    qsizetype Get();

    const std::string& Body() const { return body_; }

private:
    static size_t Collect(char* data, size_t size, size_t count, void* target);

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

// One timing of each baseline, appended to times.
void RunBaselines(BareGet& bare, Baseline& times);

}  // namespace zv::bench
