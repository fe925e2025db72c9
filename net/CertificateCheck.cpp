/*
 * OpenSSL's verify callback is bridged to CertificateCheck. Arm stores the check in the SSL_CTX's
 * ex data slot and installs VerifyCallback, which finds the check again through the store context
 * and hands each certificate's verdict to OnCertificate. OnCertificate keeps OpenSSL's first
 * error, lets Decide veto a verified certificate, and captures handler exceptions instead of
 * letting them unwind. Begin must run before Arm, which reads the host Begin stored. The helpers
 * turn an X509 into the event's fields: DER bytes, RFC 2253 names, hex serial and UTC validity
 * times.
 */
#include "net/CertificateCheck.h"

#include <openssl/bio.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <ctime>
#include <memory>

namespace zv::net {
namespace {

int CheckIndex() {
    // One ex data index serves the whole process, taken on first use; a function-local static is
    // initialised only once, even across threads.
    static const int index = CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_SSL_CTX, 0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

int VerifyCallback(int preverifyOk, X509_STORE_CTX* store) {
    // OpenSSL keeps the SSL being handshaken in the store context under its own index; from it
    // comes the SSL_CTX, and from that the check set by Arm.
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* check = ssl == nullptr
                      ? nullptr
                      : static_cast<CertificateCheck*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), CheckIndex()));
    if (check == nullptr) return 0;  // an unarmed context verifies nothing, so it accepts nothing
    return check->OnCertificate(preverifyOk == 1, X509_STORE_CTX_get_error(store),
                                X509_STORE_CTX_get_current_cert(store), X509_STORE_CTX_get_error_depth(store))
               ? 1
               : 0;
}

QString NameText(const X509_NAME* name) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    // Any failure yields an empty string rather than partial text.
    if (!bio || X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253) < 0) return {};
    char* data = nullptr;
    // The memory BIO's text is not null-terminated, so its length comes from BIO_get_mem_data.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QString::fromUtf8(data, static_cast<qsizetype>(size));
}

QDateTime TimeOf(const ASN1_TIME* time) {
    std::tm parts{};
    if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) return {};
    // std::tm counts years from 1900 and months from 0, hence the offsets; the fields are read as
    // UTC.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

QString SerialOf(const X509* certificate) {
    std::unique_ptr<BIGNUM, decltype(&BN_free)> number(ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate), nullptr),
                                                       BN_free);
    if (!number) return {};
    std::unique_ptr<char, void (*)(char*)> hex(BN_bn2hex(number.get()), [](char* text) { OPENSSL_free(text); });
    return hex ? QString::fromLatin1(hex.get()) : QString();
}

QByteArray DerOf(const X509* certificate) {
    // A first call with a null output only measures; the second writes into the buffer and moves
    // out past it.
    const int size = i2d_X509(certificate, nullptr);
    if (size <= 0) return {};
    QByteArray der(size, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(der.data());
    i2d_X509(certificate, &out);
    return der;
}

}  // namespace

TElX509Certificate ToCertificate(void* x509, int depth) {
    const auto* certificate = static_cast<const X509*>(x509);
    TElX509Certificate result;
    result.Der = DerOf(certificate);
    result.Subject = NameText(X509_get_subject_name(certificate));
    result.Issuer = NameText(X509_get_issuer_name(certificate));
    result.SerialNumber = SerialOf(certificate);
    result.ValidFrom = TimeOf(X509_get0_notBefore(certificate));
    result.ValidTo = TimeOf(X509_get0_notAfter(certificate));
    result.Depth = depth;
    return result;
}

void CertificateCheck::Begin(const QString& host) {
    host_ = host;
    verificationError_.clear();
    refusedByHandler_ = false;
    handlerFailure_ = nullptr;
}

void CertificateCheck::Arm(void* sslCtx) {
    auto* context = static_cast<SSL_CTX*>(sslCtx);
    // The host name check belongs to the chain verification so that the server's own certificate
    // reaches the event with the full verdict.
    X509_VERIFY_PARAM* parameters = SSL_CTX_get0_param(context);
    const QByteArray host = host_.toUtf8();
    // An address literal is matched against the IP entries, a name against the DNS entries.
    if (X509_VERIFY_PARAM_set1_ip_asc(parameters, host.constData()) != 1)
        X509_VERIFY_PARAM_set1_host(parameters, host.constData(), 0);
    SSL_CTX_set_ex_data(context, CheckIndex(), this);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, VerifyCallback);
}

bool CertificateCheck::OnCertificate(bool verified, int error, void* x509, int depth) {
    // Only the first failure reported is kept; later calls in the same handshake leave it
    // unchanged.
    if (!verified && verificationError_.isEmpty())
        verificationError_ = QString::fromUtf8(X509_verify_cert_error_string(error));
    // With no handler, or no certificate at hand, OpenSSL's own verdict decides.
    if (!Decide || x509 == nullptr) return verified;
    // Nothing may unwind through OpenSSL: a failing handler ends the handshake and is rethrown later.
    try {
        const bool accepted = Decide(ToCertificate(x509, depth), verified);
        // Only a veto of a certificate that OpenSSL accepted sets this, so a refusal by the
        // handler can be told apart from a failed verification.
        if (verified && !accepted) refusedByHandler_ = true;
        return verified && accepted;
    } catch (...) {
        handlerFailure_ = std::current_exception();
        return false;
    }
}

}  // namespace zv::net
