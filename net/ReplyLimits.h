#pragma once

#include <QtGlobal>

namespace zv::net {

// The bounds on what one response may make the client receive, whatever the server sends: its
// header block, its body as decoded and its body as received (chunk framing and content coding
// included, so that input that decodes to nothing cannot go on for ever either). Each Add says
// whether the response is still within them; once it is not, the transfer is to stop.
class ReplyLimits {
public:
    static constexpr qsizetype MaxHeadBytes = 100 * 1024;  // libcurl's own limit for one header line
    // The register's largest reply (30 subjects) is about 0.3 MB and its headers a few hundred bytes.
    static constexpr qsizetype MaxBodySize = 32 * 1024 * 1024;
    // Room for the framing and coding of a body at MaxBodySize in any sane chunking.
    static constexpr qsizetype MaxBodyBytesReceived = 2 * MaxBodySize;

    void Begin() { *this = ReplyLimits(); }  // a new response, counted from nothing

    // A header line as libcurl hands it on; a trailer comes after the head is complete.
    bool AddHeadLine(qsizetype size, bool trailer);
    // Bytes of the body handed on (decoded), or of a body that is not handed on.
    bool AddBody(qsizetype size);
    // Bytes received for the body, as sent.
    bool AddReceived(qsizetype size);

    bool HeadTooLarge() const { return headTooLarge_; }
    bool BodyTooLarge() const { return bodyTooLarge_; }
    bool ReceivedTooLarge() const { return receivedTooLarge_; }

private:
    qsizetype headBytes_ = 0;
    qsizetype bodyBytes_ = 0;
    qsizetype receivedBytes_ = 0;
    bool headTooLarge_ = false;
    bool bodyTooLarge_ = false;
    bool receivedTooLarge_ = false;
};

}  // namespace zv::net
