#pragma once
// Another machine in a test: a child process in PID, UTS and mount namespaces
// of its own with a /proc of its own, as a machine cloned from this one would
// be, whose host name is this machine's. It shares this machine's files, as
// machines share the class drive.
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSysInfo>
#include <functional>

namespace testenv {

// Runs `body` in such a child; exit status 77 when no namespace can be made
// here. A machine of another name (a classroom's computers have their own)
// gets `hostName`.
inline pid_t ForkInNamespace(const std::function<int()>& body, const QByteArray& hostName = {}) {
    const QByteArray host = hostName.isEmpty() ? QSysInfo::machineHostName().toUtf8() : hostName;
    const pid_t outer = ::fork();
    if (outer != 0) return outer;
    if (::unshare(CLONE_NEWPID | CLONE_NEWUTS | CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::sethostname(host.constData(), size_t(host.size())) != 0)
        ::_exit(77);
    const pid_t inner = ::fork();  // the first process of the new namespace
    if (inner == 0) {
        if (::mount("proc", "/proc", "proc", 0, nullptr) != 0) ::_exit(77);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(inner, &status, 0);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

// Runs `body` in a child with a mount namespace of its own, so that what it
// mounts stays its own; exit status 77 when none can be made here.
inline pid_t ForkWithOwnMounts(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        ::_exit(77);
    ::_exit(body());
}

// The exit status of a child; -1 when it did not exit.
inline int ExitCode(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testenv
