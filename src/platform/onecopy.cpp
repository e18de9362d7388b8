#include "platform/onecopy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <utility>

#include "platform/filecalls.h"
#include "platform/filesystem.h"
#include "platform/folderaccess.h"

namespace platform {

namespace {

int g_lockFd = -1;
int g_copyFolderFd = -1;
int g_listingFd = -1;
QString g_listingFile;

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

// The folder itself, not the way to it: a second path to the same folder
// (a bind mount) must not start a second copy. Only a folder that cannot be
// looked at is known by its cleaned path.
QByteArray FolderKey(const QString& localFolder) {
    struct stat st {};
    if (::stat(QFile::encodeName(localFolder).constData(), &st) == 0)
        return "device " + QByteArray::number(quint64(st.st_dev)) + " inode " +
               QByteArray::number(quint64(st.st_ino));
    return "path " + QDir::cleanPath(localFolder).toUtf8();
}

// The folder opened when it is one this user alone can write into: a real
// folder, not a link, owned by this user, none of `forbidden` mode bits set;
// -1 otherwise. The lock file is then made through the open folder, so the
// folder cannot be swapped between the look and the use.
int OpenOwnFolder(const QString& path, mode_t forbidden) {
    if (!path.startsWith(u'/')) return -1;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & forbidden) == 0)
        return fd;
    ::close(fd);
    return -1;
}

// A folder of this user's own, made when missing. One that stands is taken
// when it is this user's real folder that no other account may write; one
// made readable by others (under the umask, by an earlier version or
// another piece) is made this user's alone: nobody else could have put
// anything in it.
int OpenPrivateFolder(const QString& path) {
    if (!path.startsWith(u'/')) return -1;
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    const int fd = OpenOwnFolder(path, S_IWGRP | S_IWOTH);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && ((st.st_mode & (S_IRWXG | S_IRWXO)) == 0 || ::fchmod(fd, 0700) == 0))
        return fd;
    ::close(fd);
    return -1;
}

QString CacheFolder() {
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.startsWith(u'/')) return cache;
    const QString home = qEnvironmentVariable("HOME");
    return home.startsWith(u'/') ? home + QStringLiteral("/.cache") : QString();
}

// This account's folder `kiporin` in its cache folder, opened: made, or
// made private, here alone, for every use of it (the thumbnails' cache too).
int OpenOwnCacheFolder() {
    const QString cache = CacheFolder();
    if (cache.isEmpty() || !QDir().mkpath(cache)) return -1;
    return OpenPrivateFolder(cache + QStringLiteral("/kiporin"));
}

QString MachineTemporaryFolder() { return QStringLiteral("/tmp/kiporin-%1").arg(::getuid()); }

// Where the lock file lives, best first: the runtime folder, which is the
// machine's own and this user's; then a folder of this user's own in the
// machine's /tmp; then one in this user's cache folder. Never a folder
// another user can write: there a file planted under the name we use would
// block our start, or turn the check off. Never TMPDIR, which may be set to a
// folder on a share.
int OpenLockFolder() {
    const QString runtimes[] = {qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                QStringLiteral("/run/user/%1").arg(::getuid())};
    for (const QString& runtime : runtimes) {
        const int fd = OpenOwnFolder(runtime, S_IWGRP | S_IWOTH);
        if (fd >= 0) return fd;
    }
    const int fd = OpenPrivateFolder(MachineTemporaryFolder());
    if (fd >= 0) return fd;
    return OpenOwnCacheFolder();
}

// A folder of this user's own, opened, that a share or another machine
// never reaches; its path, or empty.
QString OnThisMachine(int fd, const QString& path) {
    if (fd < 0) return QString();
    struct stat st {};
    const bool here = ::fstat(fd, &st) == 0 && !NamesReachWindows(path, st);
    ::close(fd);
    return here ? path : QString();
}

// A lock file that is not this user's own regular file is not trusted.
bool OwnRegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
}

// Opens and locks, without waiting, the lock file of copies at
// `localFile`; -1 with errno set when it is not held, EWOULDBLOCK where
// another copy holds it. Read-only: another user's copy may have made the
// file, and a lock needs no more. Only a regular file: a named pipe put
// under its name would hold every start, and a copy holding it would hold
// the folder for good. `folder`: the caller's look at the folder it is in.
int TakeCopyLock(const QString& localFile, const struct stat* folder = nullptr) {
    const QByteArray path = QFile::encodeName(localFile);
    constexpr int kOpen = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW;
    int fd = sys::Open(path.constData(), kOpen);
    // Made where none stands: every account that may use the folder opens
    // it, whatever the group of the one that made it.
    bool made = false;
    if (fd < 0 && errno == ENOENT) {
        fd = sys::Open(path.constData(), kOpen | O_CREAT | O_EXCL, 0644);
        made = fd >= 0;
        if (fd < 0 && errno == EEXIST) fd = sys::Open(path.constData(), kOpen);
    }
    if (fd < 0) return -1;
    struct stat st {};
    if (sys::Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        sys::Close(fd);
        errno = EINVAL;
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        sys::Close(fd);
        errno = error;
        return -1;
    }
    const QString in = QFileInfo(localFile).absolutePath();
    if (made) GiveNewFileGroupOfFolder(fd, in, folder);
    // And whatever the umask of the one that made it.
    if (st.st_uid == ::getuid() && (st.st_mode & (S_IRGRP | S_IROTH)) != (S_IRGRP | S_IROTH))
        GiveFileAccessOfFolder(fd, in);
    return fd;
}

}  // namespace

bool HoldMachineLock(const QString& localFolder) {
    ReleaseMachineLock();
    const QByteArray name = "kiporin-" +
                            QCryptographicHash::hash(ThisMachine() + '\n' + FolderKey(localFolder),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(32) +
                            ".lock";
    // With no folder of our own, or a lock file we cannot trust, the check is
    // off: a lock anyone else could make or hold would let that user keep
    // ours from starting, and a second copy of our own is the lesser harm.
    const int folder = OpenLockFolder();
    if (folder < 0) return true;
    // Not inherited by a program started from here, which may outlive a crash.
    const int fd =
        ::openat(folder, name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    ::close(folder);
    if (fd < 0) return true;
    if (!OwnRegularFile(fd)) {
        ::close(fd);
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        g_lockFd = fd;
        return true;
    }
    const int error = errno;
    ::close(fd);
    return error != EWOULDBLOCK;
}

QString OwnFolderOfThisAccount() {
    const QString cache = CacheFolder();
    const QString own = OnThisMachine(OpenOwnCacheFolder(), cache + QStringLiteral("/kiporin"));
    if (!own.isEmpty()) return own;
    return OnThisMachine(OpenPrivateFolder(MachineTemporaryFolder()), MachineTemporaryFolder());
}

QString EarlierPlaceOfOwnFile(const QString& localFile) {
    const QFileInfo file(localFile);
    const QString own = OwnFolderOfThisAccount();
    if (own.isEmpty() || own == MachineTemporaryFolder() || file.absolutePath() != own) return QString();
    const QString there = OnThisMachine(OpenOwnFolder(MachineTemporaryFolder(), S_IWGRP | S_IWOTH),
                                        MachineTemporaryFolder());
    return there.isEmpty() ? QString() : there + u'/' + file.fileName();
}

bool HoldFolderOfThisCopy(const QString& localFile, const struct stat* folder) {
    ReleaseFolderOfThisCopy();
    g_copyFolderFd = TakeCopyLock(localFile, folder);
    return g_copyFolderFd >= 0;
}

CopyLock LookAtCopyLock(const QString& localFile) {
    const int fd = sys::Open(QFile::encodeName(localFile).constData(),
                             O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? CopyLock::Absent : CopyLock::Unknown;
    struct stat st {};
    CopyLock look = CopyLock::Unknown;
    // A shared lock for a moment: it fails only while someone holds the file.
    if (sys::Fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            look = CopyLock::Free;
            ::flock(fd, LOCK_UN);
        } else if (errno == EWOULDBLOCK) {
            look = CopyLock::Held;
        }
    }
    sys::Close(fd);
    return look;
}

bool FolderOfACopyHeld(const QString& localFile) {
    return LookAtCopyLock(localFile) == CopyLock::Held;
}

Listing HoldListingOfThisCopy(const QString& localFile) {
    if (g_listingFd >= 0 && g_listingFile == localFile) return Listing::Taken;
    ReleaseListingOfThisCopy();
    g_listingFd = TakeCopyLock(localFile);
    if (g_listingFd < 0) return errno == EWOULDBLOCK ? Listing::HeldElsewhere : Listing::NoLock;
    g_listingFile = localFile;
    return Listing::Taken;
}

bool HoldsListing() { return g_listingFd >= 0; }

TakenListing::TakenListing(TakenListing&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), file_(std::move(other.file_)) {}

TakenListing& TakenListing::operator=(TakenListing&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        file_ = std::move(other.file_);
    }
    return *this;
}

TakenListing::~TakenListing() {
    if (fd_ >= 0) ::close(fd_);
}

TakenListing TakeListing(const QString& localFile) {
    TakenListing taken;
    taken.fd_ = TakeCopyLock(localFile);
    if (taken.fd_ >= 0) taken.file_ = localFile;
    return taken;
}

bool KeepListing(TakenListing& taken) {
    if (!taken.Held() || g_listingFd >= 0) {
        taken = TakenListing();
        return false;
    }
    g_listingFd = std::exchange(taken.fd_, -1);
    g_listingFile = std::move(taken.file_);
    return true;
}

void ReleaseListingOfThisCopy() {
    if (g_listingFd < 0) return;
    ::close(g_listingFd);
    g_listingFd = -1;
    g_listingFile.clear();
}

void ReleaseFolderOfThisCopy() {
    if (g_copyFolderFd < 0) return;
    ::close(g_copyFolderFd);
    g_copyFolderFd = -1;
}

void ReleaseMachineLock() {
    if (g_lockFd < 0) return;
    ::close(g_lockFd);
    g_lockFd = -1;
}

}  // namespace platform
