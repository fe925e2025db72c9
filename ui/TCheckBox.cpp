#include "ui/TCheckBox.h"

namespace zv::ui {

TCheckBox::TCheckBox(QWidget* parent, const QString& caption) : QCheckBox(caption, parent) {}

TCheckBoxState TCheckBox::State() const {
    switch (checkState()) {
        case Qt::Checked: return TCheckBoxState::cbChecked;
        case Qt::PartiallyChecked: return TCheckBoxState::cbGrayed;
        case Qt::Unchecked: break;
    }
    return TCheckBoxState::cbUnchecked;
}

void TCheckBox::SetState(TCheckBoxState state) {
    // QCheckBox turns tristate on when set grey; AllowGrayed must stay what it was.
    const bool allowGrayed = isTristate();
    switch (state) {
        case TCheckBoxState::cbUnchecked: setCheckState(Qt::Unchecked); break;
        case TCheckBoxState::cbChecked: setCheckState(Qt::Checked); break;
        case TCheckBoxState::cbGrayed: setCheckState(Qt::PartiallyChecked); break;
    }
    setTristate(allowGrayed);
}

void TCheckBox::nextCheckState() {
    switch (State()) {
        case TCheckBoxState::cbGrayed: SetState(TCheckBoxState::cbChecked); break;
        case TCheckBoxState::cbChecked: SetState(TCheckBoxState::cbUnchecked); break;
        case TCheckBoxState::cbUnchecked:
            SetState(isTristate() ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
            break;
    }
}

}  // namespace zv::ui
