/*
 * Runs the program's forms: the constructor makes this object the global Application, and the
 * forms CreateForm makes are kept here. The first form becomes the main form, which Run shows
 * before entering Qt's event loop. HandleException passes errors to ShowErrorBox, which hands the
 * text to OnException or else shows a modal box.
 */
#include "ui/TApplication.h"

#include "platform/Exception.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

namespace zv::ui {

TApplication* Application = nullptr;

QString ErrorBoxText(const QString& message) {
    // For example, "Disk full" becomes "Disk full.", while "Done." and "Stop!" stay as they are
    // ('!' is below '.').
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
    return message;
}

QString DefaultTitle(const QString& programFileName) {
    const QString name = programFileName.section(u'.', 0, 0);
    if (name.isEmpty()) return name;
    // For example, "PROGRAM.EXE" gives "Program", and a name starting with "." gives an empty
    // title.
    return name.left(1) + name.mid(1).toLower();
}

TApplication::TApplication() : previous_(Application) { Application = this; }

TApplication::~TApplication() {
    // The application object owns its forms: they go with it, before the QApplication does.
    for (const QPointer<QWidget>& form : forms_) delete form.data();
    if (Application == this) Application = previous_;
}

void TApplication::Initialize() {}

void TApplication::AdoptForm(QWidget* form) {
    forms_.emplace_back(form);
    if (!mainForm_) mainForm_ = form;
}

QWidget* TApplication::MainForm() const { return mainForm_.data(); }

QString TApplication::Title() const {
    return DefaultTitle(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

int TApplication::Run() {
    QWidget* mainForm = MainForm();
    if (!mainForm) return 0;  // nothing could ever end the loop
    QGuiApplication::setQuitOnLastWindowClosed(true);
    mainForm->show();
    return QApplication::exec();
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Also delivers events posted during that pass.
    QCoreApplication::sendPostedEvents();
}

void TApplication::HandleException(const std::exception& error) {
    const auto* own = dynamic_cast<const zv::Exception*>(&error);
    ShowErrorBox(own ? own->Message() : QString::fromUtf8(error.what()));
}

void TApplication::ShowErrorBox(const QString& message) {
    const QString text = ErrorBoxText(message);
    if (OnException) {
        try {
            OnException(text, Title());
        } catch (const std::exception& error) {
            qCritical("%s", error.what());  // the report itself failed: do not unwind into Qt
        } catch (...) {
            qCritical("Exception while reporting an exception");
        }
        return;
    }
    QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok, MainForm());
    box.exec();
}

}  // namespace zv::ui
