#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <new>
#include <vector>

namespace zv::ui {

// The text the error box shows for an exception message: "." appended when the last character's
// code is above that of ".".
QString ErrorBoxText(const QString& message);

// The default title: the program file's name up to its first ".", every letter after the first in
// lower case ("hvZentrovaks" -> "hvzentrovaks").
QString DefaultTitle(const QString& programFileName);

// The application object. It does not own the QApplication, which must exist first.
class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();
    bool MainFormOnTaskBar = false;

    // Makes the form: the pointer is stored before construction runs and cleared again if the
    // construction throws. The first form created becomes the main form.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference);

    QWidget* MainForm() const;
    QString Title() const;

    // Shows the main form and dispatches messages until it closes.
    int Run();
    // One pass over the pending window messages.
    void ProcessMessages();

    // Reports an exception that escaped an event handler: the error box (icon, OK button,
    // ErrorBoxText of the message, Title as caption), or OnException when a test has set it.
    void HandleException(const std::exception& error);
    void ShowErrorBox(const QString& message);
    std::function<void(const QString& text, const QString& caption)> OnException;

private:
    void AdoptForm(QWidget* form);
    QPointer<QWidget> mainForm_;
    TApplication* previous_ = nullptr;      // the one this replaced (tests nest one), restored at the end
    std::vector<QPointer<QWidget>> forms_;  // owned: deleted with the application object
};

// The one application object (set by TApplication's constructor; its destructor puts back the one
// it replaced, normally none).
extern TApplication* Application;

template <class TFormClass>
void TApplication::CreateForm(TFormClass*& reference) {
    void* memory = ::operator new(sizeof(TFormClass));
    reference = static_cast<TFormClass*>(memory);
    try {
        new (memory) TFormClass(nullptr);
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    AdoptForm(reference);
}

}  // namespace zv::ui
