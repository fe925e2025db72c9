#pragma once

#include "ui/Events.h"

#include <QLabel>

namespace zv::ui {

// A text on the window; reacts to a left click through OnClick.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent, const QString& caption = {});

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    TNotifyEvent OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // A click is a left press and release both inside the label.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool leftPressed_ = false;
};

}  // namespace zv::ui
