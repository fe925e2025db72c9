// The main window as created: defaults, the designed arrangement, stored settings across restarts.
#include "WindowFixture.h"

#include "storage/TJvFormStorage.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>

namespace zv::test {
namespace {

// Tests that need their own window build it themselves. SetUp points the fixture's window at the
// fake register, which replaces the designed address.
class MainWindow : public WindowTest {};

// Built here, never shown, because the fixture's window has already had its address replaced by
// the register's.
TEST_F(MainWindow, StartsWithTheDesignedDefaults) {
    auto fresh = std::make_unique<form::TForm_Zentrovaks>(nullptr);
    form::TForm_Zentrovaks& w = *fresh;

    EXPECT_EQ(w.Caption(), QStringLiteral("Zentrovaks    wersja z 09.09.2019"));
    EXPECT_TRUE(w.rb_NIP->Checked());
    EXPECT_FALSE(w.rb_REGON->Checked());
    EXPECT_FALSE(w.rb_NRB->Checked());
    for (ui::TEdit* edit : {w.ed_NIP, w.ed_REGON, w.ed_NRB, w.w_Code}) EXPECT_EQ(edit->Text(), QString());
    // Every result field starts empty and cannot be typed into.
    for (ui::TLabeledEdit* edit : {w.w_NIP, w.w_Nazwa, w.w_REGON, w.w_AdresSiedziby, w.w_AdresDzxialalnosci,
                                   w.w_requestId, w.w_statusVat, w.w_Assigned}) {
        EXPECT_EQ(edit->Text(), QString());
        EXPECT_TRUE(edit->ReadOnly());
    }
    EXPECT_TRUE(w.ed_Adres->Text().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(w.ed_Adres->Text().endsWith(u'/'));
    // The date part follows the clock, while the time of day is a fixed designed value.
    EXPECT_EQ(w.ed_Data->Date(), QDateTime(QDate::currentDate(), QTime(12, 3, 41, 686)));
    EXPECT_EQ(w.e_SpinArray->Text(), QStringLiteral("1"));
    EXPECT_EQ(w.TabSheetWynik->Caption(), QStringLiteral("Wynik"));
    for (ui::TSpinEdit* count : {w.w_Pozycji, w.w_IloscBankow, w.w_HttpResult}) {
        EXPECT_EQ(count->Text(), QStringLiteral("0"));
    }
    EXPECT_FALSE(w.w_Pozycji->isEnabled());
    // The check box starts in its third, grayed state, and Checked() reports false for that state.
    EXPECT_EQ(w.w_vKonta->State(), ui::TCheckBoxState::cbGrayed);
    EXPECT_FALSE(w.w_vKonta->Checked());
    for (ui::TMemo* memo : {w.MemoTrace, w.MemoNIPS, w.MemoREGONS, w.w_Banki}) EXPECT_EQ(memo->Lines().Count(), 0);
    // The Http memo starts with one empty line, so its text is a single CRLF and it counts one
    // line, unlike the other memos, which count none.
    EXPECT_EQ(w.w_HttpMessage->Lines().Text(), QStringLiteral("\r\n"));
    EXPECT_EQ(w.w_HttpMessage->Lines().Count(), 1);
    EXPECT_EQ(w.PageControl->currentWidget(), w.TabSheetWynik);
    EXPECT_EQ(w.PageControl->count(), 4);
    EXPECT_EQ(w.PageControl->tabText(0), QStringLiteral("Trace"));
    EXPECT_EQ(w.PageControl->tabText(2), QStringLiteral("Szukanie wg list ..."));
    EXPECT_EQ(w.PageControl->tabText(3), QStringLiteral("Http ..."));
    EXPECT_EQ(w.PageControl->height(), 214);
    EXPECT_FALSE(w.ResponseStreamActive());
}

// The window is shown so that the key clicks reach the edit. SetText keeps all 14 characters,
// while typing 15 digits stops after 10.
TEST_F(MainWindow, NumberFieldsTypingLimitsOnlyTheUser) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->ed_NIP->SetText(QStringLiteral("12345678901234"));
    EXPECT_EQ(form->ed_NIP->Text().size(), 14);

    form->ed_NIP->SetText(QString());
    form->ed_NIP->setFocus();
    QTest::keyClicks(form->ed_NIP, QStringLiteral("123456789012345"));
    EXPECT_EQ(form->ed_NIP->Text(), QStringLiteral("1234567890"));
}

// Both resizes add to the current size, so the page control must widen by exactly the added 200
// while its height stays fixed.
TEST_F(MainWindow, PageControlFollowsTheWidthAndKeepsItsHeight) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const int width = form->PageControl->width();
    form->resize(form->width() + 200, form->height() + 100);
    // Lets the layout handle the resize before anything is measured.
    QApplication::processEvents();
    EXPECT_EQ(form->PageControl->width(), width + 200);
    EXPECT_EQ(form->PageControl->height(), 214);
}

// close() returns true only when the close is accepted, and no error box may appear along the way.
TEST_F(MainWindow, ClosingAsksNothing) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(ErrorBoxes().isEmpty());
}

// Settings live in a folder of the test's own so that restarts see only what the test stored.
class StoredSettings : public ::testing::Test {
protected:
    // The old value is saved before the window's settings folder is moved into the temporary
    // directory, where File() reads zentrovaks.ini.
    void SetUp() override {
        previous_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit());
        ErrorBoxes().clear();
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", previous_); }

    // Uses EXPECT because gtest's ASSERT macros only work in functions that return void.
    std::unique_ptr<form::TForm_Zentrovaks> Start() {
        auto window = std::make_unique<form::TForm_Zentrovaks>(nullptr);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // A missing file gives an empty array, so the checks that follow fail on content rather than
    // stopping the test.
    QByteArray File() const {
        QFile file(home_.path() + QStringLiteral("/zentrovaks.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    // Created for each test and removed with the fixture, so no test sees a file stored by
    // another.
    QTemporaryDir home_;
    QByteArray previous_;
};

// Closing the first window writes the file. Keys are taken as the text before '=' on each line, in
// file order, and the trailing '\r' is left on the values only.
TEST_F(StoredSettings, FirstRunWritesEveryKeyInOrder) {
    Start()->close();
    const QByteArray file = File();
    QList<QByteArray> keys;
    for (const QByteArray& line : file.split('\n')) {
        if (line.contains('=')) keys.append(line.left(line.indexOf('=')));
    }
    ASSERT_GE(keys.size(), 15);
    EXPECT_EQ(keys.first(), QByteArray("FormVersion"));
    EXPECT_TRUE(keys[3].startsWith("MinMaxPos("));
    EXPECT_EQ(keys[4], QByteArray("MinMaxPos"));
    EXPECT_EQ(keys.mid(7, 7), (QList<QByteArray>{"rb_NIP_Checked", "ed_NIP_Text", "rb_REGON_Checked", "ed_REGON_Text",
                                                 "rb_NRB_Checked", "ed_NRB_Text", "ed_Adres_Text"}));
    EXPECT_TRUE(file.startsWith("[Form_Zentrovaks]\r\n"));
    // Memo lists go into their own subsection holding Count, and sections are separated by an
    // empty CRLF line.
    EXPECT_TRUE(file.contains("\r\n\r\n[Form_Zentrovaks\\MemoNIPS_Lines]\r\nCount=0\r\n\r\n"));
    EXPECT_TRUE(file.contains("rb_NIP_Checked=TRUE\r\n"));
}

// The inner scope closes and destroys the first window before the second one starts. The NIP list
// comes back with a trailing CRLF added.
TEST_F(StoredSettings, InputsSurviveARestartButTheDayAndTheRegonListDoNot) {
    {
        auto window = Start();
        window->rb_REGON->SetChecked(true);
        window->ed_NIP->SetText(QString());
        window->ed_REGON->SetText(QStringLiteral("012345678"));
        window->ed_NRB->SetText(QStringLiteral("61 1090 1014 0000 0712 1981 2874 (main)"));
        window->MemoNIPS->Lines().SetText(QStringLiteral("5260001246\r\n7740001454"));
        window->MemoREGONS->Lines().SetText(QStringLiteral("012345678"));
        window->ed_Data->SetDate(QDateTime(QDate(2020, 1, 2), QTime()));
        window->ed_Adres->SetText(QStringLiteral("https://example.test/"));
        window->close();
    }
    auto window = Start();
    EXPECT_FALSE(window->rb_NIP->Checked());
    EXPECT_TRUE(window->rb_REGON->Checked());
    EXPECT_EQ(window->ed_REGON->Text(), QStringLiteral("012345678"));
    EXPECT_EQ(window->ed_NRB->Text(), QStringLiteral("61 1090 1014 0000 0712 1981 2874 (main)"));
    EXPECT_EQ(window->MemoNIPS->Lines().Text(), QStringLiteral("5260001246\r\n7740001454\r\n"));
    EXPECT_EQ(window->MemoREGONS->Lines().Count(), 0);
    EXPECT_EQ(window->ed_Data->Date().date(), QDate::currentDate());
    EXPECT_EQ(window->ed_Adres->Text(), QStringLiteral("https://example.test/"));
    EXPECT_TRUE(ErrorBoxes().isEmpty());
}

// A paste of several lines into the service address keeps the first: the stored address stays one
// value, and the NIP list stored after it comes back.
TEST_F(StoredSettings, AnAddressPastedWithLineBreaksIsStoredAsItsFirstLine) {
    const QString address = QStringLiteral("https://wl-api.mf.gov.pl/");
    {
        auto window = Start();
        QApplication::setActiveWindow(window.get());
        window->MemoNIPS->Lines().SetText(QStringLiteral("5260001246\r\n7740001454"));
        window->ed_Adres->SetText(QString());
        window->ed_Adres->Edit()->setFocus(Qt::OtherFocusReason);
        QGuiApplication::clipboard()->setText(address +
                                              QStringLiteral("\r\n[Form_Zentrovaks\\MemoNIPS_Lines]\r\nCount=0"));
        // Ctrl+V goes to the inner edit, which receives keys only once the window is active and
        // the edit has focus, hence the two calls above.
        QTest::keyClick(window->ed_Adres->Edit(), Qt::Key_V, Qt::ControlModifier);
        window->close();
    }
    auto window = Start();
    // Only the first line of the paste is kept, and the NIP list after it comes back unchanged.
    EXPECT_EQ(window->ed_Adres->Text(), address);
    EXPECT_EQ(window->MemoNIPS->Lines().Text(), QStringLiteral("5260001246\r\n7740001454\r\n"));
}

TEST_F(StoredSettings, WindowNeverShownLeavesEarlierSettingsAlone) {
    {
        auto window = Start();
        window->ed_NIP->SetText(QStringLiteral("5260001246"));
        window->close();
    }
    { form::TForm_Zentrovaks hostWindow(nullptr); }
    // The window in the braces above is created and destroyed without ever being shown, so the NIP
    // stored by the first window must still come back here.
    auto window = Start();
    EXPECT_EQ(window->ed_NIP->Text(), QStringLiteral("5260001246"));
}

}  // namespace
}  // namespace zv::test
