#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace zv::net {

// Undoes the content codings of a reply body (gzip, deflate) as it arrives, strictly: a body that
// ends before its compressed stream does, has a wrong checksum, or goes on after the stream's end is
// refused; a gzip body may hold several members, one after the other. Whether a deflate body is a
// zlib stream or raw deflate does not depend on how it is cut into pieces. Memory stays the same
// whatever the body inflates to: the output goes out in small pieces.
class ContentDecoder {
public:
    // One decoded piece; false stops the decoding.
    using Output = std::function<bool(QByteArrayView piece)>;
    enum class Result { Ok, Stopped, Damaged };

    // The codings as a Content-Encoding header lists them, in the order the server applied them.
    // "identity" is skipped; gzip, x-gzip and deflate are known.
    explicit ContentDecoder(const QList<QByteArray>& codings);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // Why the codings cannot be undone (an unknown coding, too many of them), or empty.
    const QString& Refusal() const { return refusal_; }

    Result Feed(QByteArrayView coded, const Output& out);
    // After the last byte: whether every compressed stream reached its end. A body of no bytes at
    // all ends properly: there was nothing to decode.
    bool Complete() const;
    // What was wrong, after Result::Damaged.
    const QString& Error() const { return error_; }

    class Stage;

private:
    Result FeedStage(std::size_t index, QByteArrayView coded, const Output& out);

    std::vector<std::unique_ptr<Stage>> stages_;  // the coding applied last comes first
    QString refusal_;
    QString error_;
    bool anyInput_ = false;
};

// The codings listed in Content-Encoding header values, in order.
QList<QByteArray> ContentCodings(const QList<QByteArray>& headerValues);

}  // namespace zv::net
