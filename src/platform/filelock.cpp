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
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/folderaccess.h"
#include "platform/refusals.h"
#include "platform/paths.h"
#include "platform/waiting.h"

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
    // When the look began, how long its calls took in all, and whether it
    // shows nothing of the file now: one of its calls took so long that it
    // was a stall rather than a slow share, or the name moved during it.
    int64_t at = 0;
    int64_t callsMs = 0;
    bool stalled = false;
    // What it saw stood under the name by the end of the call that showed it
    // and still at the start of its last call: it stood at least that long.
    int64_t shownFrom = 0, shownAt = 0;

    // Times one call of the look.
    template <class Call>
    auto Timed(Call call) {
        const int64_t before = MonotonicMs();
        const auto result = call();
        const int64_t took = MonotonicMs() - before;
        callsMs += took;
        stalled = stalled || took > CurrentLockTiming().SlowCallMs();
        return result;
    }
    // Whether an act on this look may follow now. The look stands for the
    // file only for a moment after it: a machine that stalled in between
    // looks again. On a slow share the calls of the look itself take their
    // time; they count, each up to a slow call's time, but no stall does.
    bool Fresh() const {
        return !stalled && MonotonicMs() - at <= CurrentLockTiming().freshLookMs + callsMs;
    }
};

QByteArray TimeAndSize(const struct stat& st) {
    return QByteArray("\0", 1) + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + '/' +
           QByteArray::number(qlonglong(st.st_size));
}

// Whether two answers name one file: a share that keeps no stable file
// numbers still gives each new file its own time.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

Look LookAt(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    Look look;
    look.at = MonotonicMs();
    // Non-blocking, so that whatever stands under the name cannot hold the open.
    const int fd =
        look.Timed([&] { return sys::Open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
    look.shownFrom = MonotonicMs();
    struct stat opened;
    bool known = false;
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return look;
        look.state = Look::Unreadable;
    } else {
        // A lock file is small: a read that gives less than asked has reached
        // its end, and the share is not asked again.
        char buf[4096];
        qsizetype got = 0;
        ssize_t n = 0;
        while (got < qsizetype(sizeof buf)) {
            const size_t want = sizeof buf - size_t(got);
            n = look.Timed([&] { return sys::Read(fd, buf + got, want); });
            if (n <= 0) break;
            got += n;
            if (size_t(n) < want) break;
        }
        known = look.Timed([&] { return sys::Fstat(fd, &opened); }) == 0;
        look.Timed([&] { return sys::Close(fd); });
        look.state = n < 0 ? Look::Unreadable : Look::Read;
        if (n >= 0) look.contents = QByteArray(buf, got);
    }
    // What stands under the name now: an open answered late may have given
    // the file that stood there before another machine replaced it.
    struct stat st;
    look.shownAt = MonotonicMs();
    if (look.Timed([&] { return sys::Stat(name.constData(), &st); }) != 0) {
        if (errno == ENOENT) {
            look.state = Look::Missing;
            look.contents.clear();
        }
        // Neither time nor size: it counts as unchanged, but what was read
        // cannot be told to stand there still.
        look.stalled = look.stalled || fd >= 0;
        return look;
    }
    if (fd >= 0 && !(known && SameFile(opened, st))) {
        look.stalled = true;
        look.state = Look::Unreadable;
        look.contents.clear();
    }
    if (look.state == Look::Read && !look.contents.isEmpty()) {
        look.seen = look.contents;
    } else {
        look.seen = TimeAndSize(st);
        look.shownFrom = MonotonicMs();
    }
    return look;
}

}  // namespace

// How an exclusive create went.
enum class FileLock::Attempt { Made, Exists, Failed };

namespace {
using Attempt = FileLock::Attempt;

// Makes the file with an exclusive create, readable by everyone whatever the
// umask: a waiter of another user must be able to tell who holds it. It
// takes the group of a folder other accounts write in, as what else is
// made there does.
Attempt CreateExclusive(const QString& path, const QByteArray& contents) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = sys::Open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? Attempt::Exists : Attempt::Failed;
    // Asked only where the umask takes a read bit away: on a share each call
    // is a round trip. A share that keeps no modes refuses it; nothing to do then.
    if (UmaskTakes(0444)) sys::Fchmod(fd, 0644);
    GiveNewFileGroupOfFolder(fd, QFileInfo(path).absolutePath());
    const bool written =
        sys::Write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    const bool closed = sys::Close(fd) == 0;
    if (written && closed) return Attempt::Made;
    // A lock that says nothing could not be told from one left behind.
    sys::Unlink(name.constData());
    return Attempt::Failed;
}

// A look at one's own lock file: on a share the look may meet a waiter
// looking at the file, and is tried again for a moment. A look that stalled
// is made again too: it says nothing of the file now.
Look LookAtOwn(const QString& path, int64_t until) {
    int64_t pause = 2;
    while (true) {
        const Look now = LookAt(path);
        if ((now.state != Look::Unreadable && !now.stalled) || MonotonicMs() >= until) return now;
        if (now.state == Look::Unreadable) {
            Sleep(pause);
            pause = std::min<int64_t>(pause * 2, 50);
        }
    }
}

// What a removal's look allows, once it is fresh and shows the file as it
// was seen.
enum class Verdict { Remove, Again, Leave };

// How long a removal goes on trying while the share refuses it as busy or
// a call of it stalled: for the busy-retry time, the looks' own calls, the
// stalled removal calls and what the removal waited for on purpose not
// counted (on a slow share a look takes its time, and a holder must still
// remove its own lock), a few stalls at most, and never past `until`. A
// file of one's own is looked at and tried `tries` times at least, whatever
// each try took: on a slow share the busy time may pass in two or three
// calls while the share's client is still closing the file after one's own
// look at it.
class Patience {
public:
    explicit Patience(int64_t until, int tries = 0)
        : until_(until), start_(MonotonicMs()), tries_(tries) {}
    void Looked(const Look& look) {
        notCounted_ += MonotonicMs() - look.at;
        if (look.stalled) ++stalls_;
    }
    void Tried(int64_t ms) {
        if (ms <= CurrentLockTiming().SlowCallMs()) return;
        notCounted_ += ms;
        ++stalls_;
    }
    void Waited(int64_t ms) { notCounted_ += ms; }
    // Pauses before the next try; false when no time is left for one.
    bool Again() {
        const int64_t now = MonotonicMs();
        if (now >= until_ || stalls_ > kStalls ||
            (--tries_ <= 0 && now - start_ - notCounted_ >= CurrentLockTiming().busyRetryMs))
            return false;
        Sleep(pause_);
        pause_ = std::min<int64_t>(pause_ * 2, 50);
        return true;
    }

private:
    static constexpr int kStalls = 8;
    int64_t until_, start_, notCounted_ = 0, pause_ = 2;
    int stalls_ = 0;
    int tries_;
};

// How many times at least a removal of one's own file is tried.
constexpr int kOwnRemovalTries = 12;

// Removes the file while it is still as it was seen; true when it is gone.
// Every try of the removal, each retry of a removal the share refused as
// busy included, follows its own fresh look, since one that lands late could
// take away a file another machine has made under the name meanwhile.
// `judge`, asked after each such look, is what else must hold (it may wait
// and ask for another look). `own`: the file is one this machine made, whose
// look is tried again while it cannot be read.
bool RemoveIfStill(const QString& path, const QByteArray& seen, int64_t until,
                   const std::function<Verdict(const Look&, Patience&)>& judge = {},
                   bool own = false) {
    Patience patience(until, own ? kOwnRemovalTries : 0);
    while (true) {
        const Look now = LookAt(path);
        patience.Looked(now);
        if (now.state == Look::Missing) return true;
        Verdict verdict = Verdict::Again;
        if (!now.stalled && !(own && now.state == Look::Unreadable)) {
            if (now.seen != seen) return false;
            Stall(path);
            if (now.Fresh()) verdict = judge ? judge(now, patience) : Verdict::Remove;
        }
        if (verdict == Verdict::Leave) return false;
        if (verdict == Verdict::Remove) {
            // One try on this look: a retry follows its own.
            int asked = 0;
            const int64_t before = MonotonicMs();
            if (RemoveLocalFile(path, [&asked] { return ++asked == 1; })) return true;
            // Asked again only after the share answered busy.
            if (asked < 2 && errno != EBUSY && errno != ETXTBSY) return false;
            patience.Tried(MonotonicMs() - before);
        }
        if (!patience.Again()) return false;
    }
}

// Whether the lock file at `path` is another account's in a folder where
// only its maker may remove it (the sticky bit, the folder not this
// account's): asked only once its removal was refused.
bool OnlyItsAccountRemoves(const QString& path) {
    const uid_t me = ::geteuid();
    struct stat file {}, folder {};
    return me != 0 && sys::Lstat(QFile::encodeName(path).constData(), &file) == 0 &&
           file.st_uid != me &&
           sys::Stat(QFile::encodeName(QFileInfo(path).path()).constData(), &folder) == 0 &&
           (folder.st_mode & S_ISVTX) && folder.st_uid != me;
}

// The lock file of this thread's last wait that another account left.
thread_local QString t_leftByAnotherAccount;
// The folder that refused this thread's last lock as a link out of the drives.
thread_local QString t_linkedOut;

// No end but the removal's own patience.
constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();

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

FileLock::FileLock(const QString& windowsPath) : windowsPath_(windowsPath) {
    // The folder is checked for a link out of the drives before the file's
    // name is looked for in it (a name not found lists the folder).
    const qsizetype cut = std::max(windowsPath.lastIndexOf(u'\\'), windowsPath.lastIndexOf(u'/'));
    const QString name = windowsPath.mid(cut + 1);
    QString folder = LocalFolderPath(windowsPath.left(std::max<qsizetype>(cut, 0)));
    if (!folder.startsWith(u'/') || folder.endsWith(u'/'))
        folder = QFileInfo(folder).absoluteFilePath();
    folder_.emplace(folder);
    dataPath_ = folder_->Inside() ? LocalPathIn(folder, name) : folder + u'/' + name;
    // A name the folder cannot be handed maps the file, and its lock, where
    // every call fails at once (see LocalPath).
    const qsizetype slash = dataPath_.lastIndexOf(u'/');
    lockPath_ = dataPath_.left(slash + 1) + LockFileName(dataPath_.mid(slash + 1));
    guardPath_ = lockPath_ + QStringLiteral(".TAKE");
}

FileLock::~FileLock() { Release(); }

bool FileLock::Sighting::StoodStale(const QByteArray& now, int64_t from, int64_t at) {
    if (since < 0 || now != seen) {
        seen = now;
        since = from;
    }
    return at - since >= CurrentLockTiming().staleMs;
}

int64_t FileLock::Sighting::StaleAt() const { return since + CurrentLockTiming().staleMs; }

// Under the guard, only one waiter at a time looks at the stale lock again,
// removes it when it is still the one judged stale, and makes its own lock at
// once. Exists when the lock was not removed. A takeover may begin before the
// lock has stood the stale time: its look waits for that moment.
FileLock::Attempt FileLock::TakeOver(Sighting& lock, bool ownerGone, int64_t until) {
    // Each guard says something new, so that no waiter takes it for one it
    // saw standing before.
    const QByteArray guardContents = contents_ + "take=" + NewToken() + '\n';
    const int64_t madeAt = MonotonicMs();
    if (CreateExclusive(guardPath_, guardContents) != Attempt::Made) return Attempt::Exists;
    // Others first see the guard after its create began and take it for a
    // stopped taker's only once it has stood the stale time from then: the
    // removal is sent while a slow call's time is still left before that, so
    // that it lands before any other taker could begin.
    const LockTiming& timing = CurrentLockTiming();
    const int64_t youngUntil = madeAt + timing.staleMs - timing.SlowCallMs();
    const QByteArray stale = lock.seen;
    const bool removed =
        RemoveIfStill(lockPath_, stale, until, [&](const Look& look, Patience& patience) {
            if (MonotonicMs() >= youngUntil) return Verdict::Leave;
            if (ownerGone || lock.StoodStale(look.seen, look.shownFrom, look.shownAt))
                return Verdict::Remove;
            // Early: this look showed it unchanged; the next one comes when
            // it has stood the stale time, if the guard is young then still.
            const int64_t wait = lock.StaleAt() - look.shownAt;
            const int64_t lookMs = MonotonicMs() - look.at;
            if (MonotonicMs() + wait + lookMs >= std::min(youngUntil, until)) return Verdict::Leave;
            Sleep(wait);
            patience.Waited(wait);
            return Verdict::Again;
        });
    // A process of this computer that is gone left it where only its
    // account may remove it: no wait ends it.
    if (!removed && ownerGone && OnlyItsAccountRemoves(lockPath_)) {
        const qsizetype cut = windowsPath_.lastIndexOf(u'\\') + 1;
        t_leftByAnotherAccount = windowsPath_.left(cut) + LockFileName(windowsPath_.mid(cut));
    }
    const Attempt made = removed ? CreateExclusive(lockPath_, contents_) : Attempt::Exists;
    if (made != Attempt::Made) {
        RemoveIfStill(guardPath_, guardContents, kNoEnd, {}, true);
        return made;
    }
    // The guard goes with the lock at its release, so that the wait ends
    // with the lock made.
    guardContents_ = guardContents;
    // The former holder may be stalled inside the rename that puts the
    // file: its put, landing late, finds nothing to put.
    RemovePendingPuts(dataPath_, stale);
    return made;
}

void FileLock::RemoveGuard() {
    if (guardContents_.isEmpty()) return;
    RemoveIfStill(guardPath_, guardContents_, kNoEnd, {}, true);
    guardContents_.clear();
}

LockResult FileLock::Acquire(int64_t waitMs) {
    if (held_) return LockResult::Held;
    // Its calls are part of the step that takes it; the pupil is told of a
    // wait for another machine's turn only once the lock is found standing.
    const Waiting taking{kWaitingHeading, Calls::Here, Sign::OfTheStep};
    std::optional<Waiting> waitingForTurn;
    Release();
    if (waitMs < 0) waitMs = CurrentLockTiming().waitMs;
    takenOver_ = false;
    t_leftByAnotherAccount.clear();
    t_linkedOut.clear();
    // Nothing is made or read where a link out of the drives leads, the lock
    // file neither.
    if (!folder_->Inside()) {
        t_linkedOut = LinkedOutFolderName(windowsPath_.left(windowsPath_.lastIndexOf(u'\\')));
        return LockResult::Failed;
    }
    // A new token each time: a lock judged stale is never mistaken for a
    // later one of the same object.
    const QByteArray token = NewToken();
    // A put this object gave up under its last lock went through a name
    // drawn from that lock (see RecoverSwap).
    const QByteArray lastLock =
        std::exchange(contents_, LockContents(HostName(), static_cast<int64_t>(::getpid()), token));
    // Known as held before the file exists, so that no other lock object of
    // this process takes it for a leftover.
    NoteHeld(token, true);
    const int64_t start = MonotonicMs();
    // Every step ends by then, retries included: on a slow share the calls
    // take their time inside the wait, not after it. A takeover under way
    // goes on past it, by the stale time at most: a lock (or a takeover's
    // guard) left by a crash that will have stood the stale time by the end
    // is taken over in this wait, also where the share's calls take the time
    // its steps need. A lock that is held or keeps changing ends it on time.
    const int64_t deadline = start + waitMs;
    Sighting lock, guard;
    bool lockJudged = false;  // the lock's owner cannot be checked: it goes by the unchanged rule
    const auto until = [&] {
        const bool underWay = lockJudged && ((lock.since >= 0 && lock.StaleAt() <= deadline) ||
                                             (guard.since >= 0 && guard.StaleAt() <= deadline));
        return underWay ? deadline + CurrentLockTiming().staleMs : deadline;
    };
    int64_t pause = 5;
    bool retriedAtOnce = false;
    int64_t createMs = 0;
    const auto create = [&] {
        const int64_t before = MonotonicMs();
        const Attempt made = CreateExclusive(lockPath_, contents_);
        createMs = MonotonicMs() - before;
        return made;
    };
    Attempt attempt = create();
    while (true) {
        if (attempt != Attempt::Exists) {
            held_ = made_ = attempt == Attempt::Made;
            if (!held_) {
                NoteHeld(token, false);
                return LockResult::Failed;
            }
            // Under the lock nobody else puts the file: what stands now is
            // what the change will read.
            dataRead_ = IdentityOf(dataPath_);
            if (!RecoverSwap(dataPath_, dataRead_, notPutBack_, lastLock)) {
                const int error = errno;
                Release();
                return HeldOpenElsewhere(error) ? LockResult::Busy : LockResult::Failed;
            }
            notPutBack_.reset();
            return LockResult::Held;
        }
        if (MonotonicMs() >= until()) break;
        if (!waitingForTurn) waitingForTurn.emplace(kWaitingHeading);
        const int64_t roundStart = MonotonicMs() - createMs;
        const Look look = LookAt(lockPath_);
        // Just released: try again at once, but only once in a row.
        if (look.state == Look::Missing && !retriedAtOnce && MonotonicMs() < until()) {
            retriedAtOnce = true;
            attempt = create();
            continue;
        }
        retriedAtOnce = false;
        // When a takeover is to begin: its guard's create and its look's
        // first calls come before the look finds the lock stood the stale time.
        int64_t dueAt = -1;
        if (look.state != Look::Missing) {
            // One that cannot be read is judged by the unchanged rule.
            const Owner owner =
                look.state == Look::Read ? LockOwner(look.contents) : Owner::Unknown;
            const bool stood = lock.StoodStale(look.seen, look.shownFrom, look.shownAt);
            lockJudged = owner == Owner::Unknown;
            if (owner == Owner::Unknown)
                dueAt = lock.StaleAt() - createMs - (look.shownAt - look.at);
            const bool gone = owner == Owner::Gone;
            const bool due = gone || (owner == Owner::Unknown && (stood || MonotonicMs() >= dueAt));
            // Straight to the takeover: its guard's create tells whether a
            // guard stands, a call less on a slow share.
            if (due && (attempt = TakeOver(lock, gone, until())) != Attempt::Exists) continue;
            if (!t_leftByAnotherAccount.isEmpty()) break;
            if (MonotonicMs() >= until()) break;
            // The guard is watched from the start of the wait, so that one a
            // stopped taker left is judged along with the lock; one that has
            // stood the stale time goes whatever stands beside it.
            const Look taker = LookAt(guardPath_);
            if (taker.state == Look::Missing) {
                guard = {};
            } else if (guard.StoodStale(taker.seen, taker.shownFrom, taker.shownAt) &&
                       RemoveIfStill(guardPath_, taker.seen, until()) && due &&
                       (attempt = TakeOver(lock, gone, until())) != Attempt::Exists) {
                continue;
            }
        }
        const int64_t now = MonotonicMs();
        const int64_t end = until();
        if (now >= end) break;
        // Spaced and a little random, so that waiting machines do not knock in step.
        const int64_t jitter = QRandomGenerator::global()->bounded(static_cast<int>(pause / 2) + 1);
        const int64_t nap = std::min(pause + jitter, end - now);
        pause = std::min<int64_t>(pause * 2, 100);
        // A round of looks that would pass the moment the takeover is due
        // gives way to it: on a slow share a round takes seconds.
        if (dueAt > now && now + nap + (now - roundStart) > dueAt) {
            Sleep(std::min(dueAt, end) - now);
            attempt = TakeOver(lock, false, end);
            continue;
        }
        Sleep(nap);
        attempt = create();
    }
    NoteHeld(token, false);
    return LockResult::Busy;
}

QString LockLinkedOutFolder() { return t_linkedOut; }

const TargetFolder* FileLock::CheckedFolder() const {
    return folder_->Inside() ? &*folder_ : nullptr;
}

QString LockLeftByAnotherAccountMessage(const QString& windowsLockFile) {
    return u'「' + windowsLockFile +
           QStringLiteral("」は、このコンピュータのほかのアカウントのきぽりんが、とちゅうで終わって"
                          "のこしたままです。このフォルダでは、そのアカウントのほかは消せません。"
                          "そのアカウントでもう一度このファイルを使うか、先生にこのファイルを削除"
                          "してもらってください。");
}

QString LockBusyMessage(const QString& usual) {
    return t_leftByAnotherAccount.isEmpty() ? usual : LockLeftByAnotherAccountMessage(t_leftByAnotherAccount);
}

void FileLock::Release() {
    const Waiting releasing{kWaitingHeading, Calls::Here, Sign::OfTheStep};
    // Also a lock whose confirm could not look at it: it may stand still.
    if (made_) {
        held_ = made_ = false;
        // A lock taken over by another waiter is theirs now. What still
        // stands after the removal is this program's leftover: its next lock
        // of that file takes it over at once.
        RemoveIfStill(lockPath_, contents_, kNoEnd, {}, true);
        NoteHeld(Field(contents_, "token"), false);
    }
    RemoveGuard();
}

bool FileLock::Confirm() {
    if (!held_) return false;
    const Waiting looking{kWaitingHeading, Calls::Here, Sign::OfTheStep};
    // A look that stalled says nothing of the lock now.
    const Look now = LookAtOwn(lockPath_, MonotonicMs() + CurrentLockTiming().busyRetryMs);
    if (now.stalled || now.contents != contents_) {
        held_ = false;
        made_ = now.stalled;
        takenOver_ = true;
        NoteHeld(Field(contents_, "token"), false);
    }
    return held_;
}

std::optional<std::optional<FileIdentity>> FileLock::Guarded(const QString& localTarget) const {
    // A share may spell the name in another case than the lock was asked for.
    if (QFileInfo(localTarget).absoluteFilePath().compare(dataPath_, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return dataRead_;
}

void FileLock::Landed(const QString& localTarget, const FileIdentity& ours) {
    if (Guarded(localTarget)) dataRead_ = ours;
}

void FileLock::Overtaken(const std::optional<NotPutBack>& left) {
    // Another writer's file stood where this change expected the one it
    // read: the change runs again from a new read, under a new lock.
    if (left) notPutBack_ = left;
    Release();
    takenOver_ = true;
}

LockResult FileLock::Run(const std::function<void()>& change, int64_t waitMs) {
    for (int attempt = 1;; ++attempt) {
        const LockResult locked = Acquire(waitMs);
        if (locked != LockResult::Held) return locked;
        change();
        if (!takenOver_) return LockResult::Held;
        if (attempt == kLockAttempts) {
            // Another writer's file that the last run's late put could not
            // put back goes back before the change is told it failed.
            if (notPutBack_ && Acquire(waitMs) == LockResult::Held) Release();
            return LockResult::Busy;
        }
    }
}

}  // namespace platform
