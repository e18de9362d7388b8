#include "platform/folderaccess.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QSet>
#include <mutex>
#include <optional>

#include "platform/filecalls.h"
#include "platform/filesystem.h"

namespace platform {

namespace {

constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;

QString WithoutTrailingSlash(QString local) {
    while (local.size() > 1 && local.endsWith(u'/')) local.chop(1);
    return local;
}

QString FolderOf(const QString& local) {
    const qsizetype slash = local.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : local.left(slash);
}

// Opens the folder itself, never a link in its place.
int OpenFolder(const QByteArray& path) {
    return sys::Open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Gives the open folder `fd`, when this account's, the mode `wanted` where
// the umask took some of it away; the group a setgid folder handed on stays.
void GiveMode(int fd, mode_t wanted) {
    struct stat st {};
    if (sys::Fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return;
    if ((st.st_mode & 01777) != wanted) sys::Fchmod(fd, wanted | (st.st_mode & S_ISGID));
}

// Gives the open folder `fd`, when this account's, the group `group` of the
// folder it was made in, where that group may use it: without a setgid
// folder to hand it on, the maker's own group would keep the class out.
void GiveGroup(int fd, gid_t group) {
    struct stat st {};
    if (sys::Fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && st.st_gid != group)
        (void)!::fchown(fd, uid_t(-1), group);
}

// Folders found on a file system that keeps no modes of its own (a share,
// a medium Windows reads): asked once a run, as on a share each look is a
// round trip. A folder wrongly kept here only gets what the umask gives.
struct ModelessFolders {
    std::mutex mutex;
    QSet<QString> folders;
    bool Holds(const QString& folder) {
        const std::lock_guard<std::mutex> lock(mutex);
        return folders.contains(folder);
    }
    void Add(const QString& folder) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (folders.size() >= 256) folders.clear();
        folders.insert(folder);
    }
};

ModelessFolders& Modeless() {
    static ModelessFolders known;
    return known;
}

// The mode of the folder `folder` where what is made in it takes its access
// (its modes are its own, and other accounts may write in it); nothing where
// the umask decides.
std::optional<mode_t> SharedFolderMode(const QString& folder) {
    if (Modeless().Holds(folder)) return std::nullopt;
    struct stat st {};
    if (sys::Stat(QFile::encodeName(folder).constData(), &st) != 0) return std::nullopt;
    if (NamesReachWindows(folder, st)) {
        Modeless().Add(folder);
        return std::nullopt;
    }
    if (!(st.st_mode & kOthersWrite)) return std::nullopt;
    return st.st_mode;
}

}  // namespace

bool UmaskTakes(mode_t bits) {
    // Read where the process tells it: setting it to read it would change it
    // under other threads.
    static const std::optional<mode_t> mask = []() -> std::optional<mode_t> {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            const mode_t m = mode_t(line.mid(6).trimmed().toUInt(&ok, 8));
            return ok ? std::optional<mode_t>(m) : std::nullopt;
        }
        return std::nullopt;
    }();
    return !mask || (*mask & bits) != 0;
}

mode_t FolderModeIn(mode_t parent) { return S_IRWXU | (parent & (S_IRWXG | S_IRWXO)); }

mode_t FileModeIn(mode_t parent) {
    return S_IRUSR | S_IWUSR | (parent & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH));
}

bool MakeFolderWithAccess(const QString& localPath, Access access) {
    const QString local = WithoutTrailingSlash(localPath);
    const QByteArray path = QFile::encodeName(local);
    const QString folder = FolderOf(local);
    struct stat parent {};
    if (access == Access::AsItsSharedFolder) {
        // Where the umask takes nothing, the folder has all it may have.
        const std::optional<mode_t> shared =
            UmaskTakes(kOthersWrite | S_IRGRP | S_IROTH | S_IXGRP | S_IXOTH) ? SharedFolderMode(folder)
                                                                            : std::nullopt;
        if (!shared) return sys::Mkdir(path.constData(), 0777) == 0;
        parent.st_mode = *shared;
    } else if (sys::Stat(QFile::encodeName(folder).constData(), &parent) != 0 ||
               NamesReachWindows(folder, parent)) {
        // Where the file system keeps no modes of its own (a share, a medium
        // Windows reads) the server decides who may write: nothing to give.
        return sys::Mkdir(path.constData(), 0777) == 0;
    }
    mode_t wanted = FolderModeIn(parent.st_mode);
    if (access == Access::OwnersOnly) wanted &= ~kOthersWrite;
    if (access == Access::OneEachAccount && (wanted & kOthersWrite)) wanted |= S_ISVTX;
    if (sys::Mkdir(path.constData(), wanted) != 0) return false;
    // Through the folder made, not its name: another account may write
    // where it stands.
    const int fd = OpenFolder(path);
    if (fd >= 0) {
        GiveMode(fd, wanted);
        if (access != Access::AsItsSharedFolder && (wanted & S_IRWXG)) GiveGroup(fd, parent.st_gid);
        sys::Close(fd);
    }
    return true;
}

bool MakeOwnFolder(const QString& localPath) {
    const QString local = WithoutTrailingSlash(localPath);
    MakeFolderWithAccess(local, Access::OwnersOnly);
    const int fd = OpenFolder(QFile::encodeName(local));
    if (fd < 0) return false;
    struct stat st {};
    bool own = sys::Fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    // Where the file system keeps owners: there every file shows the one
    // owner its mount gives.
    if (own && !NamesReachWindows(local, st)) {
        own = st.st_uid == ::geteuid();
        // Made so by an older start: nobody else may put anything in it.
        const mode_t mode = (st.st_mode & 07777 & ~kOthersWrite) | S_IRWXU;
        if (own && mode != (st.st_mode & 07777)) own = sys::Fchmod(fd, mode) == 0;
    }
    sys::Close(fd);
    return own;
}

MayWrite MayWriteIn(const QString& local, const struct stat& st) {
    if (!S_ISDIR(st.st_mode)) return MayWrite::No;
    const uid_t me = ::geteuid();
    // One look is enough for a folder of this account's own.
    const bool may = st.st_uid == me
                         ? me == 0 || (st.st_mode & (S_IWUSR | S_IXUSR)) == (S_IWUSR | S_IXUSR)
                         : ::faccessat(AT_FDCWD, QFile::encodeName(local).constData(), W_OK | X_OK,
                                       AT_EACCESS) == 0;
    if (!may) return MayWrite::No;
    const bool others = (st.st_mode & S_ISVTX) && st.st_uid != me && me != 0;
    return others ? MayWrite::OwnFiles : MayWrite::AnyFiles;
}

MayWrite MayWriteIn(const QString& localPath, bool followLink) {
    const QString local = WithoutTrailingSlash(localPath);
    const QByteArray path = QFile::encodeName(local);
    struct stat st {};
    const int looked = followLink ? sys::Stat(path.constData(), &st) : sys::Lstat(path.constData(), &st);
    return looked == 0 ? MayWriteIn(local, st) : MayWrite::No;
}

void GiveFileAccessOfFolder(int fd, const QString& localFolder) {
    struct stat folder {}, st {};
    if (sys::Stat(QFile::encodeName(localFolder).constData(), &folder) != 0 ||
        sys::Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return;
    const mode_t wanted = FileModeIn(folder.st_mode);
    if ((st.st_mode & 07777) != wanted) sys::Fchmod(fd, wanted);
}

void ShareNewFileAsItsFolder(int fd, const QString& localFolder, mode_t asked) {
    if (!UmaskTakes(asked & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH))) return;
    const std::optional<mode_t> shared = SharedFolderMode(WithoutTrailingSlash(localFolder));
    if (!shared) return;
    // What the maker kept back from others stays kept back.
    const mode_t wanted = FileModeIn(*shared) & (asked | S_IRUSR | S_IWUSR);
    struct stat st {};
    if (sys::Fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 07777) != wanted)
        sys::Fchmod(fd, wanted);
}

}  // namespace platform
