#include "platform/AppData.h"

#include <QDir>

#ifdef Q_OS_WIN
#include <objbase.h>
#include <shlobj.h>
#include <memory>
#else
#include <QFile>

#include <pwd.h>
#include <unistd.h>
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
// The user's home: $HOME when it is an absolute path, else the home of the user's account.
QString HomeFolder() {
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home)) return QDir::cleanPath(home);
    const struct passwd* account = ::getpwuid(::getuid());
    if (account == nullptr || account->pw_dir == nullptr || account->pw_dir[0] != '/') return {};
    return QDir::cleanPath(QFile::decodeName(account->pw_dir));
}

// The XDG config home: $XDG_CONFIG_HOME when it is an absolute path (a relative one is ignored, as
// the base-directory rules say), else ~/.config.
QString SystemAppDataFolder() {
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(configHome)) return QDir::cleanPath(configHome);
    const QString home = HomeFolder();
    return home.isEmpty() ? QString() : home + QStringLiteral("/.config");
}
#endif

}  // namespace

QString UserAppDataFolder() {
    const QString folder = SystemAppDataFolder();
    return folder.isEmpty() ? QDir::homePath() : folder;
}

}  // namespace zv::platform
