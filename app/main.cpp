// hvZentrovaks: the application object, the main window, the message loop.
#include "form/Unit_Zentrovaks.h"
#include "ui/TApplication.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    zv::ui::TApplication application;

    zv::ui::Application->Initialize();
    zv::ui::Application->MainFormOnTaskBar = true;
    zv::ui::Application->CreateForm(zv::form::Form_Zentrovaks);
    return zv::ui::Application->Run();
}
