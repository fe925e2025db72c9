/*
 * Builds a response head from libcurl's header lines. Add drops the line end, ends a block on an
 * empty line, and routes every other line by expectStatusLine_. A status line restarts everything
 * through Clear, so an interim 1xx block leaves nothing behind. Header lines are kept as sent and
 * scanned for Location, Content-Encoding and transfer codings.
 */
#include "net/ResponseHead.h"

#include <QList>

namespace zv::net {
namespace {

// Chops every trailing CR and LF, so "Host: a\r\n" gives "Host: a" and a line of only CR LF
// becomes empty.
QByteArrayView WithoutLineEnd(QByteArrayView line) {
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r')) line.chop(1);
    return line;
}

}  // namespace

void ResponseHead::Clear() { *this = ResponseHead(); }

void ResponseHead::Add(QByteArrayView rawLine) {
    // Fields after a chunked body (trailers) are no response headers.
    if (complete_) return;
    const QByteArrayView line = WithoutLineEnd(rawLine);
    if (line.isEmpty()) {
        // A 1xx response is only a prelude: the real one follows with its own status line.
        if (status_ >= 100 && status_ < 200)
            expectStatusLine_ = true;
        else if (StatusLineSeen())
            complete_ = true;
        return;
    }
    if (expectStatusLine_)
        AddStatusLine(line);
    else
        AddHeaderLine(line);
}

void ResponseHead::AddStatusLine(QByteArrayView line) {
    // Clear puts expectStatusLine_ back to true, so it has to be turned off after the reset.
    Clear();
    expectStatusLine_ = false;
    lines_.append(QString::fromLatin1(line));
    const QList<QByteArray> parts = line.toByteArray().split(' ');
    // The second space-separated word is the code: "HTTP/1.1 204 No Content" gives 204, while a
    // missing or non-numeric second word gives 0.
    status_ = parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

void ResponseHead::AddHeaderLine(QByteArrayView rawLine) {
    lines_.append(QString::fromLatin1(rawLine));
    const QByteArray line = rawLine.toByteArray();
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) return;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "location" && !value.isEmpty()) hasLocation_ = true;
    if (name == "content-encoding") contentEncodings_.append(value);
    if (name != "transfer-encoding" || !unsupportedCoding_.isEmpty()) return;
    for (const QByteArray& coding : value.split(',')) {
        const QByteArray token = coding.trimmed().toLower();
        // Only the first unsupported token is kept: "gzip, chunked" records "gzip", and later
        // Transfer-Encoding lines are skipped.
        if (token != "chunked" && token != "identity") {
            unsupportedCoding_ = coding.trimmed();
            return;
        }
    }
}

}  // namespace zv::net
