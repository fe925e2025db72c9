#include "storage/TJvFormStorage.h"

#include "platform/Exception.h"
#include "storage/FrameSizing.h"
#include "storage/TJvAppIniFileStorage.h"
#include "storage/WindowPlacement.h"
#include "ui/TApplication.h"
#include "ui/TForm.h"

namespace zv::storage {
namespace {

const QString kFormVersion = QStringLiteral("FormVersion");
const QString kFlags = QStringLiteral("Flags");
const QString kPixelsPerInch = QStringLiteral("PixelsPerInch");
const QString kMinMaxPos = QStringLiteral("MinMaxPos");
const QString kNormPos = QStringLiteral("NormPos");

QString SectionOf(const QString& appStoragePath, const QString& formName) {
    QString section = appStoragePath;
    section.replace(QStringLiteral("%FORM_NAME%"), formName);
    while (section.endsWith(u'\\')) section.chop(1);
    return section;
}

// The stored rectangle, a missing or damaged item replaced from the window's current one.
TPlacementRect NormalRectFrom(const std::array<std::optional<int>, 4>& items, const TPlacementRect& current) {
    const int currentLeft = items[0].value_or(current.left);
    const int currentTop = items[1].value_or(current.top);
    TPlacementRect rect;
    rect.left = currentLeft;
    rect.top = currentTop;
    // The stored left and top are the ones taken, so the shift is nought; taken first, it cannot
    // overflow for any number in the file.
    rect.right = items[2].value_or(current.right - current.left) + (rect.left - currentLeft);
    rect.bottom = items[3].value_or(current.bottom - current.top) + (rect.top - currentTop);
    return rect;
}

}  // namespace

TJvFormStorage::TJvFormStorage(ui::TForm& form, TJvAppIniFileStorage& appStorage, TJvFormStorageSettings settings)
    : form_(&form),
      storage_(appStorage),
      settings_(std::move(settings)),
      section_(SectionOf(settings_.AppStoragePath, form.objectName())) {
    for (const QString& entry : settings_.StoredProps)
        if (std::optional<TStoredProperty> property = TStoredProperty::Bind(form, entry))
            properties_.push_back(std::move(*property));
    frameSizing_ = new TFrameSizing(form, QSize(settings_.MinTrackWidth, settings_.MinTrackHeight));

    previousOnShow_ = std::move(form.OnShow);
    previousOnCloseQuery_ = std::move(form.OnCloseQuery);
    previousOnDestroy_ = std::move(form.OnDestroy);
    form.OnShow = [this](QObject* sender) { FormShow(sender); };
    form.OnCloseQuery = [this](QObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
    form.OnDestroy = [this](QObject* sender) { FormDestroy(sender); };
}

TJvFormStorage::~TJvFormStorage() {
    if (form_ == nullptr) return;
    if (!saved_) SaveFormPlacement();
    form_->OnShow = std::move(previousOnShow_);
    form_->OnCloseQuery = std::move(previousOnCloseQuery_);
    form_->OnDestroy = std::move(previousOnDestroy_);
    delete frameSizing_.data();
}

void TJvFormStorage::RestoreFormPlacement() {
    if (form_ == nullptr) return;
    saved_ = false;
    int version = 0;
    try {
        version = storage_.ReadInteger(section_, kFormVersion, 0);
    } catch (const std::exception& error) {
        Report(error);  // nothing restored, so nothing of earlier runs is overwritten at close
        return;
    }
    if (!VersionAccepted(version)) {
        restored_ = true;
        return;
    }
    try {
        RestorePlacement();
    } catch (const zv::EConvertError& error) {
        // A damaged placement counts as none: the window opens where the system puts it, the
        // inputs still come back, and the next save writes a sound placement.
        Report(error);
    } catch (const std::exception& error) {
        Report(error);
        return;
    }
    restored_ = true;
    RestoreProperties();
}

void TJvFormStorage::SaveFormPlacement() {
    if (form_ == nullptr) return;
    try {
        storage_.WriteInteger(section_, kFormVersion, settings_.Version);
        if (restored_) {
            SavePlacement();
            for (const TStoredProperty& property : properties_) property.Save(storage_, section_);
        }
        saved_ = true;
    } catch (const std::exception& error) {
        Report(error);
    }
}

bool TJvFormStorage::VersionAccepted(int storedVersion) const {
    switch (settings_.VersionCheck) {
        case TJvFormPlacementVersionCheck::fpvcNocheck:
            return true;
        case TJvFormPlacementVersionCheck::fpvcCheckGreaterEqual:
            return storedVersion >= settings_.Version;
        case TJvFormPlacementVersionCheck::fpvcCheckEqual:
            return storedVersion == settings_.Version;
    }
    return true;
}

QString TJvFormStorage::ReadSizedOrPlain(const QString& key) const {
    const QString sized = key + DesktopSizeSuffix();
    return storage_.ReadString(section_, storage_.ValueExists(section_, sized) ? sized : key, {});
}

void TJvFormStorage::RestorePlacement() {
    const TWindowPlacement current = TakePlacement(*form_);
    // Qt has no placement flags to apply; the value is still read so that damage is reported.
    (void)storage_.ReadInteger(section_, kFlags, current.flags);
    bool found = !ReadSizedOrPlain(kMinMaxPos).isEmpty();  // Qt leaves those positions to the window manager
    TPlacementRect rect = current.normal;
    const QString normPos = ReadSizedOrPlain(kNormPos);
    if (!normPos.isEmpty()) {
        found = true;
        rect = NormalRectFrom(SplitFourIntegers(normPos), current.normal);
    }
    if (!found) return;
    const int pixelsPerInch = CurrentPixelsPerInch();
    if (storage_.ReadInteger(section_, kPixelsPerInch, pixelsPerInch) != pixelsPerInch) return;
    if (!FitsPresentScreens(rect)) return;
    ApplyNormalRect(*form_, rect);
    if (frameSizing_)
        frameSizing_->ExpectFrameSize(QSize(rect.right - rect.left, rect.bottom - rect.top), FrameMargins(*form_));
}

void TJvFormStorage::RestoreProperties() {
    for (const TStoredProperty& property : properties_) {
        try {
            property.Restore(storage_, section_);
        } catch (const zv::EConvertError& error) {
            Report(error);  // a damaged list count: the list stays empty and the next save repairs it
        } catch (const std::exception&) {
            // A property that cannot be restored keeps its control as it is; the others follow.
        }
    }
}

void TJvFormStorage::SavePlacement() {
    const TWindowPlacement placement =
        frameSizing_ ? PlacementOf(frameSizing_->NormalFrameGeometry()) : TakePlacement(*form_);
    const QString suffix = DesktopSizeSuffix();
    storage_.WriteInteger(section_, kFlags, placement.flags);
    storage_.WriteInteger(section_, kPixelsPerInch, CurrentPixelsPerInch());
    storage_.WriteString(section_, kMinMaxPos + suffix, FormatFourIntegers(placement.minMaxPositions));
    storage_.WriteString(section_, kMinMaxPos, FormatFourIntegers(placement.minMaxPositions));
    storage_.WriteString(section_, kNormPos + suffix, FormatRect(placement.normal));
    storage_.WriteString(section_, kNormPos, FormatRect(placement.normal));
}

void TJvFormStorage::FormShow(QObject* sender) {
    if (!shownBefore_) {
        shownBefore_ = true;
        RestoreFormPlacement();
    }
    if (previousOnShow_) previousOnShow_(sender);
}

void TJvFormStorage::FormCloseQuery(QObject* sender, bool& canClose) {
    if (previousOnCloseQuery_) previousOnCloseQuery_(sender, canClose);
    if (canClose) SaveFormPlacement();
}

void TJvFormStorage::FormDestroy(QObject* sender) {
    if (!saved_) SaveFormPlacement();
    if (previousOnDestroy_) previousOnDestroy_(sender);
    form_ = nullptr;  // the form is going; nothing of it may be touched again
}

void TJvFormStorage::Report(const std::exception& error) {
    if (ui::Application != nullptr) ui::Application->HandleException(error);
}

}  // namespace zv::storage
