#include "ui/TRadioButton.h"

#include <QKeyEvent>

namespace zv::ui {

namespace {

// The group: the TRadioButtons lying directly on the same parent, in creation order.
QList<TRadioButton*> GroupOf(TRadioButton* button) {
    QWidget* parent = button->parentWidget();
    if (!parent) return {button};
    return parent->findChildren<TRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// Only the selected button of a group is reached with Tab. When none is selected the first one is
// a stop all the same: otherwise no button of the group could be reached from the keyboard, and
// the arrow keys that select one work only on a button that has the focus.
void UpdateTabStops(TRadioButton* member) {
    const QList<TRadioButton*> group = GroupOf(member);
    TRadioButton* stop = group.isEmpty() ? nullptr : group.first();
    for (TRadioButton* button : group)
        if (button->Checked()) stop = button;
    for (TRadioButton* button : group) button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace

TRadioButton::TRadioButton(QWidget* parent, const QString& caption) : QRadioButton(caption, parent) {
    setAutoExclusive(false);  // Qt's exclusive groups never let all buttons be off
    connect(this, &QAbstractButton::toggled, this, [this] { UpdateTabStops(this); });
    UpdateTabStops(this);
}

void TRadioButton::SetChecked(bool checked) {
    if (checked == isChecked()) return;
    if (checked)
        for (TRadioButton* other : GroupOf(this))
            if (other != this) other->setChecked(false);
    setChecked(checked);
}

void TRadioButton::nextCheckState() {
    if (!isChecked()) SetChecked(true);
}

void TRadioButton::keyPressEvent(QKeyEvent* event) {
    int step = 0;
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            step = -1;
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            step = 1;
            break;
        default:
            QRadioButton::keyPressEvent(event);
            return;
    }
    // Arrow keys move the selection within the group, the way to reach buttons that are no Tab stop.
    const QList<TRadioButton*> group = GroupOf(this);
    const auto size = group.size();
    const auto next = group.at(((group.indexOf(this) + step) % size + size) % size);
    next->setFocus(Qt::TabFocusReason);
    next->SetChecked(true);
    event->accept();
}

}  // namespace zv::ui
