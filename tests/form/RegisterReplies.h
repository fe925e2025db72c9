/*
 * Builds JSON reply bodies for the window tests by splicing raw-string literals together. The
 * three subject objects are complete register subjects. The builder functions wrap a subject, a
 * list of subjects, an account answer, or an error code and message in the envelope the reply
 * reader expects. Arguments are inserted as plain bytes without escaping. A subject must therefore
 * already be a JSON object, and the other arguments must contain no quotes or backslashes.
 */
#pragma once

#include <QByteArray>
#include <QList>

// Replies shaped like the register's real ones (members, nulls, Polish texts), for the window tests.
namespace zv::test::replies {

// A subject with three account numbers and hasVirtualAccounts false. Only workingAddress is filled
// and residenceAddress is null. The tests read its second account line and expect an unchecked
// virtual-accounts box.
inline const QByteArray kSubjectAbc = R"({
      "name": "ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ",
      "nip": "5260001246",
      "statusVat": "Czynny",
      "regon": "012345678",
      "pesel": null,
      "krs": "0000012345",
      "residenceAddress": null,
      "workingAddress": "UL. MARSZAŁKOWSKA 1, 00-001 WARSZAWA",
      "representatives": [{"companyName": null, "firstName": "JAN", "lastName": "KOWALSKI", "nip": null, "pesel": null}],
      "authorizedClerks": [],
      "partners": [],
      "registrationLegalDate": "2001-01-01",
      "registrationDenialBasis": null,
      "registrationDenialDate": null,
      "restorationBasis": null,
      "restorationDate": null,
      "removalBasis": null,
      "removalDate": null,
      "accountNumbers": ["61109010140000071219812874", "27114020040000300201355387", "90102055581111123456789012"],
      "hasVirtualAccounts": false
    })";

// The opposite of kSubjectAbc in each field the tests look at. It has one account,
// hasVirtualAccounts true, only residenceAddress filled, and krs null.
inline const QByteArray kSubjectZolw = R"({
      "name": "JANINA ŻÓŁW - ŻÓŁW USŁUGI KSIĘGOWE",
      "nip": "7740001454",
      "statusVat": "Zwolniony",
      "regon": "610188201",
      "pesel": null,
      "krs": null,
      "residenceAddress": "UL. ŹRÓDLANA 7/3, 09-400 PŁOCK",
      "workingAddress": null,
      "representatives": [],
      "authorizedClerks": [],
      "partners": [],
      "registrationLegalDate": "1996-05-20",
      "registrationDenialBasis": null,
      "registrationDenialDate": null,
      "restorationBasis": null,
      "restorationDate": null,
      "removalBasis": null,
      "removalDate": null,
      "accountNumbers": ["12124000011111000012345678"],
      "hasVirtualAccounts": true
    })";

// Has a denial basis and date but no registrationLegalDate, and an empty accountNumbers array.
inline const QByteArray kSubjectUnregistered = R"({
      "name": "PIOTR NOWAK",
      "nip": "1130000011",
      "statusVat": "Niezarejestrowany",
      "regon": "142000001",
      "pesel": null,
      "krs": null,
      "residenceAddress": null,
      "workingAddress": "UL. DŁUGA 2, 80-001 GDAŃSK",
      "representatives": [],
      "authorizedClerks": [],
      "partners": [],
      "registrationLegalDate": null,
      "registrationDenialBasis": "Art. 96 ust. 4",
      "registrationDenialDate": "2019-02-01",
      "restorationBasis": null,
      "restorationDate": null,
      "removalBasis": null,
      "removalDate": null,
      "accountNumbers": [],
      "hasVirtualAccounts": false
    })";

// The subject goes in verbatim as the value of "subject". The default request id is the one the
// tests expect in w_requestId and in the last trace line.
inline QByteArray SearchBySubject(const QByteArray& subject, const QByteArray& requestId = "Xa1b2-8c9d0e1") {
    return QByteArray(R"({"result": {"subject": )") + subject +
           R"(, "requestDateTime": "15-03-2024 10:11:12", "requestId": ")" + requestId + R"("}})";
}

inline QByteArray SearchBySubjects(const QList<QByteArray>& subjects, const QByteArray& requestId = "Za9y8-7x6w5v4") {
    QByteArray list;
    // A comma goes before every element after the first, so {A, B} yields "A,B". An empty list
    // yields "subjects": [], which the reader treats as nobody found.
    for (const QByteArray& subject : subjects) list += (list.isEmpty() ? QByteArray() : QByteArray(",")) + subject;
    return QByteArray(R"({"result": {"subjects": [)") + list +
           R"(], "requestDateTime": "15-03-2024 10:11:12", "requestId": ")" + requestId + R"("}})";
}

// The answer is placed inside quotes, so "TAK" becomes "accountAssigned": "TAK" and is read back
// as text.
inline QByteArray CheckReply(const QByteArray& answer, const QByteArray& requestId = "Cc111-2222222") {
    return QByteArray(R"({"result": {"accountAssigned": ")") + answer +
           R"(", "requestDateTime": "15-03-2024 10:11:12", "requestId": ")" + requestId + R"("}})";
}

// The error body has no "result" member, so the reader finds nothing to fill and the request id
// stays "?".
inline QByteArray ErrorReply(const QByteArray& code, const QByteArray& message) {
    return QByteArray(R"({"code": ")") + code + R"(", "message": ")" + message + R"("})";
}

// These are built once during static initialisation through ErrorReply. The error tests compare
// w_Code and the message memo against the same literal texts.
inline const QByteArray kWl113 =
    ErrorReply("WL-113", "Pole 'NIP' ma nieprawidłową długość. Wymagane 10 znaków (526000124).");
inline const QByteArray kWl112 = ErrorReply("WL-112", "Podany NIP jest nieprawidłowy.");
inline const QByteArray kWl130 = ErrorReply("WL-130", "Przekroczono limit 30 podmiotów w zapytaniu.");

}  // namespace zv::test::replies
