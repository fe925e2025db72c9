// Reading the register's parsed reply into the window's fields. Values go into the fields exactly
// as the service sent them; the host operation reads them back from there.
#include "form/Unit_Zentrovaks.h"

#include "form/WindowText.h"
#include "json/EElJsonError.h"
#include "json/TElJsonArray.h"
#include "json/TElJsonObject.h"
#include "json/TElJsonValue.h"
#include "platform/Exception.h"
#include "ui/TCheckBox.h"
#include "ui/TEdit.h"
#include "ui/TMemo.h"
#include "ui/TSpinEdit.h"

#include <optional>
#include <vector>

namespace zv::form {
namespace {

using json::TElJsonArray;
using json::TElJsonEntity;
using json::TElJsonObject;
using json::TElJsonValue;

// The taxpayers of a search reply. The register answers a single search with "subjects" and a
// list search with "entries", one per asked identifier, each with "subjects" of its own (none when
// the identifier was refused); both read as one sequence in the reply's order.
class SubjectList {
public:
    static std::optional<SubjectList> Of(const TElJsonObject& result) {
        if (const TElJsonArray* subjects = result.GetArrayIfExists(QStringLiteral("subjects"))) {
            SubjectList list;
            AppendAll(*subjects, list.items_);
            return list;
        }
        if (const TElJsonArray* entries = result.GetArrayIfExists(QStringLiteral("entries"))) {
            SubjectList list;
            for (int i = 0; i < entries->Length(); ++i) {
                const TElJsonObject* entry = entries->GetItem(i).AsObject();
                if (!entry) continue;
                if (const TElJsonArray* subjects = entry->GetArrayIfExists(QStringLiteral("subjects"))) {
                    AppendAll(*subjects, list.items_);
                }
            }
            return list;
        }
        return std::nullopt;
    }

    int Length() const { return static_cast<int>(items_.size()); }

    const TElJsonEntity& GetItem(int index) const {
        if (index < 0 || index >= Length()) {
            throw json::EElJsonError(QStringLiteral("Array index out of bounds: %1").arg(index));
        }
        return *items_[static_cast<std::size_t>(index)];
    }

private:
    static void AppendAll(const TElJsonArray& array, std::vector<const TElJsonEntity*>& items) {
        for (int i = 0; i < array.Length(); ++i) items.push_back(&array.GetItem(i));
    }

    std::vector<const TElJsonEntity*> items_;
};

// The accounts one to a line, CR LF between them. An object or array has no text to show; its
// empty line keeps every later account at the position the account count promises.
QString AccountLines(const TElJsonArray& accounts) {
    QString lines;
    for (int i = 0; i < accounts.Length(); ++i) {
        if (i > 0) lines += QStringLiteral("\r\n");
        if (const TElJsonValue* account = accounts.GetItem(i).AsValue()) lines += account->Value();
    }
    return lines;
}

void SetTextIfPresent(ui::TLabeledEdit& field, const TElJsonObject& object, const QString& name) {
    if (const TElJsonValue* value = object.GetValueIfExists(name)) field.SetText(value->Value());
}

void SetTextIfNotNull(ui::TLabeledEdit& field, const TElJsonObject& object, const QString& name) {
    const TElJsonValue* value = object.GetValueIfExists(name);
    if (value && !value->IsNull()) field.SetText(value->Value());
}

}  // namespace

void TForm_Zentrovaks::ReadReply(const TElJsonObject& reply, int status, std::uint8_t Mode) {
    if (status != 200) {
        ReadErrorReply(reply);
    } else if (Mode == 0) {
        ReadCheckReply(reply);
    } else {
        ReadSearchReply(reply);
    }
}

void TForm_Zentrovaks::ReadErrorReply(const TElJsonObject& reply) {
    if (const TElJsonValue* code = reply.GetValueIfExists(QStringLiteral("code"))) w_Code->SetText(code->Value());
    w_HttpMessage->Lines().Clear();
    if (const TElJsonValue* message = reply.GetValueIfExists(QStringLiteral("message"))) {
        w_HttpMessage->Lines().SetText(message->Value());
    }
}

void TForm_Zentrovaks::ReadCheckReply(const TElJsonObject& reply) {
    const TElJsonObject* result = reply.GetObjectIfExists(QStringLiteral("result"));
    if (!result) return;
    SetTextIfPresent(*w_Assigned, *result, QStringLiteral("accountAssigned"));
    ReadRequestId(*result);
}

void TForm_Zentrovaks::ReadSearchReply(const TElJsonObject& reply) {
    const TElJsonObject* result = reply.GetObjectIfExists(QStringLiteral("result"));
    w_Pozycji->SetValue(0);
    if (!result) return;

    const TElJsonObject* subject = result->GetObjectIfExists(QStringLiteral("subject"));
    if (subject) {
        w_Pozycji->SetValue(1);
        if (e_SpinArray->Value() > 1) e_SpinArray->SetValue(1);
    } else if (const std::optional<SubjectList> subjects = SubjectList::Of(*result)) {
        const int count = subjects->Length();
        w_Pozycji->SetValue(count);
        // An empty list is the register's "nobody found": read on to keep its request id.
        if (count > 0) {
            int position = e_SpinArray->Value();
            if (position > count) {
                position = count;
                e_SpinArray->SetValue(position);
            }
            subject = subjects->GetItem(position - 1).AsObject();
        }
    }

    if (subject) {
        DopiszTrace(text::Found);
        ReadSubject(*subject);
    } else {
        DopiszTrace(text::NotFound);
    }
    ReadRequestId(*result);
}

void TForm_Zentrovaks::ReadSubject(const TElJsonObject& subject) {
    SetTextIfPresent(*w_Nazwa, subject, QStringLiteral("name"));
    SetTextIfNotNull(*w_NIP, subject, QStringLiteral("nip"));
    SetTextIfNotNull(*w_REGON, subject, QStringLiteral("regon"));
    SetTextIfNotNull(*w_AdresSiedziby, subject, QStringLiteral("residenceAddress"));
    SetTextIfNotNull(*w_AdresDzxialalnosci, subject, QStringLiteral("workingAddress"));
    SetTextIfPresent(*w_statusVat, subject, QStringLiteral("statusVat"));

    if (const TElJsonArray* accounts = subject.GetArrayIfExists(QStringLiteral("accountNumbers"))) {
        w_IloscBankow->SetValue(accounts->Length());
        // One addition of all the lines: the list lays itself out once, not once per account.
        if (accounts->Length() > 0) w_Banki->Lines().Add(AccountLines(*accounts));
    }

    if (const TElJsonValue* virtualAccounts = subject.GetValueIfExists(QStringLiteral("hasVirtualAccounts"))) {
        try {
            w_vKonta->SetChecked(virtualAccounts->AsBoolean());
        } catch (const Exception&) {
            // Not a boolean the register would send: the box stays grey, meaning "not said".
        }
    }
}

void TForm_Zentrovaks::ReadRequestId(const TElJsonObject& result) {
    if (const TElJsonValue* requestId = result.GetValueIfExists(QStringLiteral("requestId"))) {
        w_requestId->SetText(requestId->Value());
        DopiszTrace(text::RequestIdEntry + w_requestId->Text());
    }
}

}  // namespace zv::form
