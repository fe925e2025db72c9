#include "ui/TSpinEdit.h"

#include "ui/SpinEditor.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace zv::ui {

namespace {

QToolButton* MakeArrowButton(QWidget* parent, Qt::ArrowType arrow) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);  // holding the button repeats the step
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    button->setFixedWidth(16);
    return button;
}

std::int32_t Saturated(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent, std::int32_t minValue, std::int32_t maxValue, std::int32_t value)
    : QWidget(parent), minValue_(minValue), maxValue_(maxValue) {
    auto* editor = new SpinEditor(this);
    editor_ = editor;
    up_ = MakeArrowButton(this, Qt::UpArrow);
    down_ = MakeArrowButton(this, Qt::DownArrow);

    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(editor_);
    layout->addLayout(arrows);
    // A Tab stop only so that the window's tab order moves the field and its arrows as one control.
    // Set before the proxy, which would take it on too: the editor keeps its own policy and takes
    // the focus, and a click on an arrow still takes none.
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(editor_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    SetValue(value);  // before the change event is wired: creation fires nothing
    editor->OnStep = [this](int delta) { Step(delta); };
    editor->OnExit = [this] { CorrectOnExit(); };
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(editor_, &QLineEdit::textChanged, this, [this] { DispatchEvent(OnChange, this); });
}

std::int32_t TSpinEdit::Value() const { return ParseSpinText(Text()).value_or(minValue_); }

void TSpinEdit::SetValue(std::int32_t value) {
    if (minValue_ != maxValue_) value = std::clamp(value, minValue_, maxValue_);
    SetText(QString::number(value));
}

QString TSpinEdit::Text() const { return editor_->text(); }

void TSpinEdit::SetText(const QString& text) {
    if (text != editor_->text()) editor_->setText(text);
}

void TSpinEdit::SetMaxLength(int maxLength) { static_cast<SpinEditor*>(editor_)->SetMaxLength(maxLength); }

void TSpinEdit::Step(int delta) {
    if (!isEnabled()) return;
    // Saturates instead of wrapping around at the ends of the 32-bit range.
    SetValue(Saturated(std::int64_t{Value()} + delta));
}

void TSpinEdit::CorrectOnExit() {
    if (minValue_ == maxValue_) return;
    const std::optional<std::int32_t> read = ParseSpinText(Text());
    if (read && (*read < minValue_ || *read > maxValue_)) SetValue(*read);
}

}  // namespace zv::ui
