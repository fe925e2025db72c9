#pragma once

// Helpers shared by the HTTPS client's tests: a client that collects what it hands on.
#include "net/TElHTTPSClient.h"
#include "tests/support/FakeRegister.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <ostream>

// Readable failure messages for Qt's strings.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace zv::test {

struct CollectingClient {
    net::TElHTTPSClient client;
    QByteArray body;
    int dataEvents = 0;
    QList<net::TElX509Certificate> certificates;
    QList<bool> presets;

    CollectingClient() {
        client.CAFile = FakeRegister::TestCaFile();
        client.OnData = [this](net::TElHTTPSClient* sender, const char* buffer, int size) {
            EXPECT_EQ(sender, &client);
            body.append(buffer, size);
            ++dataEvents;
        };
        client.OnCertificateValidate = [this](net::TElHTTPSClient*, const net::TElX509Certificate& certificate,
                                              bool& validate) {
            certificates.append(certificate);
            presets.append(validate);
        };
    }
};

// The message of the EElHTTPSClientError that the call raises, or a test failure.
inline QString FailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const net::EElHTTPSClientError& error) {
        return error.Message();
    }
    ADD_FAILURE() << "no EElHTTPSClientError raised";
    return {};
}

}  // namespace zv::test
