/*
 * Maps a tristate QCheckBox to TCheckBoxState and replaces Qt's click cycle, so that AllowGrayed
 * alone decides whether a click can reach grey.
 */
#include "ui/TCheckBox.h"

namespace zv::ui {

TCheckBox::TCheckBox(QWidget* parent, const QString& caption) : QCheckBox(caption, parent) { setTristate(true); }

TCheckBoxState TCheckBox::State() const {
    switch (checkState()) {
        case Qt::Checked:
            return TCheckBoxState::cbChecked;
        case Qt::PartiallyChecked:
            return TCheckBoxState::cbGrayed;
        case Qt::Unchecked:
            break;
    }
    return TCheckBoxState::cbUnchecked;
}

void TCheckBox::SetState(TCheckBoxState state) {
    switch (state) {
        case TCheckBoxState::cbUnchecked:
            setCheckState(Qt::Unchecked);
            break;
        case TCheckBoxState::cbChecked:
            setCheckState(Qt::Checked);
            break;
        case TCheckBoxState::cbGrayed:
            setCheckState(Qt::PartiallyChecked);
            break;
    }
}

// Qt calls this on a user's click to pick the next state.
void TCheckBox::nextCheckState() {
    switch (State()) {
        case TCheckBoxState::cbGrayed:
            SetState(TCheckBoxState::cbChecked);
            break;
        case TCheckBoxState::cbChecked:
            SetState(TCheckBoxState::cbUnchecked);
            break;
        case TCheckBoxState::cbUnchecked:
            // Without AllowGrayed, clicks alternate between checked and unchecked; a grey state
            // set by the program goes to checked on the next click.
            SetState(allowGrayed_ ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
            break;
    }
}

}  // namespace zv::ui
