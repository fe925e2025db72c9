/*
 * Wraps libcurl's easy handle and header list as owning objects and turns their failures into
 * EElHTTPSClientError. Each CurlEasy first makes sure curl_global_init has run for the process,
 * then owns one handle until it is destroyed or moved away; a moved-from object holds null and
 * frees nothing. Every option setter goes through Check, so a rejected option throws with its
 * number and libcurl's text, while the getinfo readers give 0 or empty instead of throwing.
 */
#include "net/CurlHandle.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace zv::net {
namespace {

void InitLibcurlOnce() {
    // A function-local static runs once, thread-safely, and keeps its result, so after a failed
    // init every later construction throws again.
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK)
        throw EElHTTPSClientError(u"Cannot initialise libcurl: "_s + QString::fromUtf8(curl_easy_strerror(code)));
}

}  // namespace

CurlEasy::CurlEasy() {
    InitLibcurlOnce();
    handle_ = curl_easy_init();
    if (handle_ == nullptr) throw EElHTTPSClientError(u"Cannot create a libcurl handle"_s);
}

CurlEasy::~CurlEasy() {
    if (handle_ != nullptr) curl_easy_cleanup(handle_);
}

CurlEasy::CurlEasy(CurlEasy&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

CurlEasy& CurlEasy::operator=(CurlEasy&& other) noexcept {
    if (this != &other) {
        // The handle held so far is freed before the other's is taken, so assignment neither leaks
        // nor frees twice.
        if (handle_ != nullptr) curl_easy_cleanup(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

// The option is named by its number only, since CURLoption carries no text.
void CurlEasy::Check(CURLcode code, CURLoption option) {
    if (code != CURLE_OK)
        throw EElHTTPSClientError(u"Cannot set libcurl option %1: %2"_s.arg(static_cast<int>(option))
                                      .arg(QString::fromUtf8(curl_easy_strerror(code))));
}

// curl_easy_setopt is variadic, so each overload fixes the argument type libcurl reads for the
// option, for example long rather than int.
void CurlEasy::Set(CURLoption option, long value) { Check(curl_easy_setopt(handle_, option, value), option); }
void CurlEasy::Set(CURLoption option, const char* value) { Check(curl_easy_setopt(handle_, option, value), option); }
void CurlEasy::Set(CURLoption option, void* value) { Check(curl_easy_setopt(handle_, option, value), option); }
void CurlEasy::SetFunction(CURLoption option, curl_write_callback function) {
    Check(curl_easy_setopt(handle_, option, function), option);
}
void CurlEasy::SetFunction(CURLoption option, curl_xferinfo_callback function) {
    Check(curl_easy_setopt(handle_, option, function), option);
}
void CurlEasy::SetFunction(CURLoption option, curl_ssl_ctx_callback function) {
    Check(curl_easy_setopt(handle_, option, function), option);
}
void CurlEasy::SetFunction(CURLoption option, curl_prereq_callback function) {
    Check(curl_easy_setopt(handle_, option, function), option);
}
void CurlEasy::SetFunction(CURLoption option, curl_sockopt_callback function) {
    Check(curl_easy_setopt(handle_, option, function), option);
}
void CurlEasy::SetFunction(CURLoption option, curl_closesocket_callback function) {
    Check(curl_easy_setopt(handle_, option, function), option);
}

void CurlEasy::SetFunction(CURLoption option, curl_debug_callback function) {
    Check(curl_easy_setopt(handle_, option, function), option);
}

long CurlEasy::ResponseCode() const {
    long code = 0;
    // If getinfo fails, code keeps its 0, and libcurl also reports 0 when no response was
    // received.
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

long CurlEasy::OsErrno() const {
    long code = 0;
    curl_easy_getinfo(handle_, CURLINFO_OS_ERRNO, &code);
    return code;
}

QByteArray CurlEasy::InfoText(CURLINFO info) const {
    const char* text = nullptr;
    // The text belongs to libcurl, so it is copied out before the handle can change or be freed.
    if (curl_easy_getinfo(handle_, info, &text) != CURLE_OK || text == nullptr) return {};
    return QByteArray(text);
}

CurlHeaderList::CurlHeaderList(const QList<QByteArray>& lines) {
    for (const QByteArray& line : lines) {
        curl_slist* extended = curl_slist_append(list_, line.constData());
        // A failed append leaves the earlier list intact; since a throwing constructor never
        // reaches the destructor, the list is freed here first.
        if (extended == nullptr) {
            curl_slist_free_all(list_);
            throw EElHTTPSClientError(u"Cannot build the request headers"_s);
        }
        list_ = extended;
    }
}

// With no lines list_ stays null, which curl_slist_free_all accepts.
CurlHeaderList::~CurlHeaderList() { curl_slist_free_all(list_); }

}  // namespace zv::net
