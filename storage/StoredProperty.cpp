#include "storage/StoredProperty.h"

#include "platform/Exception.h"
#include "storage/TJvAppIniFileStorage.h"
#include "ui/TEdit.h"
#include "ui/TMemo.h"
#include "ui/TRadioButton.h"

#include <QTextCursor>

#include <algorithm>
#include <limits>
#include <vector>

namespace zv::storage {
namespace {

const QString kCount = QStringLiteral("Count");

QString ListSection(const QString& section, const QString& key) { return section + u'\\' + key; }

// How many lines the list section holds: "Count", but never more than the file backs up. The
// indices stored below "Count", in order, give the list's end: the highest index up to which the
// keys missing below it (each read as an empty line) are no more than the keys present. So a stray
// far index among a few real lines makes no lines out of nothing, and a long real list with some
// keys lost still comes back whole and in place.
int StoredListLength(const TJvAppIniFileStorage& storage, const QString& listSection, int count) {
    std::vector<int> indices;
    for (const QString& key : storage.Keys(listSection))
        if (const std::optional<int> index = ListItemIndex(key); index && *index < count) indices.push_back(*index);
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (std::size_t present = indices.size(); present > 0; --present) {
        const qint64 end = qint64{indices[present - 1]} + 1;  // a list ending with this key
        const qint64 missing = end - static_cast<qint64>(present);
        if (missing <= static_cast<qint64>(present)) return static_cast<int>(end);
    }
    return 0;
}

}  // namespace

QString ListItemKey(int index) { return QStringLiteral("Item") + QString::number(index); }

std::optional<int> ListItemIndex(QStringView key) {
    if (!key.startsWith(u"Item", Qt::CaseInsensitive)) return std::nullopt;
    const QStringView digits = key.sliced(4);
    const bool plainDecimal =
        !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!plainDecimal || (digits.size() > 1 && digits.front() == u'0')) return std::nullopt;
    bool ok = false;
    const int index = digits.toInt(&ok);
    return ok ? std::optional<int>(index) : std::nullopt;
}

std::optional<TStoredProperty> TStoredProperty::Bind(QObject& form, const QString& entry) {
    const qsizetype dot = entry.indexOf(u'.');
    if (dot <= 0) return std::nullopt;
    const QString name = entry.first(dot);
    const QString property = entry.sliced(dot + 1);
    QObject* control = form.findChild<QObject*>(name);
    if (control == nullptr) return std::nullopt;
    const QString key = name + u'_' + property;
    if (property == u"Checked" && qobject_cast<ui::TRadioButton*>(control))
        return TStoredProperty(TKind::Checked, control, key);
    if (property == u"Text" && qobject_cast<ui::TEdit*>(control)) return TStoredProperty(TKind::EditText, control, key);
    if (property == u"Text" && qobject_cast<ui::TLabeledEdit*>(control))
        return TStoredProperty(TKind::LabeledEditText, control, key);
    if (property == u"Lines" && qobject_cast<ui::TMemo*>(control))
        return TStoredProperty(TKind::MemoLines, control, key);
    return std::nullopt;
}

void TStoredProperty::Restore(const TJvAppIniFileStorage& storage, const QString& section) const {
    if (control_.isNull()) return;
    switch (kind_) {
        case TKind::Checked:
            if (const std::optional<bool> checked = storage.ReadBoolean(section, key_))
                static_cast<ui::TRadioButton*>(control_.data())->SetChecked(*checked);
            return;
        case TKind::EditText:
            if (storage.ValueExists(section, key_))
                static_cast<ui::TEdit*>(control_.data())->SetText(storage.ReadString(section, key_, {}));
            return;
        case TKind::LabeledEditText:
            if (storage.ValueExists(section, key_))
                static_cast<ui::TLabeledEdit*>(control_.data())->SetText(storage.ReadString(section, key_, {}));
            return;
        case TKind::MemoLines:
            RestoreLines(storage, ListSection(section, key_));
            return;
    }
}

void TStoredProperty::Save(TJvAppIniFileStorage& storage, const QString& section) const {
    if (control_.isNull()) return;
    switch (kind_) {
        case TKind::Checked:
            storage.WriteBoolean(section, key_, static_cast<ui::TRadioButton*>(control_.data())->Checked());
            return;
        case TKind::EditText:
            storage.WriteString(section, key_, static_cast<ui::TEdit*>(control_.data())->Text());
            return;
        case TKind::LabeledEditText:
            storage.WriteString(section, key_, static_cast<ui::TLabeledEdit*>(control_.data())->Text());
            return;
        case TKind::MemoLines:
            SaveLines(storage, ListSection(section, key_));
            return;
    }
}

void TStoredProperty::RestoreLines(const TJvAppIniFileStorage& storage, const QString& listSection) const {
    if (!storage.SectionExists(listSection)) return;
    auto* memo = static_cast<ui::TMemo*>(control_.data());
    memo->Lines().Clear();
    const int count = StoredListLength(storage, listSection, storage.ReadInteger(listSection, kCount, 0));
    if (count <= 0) return;
    // The lines added one by one, in one edit of the memo: a long list would otherwise take seconds.
    QString text;
    for (int i = 0; i < count; ++i)
        text += storage.ReadString(listSection, ListItemKey(i), {}) + QStringLiteral("\r\n");
    memo->Lines().SetText(text);
    memo->moveCursor(QTextCursor::End);  // where the caret is after adding lines
}

void TStoredProperty::SaveLines(TJvAppIniFileStorage& storage, const QString& listSection) const {
    const ui::TMemoLines& lines = static_cast<ui::TMemo*>(control_.data())->Lines();
    const int count = lines.Count();
    for (int i = 0; i < count; ++i) storage.WriteString(listSection, ListItemKey(i), lines[i]);
    // Items the list no longer has go. A damaged old "Count" says nothing about them: then every
    // item beyond the list goes, so the section is whole again.
    int oldCount = std::numeric_limits<int>::max();
    try {
        oldCount = storage.ReadInteger(listSection, kCount, 0);
    } catch (const zv::EConvertError&) {
    }
    storage.DeleteValues(listSection, [count, oldCount](const QString& key) {
        const std::optional<int> index = ListItemIndex(key);
        return index && *index >= count && *index < oldCount;
    });
    storage.WriteInteger(listSection, kCount, count);
}

}  // namespace zv::storage
