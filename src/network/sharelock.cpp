#include "network/sharelock.h"

#include "platform/clock.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace network {

namespace {

bool TryCreate(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // Who holds it, for a person looking at the share.
    const QByteArray who = QSysInfo::machineHostName().toUtf8() + ' ' + QByteArray::number(::getpid()) + '\n';
    [[maybe_unused]] const ssize_t n = ::write(fd, who.constData(), size_t(who.size()));
    ::close(fd);
    return true;
}

// A lock older than the limit is moved aside under a name of its own, so that
// of two machines taking over at once only one succeeds.
void TakeOverIfStale(const QString& lockPath) {
    const QFileInfo fi(lockPath);
    if (!fi.exists()) return;
    const qint64 age = fi.lastModified().secsTo(QDateTime::currentDateTime());
    if (age < kLockStaleSeconds) return;
    const QString aside = lockPath + QStringLiteral(".old") + QString::number(QRandomGenerator::global()->generate(), 16);
    if (::rename(QFile::encodeName(lockPath).constData(), QFile::encodeName(aside).constData()) == 0)
        ::unlink(QFile::encodeName(aside).constData());
}

}  // namespace

// Under the temporary prefix, so that no folder listing takes it for a file.
QString LockFileName(const QString& name) { return QStringLiteral(".kptmp.lock.") + name; }

ShareLock::ShareLock(const QString& windowsPath) {
    const QString local = platform::LocalPath(windowsPath);
    const QFileInfo target(local);
    lockPath_ = target.absolutePath() + u'/' + LockFileName(target.fileName());
    const QByteArray path = QFile::encodeName(lockPath_);
    const int64_t start = platform::MonotonicMs();
    while (true) {
        if (TryCreate(path)) {
            held_ = true;
            return;
        }
        // A folder that is missing or refuses writing cannot be locked: no wait helps.
        if (errno != EEXIST) return;
        TakeOverIfStale(lockPath_);
        if (platform::MonotonicMs() - start >= kLockWaitMs) return;
        platform::Sleep(kLockRetryMs);
    }
}

ShareLock::~ShareLock() {
    if (held_) ::unlink(QFile::encodeName(lockPath_).constData());
}

}  // namespace network
