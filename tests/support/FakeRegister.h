#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>

#include <memory>

namespace zv::test {

// One scripted reply of the fake register. Besides the given headers the server appends, in this
// order: Content-Encoding (for a coding, unless given), Transfer-Encoding (chunked or the unknown
// coding) or Content-Length (unless given; not for 1xx/204/304 nor a pattern body), and Connection
// (unless given): "keep-alive" when the request asked for it, keepAlive is set and the body does not
// end by closing, otherwise "close".
struct FakeReply {
    enum class Coding { None, Gzip, Deflate };
    // What is spoilt in the coded body: half of it cut off, the 8-byte gzip trailer left out, or
    // the trailer's checksum wrong.
    enum class Damage { None, Truncate, NoTrailer, BadCrc };

    int status = 200;
    QByteArray reason = "OK";
    QByteArray version = "HTTP/1.1";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;  // before content coding
    Coding coding = Coding::None;
    bool chunked = false;
    int chunkSize = 100;
    double stallBeforeHeaders = 0;   // seconds of silence before the status line
    double stallAfterHeaders = 0;    // seconds of silence between the headers and the body
    bool closeMidHeaders = false;    // half the header block, then the connection is closed
    bool closeWithoutReply = false;  // the connection is closed without a byte of reply
    QByteArray transferEncoding;     // e.g. "foo": sent as Transfer-Encoding, body as is
    bool keepAlive = true;
    QList<QPair<QByteArray, QByteArray>> trailers;  // fields after the last chunk of a chunked body
    Damage damage = Damage::None;
    int members = 1;  // a gzip body as that many gzip members, one after the other
    // The body goes on with the pattern repeated that many times (-1: for ever), coded while it is
    // sent; then no Content-Length is sent: the body is chunked or ends when the server closes.
    QByteArray pattern;
    qint64 repeat = -1;
    double drip = 0;  // seconds between the bytes of the header block
    // Sent instead of the whole reply, followed by the pattern (uncoded) when one is given; then the
    // connection is closed.
    QByteArray raw;
    double chatter = 0;  // after the reply, one byte every that many seconds on the idle connection

    static FakeReply Json(int status, const QByteArray& json);
    static FakeReply Redirect(int status, const QByteArray& location);
};

// One request head as the server read it.
struct ReceivedRequest {
    QByteArray raw;          // request line and header lines, each with CR LF, and the blank line
    QByteArray requestLine;  // without CR LF
    QByteArray path;         // the request target: path and query
    int connection = 0;      // the same number for requests on one TCP connection
};

// The fake register: a child process (fake_register.py) serving on 127.0.0.1 at a random port,
// stopped by the destructor. Every call blocks until the server confirmed it.
class FakeRegister {
public:
    enum class Tls { None, ValidForLocalhost, SelfSigned, Expired, WrongHost, OnlyTls10_11 };

    explicit FakeRegister(Tls tls = Tls::None);
    ~FakeRegister();
    FakeRegister(const FakeRegister&) = delete;
    FakeRegister& operator=(const FakeRegister&) = delete;

    quint16 Port() const { return port_; }
    // "http://127.0.0.1:PORT/" without TLS, "https://localhost:PORT/" with it.
    QString BaseUrl() const;
    // PEM file of the test root CA that issued the ValidForLocalhost, Expired and WrongHost chains.
    static QString TestCaFile();
    // The folder of the test certificates, made once per process.
    static QString CertificateDir();

    void Push(const FakeReply& reply);                           // served in order
    void PushJson(int status, const QByteArray& json);           // Content-Type: application/json; charset=UTF-8
    void Route(const QByteArray& path, const FakeReply& reply);  // for every request of that path, queue empty
    void SetDefault(const FakeReply& reply);  // when the queue is empty and no route matches (a 404 JSON)
    // From the next connection on, every byte to the client (a TLS handshake included) goes out in
    // pieces of 64 bytes, that many seconds apart; 0 ends it.
    void Pace(double seconds);
    QList<ReceivedRequest> Requests() const;

private:
    QByteArray Command(const QByteArray& jsonLine) const;

    std::unique_ptr<QProcess> process_;
    Tls tls_ = Tls::None;
    quint16 port_ = 0;
};

}  // namespace zv::test
