#pragma once

#include "ui/Events.h"

#include <QLineEdit>

class QLabel;

namespace zv::ui {

// A one-line edit. A paste or a drop takes the text up to its first line break. MaxLength (0 = none)
// limits only what the user types or pastes (a paste is cut to fit); SetText never cuts. ReadOnly stops the user only.
// OnChange fires once for every change that alters the text, from the user or the program, never for a write of the
// same text.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent);

    QString Text() const { return text(); }
    void SetText(const QString& text);

    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int maxLength);

    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }

    TNotifyEvent OnChange;

    // A user's paste from the clipboard: its first line replaces the selection, cut to the room
    // MaxLength leaves.
    void Paste();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // How many units the user may still add in place of the selection.
    qsizetype RoomLeft() const;
    // Inserts the first line of text as the user would (replacing the selection), cut to the room left.
    void InsertAsUser(const QString& text);

    int maxLength_ = 0;
};

// An edit with a caption label of its own above it. The label and the edit form one control.
class TLabeledEdit : public QWidget {
    Q_OBJECT
public:
    TLabeledEdit(QWidget* parent, const QString& labelCaption);

    QString Text() const { return edit_->Text(); }
    void SetText(const QString& text) { edit_->SetText(text); }
    int MaxLength() const { return edit_->MaxLength(); }
    void SetMaxLength(int maxLength) { edit_->SetMaxLength(maxLength); }
    bool ReadOnly() const { return edit_->ReadOnly(); }
    void SetReadOnly(bool readOnly) { edit_->SetReadOnly(readOnly); }

    QLabel* EditLabel() const { return label_; }
    TEdit* Edit() const { return edit_; }

private:
    QLabel* label_ = nullptr;
    TEdit* edit_ = nullptr;
};

}  // namespace zv::ui
