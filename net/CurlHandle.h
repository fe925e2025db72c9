#pragma once

#include "net/EElHTTPSClientError.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QList>

namespace zv::net {

// Owns one CURL easy handle; every option set through it is checked.
class CurlEasy {
public:
    CurlEasy();  // throws EElHTTPSClientError when libcurl cannot make a handle
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;
    CurlEasy(CurlEasy&& other) noexcept;
    CurlEasy& operator=(CurlEasy&& other) noexcept;

    CURL* get() const { return handle_; }

    void Set(CURLoption option, long value);
    void Set(CURLoption option, const char* value);  // copied by libcurl
    void Set(CURLoption option, void* value);        // pointers: user data, header lists, buffers
    void SetFunction(CURLoption option, curl_write_callback function);
    void SetFunction(CURLoption option, curl_xferinfo_callback function);
    void SetFunction(CURLoption option, curl_ssl_ctx_callback function);
    void SetFunction(CURLoption option, curl_prereq_callback function);
    void SetFunction(CURLoption option, curl_sockopt_callback function);
    void SetFunction(CURLoption option, curl_closesocket_callback function);
    void SetFunction(CURLoption option, curl_debug_callback function);

    // Runs the transfer on the calling thread.
    CURLcode Perform() const { return curl_easy_perform(handle_); }
    long ResponseCode() const;
    long OsErrno() const;
    QByteArray InfoText(CURLINFO info) const;  // empty when libcurl has none

private:
    static void Check(CURLcode code, CURLoption option);

    CURL* handle_ = nullptr;
};

// Owns a curl_slist, for request headers.
class CurlHeaderList {
public:
    explicit CurlHeaderList(const QList<QByteArray>& lines);
    ~CurlHeaderList();
    CurlHeaderList(const CurlHeaderList&) = delete;
    CurlHeaderList& operator=(const CurlHeaderList&) = delete;

    curl_slist* get() const { return list_; }

private:
    curl_slist* list_ = nullptr;
};

}  // namespace zv::net
