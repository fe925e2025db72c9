#include "net/RequestAddress.h"

#include "net/EElHTTPSClientError.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace zv::net {
namespace {

// The scheme ends at the first "://"; a colon alone ("127.0.0.1:8080/x") is a port, not a scheme.
qsizetype SchemeEnd(const QString& address) {
    const qsizetype end = address.indexOf(u"://"_s);
    // An address that starts with "://" (end 0) is treated as having no scheme.
    if (end <= 0) return -1;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = address.at(i);
        const bool schemeChar = c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.';
        // isLetterOrNumber also accepts non-ASCII letters, so the code-point test keeps schemes
        // ASCII.
        if (!schemeChar || c.unicode() > 0x7f) return -1;
    }
    return end;
}

QString TransportScheme(const QString& scheme, const QString& address) {
    const QString lower = scheme.toLower();
    if (lower == u"https"_s || lower == u"wss"_s) return u"https"_s;
    if (lower == u"http"_s || lower == u"ws"_s) return u"http"_s;
    throw EElHTTPSClientError(u"Unsupported protocol \"%1\" in %2"_s.arg(scheme, address));
}

// A user name or password: an "@" in the part before the path, as libcurl reads it.
bool HasUserInfo(const QString& rest) {
    for (const QChar c : rest) {
        if (c == u'/' || c == u'?' || c == u'#') return false;
        if (c == u'@') return true;
    }
    return false;
}

}  // namespace

RequestAddress ResolveAddress(const QString& address) {
    const qsizetype end = SchemeEnd(address);
    // end + 3 skips the "://" itself.
    const QString rest = end < 0 ? address : address.mid(end + 3);
    const QString scheme = end < 0 ? u"http"_s : TransportScheme(address.left(end), address);
    if (HasUserInfo(rest))
        throw EElHTTPSClientError(
            u"Invalid address %1: it holds a user name or password, which this program never sends"_s.arg(address));
    RequestAddress resolved;
    resolved.Given = address;
    resolved.Url = scheme + u"://"_s + rest;
    resolved.Host = QUrl(resolved.Url).host();
    // When QUrl yields no host, the text before the first "/" stands in, so messages still name
    // something.
    if (resolved.Host.isEmpty()) resolved.Host = rest.section(u'/', 0, 0);
    return resolved;
}

}  // namespace zv::net
