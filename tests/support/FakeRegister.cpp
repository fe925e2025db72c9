/*
 * Drives a Python fake register server as a child process over one-line JSON messages. The
 * constructor starts the script with "serve" plus certificate arguments and reads the port from
 * its first output line. Each later call writes one command line to its standard input and reads
 * one answer line. Replies are sent as JSON with byte fields in base64, and the received requests
 * come back the same way. Certificates are made once per test process by the script's "certs"
 * command, and any failure throws std::runtime_error.
 */
#include "FakeRegister.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace zv::test {
namespace {

constexpr int kServerWaitMs = 20000;

QString ScriptPath() { return QString::fromUtf8(ZV_FAKE_REGISTER_SCRIPT); }

[[noreturn]] void Fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

QString Base64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

// Coding None and any unlisted value both map to "none"; damage None maps to an empty string.
const char* CodingName(FakeReply::Coding coding) {
    switch (coding) {
        case FakeReply::Coding::Gzip:
            return "gzip";
        case FakeReply::Coding::Deflate:
            return "deflate";
        case FakeReply::Coding::None:
            break;
    }
    return "none";
}

const char* DamageName(FakeReply::Damage damage) {
    switch (damage) {
        case FakeReply::Damage::Truncate:
            return "truncate";
        case FakeReply::Damage::NoTrailer:
            return "no_trailer";
        case FakeReply::Damage::BadCrc:
            return "bad_crc";
        case FakeReply::Damage::None:
            break;
    }
    return "";
}

// Each header or trailer becomes a pair [name, value], both base64-encoded so arbitrary bytes
// survive JSON; order and duplicate names are kept.
QJsonArray Fields(const QList<QPair<QByteArray, QByteArray>>& fields) {
    QJsonArray list;
    for (const auto& [name, value] : fields) list.append(QJsonArray{Base64(name), Base64(value)});
    return list;
}

// Every field is sent, even at its default value, so the script always receives a complete reply
// description.
QJsonObject ToJson(const FakeReply& reply) {
    return QJsonObject{
        {u"status"_s, reply.status},
        {u"reason"_s, QString::fromLatin1(reply.reason)},
        {u"version"_s, QString::fromLatin1(reply.version)},
        {u"headers"_s, Fields(reply.headers)},
        {u"body_b64"_s, Base64(reply.body)},
        {u"coding"_s, QString::fromLatin1(CodingName(reply.coding))},
        {u"chunked"_s, reply.chunked},
        {u"chunk_size"_s, reply.chunkSize},
        {u"stall_before_headers"_s, reply.stallBeforeHeaders},
        {u"stall_after_headers"_s, reply.stallAfterHeaders},
        {u"close_mid_headers"_s, reply.closeMidHeaders},
        {u"close_without_reply"_s, reply.closeWithoutReply},
        {u"transfer_encoding"_s, QString::fromLatin1(reply.transferEncoding)},
        {u"keep_alive"_s, reply.keepAlive},
        {u"trailers"_s, Fields(reply.trailers)},
        {u"damage"_s, QString::fromLatin1(DamageName(reply.damage))},
        {u"members"_s, reply.members},
        {u"pattern_b64"_s, Base64(reply.pattern)},
        {u"repeat"_s, static_cast<double>(reply.repeat)},
        {u"drip"_s, reply.drip},
        {u"raw_b64"_s, Base64(reply.raw)},
        {u"chatter"_s, reply.chatter},
    };
}

// One compact JSON object per line: CommandLine("quit") gives {"cmd":"quit"} plus a newline. The
// reply and path keys are omitted when empty.
QByteArray CommandLine(const char* command, const QJsonObject& reply = {}, const QByteArray& path = {}) {
    QJsonObject object{{u"cmd"_s, QString::fromLatin1(command)}};
    if (!reply.isEmpty()) object.insert(u"reply"_s, reply);
    if (!path.isEmpty()) object.insert(u"path"_s, QString::fromLatin1(path));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Blocks until a whole line is buffered. Each wait for new data may take up to kServerWaitMs, and
// a wait that sees nothing throws instead of hanging the test.
QByteArray ReadLine(QProcess& process) {
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(kServerWaitMs))
            Fail(u"fake register does not answer: "_s + process.errorString());
    }
    return process.readLine();
}

// The request line is the raw bytes up to the first CRLF, and the path is its second
// space-separated word. "GET /a HTTP/1.1" gives "/a"; with fewer than two words the path stays
// empty.
ReceivedRequest ToRequest(const QJsonObject& object) {
    ReceivedRequest request;
    request.raw = QByteArray::fromBase64(object.value(u"raw"_s).toString().toLatin1());
    request.requestLine = request.raw.left(request.raw.indexOf("\r\n"));
    const QList<QByteArray> parts = request.requestLine.split(' ');
    if (parts.size() >= 2) request.path = parts.at(1);
    request.connection = object.value(u"connection"_s).toInt();
    return request;
}

// The certificate and key files are passed as extra arguments to "serve". OnlyTls10_11 reuses the
// localhost pair and adds --old-tls.
QStringList TlsArguments(FakeRegister::Tls tls) {
    const QString dir = FakeRegister::CertificateDir() + u'/';
    switch (tls) {
        case FakeRegister::Tls::None:
            return {};
        case FakeRegister::Tls::ValidForLocalhost:
            return {dir + u"localhost.pem"_s, dir + u"localhost.key"_s};
        case FakeRegister::Tls::SelfSigned:
            return {dir + u"selfsigned.pem"_s, dir + u"selfsigned.key"_s};
        case FakeRegister::Tls::Expired:
            return {dir + u"expired.pem"_s, dir + u"expired.key"_s};
        case FakeRegister::Tls::WrongHost:
            return {dir + u"otherhost.pem"_s, dir + u"otherhost.key"_s};
        case FakeRegister::Tls::OnlyTls10_11:
            return {dir + u"localhost.pem"_s, dir + u"localhost.key"_s, u"--old-tls"_s};
    }
    return {};
}

}  // namespace

FakeReply FakeReply::Json(int status, const QByteArray& json) {
    FakeReply reply;
    reply.status = status;
    // The reason phrase is "OK" only for status 200; every other status gets "Error".
    reply.reason = status == 200 ? QByteArray("OK") : QByteArray("Error");
    reply.headers = {{"Content-Type", "application/json; charset=UTF-8"}};
    reply.body = json;
    return reply;
}

FakeReply FakeReply::Redirect(int status, const QByteArray& location) {
    FakeReply reply;
    reply.status = status;
    reply.reason = "Redirect";
    reply.headers = {{"Location", location}};
    reply.body = "<html>moved</html>";
    return reply;
}

FakeRegister::FakeRegister(Tls tls) : process_(std::make_unique<QProcess>()), tls_(tls) {
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(u"python3"_s, QStringList{ScriptPath(), u"serve"_s} + TlsArguments(tls));
    if (!process_->waitForStarted(kServerWaitMs)) Fail(u"cannot start fake register: "_s + process_->errorString());
    // The script's first line is a hello object carrying the port. A missing port, a line that is
    // not JSON, or port 0 all fail.
    const QJsonObject hello = QJsonDocument::fromJson(ReadLine(*process_)).object();
    port_ = static_cast<quint16>(hello.value(u"port"_s).toInt());
    if (port_ == 0) Fail(u"fake register gave no port"_s);
}

FakeRegister::~FakeRegister() {
    // Asks the script to quit and closes its input. If it has not ended after 3 seconds it is
    // killed.
    if (process_->state() == QProcess::Running) {
        process_->write(CommandLine("quit"));
        process_->closeWriteChannel();
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
}

QString FakeRegister::BaseUrl() const {
    // With TLS the URL uses the host name localhost; plain HTTP uses the address 127.0.0.1.
    const QString host = tls_ == Tls::None ? u"http://127.0.0.1:"_s : u"https://localhost:"_s;
    return host + QString::number(port_) + u'/';
}

QString FakeRegister::CertificateDir() {
    // Made once per test process; the folder goes with the process's static objects.
    static const QTemporaryDir dir;
    // The lambda runs once, on the first call. Its result is cached, so after a failed run every
    // later call throws too.
    static const bool made = [] {
        QProcess maker;
        maker.setProcessChannelMode(QProcess::ForwardedChannels);
        maker.start(u"python3"_s, {ScriptPath(), u"certs"_s, dir.path()});
        // Counts as made only on a normal exit with code 0 within 60 seconds.
        return maker.waitForFinished(60000) && maker.exitStatus() == QProcess::NormalExit && maker.exitCode() == 0;
    }();
    if (!dir.isValid() || !made) Fail(u"cannot make the test certificates"_s);
    return dir.path();
}

QString FakeRegister::TestCaFile() { return CertificateDir() + u"/ca.pem"_s; }

// Each command is answered by exactly one line, so answers pair with commands only while every
// write is followed by its read. An answer holding an "error" key throws with the answer text.
QByteArray FakeRegister::Command(const QByteArray& jsonLine) const {
    process_->write(jsonLine);
    process_->waitForBytesWritten(kServerWaitMs);
    const QByteArray answer = ReadLine(*process_);
    if (answer.contains("\"error\"")) Fail(u"fake register refused: "_s + QString::fromUtf8(answer));
    return answer;
}

void FakeRegister::Push(const FakeReply& reply) { Command(CommandLine("push", ToJson(reply))); }

void FakeRegister::PushJson(int status, const QByteArray& json) { Push(FakeReply::Json(status, json)); }

void FakeRegister::Route(const QByteArray& path, const FakeReply& reply) {
    Command(CommandLine("route", ToJson(reply), path));
}

void FakeRegister::SetDefault(const FakeReply& reply) { Command(CommandLine("default", ToJson(reply))); }

// Builds its line directly because it carries a number rather than a reply or path.
void FakeRegister::Pace(double seconds) {
    QJsonObject object{{u"cmd"_s, u"pace"_s}, {u"seconds"_s, seconds}};
    Command(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

// Converts the answer's "requests" array entry by entry, keeping the script's order.
QList<ReceivedRequest> FakeRegister::Requests() const {
    const QJsonArray list =
        QJsonDocument::fromJson(Command(CommandLine("requests"))).object().value(u"requests"_s).toArray();
    QList<ReceivedRequest> requests;
    for (const QJsonValue& entry : list) requests.append(ToRequest(entry.toObject()));
    return requests;
}

}  // namespace zv::test
