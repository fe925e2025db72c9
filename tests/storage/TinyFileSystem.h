#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace zv::test {

// A small tmpfs mounted on a fresh folder for one test, so that a full disk or a folder that takes
// no new file is real. Mounting needs root: Mounted() is false otherwise and SkipReason() says why.
class TinyFileSystem {
public:
    // options as for mount(8), e.g. "size=16k" or "size=64k,nr_inodes=3".
    explicit TinyFileSystem(const char* options) {
#ifdef Q_OS_LINUX
        if (::geteuid() != 0) {
            skipReason_ = "mounting a tiny tmpfs needs root";
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options) != 0) {
            skipReason_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
#else
        (void)options;
        skipReason_ = "a tiny tmpfs needs Linux";
#endif
    }
    ~TinyFileSystem() {
#ifdef Q_OS_LINUX
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
#endif
    }
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& SkipReason() const { return skipReason_; }
    QString Path() const { return dir_.path(); }

    // Fills the free space with a file of its own, leaving `leave` bytes free (whole pages).
    void Fill(qint64 leave = 0) const {
        QFile filler(Path() + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) {
        }
        if (leave > 0) filler.resize(std::max<qint64>(0, filler.size() - leave));
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string skipReason_;
};

}  // namespace zv::test
