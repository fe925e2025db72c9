#pragma once

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <string>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace zv::test {

// A file mounted over another for one test, as a container mounts a settings file into place: the
// mounted file can be written, but nothing can be renamed over it ("Device or resource busy").
// Mounting needs root: Mounted() is false otherwise and SkipReason() says why.
class BindMount {
public:
    BindMount(const QString& source, const QString& target) : target_(QFile::encodeName(target)) {
#ifdef Q_OS_LINUX
        if (::geteuid() != 0) {
            skipReason_ = "a bind mount needs root";
            return;
        }
        if (::mount(QFile::encodeName(source).constData(), target_.constData(), nullptr, MS_BIND, nullptr) != 0) {
            skipReason_ = std::string("cannot bind-mount a file: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
#else
        (void)source;
        skipReason_ = "a bind mount needs Linux";
#endif
    }
    ~BindMount() {
#ifdef Q_OS_LINUX
        if (mounted_) ::umount2(target_.constData(), MNT_DETACH);
#endif
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& SkipReason() const { return skipReason_; }

private:
    QByteArray target_;
    bool mounted_ = false;
    std::string skipReason_;
};

}  // namespace zv::test
