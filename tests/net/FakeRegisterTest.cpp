// The fake register itself, driven by bare libcurl: what it serves and what it records.
#include "tests/support/FakeRegister.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <QFile>

#include <memory>

using namespace Qt::StringLiterals;
using zv::test::FakeRegister;
using zv::test::FakeReply;

namespace {

// status stays 0 when the transfer fails, since Fetch reads the response code only after a
// successful perform.
struct CurlReply {
    long status = 0;
    QByteArray head;
    QByteArray body;
};

// Serves as both the libcurl write and header callback. Returning size * count tells libcurl every
// byte was taken; a smaller value would abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// A bare fetch: nothing of the client under test is involved.
CurlReply Fetch(const QString& url, const QString& caFile = {}) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    CurlReply reply;
    const QByteArray address = url.toUtf8();
    const QByteArray ca = caFile.toLocal8Bit();
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.constData());
    // An empty proxy string makes libcurl ignore any proxy from the environment, so the fetch goes
    // straight to the local register.
    curl_easy_setopt(curl.get(), CURLOPT_PROXY, "");
    // An empty string offers every coding libcurl supports and has it decode the body, so the gzip
    // reply below arrives as plain JSON.
    curl_easy_setopt(curl.get(), CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, Append);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.head);
    // Without a CA file libcurl uses its default store, which the second check of the TLS test
    // relies on.
    if (!caFile.isEmpty()) curl_easy_setopt(curl.get(), CURLOPT_CAINFO, ca.constData());
    if (curl_easy_perform(curl.get()) == CURLE_OK) curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

TEST(FakeRegister, ServesQueuedRepliesInOrderThenTheDefault) {
    FakeRegister server;
    server.PushJson(200, R"({"a":1})");
    FakeReply zipped = FakeReply::Json(400, R"({"code":"WL-100"})");
    zipped.coding = FakeReply::Coding::Gzip;
    zipped.chunked = true;
    zipped.chunkSize = 3;
    server.Push(zipped);

    const CurlReply first = Fetch(server.BaseUrl() + u"api/one?date=2024-01-02"_s);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, R"({"a":1})");
    EXPECT_EQ(first.head,
              "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=UTF-8\r\nContent-Length: 7\r\n"
              "Connection: close\r\n\r\n");
    const CurlReply second = Fetch(server.BaseUrl() + u"two"_s);
    EXPECT_EQ(second.status, 400);
    EXPECT_EQ(second.body, R"({"code":"WL-100"})");
    // Once the queue is empty the register answers with 404.
    EXPECT_EQ(Fetch(server.BaseUrl()).status, 404);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].path, "/api/one?date=2024-01-02");
    EXPECT_EQ(requests[0].requestLine, "GET /api/one?date=2024-01-02 HTTP/1.1");
    EXPECT_TRUE(requests[0].raw.endsWith("\r\n\r\n"));
    // Each fetch opens its own connection, so the two recorded requests carry different connection
    // values.
    EXPECT_NE(requests[0].connection, requests[1].connection);
}

TEST(FakeRegister, ServesTlsWithTheTestCertificates) {
    FakeRegister server(FakeRegister::Tls::ValidForLocalhost);
    server.PushJson(200, "{}");
    EXPECT_TRUE(QFile::exists(FakeRegister::TestCaFile()));
    EXPECT_EQ(Fetch(server.BaseUrl(), FakeRegister::TestCaFile()).status, 200);
    EXPECT_EQ(Fetch(server.BaseUrl()).status, 0) << "the test CA is not in the system store";
}

}  // namespace
