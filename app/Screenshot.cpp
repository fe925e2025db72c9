// zv_screenshot <file.png>: the main window as a user first sees it, for the README.
#include "form/Unit_Zentrovaks.h"
#include "ui/TApplication.h"

#include <QApplication>
#include <QPixmap>
#include <QThread>

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    if (argc < 2) return 2;
    zv::ui::TApplication application;
    zv::ui::Application->CreateForm(zv::form::Form_Zentrovaks);
    zv::form::Form_Zentrovaks->show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(25);
    }
    const bool saved = zv::form::Form_Zentrovaks->grab().save(QString::fromLocal8Bit(argv[1]));
    zv::form::Form_Zentrovaks->close();
    return saved ? 0 : 1;
}
