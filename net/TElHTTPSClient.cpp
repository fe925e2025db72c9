#include "net/TElHTTPSClient.h"

#include "net/CurlTransfer.h"
#include "net/RequestAddress.h"

using namespace Qt::StringLiterals;

namespace zv::net {

TElHTTPSClient::TElHTTPSClient() = default;

TElHTTPSClient::~TElHTTPSClient() = default;

// One transfer per response, following redirects up to MaxRedirections; the response at the limit
// is the final one, whatever its status.
int TElHTTPSClient::Get(const QString& url) {
    responseHeaders_.clear();
    RequestAddress address = ResolveAddress(url);
    // Made for the first request: setting up libcurl and its TLS library need not delay the
    // window that owns the client.
    if (!transfer_) transfer_ = std::make_unique<CurlTransfer>(*this);
    for (int redirects = 0;; ++redirects) {
        transfer_->Run(address, redirects < MaxRedirections);
        const QString next = transfer_->FollowsRedirect() ? transfer_->RedirectUrl() : QString();
        if (next.isEmpty()) {
            responseHeaders_ = transfer_->Head().Lines();
            return transfer_->Head().Status();
        }
        address = ResolveAddress(next);
    }
}

QString TElHTTPSClient::ResponseHeadersText() const {
    QString text;
    for (const QString& line : responseHeaders_) text += line + u"\r\n"_s;
    return text;
}

}  // namespace zv::net
