#pragma once

#include "storage/StoredProperty.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <vector>

namespace zv::ui {
class TForm;
}

namespace zv::storage {

class TFrameSizing;
class TJvAppIniFileStorage;

enum class TJvFormPlacementVersionCheck { fpvcNocheck, fpvcCheckGreaterEqual, fpvcCheckEqual };

// What the window description sets on a form storage.
struct TJvFormStorageSettings {
    // The section of the stored values; "%FORM_NAME%" stands for the form's objectName.
    QString AppStoragePath = QStringLiteral("%FORM_NAME%\\");
    // "control.Property" entries, restored and saved in this order.
    QStringList StoredProps;
    // The smallest window size, frame included; 0 sets no limit.
    int MinTrackWidth = 0;
    int MinTrackHeight = 0;
    int Version = 0;
    TJvFormPlacementVersionCheck VersionCheck = TJvFormPlacementVersionCheck::fpvcCheckGreaterEqual;
};

// The form storage: restores the stored properties and the window's placement at the window's
// first showing, saves them into the ini-file storage when the window closes (or, when it has not
// saved since, when it is destroyed), and keeps the window from being sized below its smallest size.
// It takes the form's OnShow, OnCloseQuery and OnDestroy, passing each on to the handler it had.
//
// Made at the end of the window's construction, before FormCreate, after the ini-file storage:
//     JvAppIniFileStorage1 = std::make_unique<TJvAppIniFileStorage>(UserAppDataFolder() + "/zentrovaks.ini");
//     JvFormStorage1 = std::make_unique<TJvFormStorage>(*this, *JvAppIniFileStorage1, TJvFormStorageSettings{...});
// The ini-file storage must outlive the form storage (declare its member first), because the form
// storage saves into it when destroyed.
class TJvFormStorage {
public:
    TJvFormStorage(ui::TForm& form, TJvAppIniFileStorage& appStorage, TJvFormStorageSettings settings);
    ~TJvFormStorage();
    TJvFormStorage(const TJvFormStorage&) = delete;
    TJvFormStorage& operator=(const TJvFormStorage&) = delete;

    // Restores the placement and the stored properties from the ini-file storage. A bad value is
    // reported in the error box; the rest is still restored where it can be.
    void RestoreFormPlacement();
    // Saves them into the ini-file storage (not the file). An error is reported in the error box.
    void SaveFormPlacement();

    const QString& Section() const { return section_; }
    bool Restored() const { return restored_; }
    bool Saved() const { return saved_; }

private:
    void RestorePlacement();
    void RestoreProperties();
    void SavePlacement();
    bool VersionAccepted(int storedVersion) const;
    QString ReadSizedOrPlain(const QString& key) const;

    void FormShow(QObject* sender);
    void FormCloseQuery(QObject* sender, bool& canClose);
    void FormDestroy(QObject* sender);

    static void Report(const std::exception& error);

    ui::TForm* form_ = nullptr;  // cleared when the form is destroyed first
    TJvAppIniFileStorage& storage_;
    TJvFormStorageSettings settings_;
    QString section_;
    std::vector<TStoredProperty> properties_;
    QPointer<TFrameSizing> frameSizing_;
    bool restored_ = false;
    bool saved_ = false;
    bool shownBefore_ = false;

    std::function<void(QObject*)> previousOnShow_;
    std::function<void(QObject*, bool&)> previousOnCloseQuery_;
    std::function<void(QObject*)> previousOnDestroy_;
};

}  // namespace zv::storage
