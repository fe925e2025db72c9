#pragma once

#include <QRadioButton>

namespace zv::ui {

// A radio button grouped with the other TRadioButtons of the same parent: selecting one deselects
// the others; deselecting one touches none, so all can be off (Qt's auto-exclusive groups cannot).
// Only the selected button of a group is a Tab stop (the first one when none is selected).
class TRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit TRadioButton(QWidget* parent, const QString& caption = {});

    bool Checked() const { return isChecked(); }
    // Setting the value it already has does nothing.
    void SetChecked(bool checked);

protected:
    void nextCheckState() override;  // a user's click selects, never deselects
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace zv::ui
