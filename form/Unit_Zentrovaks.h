#pragma once

#include "ui/TForm.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace zv::ui {
class TLabel;
class TButton;
class TRadioButton;
class TEdit;
class TLabeledEdit;
class TMemo;
class TSpinEdit;
class TDateTimePicker;
class TCheckBox;
class TPageControl;
class TTabSheet;
}  // namespace zv::ui
namespace zv::net {
class TElHTTPSClient;
struct TElX509Certificate;
}  // namespace zv::net
namespace zv::json {
class TElJsonObject;
}  // namespace zv::json
namespace zv::storage {
class TJvFormStorage;
class TJvAppIniFileStorage;
}  // namespace zv::storage

namespace zv::form {

struct TRekordWymiany;

// Keeps only the characters "0" to "9" (UTF-16 code units U+0030..U+0039) of text, in order.
QString TylkoCyfry(const QString& text);

// The main window: every control is a public field, and the window's methods are the program.
// The controls are the state: handlers keep nothing between events.
class TForm_Zentrovaks : public ui::TForm {
    Q_OBJECT
public:
    explicit TForm_Zentrovaks(QWidget* owner);
    ~TForm_Zentrovaks() override;

    // Components, in declaration order. Widgets are owned by the window (Qt parents).
    std::unique_ptr<net::TElHTTPSClient> ElHTTPSClient;
    ui::TLabel* l_szukajWg = nullptr;
    ui::TRadioButton* rb_NIP = nullptr;
    ui::TEdit* ed_NIP = nullptr;
    ui::TRadioButton* rb_REGON = nullptr;
    ui::TEdit* ed_REGON = nullptr;
    ui::TRadioButton* rb_NRB = nullptr;
    ui::TEdit* ed_NRB = nullptr;
    ui::TDateTimePicker* ed_Data = nullptr;
    ui::TLabel* Label_NaDzien = nullptr;
    ui::TLabeledEdit* ed_Adres = nullptr;
    ui::TMemo* MemoTrace = nullptr;
    ui::TButton* Button_Search = nullptr;
    // The ini-file storage first: members go in reverse order, and the form storage saves into it
    // when it goes (a construction that throws destroys them without the destructor's resets).
    std::unique_ptr<storage::TJvAppIniFileStorage> JvAppIniFileStorage1;
    std::unique_ptr<storage::TJvFormStorage> JvFormStorage1;
    ui::TButton* Button_Check = nullptr;
    ui::TPageControl* PageControl = nullptr;
    ui::TTabSheet* TabSheetTrace = nullptr;
    ui::TTabSheet* TabSheetWynik = nullptr;
    ui::TLabeledEdit* w_NIP = nullptr;
    ui::TLabeledEdit* w_Nazwa = nullptr;
    ui::TLabeledEdit* w_REGON = nullptr;
    ui::TLabeledEdit* w_AdresSiedziby = nullptr;
    ui::TLabeledEdit* w_AdresDzxialalnosci = nullptr;
    ui::TMemo* w_Banki = nullptr;
    ui::TLabel* wl_Banki = nullptr;
    ui::TLabeledEdit* w_requestId = nullptr;
    ui::TLabeledEdit* w_statusVat = nullptr;
    ui::TLabeledEdit* w_Assigned = nullptr;
    ui::TTabSheet* ts_Lista = nullptr;
    ui::TMemo* MemoNIPS = nullptr;
    ui::TLabel* Label1 = nullptr;
    ui::TButton* ButtonNIPs = nullptr;
    ui::TLabel* Label2 = nullptr;
    ui::TMemo* MemoREGONS = nullptr;
    ui::TButton* ButtonREGONS = nullptr;
    ui::TSpinEdit* e_SpinArray = nullptr;
    ui::TLabel* Label3 = nullptr;
    ui::TTabSheet* TabSheetIO = nullptr;
    ui::TSpinEdit* w_HttpResult = nullptr;
    ui::TLabel* Label4 = nullptr;
    ui::TMemo* w_HttpMessage = nullptr;
    ui::TLabel* Label5 = nullptr;
    ui::TSpinEdit* w_Pozycji = nullptr;
    ui::TSpinEdit* w_IloscBankow = nullptr;
    ui::TCheckBox* w_vKonta = nullptr;
    ui::TLabel* Label6 = nullptr;
    ui::TLabel* Label7 = nullptr;
    ui::TEdit* w_Code = nullptr;
    ui::TLabel* Label_www_fm = nullptr;

    // Event handlers, wired in the constructor.
    void FormCreate(QObject* Sender);
    void Label_www_fmClick(QObject* Sender);
    void Button_SearchClick(QObject* Sender);
    void Button_CheckClick(QObject* Sender);
    void ButtonNIPsClick(QObject* Sender);
    void ButtonREGONSClick(QObject* Sender);
    void e_SpinArrayChange(QObject* Sender);
    void ElHTTPSClientData(net::TElHTTPSClient* Sender, const char* Buffer, int Size);
    void ElHTTPSClientCertificateValidate(net::TElHTTPSClient* Sender, const net::TElX509Certificate& Certificate,
                                          bool& Validate);

    // Runs one look-up for a host program through the exchange record at G (a TRekordWymiany of
    // 921 bytes) and returns the result code. Exceptions pass to the caller unchanged.
    int PobierzDane(void* G);

    // True while a request's exchange is running (the response stream exists).
    bool ResponseStreamActive() const { return HST != nullptr; }

private:
    void CreateControls();
    void ArrangeControls();
    void ArrangePages();
    void SetTabOrder();
    void WireEvents();
    void CreateStorage();

    void SearchByList(const ui::TMemo& list, ui::TEdit& field, ui::TRadioButton& key);

    // The request routine: Mode 0 account check, 1 search; List searches by the key's list.
    void WykonajZapytanie(std::uint8_t Mode, bool List);
    // The one writer of the trace: the text as one entry, ended by a line break.
    void DopiszTrace(const QString& text);
    bool PrepareSearchPath(bool List, QString& path);
    QString ListPath(const ui::TMemo& list, const QString& traceLine, const QString& pathPiece, const QString& capLine);
    void ClearSearchFields();
    void Exchange(const QString& address, std::uint8_t Mode);
    void ReadReply(const json::TElJsonObject& reply, int status, std::uint8_t Mode);
    void ReadErrorReply(const json::TElJsonObject& reply);
    void ReadCheckReply(const json::TElJsonObject& reply);
    void ReadSearchReply(const json::TElJsonObject& reply);
    void ReadSubject(const json::TElJsonObject& subject);
    void ReadRequestId(const json::TElJsonObject& result);
    int SearchForHost(TRekordWymiany& record);
    void CopyAccountsForHost(TRekordWymiany& record);

    // The response body of the running request; unset whenever no exchange runs.
    std::unique_ptr<QByteArray> HST;
};

// The one main window of the program.
extern TForm_Zentrovaks* Form_Zentrovaks;

}  // namespace zv::form
