#pragma once

#include "ui/Events.h"

#include <QWidget>

namespace zv::ui {

// A top-level window with the events a form-storage component takes for itself.
// OnShow fires before every showing (the first one included); OnCloseQuery before closing
// (it may set canClose to false); OnDestroy at the start of destruction.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // Applies every layout of the window now, pages not in front included, so that controls measure
    // as on screen even on a window that is never shown.
    void EnsureLaidOut();

    TNotifyEvent OnShow;
    std::function<void(QObject* Sender, bool& canClose)> OnCloseQuery;
    TNotifyEvent OnDestroy;

protected:
    // Fires OnDestroy once. A derived window calls it first thing in its destructor, while its
    // controls still exist; ~TForm calls it otherwise.
    void DoDestroy();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool destroyFired_ = false;
};

}  // namespace zv::ui
