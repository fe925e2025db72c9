// Building the window: every control with its defaults, then the arrangement.
#include "form/Unit_Zentrovaks.h"

#include "form/WindowText.h"
#include "net/TElHTTPSClient.h"
#include "ui/TButton.h"
#include "ui/TCheckBox.h"
#include "ui/TDateTimePicker.h"
#include "ui/TEdit.h"
#include "ui/TLabel.h"
#include "ui/TMemo.h"
#include "ui/TPageControl.h"
#include "ui/TRadioButton.h"
#include "ui/TSpinEdit.h"

#include <QDateTime>
#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QTabBar>
#include <QVBoxLayout>

namespace zv::form {
namespace {

template <class Control, class... Args>
Control* Make(const char* name, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)...);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A label over the control it names, as one column.
QVBoxLayout* Titled(QWidget* label, QWidget* control) {
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(label);
    column->addWidget(control);
    return column;
}

QVBoxLayout* PageLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    return layout;
}

// The designed font: Tahoma, 11 pixels high at 96 dpi. Most Linux systems have no Tahoma (Wine's
// free one, Debian's fonts-wine, counts where installed); there Liberation Sans stands in, a free
// sans serif of about the same width and height that the project's install script brings.
QFont DesignFont() {
    const QString tahoma = QStringLiteral("Tahoma");
    QFont font(QFontDatabase::hasFamily(tahoma) ? tahoma : QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// The designed client area: 501 x 391 inside a border of 10 pixels.
constexpr int kBorder = 10;
constexpr int kClientWidth = 501 + 2 * kBorder;
constexpr int kClientHeight = 391 + 2 * kBorder;
constexpr int kPageControlHeight = 214;

}  // namespace

void TForm_Zentrovaks::CreateControls() {
    // Set before the controls exist, so each is made and measured in it once.
    setFont(DesignFont());
    ElHTTPSClient = std::make_unique<net::TElHTTPSClient>();
    ElHTTPSClient->SocketTimeout = 60000;

    l_szukajWg = Make<ui::TLabel>("l_szukajWg", this, QStringLiteral("Szukaj wdług:"));
    rb_NIP = Make<ui::TRadioButton>("rb_NIP", this, QStringLiteral("NIPu"));
    ed_NIP = Make<ui::TEdit>("ed_NIP", this);
    rb_REGON = Make<ui::TRadioButton>("rb_REGON", this, QStringLiteral("REGONu"));
    ed_REGON = Make<ui::TEdit>("ed_REGON", this);
    rb_NRB = Make<ui::TRadioButton>("rb_NRB", this, QStringLiteral("NRB bank-account"));
    ed_NRB = Make<ui::TEdit>("ed_NRB", this);
    ed_Data = Make<ui::TDateTimePicker>("ed_Data", this);
    Label_NaDzien = Make<ui::TLabel>("Label_NaDzien", this, QStringLiteral("Na dzień:"));
    ed_Adres = Make<ui::TLabeledEdit>("ed_Adres", this, QStringLiteral("Adres serwisu"));
    PageControl = Make<ui::TPageControl>("PageControl", this);
    TabSheetTrace = Make<ui::TTabSheet>("TabSheetTrace", PageControl, QStringLiteral("Trace"));
    MemoTrace = Make<ui::TMemo>("MemoTrace", TabSheetTrace);
    Button_Search = Make<ui::TButton>("Button_Search", this, QStringLiteral("Szukaj danych f(NIP/Regon/NRB) ......"));
    Button_Check = Make<ui::TButton>("Button_Check", this, QStringLiteral("Sprawdz numer rachunku f(NIP/Regon)"));
    TabSheetWynik = Make<ui::TTabSheet>("TabSheetWynik", PageControl, QStringLiteral("Wynik"));
    w_NIP = Make<ui::TLabeledEdit>("w_NIP", TabSheetWynik, QStringLiteral("w_NIP"));
    w_Nazwa = Make<ui::TLabeledEdit>("w_Nazwa", TabSheetWynik, QStringLiteral("w_Nazwa"));
    w_REGON = Make<ui::TLabeledEdit>("w_REGON", TabSheetWynik, QStringLiteral("w_REGON"));
    w_AdresSiedziby = Make<ui::TLabeledEdit>("w_AdresSiedziby", TabSheetWynik, QStringLiteral("w_Adres (siedziby)"));
    w_AdresDzxialalnosci =
        Make<ui::TLabeledEdit>("w_AdresDzxialalnosci", TabSheetWynik, QStringLiteral("w_Adres (prowadzenia)"));
    w_Banki = Make<ui::TMemo>("w_Banki", TabSheetWynik);
    wl_Banki = Make<ui::TLabel>("wl_Banki", TabSheetWynik, QStringLiteral("w_Banki"));
    w_requestId = Make<ui::TLabeledEdit>("w_requestId", this, QStringLiteral("# requestId"));
    w_statusVat = Make<ui::TLabeledEdit>("w_statusVat", TabSheetWynik, QStringLiteral("w_statusVat"));
    w_Assigned = Make<ui::TLabeledEdit>("w_Assigned", this, QStringLiteral("Powiązany ?"));
    ts_Lista = Make<ui::TTabSheet>("ts_Lista", PageControl, QStringLiteral("Szukanie wg list ..."));
    MemoNIPS = Make<ui::TMemo>("MemoNIPS", ts_Lista);
    Label1 = Make<ui::TLabel>("Label1", ts_Lista, QStringLiteral("NIPów:"));
    ButtonNIPs = Make<ui::TButton>("ButtonNIPs", ts_Lista, QStringLiteral("Szukaj wg NIPów"));
    Label2 = Make<ui::TLabel>("Label2", ts_Lista, QStringLiteral("REGONów:"));
    MemoREGONS = Make<ui::TMemo>("MemoREGONS", ts_Lista);
    ButtonREGONS = Make<ui::TButton>("ButtonREGONS", ts_Lista, QStringLiteral("Szukaj wg REGONów"));
    e_SpinArray = Make<ui::TSpinEdit>("e_SpinArray", this, 1, 99, 1);
    Label3 = Make<ui::TLabel>("Label3", this, QStringLiteral("Wynik #"));
    TabSheetIO = Make<ui::TTabSheet>("TabSheetIO", PageControl, QStringLiteral("Http ..."));
    w_HttpResult = Make<ui::TSpinEdit>("w_HttpResult", TabSheetIO, 0, 0, 0);
    Label4 = Make<ui::TLabel>("Label4", TabSheetIO, QStringLiteral("HTTP result"));
    w_HttpMessage = Make<ui::TMemo>("w_HttpMessage", TabSheetIO);
    Label5 = Make<ui::TLabel>("Label5", TabSheetIO, QStringLiteral("HTTP message"));
    w_Pozycji = Make<ui::TSpinEdit>("w_Pozycji", this, 0, 0, 0);
    w_IloscBankow = Make<ui::TSpinEdit>("w_IloscBankow", TabSheetWynik, 0, 0, 0);
    w_vKonta = Make<ui::TCheckBox>("w_vKonta", TabSheetWynik, QStringLiteral("v-konta "));
    Label6 = Make<ui::TLabel>("Label6", this, QStringLiteral("Wyników"));
    Label7 = Make<ui::TLabel>("Label7", TabSheetIO, QStringLiteral("Code:"));
    w_Code = Make<ui::TEdit>("w_Code", TabSheetIO);
    Label_www_fm = Make<ui::TLabel>("Label_www_fm", this, text::SearchPageAddress);

    SetCaption(text::Caption);
    rb_NIP->SetChecked(true);
    ed_NIP->SetMaxLength(10);
    ed_REGON->SetMaxLength(14);
    ed_NRB->SetMaxLength(26);
    ed_Data->SetDateTime(QDateTime(QDate(2019, 8, 29), QTime(12, 3, 41, 686)));
    ed_Adres->SetText(text::DefaultServiceAddress);
    for (ui::TLabeledEdit* field :
         {w_NIP, w_Nazwa, w_REGON, w_AdresSiedziby, w_AdresDzxialalnosci, w_requestId, w_statusVat, w_Assigned}) {
        field->SetReadOnly(true);
    }
    w_Banki->SetReadOnly(true);
    e_SpinArray->SetMaxLength(2);
    w_HttpMessage->Lines().SetText(QStringLiteral("\r\n"));
    w_Pozycji->setEnabled(false);
    w_vKonta->SetAllowGrayed(true);
    w_vKonta->SetState(ui::TCheckBoxState::cbGrayed);
    Label_www_fm->setCursor(Qt::PointingHandCursor);
    // A link's look through palette and font: a style sheet would bring Qt's style sheet engine
    // into the start of the program for one label.
    QPalette linkColours = Label_www_fm->palette();
    linkColours.setColor(QPalette::WindowText, QColor(0x06, 0x45, 0xad));
    Label_www_fm->setPalette(linkColours);
    QFont underlined = Label_www_fm->font();
    underlined.setUnderline(true);
    Label_www_fm->setFont(underlined);
    Label_www_fm->setToolTip(QStringLiteral("Otwórz wyszukiwarkę wykazu w przeglądarce"));
}

void TForm_Zentrovaks::ArrangeControls() {
    // The input area: rows from the top, the account field about twice as wide as the other two.
    auto* input = new QGridLayout;
    input->setHorizontalSpacing(8);
    input->setVerticalSpacing(3);
    input->setColumnStretch(0, 2);
    input->setColumnStretch(1, 2);
    input->setColumnStretch(2, 4);
    input->setColumnStretch(3, 3);
    input->addWidget(l_szukajWg, 0, 0);
    input->addWidget(Label_www_fm, 0, 1, 1, 3, Qt::AlignRight);
    input->addWidget(rb_NIP, 1, 0);
    input->addWidget(rb_REGON, 1, 1);
    input->addWidget(rb_NRB, 1, 2);
    input->addWidget(Label_NaDzien, 1, 3);
    input->addWidget(ed_NIP, 2, 0);
    input->addWidget(ed_REGON, 2, 1);
    input->addWidget(ed_NRB, 2, 2);
    input->addWidget(ed_Data, 2, 3);
    input->addWidget(Button_Search, 3, 0, 1, 3);
    input->addWidget(Button_Check, 4, 0, 1, 3);
    input->addWidget(w_Assigned, 3, 3, 2, 1, Qt::AlignBottom);

    auto* lastRow = new QHBoxLayout;
    lastRow->setSpacing(8);
    lastRow->addWidget(ed_Adres, 6);
    e_SpinArray->setFixedWidth(48);
    w_Pozycji->setFixedWidth(48);
    lastRow->addLayout(Titled(Label3, e_SpinArray));
    lastRow->addLayout(Titled(Label6, w_Pozycji));
    lastRow->addWidget(w_requestId, 4);
    input->addLayout(lastRow, 5, 0, 1, 4);
    input->setRowStretch(6, 1);  // a taller window adds its height here

    ArrangePages();

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    window->setSpacing(6);
    window->addLayout(input, 1);
    PageControl->setFixedHeight(kPageControlHeight);
    window->addWidget(PageControl);

    PageControl->setCurrentWidget(TabSheetWynik);
    SetTabOrder();
    resize(kClientWidth, kClientHeight);
}

void TForm_Zentrovaks::ArrangePages() {
    PageLayout(TabSheetTrace)->addWidget(MemoTrace);

    // "Wynik": identity at the left, accounts at the right.
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(w_NIP);
    numbers->addWidget(w_REGON);
    auto* identity = new QVBoxLayout;
    identity->setSpacing(2);
    identity->addLayout(numbers);
    identity->addWidget(w_Nazwa);
    identity->addWidget(w_AdresSiedziby);
    identity->addWidget(w_AdresDzxialalnosci);
    identity->addStretch(1);
    auto* accountsHead = new QHBoxLayout;
    accountsHead->addWidget(wl_Banki);
    w_IloscBankow->setFixedWidth(48);
    accountsHead->addWidget(w_IloscBankow);
    accountsHead->addWidget(w_vKonta);
    accountsHead->addStretch(1);
    auto* accounts = new QVBoxLayout;
    accounts->setSpacing(2);
    accounts->addLayout(accountsHead);
    accounts->addWidget(w_Banki, 1);
    accounts->addWidget(w_statusVat);
    auto* result = new QHBoxLayout;
    result->addLayout(identity, 11);
    result->addLayout(accounts, 9);
    PageLayout(TabSheetWynik)->addLayout(result);

    // "Szukanie wg list ...": two columns, label over list over button.
    auto* nips = Titled(Label1, MemoNIPS);
    nips->addWidget(ButtonNIPs);
    auto* regons = Titled(Label2, MemoREGONS);
    regons->addWidget(ButtonREGONS);
    auto* lists = new QHBoxLayout;
    lists->addLayout(nips);
    lists->addLayout(regons);
    PageLayout(ts_Lista)->addLayout(lists);

    // "Http ...": status and code at the left, the message taking the rest.
    auto* codes = Titled(Label4, w_HttpResult);
    codes->addWidget(Label7);
    codes->addWidget(w_Code);
    codes->addStretch(1);
    w_HttpResult->setFixedWidth(72);
    w_Code->setFixedWidth(72);
    auto* http = new QHBoxLayout;
    http->addLayout(codes);
    http->addLayout(Titled(Label5, w_HttpMessage), 1);
    PageLayout(TabSheetIO)->addLayout(http);
}

void TForm_Zentrovaks::SetTabOrder() {
    // One chain round the window: the input area, the tabs, then every tab's controls. Only the
    // tab in front shows its controls, so Tab reaches only those; of the key buttons only the
    // stop is reached (TRadioButton). The tabs are named by their bar: the page control's own
    // place in the chain would carry all its pages along.
    // One row per area of the window.
    // clang-format off
    QWidget* const order[] = {
        rb_NIP, ed_NIP, rb_REGON, ed_REGON, rb_NRB, ed_NRB, ed_Data, Button_Search, Button_Check, w_Assigned,
        ed_Adres, e_SpinArray, w_requestId, PageControl->tabBar(),
        MemoTrace,
        w_NIP, w_REGON, w_Nazwa, w_AdresSiedziby, w_AdresDzxialalnosci, w_IloscBankow, w_vKonta, w_Banki, w_statusVat,
        MemoNIPS, ButtonNIPs, MemoREGONS, ButtonREGONS,
        w_HttpResult, w_HttpMessage, w_Code};
    // clang-format on
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

}  // namespace zv::form
