#include "platform/filelock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <mutex>

#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/paths.h"

namespace platform {

namespace {

const QByteArray kHeader = QByteArrayLiteral("kiporin lock");

LockStallHook& StallHook() {
    static LockStallHook hook;
    return hook;
}
void Stall(const QString& path) {
    if (StallHook()) StallHook()(path);
}

HiddenProcessHook& HiddenHook() {
    static HiddenProcessHook hook;
    return hook;
}

// The start time of a process on this machine (field 22 of /proc/<pid>/stat),
// so that a number given again to another process is not taken for the owner;
// empty when the process does not exist or /proc does not show it.
QByteArray ProcessStart(int64_t pid) {
    if (HiddenHook() && pid != ::getpid() && HiddenHook()(pid)) return {};
    // This process by "self": in a PID namespace its own number may name
    // another process in the /proc it sees.
    QFile stat(pid == ::getpid() ? QStringLiteral("/proc/self/stat")
                                 : QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return {};
    const QByteArray line = stat.readAll();
    // The command name in brackets may hold blanks: count fields after it.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return {};
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray("?");
}

QString HostName() { return QSysInfo::machineHostName(); }

QByteArray FirstLine(const char* path) {
    QFile f(QString::fromLatin1(path));
    return f.open(QIODevice::ReadOnly) ? f.readLine(256).trimmed() : QByteArray();
}

// What tells this running system apart from another with the same host name
// (machines cloned from one image, a container): the kernel's boot id, the
// machine id and the PID namespace. Empty parts stay empty.
struct System {
    QByteArray boot, machine, pidns;
};

// Read each time, not kept: a forked process may be in a namespace of its own.
System ThisSystem() {
    System s{FirstLine("/proc/sys/kernel/random/boot_id"), FirstLine("/etc/machine-id"), {}};
    char buf[64];
    const ssize_t n = ::readlink("/proc/self/ns/pid", buf, sizeof buf);
    if (n > 0) s.pidns = QByteArray(buf, n);
    return s;
}

// Process numbers can be looked up only where /proc shows this process
// under the number it knows itself by (not so in a PID namespace whose
// /proc is the parent's).
bool CanLookUpProcesses() {
    char buf[32];
    const ssize_t n = ::readlink("/proc/self", buf, sizeof buf);
    return n > 0 && QByteArray(buf, n).toLongLong() == static_cast<long long>(::getpid());
}

QByteArray Field(const QByteArray& contents, const QByteArray& key) {
    for (const QByteArray& line : contents.split('\n')) {
        if (line.startsWith(key + '=')) return line.mid(key.size() + 1);
    }
    return {};
}

// The tokens of the locks that lock objects of this process hold (or are
// about to make). A lock file naming this process with any other token is a
// leftover of it: one whose removal was refused, or an object's that is gone.
std::mutex g_heldMutex;
QSet<QByteArray>& HeldTokens() {
    static QSet<QByteArray> tokens;
    return tokens;
}
void NoteHeld(const QByteArray& token, bool held) {
    const std::lock_guard<std::mutex> guard(g_heldMutex);
    if (held) {
        HeldTokens().insert(token);
    } else {
        HeldTokens().remove(token);
    }
}
bool HeldHere(const QByteArray& token) {
    const std::lock_guard<std::mutex> guard(g_heldMutex);
    return HeldTokens().contains(token);
}

enum class Owner { Running, Gone, Unknown };

// The owner of a lock can be checked only when it is a process of this very
// system: the same host name is not enough (cloned machines share it), so
// the boot, the machine and the PID namespace must be the same too. Any
// other owner, or a lock that does not say (an older writer's), cannot.
Owner LockOwner(const QByteArray& contents) {
    if (!contents.startsWith(kHeader)) return Owner::Unknown;
    if (QString::fromUtf8(Field(contents, "host")) != HostName()) return Owner::Unknown;
    const System self = ThisSystem();
    if (self.boot.isEmpty() || self.pidns.isEmpty() || !CanLookUpProcesses()) return Owner::Unknown;
    if (Field(contents, "boot") != self.boot || Field(contents, "machine") != self.machine ||
        Field(contents, "pidns") != self.pidns)
        return Owner::Unknown;
    bool ok = false;
    const int64_t pid = Field(contents, "pid").toLongLong(&ok);
    if (!ok || pid <= 0) return Owner::Unknown;
    const QByteArray start = ProcessStart(pid);
    // Where /proc hides other users' processes, one that the system still
    // knows (EPERM: another user's) may well be running: only the unchanged
    // rule can tell.
    if (start.isEmpty())
        return ::kill(pid_t(pid), 0) == 0 || errno == EPERM ? Owner::Unknown : Owner::Gone;
    if (start != Field(contents, "start")) return Owner::Gone;
    // This program's own lock counts as held only while a lock object holds it.
    if (pid == ::getpid() && !HeldHere(Field(contents, "token"))) return Owner::Gone;
    return Owner::Running;
}

// A lock file as a waiter finds it.
struct Look {
    enum State { Missing, Unreadable, Read } state = Missing;
    QByteArray contents;
    // What is compared to tell whether it has changed: what it says; for a
    // file that says nothing or cannot be read, its time and size.
    QByteArray seen;
};

Look LookAt(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    Look look;
    // Non-blocking, so that whatever stands under the name cannot hold the open.
    const int fd = sys::Open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return look;
        look.state = Look::Unreadable;
    } else {
        char buf[4096];
        qsizetype got = 0;
        ssize_t n = 0;
        while (got < qsizetype(sizeof buf) &&
               (n = sys::Read(fd, buf + got, sizeof buf - size_t(got))) > 0)
            got += n;
        sys::Close(fd);
        look.state = n < 0 ? Look::Unreadable : Look::Read;
        if (n >= 0) look.contents = QByteArray(buf, got);
    }
    if (look.state == Look::Read && !look.contents.isEmpty()) {
        look.seen = look.contents;
        return look;
    }
    struct stat st;
    if (sys::Stat(name.constData(), &st) != 0) {
        if (errno == ENOENT) return Look{};
        return look;  // neither time nor size: it counts as unchanged
    }
    look.seen = QByteArray("\0", 1) + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' +
                QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + '/' +
                QByteArray::number(qlonglong(st.st_size));
    return look;
}

enum class Attempt { Made, Exists, Failed };

// Makes the file with an exclusive create, readable by everyone whatever the
// umask: a waiter of another user must be able to tell who holds it.
Attempt CreateExclusive(const QString& path, const QByteArray& contents) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = sys::Open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? Attempt::Exists : Attempt::Failed;
    ::fchmod(fd, 0644);  // a share that keeps no modes refuses it; nothing to do then
    const bool written =
        sys::Write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    const bool closed = sys::Close(fd) == 0;
    if (written && closed) return Attempt::Made;
    // A lock that says nothing could not be told from one left behind.
    sys::Unlink(name.constData());
    return Attempt::Failed;
}

// A look at a file stands for what the file holds only for a moment: a
// removal that follows its look later than this (the machine stalled in
// between) looks again.
constexpr int64_t kFreshLookMs = 500;

// Removes the file while it is still as it was seen; true when it is gone.
// The removal follows a fresh look, since one that lands late could take away
// a file another machine has made under the name meanwhile. `mayRemove`,
// asked last, is what else must still hold.
bool RemoveIfStill(const QString& path, const QByteArray& seen,
                   const std::function<bool()>& mayRemove = {}) {
    const int64_t start = MonotonicMs();
    while (true) {
        const int64_t lookedAt = MonotonicMs();
        const Look now = LookAt(path);
        if (now.state == Look::Missing) return true;
        if (now.seen != seen) return false;
        Stall(path);
        if (mayRemove && !mayRemove()) return false;
        if (MonotonicMs() - lookedAt < kFreshLookMs) return RemoveLocalFile(path);
        if (lookedAt - start >= kBusyRetryMs) return false;
    }
}

// A look at one's own lock file: on a share the look may meet a waiter
// looking at the file, and is tried again for a moment.
Look LookAtOwn(const QString& path) {
    const int64_t start = MonotonicMs();
    int64_t pause = 2;
    while (true) {
        const Look now = LookAt(path);
        if (now.state != Look::Unreadable || MonotonicMs() - start >= kBusyRetryMs) return now;
        Sleep(pause);
        pause = std::min<int64_t>(pause * 2, 50);
    }
}

QByteArray NewToken() { return QByteArray::number(QRandomGenerator::global()->generate64(), 16); }

}  // namespace

void SetLockStallHook(LockStallHook hook) { StallHook() = std::move(hook); }
void SetHiddenProcessHook(HiddenProcessHook hook) { HiddenHook() = std::move(hook); }

QString LockFileName(const QString& dataFileName) {
    QString base = dataFileName;
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot > 0) base.truncate(dot);
    return base.toUpper() + QStringLiteral(".LCK");
}

QByteArray LockContents(const QString& host, int64_t pid, const QByteArray& token) {
    // The fields after "start" were added later; readers look fields up by
    // name, so older ones still find theirs.
    const System self = ThisSystem();
    return kHeader + "\nhost=" + host.toUtf8() +
           "\npid=" + QByteArray::number(static_cast<qlonglong>(pid)) +
           "\nstart=" + ProcessStart(pid) + "\ntoken=" + token + "\nboot=" + self.boot +
           "\nmachine=" + self.machine + "\npidns=" + self.pidns + '\n';
}

FileLock::FileLock(const QString& windowsPath) {
    const QFileInfo data(LocalPath(windowsPath));
    lockPath_ = data.absolutePath() + u'/' + LockFileName(data.fileName());
    guardPath_ = lockPath_ + QStringLiteral(".TAKE");
}

FileLock::~FileLock() { Release(); }

bool FileLock::Sighting::StoodStale(const QByteArray& now, int64_t at) {
    if (since < 0 || now != seen) {
        seen = now;
        since = at;
    }
    return at - since >= kLockStaleMs;
}

// Under the guard, only one waiter at a time looks at the stale lock again
// and removes it when it is still the one judged stale.
bool FileLock::TakeOver(const QByteArray& stale) {
    const int64_t madeAt = MonotonicMs();
    if (CreateExclusive(guardPath_, contents_) != Attempt::Made) return false;
    // Right before the removal the guard is still ours and young: nobody can
    // have judged it stale and begun a takeover of their own.
    const bool removed = RemoveIfStill(lockPath_, stale, [&] {
        return MonotonicMs() - madeAt < kLockStaleMs / 2 &&
               LookAt(guardPath_).contents == contents_;
    });
    RemoveIfStill(guardPath_, contents_);
    return removed;
}

LockResult FileLock::Acquire(int64_t waitMs) {
    if (held_) return LockResult::Held;
    takenOver_ = false;
    // A new token each time: a lock judged stale is never mistaken for a
    // later one of the same object.
    const QByteArray token = NewToken();
    contents_ = LockContents(HostName(), static_cast<int64_t>(::getpid()), token);
    // Known as held before the file exists, so that no other lock object of
    // this process takes it for a leftover.
    NoteHeld(token, true);
    const int64_t start = MonotonicMs();
    Sighting lock, guard;
    int64_t pause = 5;
    bool retriedAtOnce = false;
    while (true) {
        switch (CreateExclusive(lockPath_, contents_)) {
            case Attempt::Made:
                held_ = true;
                return LockResult::Held;
            case Attempt::Failed:
                NoteHeld(token, false);
                return LockResult::Failed;
            case Attempt::Exists:
                break;
        }
        const Look look = LookAt(lockPath_);
        const int64_t now = MonotonicMs();
        // Just released: try again at once, but only once in a row.
        if (look.state == Look::Missing && !retriedAtOnce && now - start < waitMs) {
            retriedAtOnce = true;
            continue;
        }
        retriedAtOnce = false;
        if (look.state != Look::Missing) {
            // One that cannot be read is judged by the unchanged rule.
            const Owner owner =
                look.state == Look::Read ? LockOwner(look.contents) : Owner::Unknown;
            const bool stood = lock.StoodStale(look.seen, now);
            // The guard is watched from the start of the wait, so that one a
            // stopped taker left is judged along with the lock; one that has
            // stood the stale time goes whatever stands beside it.
            const Look taker = LookAt(guardPath_);
            if (taker.state == Look::Missing) {
                guard = {};
            } else if (guard.StoodStale(taker.seen, now)) {
                RemoveIfStill(guardPath_, taker.seen);
            }
            const bool stale = owner == Owner::Gone || (owner == Owner::Unknown && stood);
            if (stale && TakeOver(look.seen)) continue;
        }
        if (now - start >= waitMs) {
            NoteHeld(token, false);
            return LockResult::Busy;
        }
        // Spaced and a little random, so that waiting machines do not knock in step.
        const int64_t jitter = QRandomGenerator::global()->bounded(static_cast<int>(pause / 2) + 1);
        Sleep(std::min(pause + jitter, std::max<int64_t>(1, waitMs - (now - start))));
        pause = std::min<int64_t>(pause * 2, 100);
    }
}

void FileLock::Release() {
    if (!held_) return;
    held_ = false;
    // A lock taken over by another waiter is theirs now. What still stands
    // after the removal is this program's leftover: its next lock of that
    // file takes it over at once.
    if (LookAtOwn(lockPath_).contents == contents_) RemoveIfStill(lockPath_, contents_);
    NoteHeld(Field(contents_, "token"), false);
}

bool FileLock::Confirm() {
    if (held_ && LookAtOwn(lockPath_).contents != contents_) {
        held_ = false;
        takenOver_ = true;
        NoteHeld(Field(contents_, "token"), false);
    }
    return held_;
}

LockResult FileLock::Run(const std::function<void()>& change, int64_t waitMs) {
    for (int attempt = 1;; ++attempt) {
        const LockResult locked = Acquire(waitMs);
        if (locked != LockResult::Held) return locked;
        change();
        if (!takenOver_) return LockResult::Held;
        if (attempt == kLockAttempts) return LockResult::Busy;
    }
}

}  // namespace platform
