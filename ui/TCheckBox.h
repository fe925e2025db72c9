#pragma once

#include <QCheckBox>

namespace zv::ui {

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A check box with a grey state. Checked is true only when checked; SetChecked(true/false) gives
// checked/unchecked. With AllowGrayed a user's click moves grey -> checked -> unchecked -> grey.
class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TCheckBox(QWidget* parent, const QString& caption);

    TCheckBoxState State() const;
    void SetState(TCheckBoxState state);
    bool Checked() const { return State() == TCheckBoxState::cbChecked; }
    void SetChecked(bool checked) { SetState(checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool allow) { allowGrayed_ = allow; }

protected:
    void nextCheckState() override;

private:
    // Kept apart from QCheckBox's tristate, which stays on so the grey state can always be held.
    bool allowGrayed_ = false;
};

}  // namespace zv::ui
