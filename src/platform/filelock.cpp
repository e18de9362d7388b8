#include "platform/filelock.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>

#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace platform {

namespace {

const QByteArray kHeader = QByteArrayLiteral("kiporin lock");

// The start time of a process on this machine (field 22 of /proc/<pid>/stat),
// so that a number given again to another process is not taken for the owner;
// empty when the process does not exist.
QByteArray ProcessStart(int64_t pid) {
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
    return start.isEmpty() || start != Field(contents, "start") ? Owner::Gone : Owner::Running;
}

QByteArray ReadLock(const QString& path, bool* exists) {
    QFile f(path);
    *exists = f.open(QIODevice::ReadOnly);
    return *exists ? f.read(4096) : QByteArray();
}

}  // namespace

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
    const quint64 token = QRandomGenerator::global()->generate64();
    contents_ =
        LockContents(HostName(), static_cast<int64_t>(::getpid()), QByteArray::number(token, 16));
}

FileLock::~FileLock() { Release(); }

FileLock::Attempt FileLock::TryCreate() {
    const QByteArray path = QFile::encodeName(lockPath_);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? Attempt::Exists : Attempt::Failed;
    const bool written = ::write(fd, contents_.constData(), contents_.size()) == contents_.size();
    const bool closed = ::close(fd) == 0;
    if (written && closed) return Attempt::Made;
    // A lock that says nothing could not be told from one left behind.
    ::unlink(path.constData());
    return Attempt::Failed;
}

// Moves the stale lock aside under a name of our own and looks at what was
// moved: when another waiter has taken the lock over meanwhile, its new lock
// is put back.
bool FileLock::TakeOver(const QByteArray& stale) {
    const QString aside = lockPath_ + u'.' + QString::fromLatin1(Field(contents_, "token"));
    if (::rename(QFile::encodeName(lockPath_).constData(), QFile::encodeName(aside).constData()) !=
        0)
        return false;  // a share that has it open: the next round
    bool exists = false;
    const QByteArray moved = ReadLock(aside, &exists);
    if (moved == stale) {
        RemoveLocalFile(aside);
        return true;
    }
    RenameLocalFile(aside, lockPath_);
    return false;
}

LockResult FileLock::Acquire(int64_t waitMs) {
    if (held_) return LockResult::Held;
    const int64_t start = MonotonicMs();
    QByteArray seen;         // the lock file as last seen
    int64_t seenSince = -1;  // since when it has stood so
    int64_t pause = 5;
    bool retriedAtOnce = false;
    while (true) {
        switch (TryCreate()) {
            case Attempt::Made:
                held_ = true;
                return LockResult::Held;
            case Attempt::Failed:
                return LockResult::Failed;
            case Attempt::Exists:
                break;
        }
        bool exists = false;
        const QByteArray contents = ReadLock(lockPath_, &exists);
        const int64_t now = MonotonicMs();
        // Just released: try again at once, but only once in a row (a lock
        // file that cannot be read must not make this spin).
        if (!exists && !retriedAtOnce && now - start < waitMs) {
            retriedAtOnce = true;
            continue;
        }
        retriedAtOnce = false;
        if (exists) {
            if (seenSince < 0 || contents != seen) {
                seen = contents;
                seenSince = now;
            }
            const Owner owner = LockOwner(contents);
            const bool stale = owner == Owner::Gone ||
                               (owner == Owner::Unknown && now - seenSince >= kLockStaleMs);
            if (stale && TakeOver(contents)) continue;
        }
        if (now - start >= waitMs) return LockResult::Busy;
        // Spaced and a little random, so that waiting machines do not knock in step.
        const int64_t jitter = QRandomGenerator::global()->bounded(static_cast<int>(pause / 2) + 1);
        Sleep(std::min(pause + jitter, std::max<int64_t>(1, waitMs - (now - start))));
        pause = std::min<int64_t>(pause * 2, 100);
    }
}

void FileLock::Release() {
    if (!held_) return;
    held_ = false;
    // A lock taken over by another waiter is theirs now. On a share the
    // read-back and the removal may meet a waiter looking at the file: both
    // are tried again for a moment, or the lock would stand until judged stale.
    QByteArray now;
    const int64_t start = MonotonicMs();
    int64_t pause = 2;
    while (true) {
        bool exists = false;
        now = ReadLock(lockPath_, &exists);
        if (exists || !QFileInfo::exists(lockPath_) || MonotonicMs() - start >= kBusyRetryMs) break;
        Sleep(pause);
        pause = std::min<int64_t>(pause * 2, 50);
    }
    if (now == contents_) RemoveLocalFile(lockPath_);
}

}  // namespace platform
