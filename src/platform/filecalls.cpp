#include "platform/filecalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform::sys {

namespace {

int SystemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

int Renameat2(const char* from, const char* to, unsigned flags) {
#ifdef SYS_renameat2
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, flags));
#else
    errno = ENOSYS;
    return -1;
#endif
}

int SystemRenameNoReplace(const char* from, const char* to) {
    return Renameat2(from, to, 1u /* RENAME_NOREPLACE */);
}
int SystemRenameExchange(const char* from, const char* to) {
    return Renameat2(from, to, 2u /* RENAME_EXCHANGE */);
}

const FileCalls kSystem = {
    SystemOpen,
    ::close,
    ::read,
    ::write,
    ::fsync,
    ::fdatasync,
    ::fstat,
    ::stat,
    ::lstat,
    ::rename,
    SystemRenameNoReplace,
    ::link,
    ::unlink,
    SystemRenameExchange,
    ::statfs,
    ::mkdir,
    ::fchmod,
    ::opendir,
};

}  // namespace

namespace detail {
const FileCalls* g_calls = &kSystem;
std::atomic<void (*)(const char* path)> g_entryChanged{nullptr};
}

const FileCalls& SystemCalls() { return kSystem; }

void InstallFileCalls(const FileCalls* calls) { detail::g_calls = calls ? calls : &kSystem; }

int Mkdir(const char* path, mode_t mode) {
    detail::EntryChanged(path);
    const auto mkdir = detail::g_calls->mkdir ? detail::g_calls->mkdir : ::mkdir;
    return detail::Through([&] { return mkdir(path, mode); });
}
int Fchmod(int fd, mode_t mode) {
    const auto fchmod = detail::g_calls->fchmod ? detail::g_calls->fchmod : ::fchmod;
    return detail::Through([&] { return fchmod(fd, mode); });
}
DIR* OpenDir(const char* path) {
    const auto opendir = detail::g_calls->opendir ? detail::g_calls->opendir : ::opendir;
    return detail::Through([&] { return opendir(path); });
}

int RenameExchange(const char* from, const char* to) {
    detail::EntryChanged(from);
    detail::EntryChanged(to);
    if (!detail::g_calls->renameExchange) {
        errno = ENOSYS;
        return -1;
    }
    return detail::Through([&] { return detail::g_calls->renameExchange(from, to); });
}

}  // namespace platform::sys
