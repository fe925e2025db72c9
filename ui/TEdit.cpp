#include "ui/TEdit.h"

#include "ui/TextInput.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

#include <limits>

namespace zv::ui {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // QLineEdit's own limit cuts program writes too; MaxLength is enforced on user input only.
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, [this] { DispatchEvent(OnChange, this); });
}

void TEdit::SetText(const QString& text) {
    if (text == this->text()) return;
    setText(text);
    // A written value is read from its start, as a native edit shows it; a long name would
    // otherwise show only its tail.
    setCursorPosition(0);
}

void TEdit::SetMaxLength(int maxLength) { maxLength_ = std::max(0, maxLength); }

qsizetype TEdit::RoomLeft() const {
    if (maxLength_ == 0) return std::numeric_limits<qsizetype>::max();
    return std::max<qsizetype>(0, maxLength_ - (text().size() - selectedText().size()));
}

void TEdit::InsertAsUser(const QString& text) {
    if (isReadOnly()) return;
    const QString fitting = CutToRoom(FirstLine(text), RoomLeft());
    if (fitting.isEmpty() && !hasSelectedText()) return;
    insert(fitting);  // replaces the selection, one undo step, emits textEdited like typing
}

void TEdit::Paste() {
    if (isReadOnly()) return;
    const QString clip = QGuiApplication::clipboard()->text();
    if (clip.isEmpty() && !hasSelectedText()) return;
    InsertAsUser(clip);
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        event->accept();
        return;
    }
    if (!isReadOnly() && TypesText(*event) && event->text().size() > RoomLeft()) {
        InsertAsUser(event->text());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (maxLength_ == 0 || commit.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    const qsizetype room = RoomLeft() + event->replacementLength();
    if (commit.size() <= room) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent fitting(event->preeditString(), event->attributes());
    fitting.setCommitString(CutToRoom(commit, room), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&fitting);
    event->setAccepted(fitting.isAccepted());
}

void TEdit::dropEvent(QDropEvent* event) {
    const QMimeData* dropped = event->mimeData();
    if (!dropped->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // A drop inserts without replacing the selection (a move removes its source afterwards).
    const qsizetype room =
        maxLength_ == 0 ? std::numeric_limits<qsizetype>::max() : std::max<qsizetype>(0, maxLength_ - text().size());
    const QString fittingText = CutToRoom(FirstLine(dropped->text()), room);
    if (fittingText == dropped->text()) {
        QLineEdit::dropEvent(event);
        return;
    }
    if (fittingText.isEmpty()) {
        event->ignore();
        return;
    }
    QMimeData fittingData;
    fittingData.setText(fittingText);
    QDropEvent fitting(event->position(), event->possibleActions(), &fittingData, event->buttons(), event->modifiers());
    fitting.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&fitting);
    event->setDropAction(fitting.dropAction());
    event->setAccepted(fitting.isAccepted());
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection on X11; it must obey MaxLength like Ctrl+V.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly() &&
        rect().contains(event->position().toPoint())) {
        deselect();
        InsertAsUser(QGuiApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // The menu's paste action calls QLineEdit::paste, which knows nothing of MaxLength.
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        if (!action->text().startsWith(pasteText)) continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, &TEdit::Paste);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

TLabeledEdit::TLabeledEdit(QWidget* parent, const QString& labelCaption)
    : QWidget(parent), label_(new QLabel(labelCaption, this)), edit_(new TEdit(this)) {
    label_->setTextFormat(Qt::PlainText);
    label_->setBuddy(edit_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(label_);
    layout->addWidget(edit_);
    // A Tab stop only so that the window's tab order moves the label and the edit as one control
    // (Qt's tab order ignores a widget without focus). Set before the proxy, which would take it on
    // too: the edit keeps its own policy, takes the focus and its clicks.
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(edit_);
    setSizePolicy(edit_->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

}  // namespace zv::ui
