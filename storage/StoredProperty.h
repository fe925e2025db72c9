#pragma once

#include <QPointer>
#include <QString>

#include <optional>

namespace zv::storage {

class TJvAppIniFileStorage;

// One entry of a form storage's StoredProps ("control.Property") bound to its control: a radio
// button's Checked, an edit's or labelled edit's Text, a memo's Lines.
class TStoredProperty {
public:
    // The entry bound to the form's child of that name; no value when there is no such control
    // or it has no such property.
    static std::optional<TStoredProperty> Bind(QObject& form, const QString& entry);

    // The key in the file: the control's name, "_" and the property's name.
    const QString& Key() const { return key_; }

    // Restores from the section; a missing key leaves the control unchanged. Throws EConvertError
    // for a list "Count" that is no integer, after emptying the list.
    void Restore(const TJvAppIniFileStorage& storage, const QString& section) const;
    void Save(TJvAppIniFileStorage& storage, const QString& section) const;

private:
    enum class TKind { Checked, EditText, LabeledEditText, MemoLines };
    TStoredProperty(TKind kind, QObject* control, QString key) : kind_(kind), control_(control), key_(std::move(key)) {}

    void RestoreLines(const TJvAppIniFileStorage& storage, const QString& listSection) const;
    void SaveLines(TJvAppIniFileStorage& storage, const QString& listSection) const;

    TKind kind_ = TKind::EditText;
    QPointer<QObject> control_;
    QString key_;
};

// "Item" and the index: the key of one list line.
QString ListItemKey(int index);
// The index of a list line's key ("Item7" in any case gives 7); no value for any other key.
std::optional<int> ListItemIndex(QStringView key);

}  // namespace zv::storage
