#include "platform/filecalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform::sys {

namespace {

int SystemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

int SystemRenameNoReplace(const char* from, const char* to) {
#ifdef SYS_renameat2
    return static_cast<int>(
        ::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1u /* RENAME_NOREPLACE */));
#else
    errno = ENOSYS;
    return -1;
#endif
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
    ::statfs,
};

}  // namespace

namespace detail {
const FileCalls* g_calls = &kSystem;
}

const FileCalls& SystemCalls() { return kSystem; }

void InstallFileCalls(const FileCalls* calls) { detail::g_calls = calls ? calls : &kSystem; }

}  // namespace platform::sys
