/*
 * Routes file system calls through a replaceable table of function pointers. The built-in table,
 * kSystem, holds the real calls, most of them wrapped so that the window may paint first. The
 * functions at the end take their pointer from the installed table, and most fall back to a real
 * call where that table leaves an entry null. Callers see the usual convention, a result of -1 or
 * a null pointer with the reason in errno.
 */
#include "platform/filecalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "platform/waiting.h"

namespace platform::sys {

namespace {

// Gives the variadic open a fixed signature for the table. The mode counts only when the flags can
// create a file.
int SystemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int SystemOpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    return ::openat(dirFd, name, flags, mode);
}

// AT_FDCWD resolves relative paths as plain rename does. A build without the call's number fails
// with ENOSYS, just as a kernel lacking the call would, so callers have one case to handle.
int Renameat2(const char* from, const char* to, unsigned flags) {
#ifdef SYS_renameat2
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, flags));
#else
    errno = ENOSYS;
    return -1;
#endif
}

// An existing target makes this fail with EEXIST instead of being replaced.
int SystemRenameNoReplace(const char* from, const char* to) {
    return Renameat2(from, to, 1u /* RENAME_NOREPLACE */);
}
// Both names must exist; they swap in one atomic step.
int SystemRenameExchange(const char* from, const char* to) {
    return Renameat2(from, to, 2u /* RENAME_EXCHANGE */);
}

// statx forced to ask the file system's server; where there is no statx,
// a plain stat.
int SystemStatFresh(const char* path, struct stat* st) {
    struct statx sx {};
    // Only ENOSYS leads to plain stat. Any other failure, such as ENOENT, is the real answer and
    // keeps its errno.
    if (::statx(AT_FDCWD, path, AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &sx) != 0)
        return errno == ENOSYS ? ::stat(path, st) : -1;
    *st = {};
    // statx gives device numbers in two halves; joined, they compare equal to the st_dev of an
    // ordinary stat.
    st->st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st->st_ino = sx.stx_ino;
    st->st_mode = sx.stx_mode;
    st->st_nlink = sx.stx_nlink;
    st->st_uid = sx.stx_uid;
    st->st_gid = sx.stx_gid;
    st->st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
    st->st_size = off_t(sx.stx_size);
    st->st_blksize = blksize_t(sx.stx_blksize);
    st->st_blocks = blkcnt_t(sx.stx_blocks);
    st->st_atim = {time_t(sx.stx_atime.tv_sec), long(sx.stx_atime.tv_nsec)};
    st->st_mtim = {time_t(sx.stx_mtime.tv_sec), long(sx.stx_mtime.tv_nsec)};
    st->st_ctim = {time_t(sx.stx_ctime.tv_sec), long(sx.stx_ctime.tv_nsec)};
    return 0;
}

// The kernel's mount id by statx, else by name_to_handle_at, which gives
// it also where it cannot make a handle of the size asked (none).
int SystemMountId(int fd, uint64_t* id) {
    // The empty path with AT_EMPTY_PATH means fd itself. A kernel that doesn't know the mount id
    // can still succeed, so stx_mask must confirm that the field was filled.
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0 &&
        (sx.stx_mask & STATX_MNT_ID)) {
        *id = sx.stx_mnt_id;
        return 0;
    }
    // With handle_bytes at zero the expected result is EOVERFLOW, by which time the mount id has
    // been written. The cast through uint32_t keeps a negative id from spreading its sign: -1
    // becomes 4294967295.
    struct file_handle none {};
    int mount = 0;
    if (::name_to_handle_at(fd, "", &none, &mount, AT_EMPTY_PATH) == 0 || errno == EOVERFLOW) {
        *id = uint64_t(uint32_t(mount));
        return 0;
    }
    return -1;
}

// Inside a wait (a step marked as long, see Waiting) each call on the
// window's thread first lets the window paint: on a slow share the calls
// are where the time goes.
template <auto call, typename... Args>
auto Painting(Args... args) {
    // Painting comes before the call, so it cannot disturb the errno that the call leaves.
    KeepWindowPainting();
    return call(args...);
}

// Entries are matched to the members of FileCalls by position. Neighbours such as rename,
// SystemRenameNoReplace and link share one signature, so swapping them would still compile.
const FileCalls kSystem = {
    Painting<SystemOpen, const char*, int, mode_t>,
    Painting<::close, int>,
    Painting<::read, int, void*, size_t>,
    Painting<::write, int, const void*, size_t>,
    Painting<::fsync, int>,
    Painting<::fdatasync, int>,
    ::fstat,
    Painting<::stat, const char*, struct stat*>,
    Painting<::lstat, const char*, struct stat*>,
    Painting<::rename, const char*, const char*>,
    Painting<SystemRenameNoReplace, const char*, const char*>,
    Painting<::link, const char*, const char*>,
    Painting<::unlink, const char*>,
    Painting<SystemRenameExchange, const char*, const char*>,
    Painting<::statfs, const char*, struct statfs*>,
    Painting<::mkdir, const char*, mode_t>,
    ::fchmod,
    Painting<::opendir, const char*>,
    Painting<SystemStatFresh, const char*, struct stat*>,
    Painting<SystemOpenAt, int, const char*, int, mode_t>,
    Painting<::fstatat, int, const char*, struct stat*, int>,
    Painting<::unlinkat, int, const char*, int>,
    Painting<::fdopendir, int>,
    Painting<SystemMountId, int, uint64_t*>,
    Painting<::statx, int, const char*, int, unsigned, struct statx*>,
    Painting<::futimens, int, const struct timespec*>,
};

}  // namespace

namespace detail {
const FileCalls* g_calls = &kSystem;
std::atomic<void (*)(const char* path)> g_entryChanged{nullptr};
}

const FileCalls& SystemCalls() { return kSystem; }

// The table is kept by pointer, not copied, so it must outlive its use here. Null puts the
// system's calls back.
void InstallFileCalls(const FileCalls* calls) { detail::g_calls = calls ? calls : &kSystem; }

int Mkdir(const char* path, mode_t mode) {
    // Announced before the call, so also when mkdir then fails.
    detail::EntryChanged(path);
    // Inside its own initialiser the name already means the local variable, hence the :: on the
    // fallback.
    const auto mkdir = detail::g_calls->mkdir ? detail::g_calls->mkdir : ::mkdir;
    return detail::Through([&] { return detail::AtPath(path, [&](const char* p) { return mkdir(p, mode); }); });
}
int Fchmod(int fd, mode_t mode) {
    const auto fchmod = detail::g_calls->fchmod ? detail::g_calls->fchmod : ::fchmod;
    return detail::Through([&] { return fchmod(fd, mode); });
}
DIR* OpenDir(const char* path) {
    const auto opendir = detail::g_calls->opendir ? detail::g_calls->opendir : ::opendir;
    return detail::Through([&] { return detail::AtPath(path, [&](const char* p) { return opendir(p); }, true); });
}

int StatFresh(const char* path, struct stat* st) {
    // Falls back to the installed table's own stat, not the system's, so a replaced table keeps
    // answering for its own files.
    const auto stat = detail::g_calls->statFresh ? detail::g_calls->statFresh : detail::g_calls->stat;
    return detail::Through([&] { return detail::AtPath(path, [&](const char* p) { return stat(p, st); }); });
}

int OpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    const auto openAt = detail::g_calls->openAt ? detail::g_calls->openAt : kSystem.openAt;
    return detail::Through([&] { return openAt(dirFd, name, flags, mode); });
}
int FstatAt(int dirFd, const char* name, struct stat* st, int flags) {
    const auto fstatAt = detail::g_calls->fstatAt ? detail::g_calls->fstatAt : kSystem.fstatAt;
    return detail::Through([&] { return fstatAt(dirFd, name, st, flags); });
}
int UnlinkAt(int dirFd, const char* name, int flags) {
    const auto unlinkAt = detail::g_calls->unlinkAt ? detail::g_calls->unlinkAt : kSystem.unlinkAt;
    return detail::Through([&] { return unlinkAt(dirFd, name, flags); });
}
// On success the stream owns fd and closedir closes it; on failure fd is still the caller's.
DIR* FdOpenDir(int fd) {
    const auto fdOpenDir = detail::g_calls->fdOpenDir ? detail::g_calls->fdOpenDir : kSystem.fdOpenDir;
    return detail::Through([&] { return fdOpenDir(fd); });
}

int MountId(int fd, uint64_t* id) {
    const auto mountId = detail::g_calls->mountId ? detail::g_calls->mountId : kSystem.mountId;
    return detail::Through([&] { return mountId(fd, id); });
}

int Statx(int dirFd, const char* path, int flags, unsigned mask, struct statx* sx) {
    const auto statx = detail::g_calls->statx ? detail::g_calls->statx : kSystem.statx;
    return detail::Through([&] {
        // A relative path belongs to dirFd and goes through unchanged, as does an empty one, which
        // can name dirFd itself.
        if (path[0] != '/') return statx(dirFd, path, flags, mask, sx);
        return detail::AtPath(path, [&](const char* p) { return statx(dirFd, p, flags, mask, sx); });
    });
}

int Futimens(int fd, const struct timespec times[2]) {
    const auto futimens = detail::g_calls->futimens ? detail::g_calls->futimens : kSystem.futimens;
    return detail::Through([&] { return futimens(fd, times); });
}

int RenameExchange(const char* from, const char* to) {
    detail::EntryChanged(from);
    detail::EntryChanged(to);
    // There is no fallback here: a table without an exchange reports ENOSYS, and nothing is
    // renamed.
    if (!detail::g_calls->renameExchange) {
        errno = ENOSYS;
        return -1;
    }
    return detail::Through([&] {
        return detail::AtPaths(from, to,
                               [&](const char* f, const char* t) { return detail::g_calls->renameExchange(f, t); });
    });
}

}  // namespace platform::sys
