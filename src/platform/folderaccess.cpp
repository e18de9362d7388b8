#include "platform/folderaccess.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QSet>
#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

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

// Whether this account may give what it makes the group `group`: one of its
// own groups (root any). Asked of the process, not the file: a change of
// group refused for every file would cost a round trip each on a share.
bool MayGiveGroup(gid_t group) {
    if (::geteuid() == 0 || group == ::getegid()) return true;
    std::vector<gid_t> own(size_t(std::max(::getgroups(0, nullptr), 0)));
    own.resize(size_t(std::max(::getgroups(int(own.size()), own.data()), 0)));
    return std::find(own.begin(), own.end(), group) != own.end();
}

// Gives the open `fd`, of the group `now`, the group `group` where it is
// another that this account may give.
void GiveGroup(int fd, gid_t now, gid_t group) {
    if (now != group && MayGiveGroup(group)) (void)!::fchown(fd, uid_t(-1), group);
}

// Gives the open folder or file `fd`, when this account's, the group
// `group` of the folder it was made in, where that group may use it
// (without a setgid folder to hand it on, the maker's own group would keep
// the class out), and the mode `wanted` where given; the group a setgid
// folder handed on stays.
void GiveAccess(int fd, std::optional<mode_t> wanted, std::optional<gid_t> group) {
    struct stat st {};
    if (sys::Fstat(fd, &st) != 0 || (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) ||
        st.st_uid != ::geteuid())
        return;
    // Before the mode: a change of group may take the setgid bit away.
    const mode_t of = wanted.value_or(st.st_mode);
    if (group && (of & S_IRWXG)) GiveGroup(fd, st.st_gid, *group);
    const mode_t keep = S_ISDIR(st.st_mode) ? mode_t(S_ISGID) : 0;
    if (wanted && (st.st_mode & 07777 & ~keep) != *wanted) sys::Fchmod(fd, *wanted | (st.st_mode & keep));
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

// The look at the folder `folder` where what is made in it takes its access
// and group (its modes are its own, and other accounts may write in it);
// nothing where the umask and the maker's group decide. `looked`: the
// caller's look at it, where it has just made one.
std::optional<struct stat> SharedFolder(const QString& folder, const struct stat* looked = nullptr) {
    if (Modeless().Holds(folder)) return std::nullopt;
    struct stat st {};
    if (looked) {
        st = *looked;
    } else if (sys::Stat(QFile::encodeName(folder).constData(), &st) != 0) {
        return std::nullopt;
    }
    if (NamesReachWindows(folder, st)) {
        Modeless().Add(folder);
        return std::nullopt;
    }
    if (!(st.st_mode & kOthersWrite)) return std::nullopt;
    return st;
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
    bool giveMode = true;
    if (access == Access::AsItsSharedFolder) {
        const std::optional<struct stat> shared = SharedFolder(folder);
        if (!shared) return sys::Mkdir(path.constData(), 0777) == 0;
        parent = *shared;
        // Where the umask takes nothing, the folder has all it may have but
        // the folder's group.
        giveMode = UmaskTakes(kOthersWrite | S_IRGRP | S_IROTH | S_IXGRP | S_IXOTH);
    } else if (sys::Stat(QFile::encodeName(folder).constData(), &parent) != 0 ||
               NamesReachWindows(folder, parent)) {
        // Where the file system keeps no modes of its own (a share, a medium
        // Windows reads) the server decides who may write: nothing to give.
        return sys::Mkdir(path.constData(), 0777) == 0;
    }
    mode_t wanted = giveMode ? FolderModeIn(parent.st_mode) : 0777;
    if (access == Access::OwnersOnly) wanted &= ~kOthersWrite;
    if (access == Access::OneEachAccount && (wanted & kOthersWrite)) wanted |= S_ISVTX;
    if (sys::Mkdir(path.constData(), wanted) != 0) return false;
    // Through the folder made, not its name: another account may write
    // where it stands.
    const int fd = OpenFolder(path);
    if (fd >= 0) {
        GiveAccess(fd, giveMode ? std::optional(wanted) : std::nullopt, parent.st_gid);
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

MayWrite MayWriteIn(const QString& localPath, bool followLink, struct stat& st) {
    const QString local = WithoutTrailingSlash(localPath);
    const QByteArray path = QFile::encodeName(local);
    const int looked = followLink ? sys::Stat(path.constData(), &st) : sys::Lstat(path.constData(), &st);
    return looked == 0 ? MayWriteIn(local, st) : MayWrite::No;
}

MayWrite MayWriteIn(const QString& localPath, bool followLink) {
    struct stat st {};
    return MayWriteIn(localPath, followLink, st);
}

void GiveFileAccessOfFolder(int fd, const QString& localFolder) {
    struct stat folder {};
    if (sys::Stat(QFile::encodeName(localFolder).constData(), &folder) == 0)
        GiveAccess(fd, FileModeIn(folder.st_mode), folder.st_gid);
}

void ShareNewFileAsItsFolder(int fd, const QString& localFolder, mode_t asked) {
    const std::optional<struct stat> shared = SharedFolder(WithoutTrailingSlash(localFolder));
    if (!shared) return;
    // What the maker kept back from others stays kept back; where the umask
    // took nothing, the file has all it may have but the folder's group.
    std::optional<mode_t> wanted;
    if (UmaskTakes(asked & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)))
        wanted = FileModeIn(shared->st_mode) & (asked | S_IRUSR | S_IWUSR);
    GiveAccess(fd, wanted, shared->st_gid);
}

void ShareReplacementAsItsFolder(int fd, gid_t made, const struct stat& replaced, const QString& localFolder) {
    if (made == replaced.st_gid || !(replaced.st_mode & S_IRWXG)) return;
    const std::optional<struct stat> shared = SharedFolder(WithoutTrailingSlash(localFolder));
    if (shared) GiveGroup(fd, made, shared->st_gid);
}

void GiveNewFileGroupOfFolder(int fd, const QString& localFolder, const struct stat* looked) {
    const std::optional<struct stat> shared = SharedFolder(WithoutTrailingSlash(localFolder), looked);
    // A setgid folder handed its group on; without one the file has the
    // maker's own.
    if (shared && !(shared->st_mode & S_ISGID)) GiveGroup(fd, ::getegid(), shared->st_gid);
}

}  // namespace platform
