#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace zv::net {

// Collects the header block of the response being received, line by line as libcurl hands them
// on; an interim 1xx response is replaced by the one that follows it, and lines after the block
// (the trailer fields of a chunked body) are left out.
class ResponseHead {
public:
    void Clear();
    // One raw line, CR LF included; the empty line ends the block.
    void Add(QByteArrayView line);

    bool StatusLineSeen() const { return !lines_.isEmpty(); }
    bool Complete() const { return complete_; }
    int Status() const { return status_; }
    bool HasLocation() const { return hasLocation_; }
    // The first transfer coding other than chunked, or empty.
    const QByteArray& UnsupportedCoding() const { return unsupportedCoding_; }
    // The values of the Content-Encoding lines, in order.
    const QList<QByteArray>& ContentEncodings() const { return contentEncodings_; }
    const QStringList& Lines() const { return lines_; }

private:
    void AddStatusLine(QByteArrayView line);
    void AddHeaderLine(QByteArrayView line);

    QStringList lines_;
    int status_ = 0;
    bool hasLocation_ = false;
    bool complete_ = false;
    bool expectStatusLine_ = true;
    QByteArray unsupportedCoding_;
    QList<QByteArray> contentEncodings_;
};

}  // namespace zv::net
