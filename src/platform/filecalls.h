#pragma once
// The file calls of the locks, the writers and the readers of shared files,
// through one table: a test program stands in for a slow share, a refused
// call, a machine that stalls inside a call or is killed at one. The
// program's own table calls the system directly.
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <dirent.h>
#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <type_traits>

#include "platform/beneath.h"

namespace platform::sys {

struct FileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void* buf, size_t size);
    ssize_t (*write)(int fd, const void* buf, size_t size);
    int (*fsync)(int fd);
    int (*fdatasync)(int fd);
    int (*fstat)(int fd, struct stat* st);
    int (*stat)(const char* path, struct stat* st);
    int (*lstat)(const char* path, struct stat* st);
    int (*rename)(const char* from, const char* to);
    // A rename that fails with EEXIST where `to` stands (no replacing); EINVAL
    // or ENOSYS where the file system has no such rename.
    int (*renameNoReplace)(const char* from, const char* to);
    int (*link)(const char* from, const char* to);
    int (*unlink)(const char* path);
    // Swaps two names in one step, both standing; EINVAL or ENOSYS where the
    // file system cannot (a table that leaves it out stands for one so).
    int (*renameExchange)(const char* from, const char* to);
    int (*statfs)(const char* path, struct statfs* fs);
    // Folders and modes: a table that leaves these out calls the system's.
    int (*mkdir)(const char* path, mode_t mode);
    int (*fchmod)(int fd, mode_t mode);
    DIR* (*opendir)(const char* path);
    // A look that a share's client answers from the server, not from what it
    // was told a moment ago (a folder's change time shows late there). A
    // table that leaves it out answers with its own stat.
    int (*statFresh)(const char* path, struct stat* st);
    // Entries taken relative to an open folder (a removal that must not leave
    // it): a table that leaves these out calls the system's.
    int (*openAt)(int dirFd, const char* name, int flags, mode_t mode);
    int (*fstatAt)(int dirFd, const char* name, struct stat* st, int flags);
    int (*unlinkAt)(int dirFd, const char* name, int flags);
    // Takes the descriptor over, as fdopendir.
    DIR* (*fdOpenDir)(int fd);
    // The mount the open file lies in, told apart from every other mount,
    // a bind mount of the same file system too: a look the removal of a
    // folder makes before it enters one. A table that leaves it out calls
    // the system's.
    int (*mountId)(int fd, uint64_t* id);
    // statx, for what stat does not tell: when a file was made. A table that
    // leaves it out calls the system's.
    int (*statx)(int dirFd, const char* path, int flags, unsigned mask, struct statx* sx);
    // Sets an open file's times. A table that leaves it out calls the system's.
    int (*futimens)(int fd, const struct timespec times[2]);
};

// The system's own calls.
const FileCalls& SystemCalls();
// The table in use; tests install their own (null puts the system's back).
// Installed before any other thread makes a call, and left in place while
// calls run.
void InstallFileCalls(const FileCalls* calls);

namespace detail {
extern const FileCalls* g_calls;
// Set on the window's thread while a wait there may let it paint (see
// platform/waiting.h): each call is then made on a helper thread while the
// window waits for it and paints, so that one call the share holds for
// seconds shows the wait's sign like many slow ones.
extern constinit thread_local bool t_callsAside;
// Whether such a wait is open at all: looked at first, since a look at a
// thread's own variable costs a call where the library may be loaded late.
extern std::atomic<bool> g_callsAside;
// Runs `run(context)` on the helper thread, the window painting meanwhile.
void RunAside(void (*run)(void*), void* context);
template <typename Call>
auto Through(Call call) {
    if (!g_callsAside.load(std::memory_order_relaxed) || !t_callsAside) return call();
    decltype(call()) result{};
    int error = 0;
    auto body = [&] {
        result = call();
        error = errno;
    };
    RunAside([](void* b) { (*static_cast<decltype(body)*>(b))(); }, &body);
    errno = error;
    return result;
}
// Makes `call` with `path` reached beneath its drive's opened folder (see
// platform/beneath.h), inside the wait's helper where one runs: the folder
// is opened as the call is made, never a moment before.
template <typename Call>
auto AtPath(const char* path, Call call, bool enter = false) {
    const Beneath at(path, enter);
    using Result = decltype(call(path));
    if (at.Refused()) {
        if constexpr (std::is_pointer_v<Result>) return Result{};
        else return Result(-1);
    }
    return call(at.Path());
}
template <typename Call>
auto AtPaths(const char* from, const char* to, Call call) {
    const Beneath a(from), b(to);
    if (a.Refused() || b.Refused()) return -1;
    return call(a.Path(), b.Path());
}
// Told of every call that makes, removes or renames an entry, with the
// entry's path, while set: folder names kept for a while (KeptFolderNames)
// are dropped where this program changes their folder.
extern std::atomic<void (*)(const char* path)> g_entryChanged;
inline void EntryChanged(const char* path) {
    if (const auto told = g_entryChanged.load(std::memory_order_acquire)) told(path);
}
}  // namespace detail

// Whether the system's own calls answer (no test's table): what is kept of
// a file system holds only for them, as a table may stand for another one.
inline bool SystemCallsInstalled() { return detail::g_calls == &SystemCalls(); }

inline int Open(const char* path, int flags, mode_t mode = 0) {
    if (flags & O_CREAT) detail::EntryChanged(path);
    return detail::Through([&] {
        return detail::AtPath(path, [&](const char* p) { return detail::g_calls->open(p, flags, mode); });
    });
}
inline int Close(int fd) { return detail::Through([&] { return detail::g_calls->close(fd); }); }
inline ssize_t Read(int fd, void* buf, size_t size) {
    return detail::Through([&] { return detail::g_calls->read(fd, buf, size); });
}
inline ssize_t Write(int fd, const void* buf, size_t size) {
    return detail::Through([&] { return detail::g_calls->write(fd, buf, size); });
}
inline int Fsync(int fd) { return detail::Through([&] { return detail::g_calls->fsync(fd); }); }
inline int Fdatasync(int fd) {
    return detail::Through([&] { return detail::g_calls->fdatasync(fd); });
}
inline int Fstat(int fd, struct stat* st) {
    return detail::Through([&] { return detail::g_calls->fstat(fd, st); });
}
inline int Stat(const char* path, struct stat* st) {
    return detail::Through([&] {
        return detail::AtPath(path, [&](const char* p) { return detail::g_calls->stat(p, st); });
    });
}
inline int Lstat(const char* path, struct stat* st) {
    return detail::Through([&] {
        return detail::AtPath(path, [&](const char* p) { return detail::g_calls->lstat(p, st); });
    });
}
inline int Rename(const char* from, const char* to) {
    detail::EntryChanged(from);
    detail::EntryChanged(to);
    return detail::Through([&] {
        return detail::AtPaths(from, to, [&](const char* f, const char* t) { return detail::g_calls->rename(f, t); });
    });
}
inline int RenameNoReplace(const char* from, const char* to) {
    detail::EntryChanged(from);
    detail::EntryChanged(to);
    return detail::Through([&] {
        return detail::AtPaths(from, to,
                               [&](const char* f, const char* t) { return detail::g_calls->renameNoReplace(f, t); });
    });
}
inline int Link(const char* from, const char* to) {
    detail::EntryChanged(to);
    return detail::Through([&] {
        return detail::AtPaths(from, to, [&](const char* f, const char* t) { return detail::g_calls->link(f, t); });
    });
}
inline int Unlink(const char* path) {
    detail::EntryChanged(path);
    return detail::Through([&] {
        return detail::AtPath(path, [&](const char* p) { return detail::g_calls->unlink(p); });
    });
}
int RenameExchange(const char* from, const char* to);
// A table that leaves it out stands for the system's disks: the system answers.
inline int Statfs(const char* path, struct statfs* fs) {
    const auto statfs = detail::g_calls->statfs ? detail::g_calls->statfs : SystemCalls().statfs;
    return detail::Through([&] { return statfs(path, fs); });
}
int Mkdir(const char* path, mode_t mode);
int Fchmod(int fd, mode_t mode);
// Entries are then read with readdir and the folder closed with closedir.
DIR* OpenDir(const char* path);
int StatFresh(const char* path, struct stat* st);
int OpenAt(int dirFd, const char* name, int flags, mode_t mode = 0);
int FstatAt(int dirFd, const char* name, struct stat* st, int flags);
int UnlinkAt(int dirFd, const char* name, int flags);
DIR* FdOpenDir(int fd);
int MountId(int fd, uint64_t* id);
int Statx(int dirFd, const char* path, int flags, unsigned mask, struct statx* sx);
int Futimens(int fd, const struct timespec times[2]);

}  // namespace platform::sys
