// zv_screenshot <service address> <folder>: the README's two pictures of the main window, reached
// the way a user reaches them. <folder>/screenshot.png is the window as first opened;
// <folder>/screenshot-result.png follows typing the service address and a 10-digit NIP and pressing
// the search button. The day is fixed, so that a picture changes only when the window does.
#include "form/Unit_Zentrovaks.h"
#include "ui/TApplication.h"
#include "ui/TButton.h"
#include "ui/TDateTimePicker.h"
#include "ui/TEdit.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QThread>

namespace {

const QDateTime kDay(QDate(2026, 12, 1), QTime(0, 0));
const QString kNip = QStringLiteral("5260001246");

// Lets the window lay itself out and paint before it is grabbed.
void Settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(25);
    }
}

bool Save(QWidget& window, const QDir& folder, const QString& name) {
    Settle();
    return window.grab().save(folder.filePath(name));
}

// What the user types over an edit's text.
void TypeOver(QWidget* edit, const QString& text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    if (argc < 3) return 2;
    const QString serviceAddress = QString::fromLocal8Bit(argv[1]);
    const QDir folder(QString::fromLocal8Bit(argv[2]));

    zv::ui::TApplication application;
    zv::ui::Application->CreateForm(zv::form::Form_Zentrovaks);
    zv::form::TForm_Zentrovaks& window = *zv::form::Form_Zentrovaks;
    window.ed_Data->SetDate(kDay);
    window.show();
    bool saved = Save(window, folder, QStringLiteral("screenshot.png"));

    TypeOver(window.ed_Adres->Edit(), serviceAddress);
    TypeOver(window.ed_NIP, kNip);
    QTest::mouseClick(window.Button_Search, Qt::LeftButton);
    saved = Save(window, folder, QStringLiteral("screenshot-result.png")) && saved;

    window.close();
    return saved ? 0 : 1;
}
