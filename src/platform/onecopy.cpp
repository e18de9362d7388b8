#include "platform/onecopy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>

namespace platform {

namespace {

int g_lockFd = -1;

QByteArray FirstLine(const char* path) {
    QFile f(QString::fromLatin1(path));
    return f.open(QIODevice::ReadOnly) ? f.readLine(256).trimmed() : QByteArray();
}

// This running system: its boot, machine id and PID namespace besides its
// host name. Machines cloned from one image share a host name and a machine
// id, never a boot; a machine in a container shares neither namespace nor
// runtime folder with its host.
QByteArray ThisMachine() {
    QByteArray id = FirstLine("/proc/sys/kernel/random/boot_id") + '\n' +
                    FirstLine("/etc/machine-id") + '\n' + QSysInfo::machineHostName().toUtf8() +
                    '\n';
    char buf[64];
    const ssize_t n = ::readlink("/proc/self/ns/pid", buf, sizeof buf);
    if (n > 0) id += QByteArray(buf, n);
    return id + '\n' + QByteArray::number(static_cast<qint64>(::getuid()));
}

// The user's runtime folder, else the machine's own /tmp; never TMPDIR, which
// may be set to a folder on a share.
QString LockFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime;
    const QString user = QStringLiteral("/run/user/%1").arg(::getuid());
    return QFileInfo(user).isDir() ? user : QStringLiteral("/tmp");
}

}  // namespace

bool HoldMachineLock(const QString& key) {
    ReleaseMachineLock();
    const QByteArray name =
        QCryptographicHash::hash(ThisMachine() + '\n' + key.toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    const QByteArray path = QFile::encodeName(
        LockFolder() + QStringLiteral("/kiporin-%1.lock").arg(QString::fromLatin1(name)));
    // Not inherited by a program started from here, which may outlive a crash.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        g_lockFd = fd;
        return true;
    }
    const int error = errno;
    ::close(fd);
    return error != EWOULDBLOCK;
}

void ReleaseMachineLock() {
    if (g_lockFd < 0) return;
    ::close(g_lockFd);
    g_lockFd = -1;
}

}  // namespace platform
