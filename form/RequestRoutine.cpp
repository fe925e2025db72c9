// The request routine: preparing the address, the exchange with the register, and the trace.
#include "form/Unit_Zentrovaks.h"

#include "form/WindowText.h"
#include "json/EElJsonError.h"
#include "json/JsonWriter.h"
#include "json/TElJsonObject.h"
#include "net/RequestAddress.h"
#include "net/TElHTTPSClient.h"
#include "ui/TApplication.h"
#include "ui/TCheckBox.h"
#include "ui/TDateTimePicker.h"
#include "ui/TEdit.h"
#include "ui/TMemo.h"
#include "ui/TRadioButton.h"
#include "ui/TSpinEdit.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QStringDecoder>

#include <new>

namespace zv::form {
namespace {

constexpr int kMaxListItems = 30;

// The pretty-printed reply in the trace is cut beyond 8 times the reply's text and a little more.
// Real replies, at most 4 levels deep, print to about 1.5 times; a deeply nested one, whose every
// level indents all lines below it, would multiply itself in the trace.
constexpr qsizetype kPrettyReplyFactor = 8;
constexpr qsizetype kPrettyReplyAllowance = 65536;

// "yyyy-mm-dd" whatever the regional settings; the picker's time of day plays no part.
QString DateText(const QDateTime& day) {
    const QDate date = day.date();
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

// The body as UTF-8, strictly: any invalid sequence gives the empty text, and a leading byte-order
// mark stays as U+FEFF (so the JSON reader refuses it rather than reading a half-decoded reply).
// Stateless: a sequence cut off by the end of the body is invalid, not kept back for more bytes.
QString DecodeBody(const QByteArray& body) {
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError()) return {};
    return text;
}

// Memory ran out while the reply was decoded or read: the caller learns the host and the cause.
[[noreturn]] void ThrowOutOfMemory(const QString& address) {
    const QString host = net::ResolveAddress(address).Host;
    throw Exception(QStringLiteral("Out of memory while reading the reply from %1").arg(host));
}

// A key's piece of the path: its name and the digits of its field.
QString KeyPath(const QString& key, const ui::TEdit& field) { return key + TylkoCyfry(field.Text()); }

}  // namespace

void TForm_Zentrovaks::DopiszTrace(const QString& text) { MemoTrace->Lines().Add(text); }

void TForm_Zentrovaks::WykonajZapytanie(std::uint8_t Mode, bool List) {
    w_HttpMessage->Lines().Clear();
    w_Code->SetText({});
    w_HttpResult->SetValue(0);
    // Let the cleared fields repaint; a request command queued meanwhile runs to its end here.
    // A host program may have made the window without the application object.
    if (ui::Application) {
        ui::Application->ProcessMessages();
    } else {
        QCoreApplication::processEvents();
    }

    QString path;
    if (Mode == 0) {
        w_Assigned->SetText({});
        w_requestId->SetText(QStringLiteral("?"));
        if (rb_NIP->Checked()) {
            DopiszTrace(text::CheckByNip);
            path = KeyPath(QStringLiteral("nip/"), *ed_NIP);
        } else if (rb_REGON->Checked()) {
            DopiszTrace(text::CheckByRegon);
            path = KeyPath(QStringLiteral("regon/"), *ed_REGON);
        } else {
            DopiszTrace(text::CheckNeedsNipOrRegon);
            return;
        }
        path = QStringLiteral("api/check/") + path + QStringLiteral("/bank-account/") + TylkoCyfry(ed_NRB->Text());
    } else {
        ClearSearchFields();
        if (!PrepareSearchPath(List, path)) return;
        path = QStringLiteral("api/search/") + path;
    }

    const QString address = ed_Adres->Text() + path + QStringLiteral("?date=") + DateText(ed_Data->Date());
    DopiszTrace(QStringLiteral("Get(\"") + address + QStringLiteral("\")"));
    Exchange(address, Mode);
}

void TForm_Zentrovaks::ClearSearchFields() {
    for (ui::TLabeledEdit* field : {w_NIP, w_REGON, w_Nazwa, w_AdresSiedziby, w_AdresDzxialalnosci}) {
        field->SetText({});
    }
    w_Banki->Lines().Clear();
    w_statusVat->SetText({});
    w_requestId->SetText(QStringLiteral("?"));
    w_Assigned->SetText({});
    w_IloscBankow->SetValue(0);
    w_vKonta->SetState(ui::TCheckBoxState::cbGrayed);
}

// The path after "api/search/" for the selected key; false (with its trace line) when no key is selected.
bool TForm_Zentrovaks::PrepareSearchPath(bool List, QString& path) {
    if (rb_NIP->Checked() && List) {
        path = ListPath(*MemoNIPS, text::SearchByNipList, QStringLiteral("nips/"), text::NipListCap);
    } else if (rb_NIP->Checked()) {
        DopiszTrace(text::SearchByNip);
        path = KeyPath(QStringLiteral("nip/"), *ed_NIP);
    } else if (rb_REGON->Checked() && List) {
        path = ListPath(*MemoREGONS, text::SearchByRegonList, QStringLiteral("regons/"), text::RegonListCap);
    } else if (rb_REGON->Checked()) {
        DopiszTrace(text::SearchByRegon);
        path = KeyPath(QStringLiteral("regon/"), *ed_REGON);
    } else if (rb_NRB->Checked()) {
        DopiszTrace(text::SearchByAccount);
        path = KeyPath(QStringLiteral("bank-account/"), *ed_NRB);
    } else {
        DopiszTrace(text::SearchWithoutKey);
        return false;
    }
    return true;
}

// The list's first lines (as the list lays them out, at most 30), each reduced to digits, joined by ",".
QString TForm_Zentrovaks::ListPath(const ui::TMemo& list, const QString& traceLine, const QString& pathPiece,
                                   const QString& capLine) {
    DopiszTrace(traceLine);
    int count = list.Lines().Count();
    if (count > kMaxListItems) {
        DopiszTrace(capLine);
        count = kMaxListItems;
    }
    QStringList items = list.Lines().Slice(0, count);  // laid out once for all of them
    for (QString& item : items) item = TylkoCyfry(item);
    return pathPiece + items.join(u',');
}

void TForm_Zentrovaks::Exchange(const QString& address, std::uint8_t Mode) {
    HST = std::make_unique<QByteArray>();
    // Released on every way out, a failed GET included, which then passes on unchanged.
    const auto release = qScopeGuard([this] { HST.reset(); });

    const int status = ElHTTPSClient->Get(address);
    w_HttpResult->SetValue(status);
    const QString headers = ElHTTPSClient->ResponseHeadersText();
    if (status == 200) {
        DopiszTrace(text::StatusOk);
    } else {
        DopiszTrace(text::StatusOther + QString::number(status) + QStringLiteral("\r\n") + headers);
        w_HttpMessage->Lines().SetText(headers);
    }
    DopiszTrace(headers);
    DopiszTrace({});

    QString body;
    try {
        body = DecodeBody(*HST);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory(address);
    }
    // The bytes are read: only the stream itself must live until the release.
    HST->clear();
    DopiszTrace(text::JsonHeading);
    try {
        json::TElJsonObject reply;
        reply.SetText(body);
        const qsizetype prettyLimit = kPrettyReplyFactor * body.size() + kPrettyReplyAllowance;
        body = QString();  // the parsed reply holds its own copy of every value
        // Written into the trace as it is printed: a large reply's text is never held twice.
        MemoTrace->Lines().Add([&reply, prettyLimit](const ui::TMemoLines::Piece& piece) {
            json::JsonWriter(u' ', 2, prettyLimit).Write(reply, piece);
        });
        ReadReply(reply, status, Mode);
    } catch (const json::EElJsonLimitError&) {
        throw;  // a reply too large to hold is no answer to read: the request fails, as a failed GET does
    } catch (const Exception& error) {
        DopiszTrace(error.Message());
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory(address);
    }
}

}  // namespace zv::form
