#include "storage/FileLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <unistd.h>

#include <array>
#endif

namespace zv::storage {
namespace {

// As many links as Linux follows in one name before it gives up.
constexpr int kMaxLinks = 40;

// The link's target exactly as it is written in the link.
QString LinkText(const QString& link) {
#ifdef Q_OS_WIN
    return QFileInfo(link).symLinkTarget();  // Windows keeps no relative target to speak of
#else
    std::array<char, 4096> buffer{};
    const ssize_t size = ::readlink(QFile::encodeName(link).constData(), buffer.data(), buffer.size());
    if (size < 0 || static_cast<std::size_t>(size) == buffer.size()) return {};
    return QFile::decodeName(QByteArray(buffer.data(), static_cast<qsizetype>(size)));
#endif
}

// The path with its folder's links and "." and ".." resolved, so that ".." in a link's target leads
// where the system takes it, not to the folder the text seems to name.
QString WithResolvedFolder(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.path()).canonicalFilePath();
    if (folder.isEmpty()) return QDir::cleanPath(info.absoluteFilePath());  // a folder yet to be made
    return QDir(folder).filePath(info.fileName());
}

}  // namespace

std::optional<QString> FileAtEndOfLinks(const QString& name) {
    if (!QFileInfo(name).isSymLink()) return name;
    QString path = WithResolvedFolder(name);
    for (int followed = 0; QFileInfo(path).isSymLink(); ++followed) {
        if (followed == kMaxLinks) return std::nullopt;
        const QString target = LinkText(path);
        if (target.isEmpty()) return std::nullopt;
        path = WithResolvedFolder(QDir::isRelativePath(target) ? QFileInfo(path).path() + u'/' + target : target);
    }
    return path;
}

}  // namespace zv::storage
