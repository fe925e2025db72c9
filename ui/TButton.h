#pragma once

#include "ui/Events.h"

#include <QPushButton>

namespace zv::ui {

// A push button; a click (mouse, Space, or Click()) fires OnClick through DispatchEvent.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent, const QString& caption = {});

    QString Caption() const { return text(); }
    TNotifyEvent OnClick;
    void Click() { click(); }
};

}  // namespace zv::ui
