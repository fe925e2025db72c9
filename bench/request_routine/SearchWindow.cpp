/*
 * Wraps a hidden TForm_Zentrovaks that is filled in for a search. The constructor sets the
 * address, the NIP and a 30-line NIP list; Search clicks a button and checks the outcome; Address
 * reads the requested address back from the trace.
 */
#include "bench/request_routine/SearchWindow.h"

#include "bench/request_routine/RoutineBench.h"
#include "ui/TButton.h"
#include "ui/TEdit.h"
#include "ui/TMemo.h"
#include "ui/TPageControl.h"
#include "ui/TSpinEdit.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

namespace zv::bench {

SearchWindow::SearchWindow(const QString& baseUrl) {
    form_->ed_Adres->SetText(baseUrl);
    form_->ed_NIP->SetText(kNip);
    QStringList nips;
    for (int i = 0; i < kListLength; ++i) nips.append(QString::number(5260001246LL + i));
    form_->MemoNIPS->Lines().SetText(nips.join(QStringLiteral("\r\n")));
}

void SearchWindow::Search(bool list) {
    (list ? form_->ButtonNIPs : form_->Button_Search)->Click();
    if (form_->w_HttpResult->Value() != 200 || form_->w_Pozycji->Value() < 1) ++failures;
}

QString SearchWindow::Address() const {
    const QString trace = form_->MemoTrace->Lines().Text();
    // The + 5 skips the five characters of Get(" so the address starts right after the opening
    // quote.
    const qsizetype start = trace.indexOf(QStringLiteral("Get(\"")) + 5;
    return trace.mid(start, trace.indexOf(u'"', start) - start);
}

void SearchWindow::Show(QWidget* tabInFront) {
    form_->PageControl->setCurrentWidget(tabInFront);
    form_->show();
    QCoreApplication::processEvents();
}

QString SearchAddress(const QString& baseUrl) {
    // baseUrl is joined with no separator, so it must end in a slash. The date is today's, so the
    // address changes at midnight.
    return baseUrl + QStringLiteral("api/search/nip/") + kNip + QStringLiteral("?date=") +
           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace zv::bench
