#include "platform/AppData.h"

#include <QDir>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <memory>
#include <objbase.h>
#include <shlobj.h>
#endif

namespace zv::platform {
namespace {

#ifdef Q_OS_WIN
struct CoTaskMemDeleter {
    void operator()(wchar_t* path) const { CoTaskMemFree(path); }
};

// QStandardPaths has no plain roaming folder on Windows (GenericDataLocation is the local one).
QString SystemAppDataFolder() {
    wchar_t* raw = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &raw);
    const std::unique_ptr<wchar_t, CoTaskMemDeleter> path(raw);
    if (FAILED(result) || !path) return {};
    return QDir::fromNativeSeparators(QString::fromWCharArray(path.get()));
}
#else
// GenericConfigLocation is $XDG_CONFIG_HOME when set, else ~/.config.
QString SystemAppDataFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }
#endif

}  // namespace

QString UserAppDataFolder() {
    const QString folder = SystemAppDataFolder();
    return folder.isEmpty() ? QDir::homePath() : folder;
}

}  // namespace zv::platform
