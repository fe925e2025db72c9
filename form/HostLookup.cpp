// The host look-up: a program in the same process runs a search or an account check through the
// exchange record, exactly as the window's buttons would, and reads the answer back from the fields.
#include "form/RekordWymiany.h"
#include "form/Unit_Zentrovaks.h"

#include "platform/Exception.h"
#include "ui/TCheckBox.h"
#include "ui/TDateTimePicker.h"
#include "ui/TEdit.h"
#include "ui/TMemo.h"
#include "ui/TRadioButton.h"
#include "ui/TSpinEdit.h"

#include <QDateTime>

#include <algorithm>

namespace zv::form {
namespace {

constexpr int kAccountSlots = 10;
constexpr int kNotFound = -101;

enum LookupType : std::uint8_t {
    kSearchByNip = 1,
    kSearchByRegon = 2,
    kSearchByAccount = 3,
    kCheckByNip = 11,
    kCheckByRegon = 12,
};

bool IsSearch(std::uint8_t typ) { return typ >= kSearchByNip && typ <= kSearchByAccount; }
bool IsCheck(std::uint8_t typ) { return typ == kCheckByNip || typ == kCheckByRegon; }

// The record's day, or now when any of its three numbers is 0.
QDateTime DayOf(const TRekordWymiany& record) {
    const int year = record.Rok.Get();
    const int month = record.Miesiac.Get();
    const int day = record.Dzien.Get();
    if (year == 0 || month == 0 || day == 0) return QDateTime::currentDateTime();
    if (year > 9999 || !QDate::isValid(year, month, day)) {
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    }
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

// The register's VAT statuses by exact text. It says "Niezarejestrowany" today; the older long
// text is still accepted.
std::uint8_t VatStatusCode(const QString& status) {
    if (status == QStringLiteral("Czynny")) return 1;
    if (status == QStringLiteral("Zwolniony")) return 2;
    if (status == QStringLiteral("Podmiot niezarejestrowany do VAT") || status == QStringLiteral("Niezarejestrowany")) {
        return 3;
    }
    return 5;
}

}  // namespace

int TForm_Zentrovaks::PobierzDane(void* G) {
    auto& record = *static_cast<TRekordWymiany*>(G);
    int result = 0;

    rb_NIP->SetChecked(true);
    ed_Data->SetDate(DayOf(record));
    switch (record.Typ) {
        case kSearchByNip:
        case kCheckByNip:
            ed_NIP->SetText(record.Identyfikator.Get());
            rb_NIP->SetChecked(true);
            break;
        case kSearchByRegon:
        case kCheckByRegon:
            ed_REGON->SetText(record.Identyfikator.Get());
            rb_REGON->SetChecked(true);
            break;
        case kSearchByAccount:
            ed_NRB->SetText(AccountForTyp3(record));
            rb_NRB->SetChecked(true);
            break;
        default:
            break;
    }

    if (IsSearch(record.Typ)) {
        result = SearchForHost(record);
    } else if (IsCheck(record.Typ)) {
        ed_NRB->SetText(record.Banki[0].Get());
        WykonajZapytanie(0, false);
        const bool assigned = w_Assigned->Text() == QStringLiteral("TAK");
        record.Status = assigned ? 1 : 0;
        result = assigned ? 1 : 2;
    }

    record.Code.Set(w_Code->Text());
    SetLowWord(record.HttpResult, w_HttpResult->Value());
    record.HttpMessage.Set(w_HttpMessage->Lines().Text());
    record.Identyfikator.Set(w_requestId->Text());
    return result;
}

int TForm_Zentrovaks::SearchForHost(TRekordWymiany& record) {
    if (record.Pozycja == 0) record.Pozycja = 1;
    e_SpinArray->SetValue(record.Pozycja);
    WykonajZapytanie(1, false);

    record.IloscPozycji = ResultCountByte(w_Pozycji->Value());
    if (record.IloscPozycji <= 0) return kNotFound;

    record.Status = VatStatusCode(w_statusVat->Text());
    record.NIP.Set(w_NIP->Text());
    record.REGON.Set(w_REGON->Text());
    record.Nazwa.Set(w_Nazwa->Text());
    record.AdresSiedziby.Set(w_AdresSiedziby->Text());
    record.AdresDzialalnosci.Set(w_AdresDzxialalnosci->Text());
    CopyAccountsForHost(record);
    record.vKonta = w_vKonta->Checked() ? 1 : 0;
    return record.Status;
}

// Either the accounts that begin with the filter in the first slot (at most ten), or, without a
// filter, the next page of at most ten after the H accounts the host already holds.
void TForm_Zentrovaks::CopyAccountsForHost(TRekordWymiany& record) {
    const int alreadyHeld = record.IloscBankow.Get();
    const QString filter = TylkoCyfry(record.Banki[0].Get());
    SetLowWord(record.IloscBankow, w_IloscBankow->Value());
    const int total = record.IloscBankow.Get();
    const ui::TMemoLines& accounts = w_Banki->Lines();

    // The lines read in one go: the list is measured once, not once per line. A line beyond the
    // list's own reads as the empty text.
    if (!filter.isEmpty()) {
        int slot = 0;
        for (const QString& account : accounts.Slice(0, total)) {
            if (slot == kAccountSlots) break;
            if (account.startsWith(filter)) record.Banki[slot++].Set(account);
        }
        return;
    }
    const int page = std::min(total - alreadyHeld, kAccountSlots);
    const QStringList lines = accounts.Slice(alreadyHeld, page);
    for (int i = 0; i < page; ++i) record.Banki[i].Set(i < lines.size() ? lines[i] : QString());
}

}  // namespace zv::form
