#include "ui/TButton.h"

namespace zv::ui {

TButton::TButton(QWidget* parent, const QString& caption) : QPushButton(caption, parent) {
    connect(this, &QPushButton::clicked, this, [this] { DispatchEvent(OnClick, this); });
}

}  // namespace zv::ui
