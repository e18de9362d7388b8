#pragma once
// A table of file calls for tests, in place of the system's: before each call
// a test's hook runs, which may move a fake clock on (a slow share, a stall
// inside the call), act as another machine, or answer an errno for the call
// to fail with. With `share` the table also stands for the class share: no
// hard links, no swap of two names, no rename that refuses to replace.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>

#include "platform/beneath.h"
#include "platform/filecalls.h"
#include "platform/waiting.h"

namespace testenv {

enum class Call { Open, Close, Read, Write, Sync, Stat, Rename, Link, Unlink };

class CallSeam {
public:
    // `path` is null for a call on an open file; `to` is set for a rename or
    // link. Answers 0 to go on, or an errno.
    using Hook = std::function<int(Call call, const char* path, const char* to)>;

    explicit CallSeam(Hook hook, bool share = false) {
        Hooked() = std::move(hook);
        Share() = share;
        platform::sys::InstallFileCalls(&kTable);
    }
    ~CallSeam() {
        platform::sys::InstallFileCalls(nullptr);
        Hooked() = {};
    }
    CallSeam(const CallSeam&) = delete;
    CallSeam& operator=(const CallSeam&) = delete;

    // Whether the rename the hook is asked about swaps two names.
    static bool Swapping() { return SwappingNow(); }

private:
    static bool& SwappingNow() {
        static thread_local bool swapping = false;
        return swapping;
    }
    static Hook& Hooked() {
        static Hook hook;
        return hook;
    }
    static bool& Share() {
        static bool share = false;
        return share;
    }
    static const platform::sys::FileCalls& Real() { return platform::sys::SystemCalls(); }
    // Runs the hook; false (errno set) when the call is to fail.
    // The hook's own file calls, if any, go straight through.
    static bool Go(Call call, const char* path, const char* to = nullptr) {
        static thread_local bool inside = false;
        if (inside || !Hooked()) return true;
        inside = true;
        // Named as the folder reached is named: a path inside the drives
        // comes reached beneath its drive's opened folder.
        const std::string named = platform::NamedPath(path), namedTo = platform::NamedPath(to);
        const int error = Hooked()(call, path ? named.c_str() : nullptr, to ? namedTo.c_str() : nullptr);
        inside = false;
        if (error != 0) errno = error;
        return error == 0;
    }
    static int Open(const char* p, int flags, mode_t mode) {
        return Go(Call::Open, p) ? Real().open(p, flags, mode) : -1;
    }
    static int Close(int fd) {
        if (!Go(Call::Close, nullptr)) {
            Real().close(fd);
            return -1;
        }
        return Real().close(fd);
    }
    static ssize_t Read(int fd, void* b, size_t n) {
        return Go(Call::Read, nullptr) ? Real().read(fd, b, n) : -1;
    }
    static ssize_t Write(int fd, const void* b, size_t n) {
        return Go(Call::Write, nullptr) ? Real().write(fd, b, n) : -1;
    }
    static int Fsync(int fd) { return Go(Call::Sync, nullptr) ? Real().fsync(fd) : -1; }
    static int Fdatasync(int fd) { return Go(Call::Sync, nullptr) ? Real().fdatasync(fd) : -1; }
    static int Fstat(int fd, struct stat* st) {
        return Go(Call::Stat, nullptr) ? Real().fstat(fd, st) : -1;
    }
    static int Stat(const char* p, struct stat* st) {
        return Go(Call::Stat, p) ? Real().stat(p, st) : -1;
    }
    static int Lstat(const char* p, struct stat* st) {
        return Go(Call::Stat, p) ? Real().lstat(p, st) : -1;
    }
    static int Rename(const char* f, const char* t) {
        return Go(Call::Rename, f, t) ? Real().rename(f, t) : -1;
    }
    // On the share these are refused by the client at once, the server never
    // asked: no hook runs for them.
    static int RenameNoReplace(const char* f, const char* t) {
        if (Share()) {
            // The system sees a target that stands, but cannot ask the
            // server not to replace.
            struct stat st;
            errno = Real().lstat(t, &st) == 0 ? EEXIST : EINVAL;
            return -1;
        }
        return Go(Call::Rename, f, t) ? Real().renameNoReplace(f, t) : -1;
    }
    static int RenameExchange(const char* f, const char* t) {
        if (Share()) {
            errno = EINVAL;
            return -1;
        }
        SwappingNow() = true;
        const bool go = Go(Call::Rename, f, t);
        SwappingNow() = false;
        return go ? Real().renameExchange(f, t) : -1;
    }
    static int Link(const char* f, const char* t) {
        if (Share()) {
            errno = EPERM;
            return -1;
        }
        return Go(Call::Link, f, t) ? Real().link(f, t) : -1;
    }
    static int Unlink(const char* p) { return Go(Call::Unlink, p) ? Real().unlink(p) : -1; }
    // A folder on the share cannot be asked what it is: taken for a share.
    static int Statfs(const char* p, struct statfs* fs) {
        if (Share()) {
            errno = ENOSYS;
            return -1;
        }
        return Real().statfs(p, fs);
    }

    // A removal relative to an open folder (by name within it): named by
    // where that folder stands now.
    static int UnlinkAt(int dirFd, const char* name, int flags) {
        const std::string path =
            platform::NamedPath(("/proc/self/fd/" + std::to_string(dirFd) + '/' + name).c_str());
        return Go(Call::Unlink, path.c_str()) ? Real().unlinkAt(dirFd, name, flags) : -1;
    }

    static constexpr platform::sys::FileCalls kTable = {
        Open,    Close,   Read,    Write,   Fsync,   Fdatasync,      Fstat,  Stat,
        Lstat,   Rename,  RenameNoReplace,  Link,    Unlink, RenameExchange, Statfs,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,        UnlinkAt,
    };
};

// The file calls `step` makes inside a wait, and outside any.
inline std::pair<int, int> CallsInsideAndOutsideWaits(const std::function<void()>& step) {
    int inside = 0, outside = 0;
    {
        CallSeam seam([&](Call, const char*, const char*) {
            ++(platform::WaitUnderWay() ? inside : outside);
            return 0;
        });
        step();
    }
    return {inside, outside};
}

}  // namespace testenv
