#include "platform/filelock.h"

#include "platform/clock.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray kHeader = QByteArrayLiteral("kiporin lock");

// The start time of a process on this machine (field 22 of /proc/<pid>/stat),
// so that a number given again to another process is not taken for the owner;
// empty when the process does not exist.
QByteArray ProcessStart(int64_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return {};
    const QByteArray line = stat.readAll();
    // The command name in brackets may hold blanks: count fields after it.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return {};
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray("?");
}

QString HostName() {
    static const QString host = QSysInfo::machineHostName();
    return host;
}

QByteArray Field(const QByteArray& contents, const QByteArray& key) {
    for (const QByteArray& line : contents.split('\n')) {
        if (line.startsWith(key + '=')) return line.mid(key.size() + 1);
    }
    return {};
}

enum class Owner { Running, Gone, Unknown };

// The owner of a lock can be checked when it is a process of this machine.
// One on another machine, or a lock that does not say, cannot.
Owner LockOwner(const QByteArray& contents) {
    if (!contents.startsWith(kHeader)) return Owner::Unknown;
    if (QString::fromUtf8(Field(contents, "host")) != HostName()) return Owner::Unknown;
    bool ok = false;
    const int64_t pid = Field(contents, "pid").toLongLong(&ok);
    if (!ok || pid <= 0) return Owner::Unknown;
    if (!QFileInfo::exists(QStringLiteral("/proc/self/stat"))) return Owner::Unknown;  // no way to look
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
    return kHeader + "\nhost=" + host.toUtf8() + "\npid=" + QByteArray::number(static_cast<qlonglong>(pid)) +
           "\nstart=" + ProcessStart(pid) + "\ntoken=" + token + '\n';
}

FileLock::FileLock(const QString& windowsPath) {
    const QFileInfo data(LocalPath(windowsPath));
    lockPath_ = data.absolutePath() + u'/' + LockFileName(data.fileName());
    const quint64 token = QRandomGenerator::global()->generate64();
    contents_ = LockContents(HostName(), static_cast<int64_t>(::getpid()), QByteArray::number(token, 16));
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
    if (::rename(QFile::encodeName(lockPath_).constData(), QFile::encodeName(aside).constData()) != 0) return false;
    bool exists = false;
    const QByteArray moved = ReadLock(aside, &exists);
    if (moved == stale) {
        QFile::remove(aside);
        return true;
    }
    ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(lockPath_).constData());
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
            const bool stale =
                owner == Owner::Gone || (owner == Owner::Unknown && now - seenSince >= kLockStaleMs);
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
    bool exists = false;
    // A lock taken over by another waiter is theirs now.
    if (ReadLock(lockPath_, &exists) == contents_) QFile::remove(lockPath_);
}

}  // namespace platform
