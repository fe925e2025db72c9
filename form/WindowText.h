/*
 * Holds the window's caption, the service and search page addresses, a caption for result tabs,
 * and the lines the request routine writes to its trace. They are inline constants, so every file
 * that includes the header shares one definition of each.
 */
#pragma once

#include <QString>

// The window's own texts, kept together so that the code reads as what it does.
namespace zv::form::text {

inline const QString Caption = QStringLiteral("Zentrovaks    wersja z 09.09.2019");
inline const QString DefaultServiceAddress = QStringLiteral("https://wl-api.mf.gov.pl/");
inline const QString SearchPageAddress = QStringLiteral("https://www.podatki.gov.pl/wykaz-podatnikow-vat-wyszukiwarka");
// %1 is a placeholder that the caller fills with QString::arg, placing the value inside the
// brackets.
inline const QString ResultTabCaption = QStringLiteral("Wynik #[%1]");

// Trace lines of the request routine.
inline const QString CheckByNip = QStringLiteral("Sprawdzamy bank wg NIP:");
inline const QString CheckByRegon = QStringLiteral("Sprawdzamy bank wg REGON:");
inline const QString CheckNeedsNipOrRegon = QStringLiteral("Szukamy tylko wg NIP lub REGON z wpisanym NRB !");
inline const QString SearchByNip = QStringLiteral("Szukamy wg NIP:");
inline const QString SearchByRegon = QStringLiteral("Szukamy wg REGON:");
inline const QString SearchByAccount = QStringLiteral("Szukamy wg numeru bankowego:");
inline const QString SearchWithoutKey = QStringLiteral("Nie wybrano wg czego szukamy ?");
inline const QString SearchByNipList = QStringLiteral("Szukamy wg listy NIPów:");
inline const QString SearchByRegonList = QStringLiteral("Szukamy wg listy REGONów:");
// The 30 appears only in this text; no constant here ties it to a limit.
inline const QString NipListCap = QStringLiteral("Szykamy maksymalnie wg 30 nipów ! (i tak ograniczymy)");
inline const QString RegonListCap = QStringLiteral("Szykamy maksymalnie wg 30 REGONów ! (i tak ograniczymy)");
inline const QString StatusOk = QStringLiteral("Poprawny wynik zapytania - #200");
// Ends in '#', so the status code is appended directly after it, as StatusOk shows with #200.
inline const QString StatusOther = QStringLiteral("Status zapytania: #");
inline const QString JsonHeading = QStringLiteral("Json.response:");
inline const QString Found = QStringLiteral("JEST !");
inline const QString NotFound = QStringLiteral("Nie odnaleziono");
// Ends in '=', so the request's id follows it directly with no space.
inline const QString RequestIdEntry = QStringLiteral("requestId=");

}  // namespace zv::form::text
