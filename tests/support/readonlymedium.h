#pragma once
// Folders on a medium mounted read-only, for what the program says of one.
// In a child of the test: bound read-only in a mount namespace of the
// child's own where this machine allows one, else so by the file calls
// (every change under them refused EROFS, their file system told read-only).
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "platform/filecalls.h"
#include "support/machines.h"

namespace testenv {

namespace readonly_detail {

inline QList<QByteArray>& Folders() {
    static QList<QByteArray> folders;
    return folders;
}

inline bool Under(const char* path) {
    if (!path) return false;
    for (const QByteArray& folder : Folders())
        if (std::strncmp(path, folder.constData(), size_t(folder.size())) == 0 &&
            (path[folder.size()] == '\0' || path[folder.size()] == '/'))
            return true;
    return false;
}

inline const platform::sys::FileCalls& Real() { return platform::sys::SystemCalls(); }

inline int Refused() {
    errno = EROFS;
    return -1;
}

inline const platform::sys::FileCalls& Table() {
    static const platform::sys::FileCalls table = [] {
        platform::sys::FileCalls t = Real();
        t.open = [](const char* p, int flags, mode_t mode) {
            const bool changes = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
            return changes && Under(p) ? Refused() : Real().open(p, flags, mode);
        };
        t.rename = [](const char* f, const char* to) { return Under(f) || Under(to) ? Refused() : Real().rename(f, to); };
        t.renameNoReplace = [](const char* f, const char* to) {
            return Under(f) || Under(to) ? Refused() : Real().renameNoReplace(f, to);
        };
        t.renameExchange = [](const char* f, const char* to) {
            return Under(f) || Under(to) ? Refused() : Real().renameExchange(f, to);
        };
        t.link = [](const char* f, const char* to) { return Under(to) ? Refused() : Real().link(f, to); };
        t.unlink = [](const char* p) { return Under(p) ? Refused() : Real().unlink(p); };
        t.mkdir = [](const char* p, mode_t mode) { return Under(p) ? Refused() : Real().mkdir(p, mode); };
        t.statfs = [](const char* p, struct statfs* fs) {
            const int r = Real().statfs(p, fs);
            if (r == 0 && Under(p)) fs->f_flags |= ST_RDONLY;
            return r;
        };
        return t;
    }();
    return table;
}

inline bool MountReadOnly(const QByteArray& folder) {
    return ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

}  // namespace readonly_detail

// Runs `body` in a child where the local folders `folders` lie on a medium
// mounted read-only; what it returns, or "exit N" where the child failed.
inline std::string WithReadOnlyFolders(const QStringList& folders, const std::function<std::string()>& body) {
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        bool mounted = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        for (const QString& folder : folders) {
            const QByteArray path = QFile::encodeName(folder);
            mounted = mounted && readonly_detail::MountReadOnly(path);
            readonly_detail::Folders().append(path);
        }
        if (!mounted) platform::sys::InstallFileCalls(&readonly_detail::Table());
        const std::string told = body();
        ::_exit(::write(out[1], told.data(), told.size()) == ssize_t(told.size()) ? 0 : 2);
    }
    ::close(out[1]);
    std::string told;
    char buf[512];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) told.append(buf, size_t(n));
    ::close(out[0]);
    const int code = ExitCode(child);
    return code == 0 ? told : "exit " + std::to_string(code);
}

}  // namespace testenv
