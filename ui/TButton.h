#pragma once

#include "ui/Events.h"

#include <QPushButton>

namespace zv::ui {

// A push button; a click (mouse, Space, Enter or Return while it has the focus, or Click()) fires
// OnClick through DispatchEvent. No button of the window is a default button.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent, const QString& caption = {});

    QString Caption() const { return text(); }
    TNotifyEvent OnClick;
    void Click() { click(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace zv::ui
