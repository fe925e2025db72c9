#pragma once

// A never-shown main window pointed at the fake register, a host record pre-filled with 0xFF, and
// replies built for the host's look-ups. Records hold their texts in code page 1250.
#include "../form/RegisterReplies.h"
#include "../form/WindowFixture.h"
#include "HostRecord.h"

#include "platform/CodePage.h"

#include <QDate>

namespace zv::test {

class HostTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        platform::SetAnsiCodePageForTesting(1250);
    }
    void TearDown() override {
        platform::SetAnsiCodePageForTesting(0);
        WindowTest::TearDown();
    }

    // The look-up with one scripted reply.
    int Call(int status, const QByteArray& json) {
        Server().PushJson(status, json);
        return Call();
    }
    // The look-up with no reply scripted: for calls that must send nothing.
    int Call() { return form->PobierzDane(record.Address()); }

    // A search by NIP through a fresh record, leaving the window with that reply read.
    void SearchBefore(int status, const QByteArray& json) {
        HostRecord earlier;
        earlier.Start(1, "5260001246");
        Server().PushJson(status, json);
        form->PobierzDane(earlier.Address());
    }

    static QByteArray Today() { return QDate::currentDate().toString(Qt::ISODate).toLatin1(); }

    HostRecord record;
};

// Names the cases of a table by their "name" member.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& test) const {
        return test.param.name;
    }
};

// A small subject: name "PODMIOT <n>", NIP 1000000000 + n, the given members appended.
inline QByteArray NumberedSubject(int n, const QByteArray& members = R"("statusVat": "Czynny")") {
    return R"({"name": "PODMIOT )" + QByteArray::number(n) + R"(", "nip": ")" + QByteArray::number(1000000000 + n) +
           R"(", )" + members + "}";
}

inline QByteArray NumberedSubjects(int count) {
    QList<QByteArray> subjects;
    for (int n = 1; n <= count; ++n) subjects.append(NumberedSubject(n));
    return replies::SearchBySubjects(subjects);
}

// One found subject with these account numbers.
inline QByteArray SubjectWithAccounts(const QStringList& accounts) {
    QByteArray list;
    for (const QString& account : accounts) list += (list.isEmpty() ? "\"" : ", \"") + account.toLatin1() + "\"";
    return replies::SearchBySubject(NumberedSubject(
        1, R"("statusVat": "Czynny", "accountNumbers": [)" + list + R"(], "hasVirtualAccounts": true)"));
}

}  // namespace zv::test
