#pragma once

#include "FakeRegister.h"
#include "TestErrorBoxes.h"
#include "form/Unit_Zentrovaks.h"
#include "net/TElHTTPSClient.h"
#include "ui/TApplication.h"
#include "ui/TButton.h"
#include "ui/TCheckBox.h"
#include "ui/TDateTimePicker.h"
#include "ui/TEdit.h"
#include "ui/TLabel.h"
#include "ui/TMemo.h"
#include "ui/TPageControl.h"
#include "ui/TRadioButton.h"
#include "ui/TSpinEdit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

#include <memory>
#include <ostream>

// Readable failure messages for Qt's strings.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* out) { *out << '"' << bytes.toStdString() << '"'; }

namespace zv::test {

// A fresh main window (never shown unless a test shows it) whose service address points at one fake
// register shared by the tests of a suite.
class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new FakeRegister(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        ErrorBoxes().clear();
        form = std::make_unique<form::TForm_Zentrovaks>(nullptr);
        form->ed_Adres->SetText(server_->BaseUrl());
        form->ElHTTPSClient->SocketTimeout = 10000;
    }

    FakeRegister& Server() const { return *server_; }

    // The trace as its lines (the line break ending the last entry gives no line of its own).
    QStringList Trace() const {
        QStringList lines = form->MemoTrace->Lines().Text().split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

    // The last n lines of the trace.
    QStringList TraceTail(int n) const {
        const QStringList lines = Trace();
        return lines.mid(std::max<qsizetype>(0, lines.size() - n));
    }

    QByteArray LastPath() const {
        const auto requests = server_->Requests();
        return requests.isEmpty() ? QByteArray() : requests.last().path;
    }

    qsizetype RequestCount() const { return server_->Requests().size(); }

    void Click(ui::TButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Serves one JSON reply for the next request and clicks the button.
    void ClickWithReply(ui::TButton* button, int status, const QByteArray& json) {
        server_->PushJson(status, json);
        Click(button);
    }

    std::unique_ptr<form::TForm_Zentrovaks> form;

private:
    static inline FakeRegister* server_ = nullptr;
};

// The main window on screen and active, as a keyboard or clipboard user meets it.
class ShownWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The first showing restored the address that an earlier window stored.
        form->ed_Adres->SetText(Server().BaseUrl());
    }
};

}  // namespace zv::test
