// Certificates: the chain and the host name are verified; the event sees each certificate top down.
#include "NetTestSupport.h"

using namespace Qt::StringLiterals;
using zv::test::CollectingClient;
using zv::test::FailureOf;
using zv::test::FakeRegister;

namespace {

TEST(Tls, CertificateFromTheTestCaIsAcceptedAndShownTopDown) {
    FakeRegister server(FakeRegister::Tls::ValidForLocalhost);
    server.PushJson(200, R"({"secure":true})");
    CollectingClient collector;
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
    EXPECT_EQ(collector.body, R"({"secure":true})");

    ASSERT_EQ(collector.certificates.size(), 3);
    EXPECT_EQ(collector.presets, (QList<bool>{true, true, true}));
    const auto& root = collector.certificates[0];
    const auto& intermediate = collector.certificates[1];
    const auto& own = collector.certificates[2];
    EXPECT_EQ(root.Subject, u"CN=Zentrovaks Test Root CA"_s);
    EXPECT_EQ(root.Issuer, root.Subject);
    EXPECT_EQ(root.Depth, 2);
    EXPECT_EQ(intermediate.Subject, u"CN=Zentrovaks Test Intermediate CA"_s);
    EXPECT_EQ(intermediate.Issuer, root.Subject);
    EXPECT_EQ(own.Subject, u"CN=localhost"_s);
    EXPECT_EQ(own.Issuer, intermediate.Subject);
    EXPECT_EQ(own.Depth, 0);
    EXPECT_FALSE(own.Der.isEmpty());
    EXPECT_FALSE(own.SerialNumber.isEmpty());
    EXPECT_LT(own.ValidFrom, QDateTime::currentDateTimeUtc());
    EXPECT_GT(own.ValidTo, QDateTime::currentDateTimeUtc());
}

TEST(Tls, AcceptedByIpAddressToo) {
    FakeRegister server(FakeRegister::Tls::ValidForLocalhost);
    server.PushJson(200, "{}");
    CollectingClient collector;
    EXPECT_EQ(collector.client.Get(u"https://127.0.0.1:%1/"_s.arg(server.Port())), 200);
}

TEST(Tls, HandlerRefusingAnyCertificateFailsTheGetBeforeTheBody) {
    for (const int refusedDepth : {2, 0}) {
        SCOPED_TRACE(refusedDepth);
        FakeRegister server(FakeRegister::Tls::ValidForLocalhost);
        server.PushJson(200, R"({"secure":true})");
        CollectingClient collector;
        collector.client.OnCertificateValidate = [&](zv::net::TElHTTPSClient*, const zv::net::TElX509Certificate& c,
                                                     bool& validate) {
            collector.certificates.append(c);
            if (c.Depth == refusedDepth) validate = false;
        };
        EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }),
                  u"TLS handshake with localhost failed: certificate refused by the certificate handler"_s);
        EXPECT_TRUE(collector.body.isEmpty());
        EXPECT_EQ(collector.certificates.last().Depth, refusedDepth) << "nothing is shown after a refusal";
        EXPECT_TRUE(server.Requests().isEmpty()) << "no request leaves over a refused connection";
    }
}

TEST(Tls, HandlerCannotAcceptWhatVerificationRefused) {
    FakeRegister server(FakeRegister::Tls::SelfSigned);
    server.PushJson(200, "{}");
    CollectingClient collector;
    collector.client.OnCertificateValidate = [&](zv::net::TElHTTPSClient*, const zv::net::TElX509Certificate&,
                                                 bool& validate) {
        collector.presets.append(validate);
        validate = true;  // what the old program did for every certificate
    };
    EXPECT_TRUE(FailureOf([&] {
                    collector.client.Get(server.BaseUrl());
                }).startsWith(u"TLS handshake with localhost failed: "_s));
    EXPECT_TRUE(collector.presets.contains(false));
    EXPECT_TRUE(collector.body.isEmpty());
}

TEST(Tls, UntrustedExpiredAndWrongHostCertificatesAreRefused) {
    struct Case {
        FakeRegister::Tls tls;
        QString cause;
    };
    const Case cases[] = {
        {FakeRegister::Tls::SelfSigned, u"self-signed certificate"_s},
        {FakeRegister::Tls::Expired, u"certificate has expired"_s},
        {FakeRegister::Tls::WrongHost, u"hostname mismatch"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause.toStdString());
        FakeRegister server(c.tls);
        server.PushJson(200, "{}");
        CollectingClient collector;
        EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }),
                  u"TLS handshake with localhost failed: "_s + c.cause);
        EXPECT_TRUE(collector.body.isEmpty());
        EXPECT_TRUE(server.Requests().isEmpty());
        ASSERT_FALSE(collector.presets.isEmpty());
        EXPECT_FALSE(collector.presets.last()) << "the refused certificate is shown with Validate false";
    }
}

TEST(Tls, TestCaIsNotTrustedWithTheSystemStore) {
    FakeRegister server(FakeRegister::Tls::ValidForLocalhost);
    CollectingClient collector;
    collector.client.CAFile.clear();
    EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }),
              u"TLS handshake with localhost failed: unable to get local issuer certificate"_s);
    // And the same client trusts it again once told to.
    server.PushJson(200, "{}");
    collector.client.CAFile = FakeRegister::TestCaFile();
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
}

// The time-out bounds the connection and its handshake as a whole; a handshake still coming in is
// no silence, and the text says so.
TEST(Tls, HandshakeLongerThanTheTimeoutIsCalledSo) {
    FakeRegister server(FakeRegister::Tls::ValidForLocalhost);
    server.Pace(0.1);  // the server's handshake, about 1.3 KB, takes 2 s
    server.PushJson(200, "{}");
    CollectingClient collector;
    collector.client.SocketTimeout = 1000;
    EXPECT_EQ(FailureOf([&] { collector.client.Get(server.BaseUrl()); }),
              u"TLS handshake with localhost failed: not completed within 1000 ms"_s);
    EXPECT_TRUE(server.Requests().isEmpty());
    server.Pace(0);
    server.PushJson(200, "{}");
    EXPECT_EQ(collector.client.Get(server.BaseUrl()), 200);
}

TEST(Tls, ServerOfferingOnlyTls10Or11IsRefused) {
    FakeRegister server(FakeRegister::Tls::OnlyTls10_11);
    server.PushJson(200, "{}");
    CollectingClient collector;
    const QString message = FailureOf([&] { collector.client.Get(server.BaseUrl()); });
    EXPECT_TRUE(message.startsWith(u"TLS handshake with localhost failed: "_s)) << message.toStdString();
    EXPECT_TRUE(collector.certificates.isEmpty());
    EXPECT_TRUE(server.Requests().isEmpty());
}

}  // namespace
