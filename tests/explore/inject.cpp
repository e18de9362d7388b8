#include "inject.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "platform/beneath.h"
#include "platform/filecalls.h"

namespace explore {

namespace {

using platform::sys::FileCalls;
using platform::sys::SystemCalls;

std::mutex g_mutex;
Faults g_faults;
Journal* g_journal = nullptr;
int64_t g_calls = 0;
int64_t g_injectedMs = 0;
int64_t g_gone = 0;

enum class Where { Before, Inside, After };

struct Plan {
    int64_t sleepMs = 0;
    Where where = Where::Before;
    int error = 0;
    bool kill = false;
    std::string heldMarker;  // a source held inside the call: its mark, gone once it lands
};

enum class Kind { Plain, Refusable, RenameOver, Fstat };

// What a path names the same in every run of a schedule: the part under the
// drive root, temporary names without their random part.
std::string Stable(const std::string& what) {
    std::string out;
    size_t at = what.find("/c/");
    at = at == std::string::npos ? 0 : at + 3;
    while (at < what.size()) {
        size_t end = what.find_first_of("/ ", at);
        if (end == std::string::npos) end = what.size();
        std::string part = what.substr(at, end - at);
        for (const char* prefix : {".kptmp.", ".kpxgone.", ".kpaside."})
            if (part.rfind(prefix, 0) == 0) {
                const size_t random = part.find('.', std::strlen(prefix));
                part = prefix + std::string("*") +
                       (random == std::string::npos ? std::string() : part.substr(random));
            }
        out += part;
        if (end < what.size()) out += what[end];
        at = end + 1;
    }
    return out;
}

uint64_t Mix(uint64_t h, const std::string& s) {
    for (const unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::map<int, std::string> g_fdPaths;       // what each open file descriptor names
std::map<std::string, int64_t> g_ordinals;  // calls so far of each kind on each name
// A file held open: the stall of the machine's next call, and for each name
// it touched until when and for how many more calls it stays refused as busy.
struct Held {
    int64_t untilUs = 0;
    int calls = 0;
};
int64_t g_stallNextMs = 0;
std::map<std::string, Held> g_held;
// Names this machine gave a file of its own that no exchange has put yet:
// only a put's own exchange is held inside, not one that puts a file back.
std::set<std::string> g_fresh;
void NoteFresh(const char* path) {
    const std::lock_guard<std::mutex> guard(g_mutex);
    g_fresh.insert(path);
}

// How many stall times a call held inside waits at most for another machine.
constexpr int64_t kHeldMost = 12;

// Names another machine holds inside a call are marked in the folder the
// machines share: "<pid> <until us> <the call's target>".
std::string HeldMarker(const std::string& name) {
    return g_faults.heldFolder + '/' + std::to_string(std::hash<std::string>()(name));
}
bool HeldElsewhere(const std::vector<std::string>& names) {
    if (g_faults.heldFolder.empty()) return false;
    for (const std::string& name : names) {
        FILE* mark = std::fopen(HeldMarker(name).c_str(), "r");
        if (!mark) continue;
        long long pid = 0, until = 0;
        const bool read = std::fscanf(mark, "%lld %lld", &pid, &until) == 2;
        std::fclose(mark);
        if (read && pid != ::getpid() && until > NowUs()) {
            // Told to the holder, which lands a while after another machine met it.
            if (FILE* met = std::fopen((HeldMarker(name) + ".met").c_str(), "w")) std::fclose(met);
            return true;
        }
    }
    return false;
}

// The pause of a call held inside: it lands `stallMs` after another machine
// first met its held source (its own put under way meanwhile), or after
// `mostMs` where none did.
void PauseHeld(const std::string& marker, int64_t stallMs, int64_t mostMs) {
    const std::string met = marker + ".met";
    const int64_t start = NowUs();
    int64_t until = start + mostMs * 1000;
    bool meeting = false;
    while (NowUs() < until) {
        if (!meeting && ::access(met.c_str(), F_OK) == 0) {
            meeting = true;
            until = std::min(until, NowUs() + stallMs * 1000);
        }
        ::usleep(2000);
    }
    ::unlink(met.c_str());
}

// The faults of a call are drawn from the seed, the call's kind and name and
// how many such calls came before it: a replay meets the same faults at the
// same calls even where the machines' waits took other turns (a lock polled
// more often shifts no other file's faults). The machine dies at its n-th call.
// `names` are the files a refusable call touches (its path by default).
Plan Choose(Kind kind, const char* name, const std::string& what = {},
            std::vector<std::string> names = {}) {
    const std::lock_guard<std::mutex> guard(g_mutex);
    Plan p;
    ++g_calls;
    const std::string key = std::string(name) + ' ' + Stable(what);
    std::mt19937_64 rng(Mix(g_faults.seed * 1000003u, key) + uint64_t(++g_ordinals[key]));
    const auto chance = [&rng] { return std::uniform_real_distribution<double>(0, 1)(rng); };
    const auto upto = [&rng](int64_t n) { return n <= 0 ? 0 : int64_t(rng() % uint64_t(n + 1)); };
    const double timing = chance(), refusal = chance();
    const int64_t stall = g_faults.stallMs + upto(g_faults.stallMs / 2);
    const int64_t slow = upto(g_faults.slowMs);
    const auto where = Where(rng() % 3);
    const bool eexist = rng() % 2;
    const double holding = chance();
    const int heldCalls = 1 + int(rng() % 2);
    const double late = chance();
    if (timing < g_faults.stallChance) {
        p.sleepMs = stall;
        p.where = where;
    } else if (timing < g_faults.stallChance + g_faults.slowChance) {
        p.sleepMs = slow;
        p.where = where;
    }
    if ((kind == Kind::Refusable || kind == Kind::RenameOver) && refusal < g_faults.refuseChance)
        p.error = kind == Kind::RenameOver && eexist ? EEXIST : EBUSY;
    if (kind == Kind::Fstat && refusal < g_faults.vanishChance) p.error = ENOENT;
    if (g_stallNextMs > 0) {
        p.sleepMs = g_stallNextMs;
        p.where = Where::Before;
        g_stallNextMs = 0;
    }
    if (kind == Kind::Refusable || kind == Kind::RenameOver) {
        if (names.empty()) names.push_back(what);
        // Refused while held when the call does its work, after a pause before it.
        const int64_t now = NowUs();
        const int64_t at = now + (p.where == Where::After ? 0 : p.sleepMs) * 1000;
        bool held = false;
        for (const std::string& name : names) {
            const auto h = g_held.find(name);
            if (h == g_held.end() || h->second.untilUs <= at || h->second.calls <= 0) continue;
            --h->second.calls;
            held = true;
        }
        if (held || HeldElsewhere(names)) {
            p.error = EBUSY;
        } else if (names.size() > 1 && holding < g_faults.holdChance) {
            p.error = EBUSY;
            g_stallNextMs = stall;
            for (const std::string& name : names)
                g_held[name] = {now + (p.sleepMs + stall + g_faults.holdMs) * 1000, heldCalls};
            if (g_journal)
                g_journal->Line("hold " + std::to_string(stall) + "ms " + std::to_string(heldCalls) +
                                " calls " + what);
        }
    }
    const bool put = std::strcmp(name, "renameExchange") == 0 && g_fresh.erase(names.at(0)) > 0;
    if (put && p.error == 0 && late < g_faults.lateChance && !g_faults.heldFolder.empty()) {
        p.sleepMs = stall;
        p.where = Where::Inside;
        p.heldMarker = HeldMarker(names.at(0));
        if (FILE* mark = std::fopen(p.heldMarker.c_str(), "w")) {
            std::fprintf(mark, "%lld %lld %s", static_cast<long long>(::getpid()),
                         static_cast<long long>(NowUs() + 2 * kHeldMost * stall * 1000),
                         names.at(1).c_str());
            std::fclose(mark);
        }
        if (g_journal) g_journal->Line("late " + std::to_string(stall) + "ms " + what);
    }
    p.kill = g_calls == g_faults.killAtCall;
    if (g_faults.trace && g_journal)
        g_journal->Line("call " + std::to_string(g_calls) + ' ' + name + ' ' + what + " sleep=" +
                        std::to_string(p.sleepMs) + " where=" + std::to_string(int(p.where)) +
                        " error=" + std::to_string(p.error));
    g_injectedMs += p.sleepMs;
    if (p.kill && g_journal)
        g_journal->Line("kill " + std::to_string(g_calls) + ' ' + name +
                        (g_faults.killAfterCall ? " after" : " before"));
    return p;
}

std::string FdPath(int fd) {
    const std::lock_guard<std::mutex> guard(g_mutex);
    const auto it = g_fdPaths.find(fd);
    return it == g_fdPaths.end() ? "fd" + std::to_string(fd) : it->second;
}
void NoteFd(int fd, const char* path) {
    const std::lock_guard<std::mutex> guard(g_mutex);
    if (path) {
        g_fdPaths[fd] = path;
    } else {
        g_fdPaths.erase(fd);
    }
}

void Pause(int64_t ms) {
    if (ms > 0) ::usleep(useconds_t(ms * 1000));
}

void Die() { ::kill(::getpid(), SIGKILL); }

// Runs `call` as the plan says; an injected refusal fails it unrun.
template <typename F>
auto Run(const Plan& p, F call) -> decltype(call()) {
    if (p.kill && !g_faults.killAfterCall) Die();
    if (!p.heldMarker.empty()) {
        const int64_t start = NowUs();
        PauseHeld(p.heldMarker, 3 * p.sleepMs, kHeldMost * p.sleepMs);
        const std::lock_guard<std::mutex> guard(g_mutex);
        g_injectedMs += (NowUs() - start) / 1000 - p.sleepMs;
    } else if (p.where != Where::After) {
        Pause(p.sleepMs);
    }
    if (p.error) {
        errno = p.error;
        if (p.where == Where::After) Pause(p.sleepMs);
        return -1;
    }
    auto result = call();
    const int saved = errno;
    if (!p.heldMarker.empty()) ::unlink(p.heldMarker.c_str());
    if (p.kill) Die();
    if (p.where == Where::After) Pause(p.sleepMs);
    errno = saved;
    return result;
}

// A path inside the drives comes reached beneath its drive's opened folder:
// named, chosen for and journalled as the folder it reaches is named.
std::string Shown(const char* path) { return platform::NamedPath(path); }

void Note(const std::string& what, const std::string& key, const char* path) {
    if (g_journal && !key.empty()) g_journal->Line(what + ' ' + key + ' ' + path);
}

std::string FolderOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? std::string(path, size_t(slash - path)) : std::string(".");
}

// A removal, done as a rename to a name of this machine's own and then
// removed: to the others the same step, and it tells exactly which file went.
int RemoveTracked(const char* path, const char* shown) {
    struct stat st;
    if (::lstat(path, &st) != 0 || S_ISDIR(st.st_mode)) return ::unlink(path);
    const std::string aside =
        FolderOf(path) + "/.kpxgone." + std::to_string(::getpid()) + '.' + std::to_string(++g_gone);
    if (::rename(path, aside.c_str()) != 0) return -1;
    Note("gone", FileKey(aside.c_str()), shown);
    ::unlink(aside.c_str());
    return 0;
}

// A rename over a file, done as an exchange where the file system has one,
// so that the file replaced is known exactly; a plain rename elsewhere.
int PlainRename(const char* from, const char* to, const char* shownTo) {
    if (::rename(from, to) != 0) return -1;
    Note("put", FileKey(to), shownTo);
    return 0;
}

int RenameTracked(const char* from, const char* to, const char* shownTo) {
#ifdef SYS_renameat2
    for (int tries = 0; tries < 8; ++tries) {
        if (::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 2u /* RENAME_EXCHANGE */) == 0) {
            Note("put", FileKey(to), shownTo);
            Note("replaced", FileKey(from), shownTo);
            ::unlink(from);
            return 0;
        }
        if (errno == EINVAL || errno == ENOSYS) return PlainRename(from, to, shownTo);
        if (errno != ENOENT) return -1;
        if (::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1u /* RENAME_NOREPLACE */) ==
            0) {
            Note("put", FileKey(to), shownTo);
            return 0;
        }
        if (errno == EINVAL || errno == ENOSYS) return PlainRename(from, to, shownTo);
        if (errno != EEXIST) return -1;
    }
#endif
    return PlainRename(from, to, shownTo);
}

int Open(const char* path, int flags, mode_t mode) {
    const std::string shown = Shown(path);
    const Plan p = Choose(Kind::Plain, "open", shown);
    return Run(p, [&] {
        const int fd = ::open(path, flags, mode);
        if (fd >= 0) NoteFd(fd, shown.c_str());
        if (fd >= 0 && (flags & O_CREAT) && (flags & O_EXCL)) {
            const std::string key = FileKey(("/proc/self/fd/" + std::to_string(fd)).c_str());
            Note("made", key, shown.c_str());
            NoteFresh(shown.c_str());
        }
        return fd;
    });
}
int Close(int fd) {
    return Run(Choose(Kind::Plain, "close", FdPath(fd)), [&] {
        NoteFd(fd, nullptr);
        return ::close(fd);
    });
}

// Slow inside a read or write: half of it done, the pause, then the rest.
template <typename Io>
ssize_t Split(const Plan& p, size_t size, Io io) {
    if (p.where != Where::Inside || p.error || size < 2) return Run(p, [&] { return io(0, size); });
    if (p.kill && !g_faults.killAfterCall) Die();
    const ssize_t first = io(0, size / 2);
    if (first <= 0) return first;
    Pause(p.sleepMs);
    const ssize_t rest = io(size_t(first), size - size_t(first));
    if (p.kill) Die();
    return rest < 0 ? first : first + rest;
}
ssize_t Read(int fd, void* buf, size_t size) {
    return Split(Choose(Kind::Plain, "read", FdPath(fd)), size,
                 [&](size_t at, size_t n) { return ::read(fd, static_cast<char*>(buf) + at, n); });
}
ssize_t Write(int fd, const void* buf, size_t size) {
    return Split(Choose(Kind::Plain, "write", FdPath(fd)), size, [&](size_t at, size_t n) {
        return ::write(fd, static_cast<const char*>(buf) + at, n);
    });
}
int Fsync(int fd) {
    return Run(Choose(Kind::Plain, "fsync", FdPath(fd)), [&] { return ::fsync(fd); });
}
int Fdatasync(int fd) {
    return Run(Choose(Kind::Plain, "fdatasync", FdPath(fd)), [&] { return ::fdatasync(fd); });
}
int Fstat(int fd, struct stat* st) {
    return Run(Choose(Kind::Fstat, "fstat", FdPath(fd)), [&] { return ::fstat(fd, st); });
}
int Stat(const char* path, struct stat* st) {
    return Run(Choose(Kind::Plain, "stat", Shown(path)), [&] { return ::stat(path, st); });
}
int Lstat(const char* path, struct stat* st) {
    return Run(Choose(Kind::Plain, "lstat", Shown(path)), [&] { return ::lstat(path, st); });
}
int Rename(const char* from, const char* to) {
    const std::string f = Shown(from), t = Shown(to);
    return Run(Choose(Kind::RenameOver, "rename", f + " " + t, {f, t}),
               [&] { return RenameTracked(from, to, t.c_str()); });
}
int RenameNoReplace(const char* from, const char* to) {
    const std::string f = Shown(from), t = Shown(to);
    return Run(Choose(Kind::Refusable, "renameNoReplace", f + " " + t, {f, t}), [&] {
        const int done = SystemCalls().renameNoReplace(from, to);
        if (done == 0) Note("put", FileKey(to), t.c_str());
        return done;
    });
}
int Link(const char* from, const char* to) {
    const std::string f = Shown(from), t = Shown(to);
    return Run(Choose(Kind::Refusable, "link", f + " " + t, {f, t}), [&] {
        const int done = ::link(from, to);
        if (done == 0) {
            Note("put", FileKey(to), t.c_str());
            NoteFresh(t.c_str());
        }
        return done;
    });
}
int RenameExchange(const char* from, const char* to) {
    const std::string f = Shown(from), t = Shown(to);
    return Run(Choose(Kind::Refusable, "renameExchange", f + " " + t, {f, t}), [&] {
        const int done = SystemCalls().renameExchange(from, to);
        if (done == 0) Note("put", FileKey(to), t.c_str());
        return done;
    });
}
int Unlink(const char* path) {
    const std::string shown = Shown(path);
    return Run(Choose(Kind::Refusable, "unlink", shown), [&] { return RemoveTracked(path, shown.c_str()); });
}

int Mkdir(const char* path, mode_t mode) {
    return Run(Choose(Kind::Plain, "mkdir", Shown(path)), [&] { return ::mkdir(path, mode); });
}
int Fchmod(int fd, mode_t mode) {
    return Run(Choose(Kind::Plain, "fchmod", FdPath(fd)), [&] { return ::fchmod(fd, mode); });
}
// A listing: slow, stalled or the machine's death at its start, as any call.
DIR* OpenDir(const char* path) {
    DIR* dir = nullptr;
    Run(Choose(Kind::Plain, "opendir", Shown(path)), [&] {
        dir = ::opendir(path);
        return dir ? 0 : -1;
    });
    return dir;
}

// The calls relative to an open folder (a folder's removal): named by where
// the folder stands now.
std::string FolderPath(int fd) {
    char folder[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), folder, sizeof folder - 1);
    return n > 0 ? std::string(folder, size_t(n)) : FdPath(fd);
}
std::string AtPath(int dirFd, const char* name) {
    if (dirFd == AT_FDCWD || name[0] == '/') return name;
    return FolderPath(dirFd) + '/' + name;
}
int OpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    const std::string path = AtPath(dirFd, name);
    return Run(Choose(Kind::Plain, "openat", path), [&] {
        const int fd = ::openat(dirFd, name, flags, mode);
        if (fd >= 0) NoteFd(fd, path.c_str());
        return fd;
    });
}
int FstatAt(int dirFd, const char* name, struct stat* st, int flags) {
    return Run(Choose(Kind::Plain, "fstatat", AtPath(dirFd, name)),
               [&] { return ::fstatat(dirFd, name, st, flags); });
}
// A removal as Unlink's, within the open folder.
int UnlinkAt(int dirFd, const char* name, int flags) {
    const std::string path = AtPath(dirFd, name);
    return Run(Choose(Kind::Refusable, "unlinkat", path), [&] {
        struct stat st;
        if ((flags & AT_REMOVEDIR) || ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISDIR(st.st_mode))
            return ::unlinkat(dirFd, name, flags);
        const std::string aside =
            ".kpxgone." + std::to_string(::getpid()) + '.' + std::to_string(++g_gone);
        if (::renameat(dirFd, name, dirFd, aside.c_str()) != 0) return -1;
        Note("gone", FileKey(AtPath(dirFd, aside.c_str()).c_str()), path.c_str());
        ::unlinkat(dirFd, aside.c_str(), 0);
        return 0;
    });
}
DIR* FdOpenDir(int fd) {
    DIR* dir = nullptr;
    Run(Choose(Kind::Plain, "fdopendir", FolderPath(fd)), [&] {
        dir = ::fdopendir(fd);
        return dir ? 0 : -1;
    });
    return dir;
}

// A look the server answers, as a stat.
int StatFresh(const char* path, struct stat* st) {
    return Run(Choose(Kind::Plain, "statfresh", Shown(path)),
               [&] { return platform::sys::SystemCalls().statFresh(path, st); });
}

// A look at the mount a folder lies in, before a removal enters it.
int MountId(int fd, uint64_t* id) {
    return Run(Choose(Kind::Plain, "mountid", FolderPath(fd)),
               [&] { return platform::sys::SystemCalls().mountId(fd, id); });
}

const FileCalls kInjected = {Open,   Close,          Read,     Write, Fsync,  Fdatasync,
                             Fstat,  Stat,           Lstat,    Rename, RenameNoReplace, Link,
                             Unlink, RenameExchange, ::statfs, Mkdir, Fchmod, OpenDir,
                             StatFresh, OpenAt, FstatAt, UnlinkAt, FdOpenDir, MountId};

}  // namespace

void InstallFaults(const Faults& faults, Journal* journal) {
    {
        const std::lock_guard<std::mutex> guard(g_mutex);
        g_faults = faults;
        g_journal = journal;
        g_ordinals.clear();
        g_fdPaths.clear();
        g_held.clear();
        g_fresh.clear();
        g_stallNextMs = 0;
        g_calls = 0;
        g_injectedMs = 0;
    }
    platform::sys::InstallFileCalls(&kInjected);
}

std::string PutHeldElsewhere() {
    std::string folder;
    {
        const std::lock_guard<std::mutex> guard(g_mutex);
        folder = g_faults.heldFolder;
    }
    if (folder.empty()) return {};
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return {};
    std::string held;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.' || std::strchr(e->d_name, '.')) continue;
        FILE* mark = std::fopen((folder + '/' + e->d_name).c_str(), "r");
        if (!mark) continue;
        long long pid = 0, until = 0;
        char target[4096];
        const bool read = std::fscanf(mark, "%lld %lld ", &pid, &until) == 2 &&
                          std::fgets(target, sizeof target, mark);
        std::fclose(mark);
        if (read && pid != ::getpid() && until > NowUs()) held = target;
    }
    ::closedir(dir);
    return held;
}

int64_t InjectedMs() {
    const std::lock_guard<std::mutex> guard(g_mutex);
    return g_injectedMs;
}

int64_t Calls() {
    const std::lock_guard<std::mutex> guard(g_mutex);
    return g_calls;
}

std::string FileKey(const char* path) {
    struct statx sx;
    if (::statx(AT_FDCWD, path, 0, STATX_INO | STATX_BTIME, &sx) != 0) return {};
    std::string key = std::to_string(sx.stx_dev_major) + ':' + std::to_string(sx.stx_dev_minor) +
                      ':' + std::to_string(sx.stx_ino);
    if (sx.stx_mask & STATX_BTIME)
        key +=
            ':' + std::to_string(sx.stx_btime.tv_sec) + '.' + std::to_string(sx.stx_btime.tv_nsec);
    return key;
}

}  // namespace explore
