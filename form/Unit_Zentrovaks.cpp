#include "form/Unit_Zentrovaks.h"

#include "form/WindowText.h"
#include "net/TElHTTPSClient.h"
#include "platform/AppData.h"
#include "platform/Browser.h"
#include "storage/TJvAppIniFileStorage.h"
#include "storage/TJvFormStorage.h"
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

namespace zv::form {

TForm_Zentrovaks* Form_Zentrovaks = nullptr;

QString TylkoCyfry(const QString& text) {
    QString digits;
    digits.reserve(text.size());
    for (const QChar unit : text) {
        if (unit.unicode() >= u'0' && unit.unicode() <= u'9') digits.append(unit);
    }
    return digits;
}

TForm_Zentrovaks::TForm_Zentrovaks(QWidget* owner) : ui::TForm(owner) {
    setObjectName(QStringLiteral("Form_Zentrovaks"));
    CreateControls();
    ArrangeControls();
    WireEvents();
    CreateStorage();
    EnsureLaidOut();
    ui::DispatchEvent([this](QObject* sender) { FormCreate(sender); }, this);
}

TForm_Zentrovaks::~TForm_Zentrovaks() {
    DoDestroy();
    // The form storage saves through the ini storage, which writes the file when it goes.
    JvFormStorage1.reset();
    JvAppIniFileStorage1.reset();
}

void TForm_Zentrovaks::CreateStorage() {
    JvAppIniFileStorage1 = std::make_unique<storage::TJvAppIniFileStorage>(platform::UserAppDataFolder() +
                                                                           QStringLiteral("/zentrovaks.ini"));
    storage::TJvFormStorageSettings settings;
    settings.AppStoragePath = QStringLiteral("%FORM_NAME%\\");
    settings.StoredProps = {QStringLiteral("rb_NIP.Checked"),   QStringLiteral("ed_NIP.Text"),
                            QStringLiteral("rb_REGON.Checked"), QStringLiteral("ed_REGON.Text"),
                            QStringLiteral("rb_NRB.Checked"),   QStringLiteral("ed_NRB.Text"),
                            QStringLiteral("MemoNIPS.Lines"),   QStringLiteral("ed_Adres.Text")};
    settings.MinTrackWidth = 537;
    settings.MinTrackHeight = 449;
    JvFormStorage1 = std::make_unique<storage::TJvFormStorage>(*this, *JvAppIniFileStorage1, std::move(settings));
}

void TForm_Zentrovaks::WireEvents() {
    Label_www_fm->OnClick = [this](QObject* sender) { Label_www_fmClick(sender); };
    Button_Search->OnClick = [this](QObject* sender) { Button_SearchClick(sender); };
    Button_Check->OnClick = [this](QObject* sender) { Button_CheckClick(sender); };
    ButtonNIPs->OnClick = [this](QObject* sender) { ButtonNIPsClick(sender); };
    ButtonREGONS->OnClick = [this](QObject* sender) { ButtonREGONSClick(sender); };
    // Wired after the selector holds its first value, so starting up renames no tab.
    e_SpinArray->OnChange = [this](QObject* sender) { e_SpinArrayChange(sender); };
    ElHTTPSClient->OnData = [this](net::TElHTTPSClient* sender, const char* buffer, int size) {
        ElHTTPSClientData(sender, buffer, size);
    };
    ElHTTPSClient->OnCertificateValidate = [this](net::TElHTTPSClient* sender,
                                                  const net::TElX509Certificate& certificate, bool& validate) {
        ElHTTPSClientCertificateValidate(sender, certificate, validate);
    };
}

void TForm_Zentrovaks::FormCreate(QObject* /*Sender*/) { ed_Data->SetDate(QDateTime::currentDateTime()); }

void TForm_Zentrovaks::Button_SearchClick(QObject* /*Sender*/) { WykonajZapytanie(1, false); }

void TForm_Zentrovaks::Button_CheckClick(QObject* /*Sender*/) { WykonajZapytanie(0, false); }

void TForm_Zentrovaks::ButtonNIPsClick(QObject* /*Sender*/) { SearchByList(*MemoNIPS, *ed_NIP, *rb_NIP); }

void TForm_Zentrovaks::ButtonREGONSClick(QObject* /*Sender*/) { SearchByList(*MemoREGONS, *ed_REGON, *rb_REGON); }

// The list's first line goes into the single field (unchanged, only to show it), the list's key is
// selected, and the search takes the list itself.
void TForm_Zentrovaks::SearchByList(const ui::TMemo& list, ui::TEdit& field, ui::TRadioButton& key) {
    // Nothing about the copy may stop the search.
    try {
        field.SetText(list.Lines()[0]);
    } catch (...) {
    }
    key.SetChecked(true);
    WykonajZapytanie(1, true);
}

void TForm_Zentrovaks::e_SpinArrayChange(QObject* /*Sender*/) {
    TabSheetWynik->SetCaption(text::ResultTabCaption.arg(e_SpinArray->Value()));
}

void TForm_Zentrovaks::Label_www_fmClick(QObject* /*Sender*/) {
    platform::OpenInDefaultBrowser(Label_www_fm->Caption());
}

void TForm_Zentrovaks::ElHTTPSClientData(net::TElHTTPSClient* /*Sender*/, const char* Buffer, int Size) {
    if (HST && Size > 0) HST->append(Buffer, Size);
}

void TForm_Zentrovaks::ElHTTPSClientCertificateValidate(net::TElHTTPSClient* /*Sender*/,
                                                        const net::TElX509Certificate& /*Certificate*/,
                                                        bool& /*Validate*/) {
    // The client has already checked the chain and the host name against the trust store and
    // preset Validate with its verdict; a forged certificate must never be let through, so the
    // verdict is kept as it is.
}

}  // namespace zv::form
