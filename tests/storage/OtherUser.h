#pragma once

#include <QByteArray>

#include <functional>
#include <string>

#ifdef Q_OS_LINUX
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zv::test {

// Runs work in a child process that has dropped from root to the user "nobody", as a program of
// another user would, and keeps the text that the work returns. Needs root on Linux: Ran() is false
// otherwise and SkipReason() says why. Folders that the work must reach need to be open to others.
class AsOtherUser {
public:
    explicit AsOtherUser(const std::function<std::string()>& work) {
#ifdef Q_OS_LINUX
        const struct passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || nobody == nullptr) {
            skipReason_ = "running as another user needs root and the user \"nobody\"";
            return;
        }
        int channel[2] = {-1, -1};
        if (::pipe(channel) != 0) {
            skipReason_ = "no pipe to the other user's process";
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            std::string result = "cannot become nobody";
            if (::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0)
                result = work();
            (void)!::write(channel[1], result.data(), result.size());
            ::_exit(0);
        }
        ::close(channel[1]);
        QByteArray received;
        char buffer[4096];
        for (ssize_t size; (size = ::read(channel[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<qsizetype>(size));
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        result_ = received.toStdString();
        ran_ = child > 0;
        if (!ran_) skipReason_ = "cannot start another process";
#else
        (void)work;
        skipReason_ = "running as another user needs Linux";
#endif
    }

    bool Ran() const { return ran_; }
    const std::string& SkipReason() const { return skipReason_; }
    const std::string& Result() const { return result_; }

private:
    bool ran_ = false;
    std::string skipReason_;
    std::string result_;
};

}  // namespace zv::test
