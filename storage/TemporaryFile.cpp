#include "storage/TemporaryFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zv::storage {
namespace {

const QString kSuffix = QStringLiteral(".tmp");

// Whether name is one of target's temporary files: its name, ".", hexadecimal digits, ".tmp".
bool IsTemporaryFileOf(const QString& name, const QString& targetName) {
    if (!name.startsWith(targetName + u'.') || !name.endsWith(kSuffix)) return false;
    const QStringView digits = QStringView(name).sliced(targetName.size() + 1).chopped(kSuffix.size());
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

#ifndef Q_OS_WIN
// Removes the file if no process holds its lock. The lock is taken before the name goes, so a
// write that claims the file meanwhile finds it gone (TTemporaryFile::Claim) and takes another.
void RemoveUnlessLocked(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int handle = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) return;
    struct stat opened {};
    struct stat named {};
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0 && ::fstat(handle, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(name.constData(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
        ::unlink(name.constData());
    ::close(handle);
}
#endif

}  // namespace

TTemporaryFile::TTemporaryFile(const QString& target) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        file_.setFileName(target + u'.' + QString::number(QRandomGenerator::global()->generate(), 16) + kSuffix);
        if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            if (Claim()) {
                made_ = true;
                return;
            }
            file_.close();  // taken for stale by another save before its lock was held: it removes it
            ReleaseLock();
            continue;
        }
        if (!QFileInfo::exists(file_.fileName())) return;  // refused, not taken by another
    }
}

TTemporaryFile::~TTemporaryFile() {
    if (!kept_) Remove();
    ReleaseLock();
}

void TTemporaryFile::Remove() {
    file_.close();
    if (made_) QFile::remove(file_.fileName());
    made_ = false;
    ReleaseLock();
}

bool TTemporaryFile::Claim() {
#ifdef Q_OS_WIN
    return true;
#else
    // A handle of its own holds the lock, so that the file can be closed before it is renamed.
    lockHandle_ = ::dup(file_.handle());
    if (lockHandle_ < 0) return true;  // written unlocked: at worst removed and then written in place
    // Held by a save that took the file for stale (it removes it); any other failure: no locks here.
    if (::flock(lockHandle_, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
    struct stat opened {};
    return ::fstat(lockHandle_, &opened) != 0 || opened.st_nlink > 0;
#endif
}

void TTemporaryFile::ReleaseLock() {
#ifndef Q_OS_WIN
    if (lockHandle_ >= 0) ::close(lockHandle_);
#endif
    lockHandle_ = -1;
}

void RemoveStaleTemporaryFiles(const QString& target) {
    const QFileInfo info(target);
    const QDir folder = info.dir();
    const QString targetName = info.fileName();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!IsTemporaryFileOf(name, targetName)) continue;
#ifdef Q_OS_WIN
        QFile::remove(folder.filePath(name));  // fails while another process has it open
#else
        RemoveUnlessLocked(folder.filePath(name));
#endif
    }
}

}  // namespace zv::storage
