// zv_host_example [service address] [NIP]
//
// A host program that runs one register look-up through the main window, the way any program in
// the same process does it:
//   1. create the QApplication and the application object (the window needs both),
//   2. create the main window and leave it hidden: nothing is shown, nothing asks the user,
//   3. fill a TRekordWymiany (921 bytes) with the inputs and pass its address to PobierzDane,
//   4. read the result code and the record's outputs.
// The service address defaults to the register's own; the tests point it at a local fake.
#include "form/RekordWymiany.h"
#include "form/Unit_Zentrovaks.h"
#include "platform/Exception.h"
#include "ui/TApplication.h"
#include "ui/TEdit.h"

#include <QApplication>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

using zv::form::TRekordWymiany;

// The record's strings are in the system's ANSI code page; Get() converts them for printing.
void PrintRecord(QTextStream& out, int result, const TRekordWymiany& record) {
    out << "Result: " << result << '\n';
    out << "HttpResult: " << record.HttpResult.Get() << '\n';
    out << "Code: " << record.Code.Get() << '\n';
    out << "HttpMessage: " << record.HttpMessage.Get() << '\n';
    out << "Identyfikator (request id): " << record.Identyfikator.Get() << '\n';
    if (result == -101) return;  // nobody found: the taxpayer's fields hold what the host put there

    out << "IloscPozycji: " << int{record.IloscPozycji} << '\n';
    out << "Status: " << int{record.Status} << '\n';
    out << "NIP: " << record.NIP.Get() << '\n';
    out << "REGON: " << record.REGON.Get() << '\n';
    out << "Nazwa: " << record.Nazwa.Get() << '\n';
    out << "AdresSiedziby: " << record.AdresSiedziby.Get() << '\n';
    out << "AdresDzialalnosci: " << record.AdresDzialalnosci.Get() << '\n';
    out << "vKonta: " << int{record.vKonta} << '\n';

    // Without a filter the call fills the slots after the accounts the host already held (none
    // here): at most ten of them, the rest of the slots keep the host's bytes.
    const int total = record.IloscBankow.Get();
    out << "IloscBankow: " << total << '\n';
    for (int slot = 0; slot < std::min(total, 10); ++slot) {
        out << "Banki[" << slot + 1 << "]: " << record.Banki[slot].Get() << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    zv::ui::TApplication application;
    QTextStream out(stdout);
    const QStringList arguments = QApplication::arguments();

    // The window is the look-up: it is created, never shown, and deleted by its owner, the host.
    auto window = std::make_unique<zv::form::TForm_Zentrovaks>(nullptr);
    if (arguments.size() > 1) window->ed_Adres->SetText(arguments.at(1));

    // Every byte the call does not write keeps the host's value, so start from a zeroed record.
    TRekordWymiany record{};
    record.Typ = 1;      // 1 search by NIP, 2 by REGON, 3 by account number; 11/12 account check
    record.Pozycja = 1;  // which of several results to return (0 reads as 1)
    record.Rok.Set(0);   // 0 in Rok, Miesiac or Dzien: the look-up is made for today
    record.Miesiac.Set(0);
    record.Dzien.Set(0);
    record.Identyfikator.Set(arguments.size() > 2 ? arguments.at(2) : QStringLiteral("5260250274"));
    record.IloscBankow.Set(0);  // accounts already held: none, so the first ten come back
    record.Banki[0].Set({});    // no account filter

    try {
        // Synchronous: returns when the reply has been read into the record.
        const int result = window->PobierzDane(&record);
        PrintRecord(out, result, record);
    } catch (const zv::Exception& error) {
        // A failed connection (or an impossible date) passes out; the record then holds the inputs.
        out << "Error: " << error.Message() << '\n';
        return 1;
    }
    return 0;
}
