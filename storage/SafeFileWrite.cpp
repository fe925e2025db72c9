#include "storage/SafeFileWrite.h"

#include "storage/FileLinks.h"
#include "storage/TemporaryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace zv::storage {
namespace {

[[noreturn]] void Fail(const QString& fileName, const QString& reason) {
    throw EFCreateError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), reason));
}

QString LastSystemReason() {
#ifdef Q_OS_WIN
    return qt_error_string(static_cast<int>(GetLastError()));
#else
    return qt_error_string(errno);
#endif
}

// Unbuffered writes, so that a full disk shows at the write that meets it.
bool WriteAll(QFile& file, QByteArrayView bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0) return false;
        done += static_cast<qsizetype>(written);
    }
    return true;
}

// True when the file's data are on the disk; false with the system's reason in reason.
bool SyncToDisk(QFile& file, QString& reason) {
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (FlushFileBuffers(handle)) return true;
#else
    int result = 0;
    do {
        result = ::fsync(file.handle());
    } while (result != 0 && errno == EINTR);
    if (result == 0) return true;
#endif
    reason = LastSystemReason();
    return false;
}

// Claims the disk space for size bytes before anything is overwritten. A file system that cannot
// reserve space is written all the same.
bool ReserveSpace(QFile& file, qint64 size, QString& reason) {
#ifdef Q_OS_WIN
    Q_UNUSED(file);
    Q_UNUSED(size);
    Q_UNUSED(reason);
    return true;
#else
    const int error = ::posix_fallocate(file.handle(), 0, static_cast<off_t>(size));
    if (error == 0 || error == EINVAL || error == EOPNOTSUPP) return true;
    reason = qt_error_string(error);
    return false;
#endif
}

bool RenameOver(const QString& from, const QString& to, QString& reason) {
#ifdef Q_OS_WIN
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                    reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
#else
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
#endif
    reason = LastSystemReason();
    return false;
}

// Creates the folder with every missing parent; a failure names the system's reason.
void CreateFolder(const QString& fileName, const QString& folder) {
    std::error_code error;
    std::filesystem::create_directories(QFileInfo(folder).filesystemAbsoluteFilePath(), error);
    if (error) Fail(fileName, QString::fromLocal8Bit(error.message()));
}

void WriteInPlace(const QString& fileName, QByteArrayView bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) Fail(fileName, file.errorString());
    const QByteArray old = file.readAll();
    QString reason;
    if (!ReserveSpace(file, std::max<qint64>(old.size(), bytes.size()), reason)) {
        file.resize(old.size());
        Fail(fileName, reason);
    }
    if (!file.seek(0) || !WriteAll(file, bytes) || !file.resize(bytes.size())) {
        reason = file.errorString();
    } else if (SyncToDisk(file, reason)) {
        return;
    }
    // Put the old content back: its space is still there, so this cannot meet a full disk.
    file.seek(0);
    WriteAll(file, old);
    file.resize(old.size());
    QString ignored;
    SyncToDisk(file, ignored);
    Fail(fileName, reason);
}

}  // namespace

void ReplaceFileContent(const QString& name, QByteArrayView bytes) {
    // A settings file that is a link, or a chain of them, stays one: the file at its end is replaced.
    const std::optional<QString> end = FileAtEndOfLinks(name);
    if (!end) Fail(name, qt_error_string(ELOOP));
    const QString& fileName = *end;
    const QFileInfo target(fileName);
    CreateFolder(fileName, target.absolutePath());
    RemoveStaleTemporaryFiles(fileName);
    TTemporaryFile temporary(fileName);
    QFile& file = temporary.File();
    if (!file.isOpen()) {
        if (target.isFile()) return WriteInPlace(fileName, bytes);  // a folder that takes no new file
        Fail(fileName, file.errorString());
    }
    if (target.exists()) file.setPermissions(target.permissions());
    QString reason;
    if (!WriteAll(file, bytes)) Fail(fileName, file.errorString());
    if (!SyncToDisk(file, reason)) Fail(fileName, reason);
    file.close();
    if (file.error() != QFileDevice::NoError) Fail(fileName, file.errorString());
    if (!RenameOver(file.fileName(), fileName, reason)) {
        // A file that cannot be replaced may still be written: one in a sticky folder of another
        // user, one mounted into place, one on another file system than the folder's new files.
        temporary.Remove();
        if (target.isFile()) return WriteInPlace(fileName, bytes);
        Fail(fileName, reason);
    }
    temporary.Keep();
}

}  // namespace zv::storage
