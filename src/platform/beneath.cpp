#include "platform/beneath.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/paths.h"

namespace platform {

namespace {

// The parts of an absolute path, "." and ".." taken lexically; empty where
// it is no absolute path.
QByteArrayList PartsOf(const QByteArray& path) {
    QByteArrayList parts;
    if (!path.startsWith('/')) return parts;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << part;
    }
    return parts;
}

QByteArray Joined(const QByteArrayList& parts, qsizetype from = 0, qsizetype to = -1) {
    if (to < 0) to = parts.size();
    QByteArray out;
    for (qsizetype i = from; i < to; ++i) {
        if (!out.isEmpty() || from == 0) out += '/';
        out += parts[i];
    }
    return out;
}

// The drive root as given and as it really lies, found again only when
// the setting changes.
struct Roots {
    QString setting;
    QByteArrayList given, real;
};

Roots CurrentRoots() {
    static std::mutex mutex;
    static Roots roots;
    const QString now = DriveRoot();
    const std::lock_guard<std::mutex> lock(mutex);
    if (roots.setting != now || roots.given.isEmpty()) {
        roots.setting = now;
        const QByteArray given = QFile::encodeName(QDir::cleanPath(now));
        roots.given = PartsOf(given);
        char real[PATH_MAX];
        roots.real = ::realpath(given.constData(), real) ? PartsOf(QByteArray(real)) : QByteArrayList();
    }
    return roots;
}

bool IsDriveLetter(const QByteArray& name) {
    return name.size() == 1 && name[0] >= 'a' && name[0] <= 'z';
}

bool StartsWith(const QByteArrayList& parts, const QByteArrayList& head) {
    if (head.isEmpty() || parts.size() < head.size()) return false;
    for (qsizetype i = 0; i < head.size(); ++i)
        if (parts[i] != head[i]) return false;
    return true;
}

// A path inside a drive: the drive's own folder, and the parts beneath it.
struct InDrive {
    QByteArray drive;
    QByteArrayList rest;
};

// The drive whose folder holds `parts` by their spelling under the root.
bool UnderRoot(const QByteArrayList& parts, const QByteArrayList& root, InDrive& place) {
    if (!StartsWith(parts, root) || parts.size() == root.size() || !IsDriveLetter(parts[root.size()]))
        return false;
    place.drive = Joined(parts, 0, root.size() + 1);
    place.rest = parts.mid(root.size() + 1);
    return true;
}

bool LexicallyInDrive(const QByteArrayList& parts, InDrive& place) {
    const Roots roots = CurrentRoots();
    return UnderRoot(parts, roots.given, place) || UnderRoot(parts, roots.real, place);
}

// The drive whose own folder holds the real path `parts`, a drive's folder
// that is a link to a mounted share or medium included.
bool RealInDrive(const QByteArrayList& parts, InDrive& place) {
    if (LexicallyInDrive(parts, place)) return true;
    const Roots roots = CurrentRoots();
    const QByteArray root = Joined(roots.given);
    DIR* dir = ::opendir(root.constData());
    if (!dir) return false;
    bool found = false;
    while (const dirent* e = ::readdir(dir)) {
        if (!IsDriveLetter(QByteArray(e->d_name))) continue;
        const QByteArray drive = root + '/' + e->d_name;
        char real[PATH_MAX];
        if (!::realpath(drive.constData(), real)) continue;
        const QByteArrayList head = PartsOf(QByteArray(real));
        if (!StartsWith(parts, head)) continue;
        place.drive = drive;
        place.rest = parts.mid(head.size());
        found = true;
        break;
    }
    ::closedir(dir);
    return found;
}

// `parts` with every link on its way followed, as far as they stand; the
// rest as written. Empty where links go round in circles. `linked` tells
// whether one was met. Raw calls: this is the look of the piece every
// call goes through.
QByteArrayList Resolved(QByteArrayList pending, bool& linked) {
    QByteArrayList done;
    int hops = 0;
    linked = false;
    while (!pending.isEmpty()) {
        const QByteArray part = pending.takeFirst();
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            if (!done.isEmpty()) done.removeLast();
            continue;
        }
        done << part;
        const QByteArray path = Joined(done);
        struct stat st;
        if (::lstat(path.constData(), &st) != 0) {
            done += pending;
            return PartsOf(Joined(done));
        }
        if (!S_ISLNK(st.st_mode)) continue;
        if (++hops > 40) return {};
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        if (n <= 0 || n >= ssize_t(sizeof target)) return {};
        linked = true;
        done.removeLast();
        const QByteArray named(target, n);
        if (named.startsWith('/')) done.clear();
        pending = named.split('/') + pending;
    }
    return done;
}

// Opens `rest` beneath the open folder `from` in one call: no link, no
// mount and no ".." on the way. Where the kernel has no such call, part by
// part, each part a folder in itself.
int OpenUnderParts(int from, const QByteArrayList& rest, int flags);

// The same of `relative` ("." for `from` itself), split into its parts only
// where the kernel has no such call.
int OpenUnderPath(int from, const QByteArray& relative, int flags) {
    const QByteArray& path = relative;
    open_how how{};
    how.flags = uint64_t(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS;
    for (int tries = 0; tries < 8; ++tries) {
        const long fd = ::syscall(SYS_openat2, from, path.constData(), &how, sizeof how);
        if (fd >= 0) return int(fd);
        // A rename elsewhere on the file system while it walked: again.
        if (errno != EAGAIN) break;
    }
    if (errno != ENOSYS) return -1;
    return OpenUnderParts(from, relative == "." ? QByteArrayList() : relative.split('/'), flags);
}

int OpenUnder(int from, const QByteArrayList& rest, int flags) {
    return OpenUnderPath(from, rest.isEmpty() ? QByteArray(".") : Joined(rest).mid(1), flags);
}

int OpenUnderParts(int from, const QByteArrayList& rest, int flags) {
    int fd = ::openat(from, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (qsizetype i = 0; fd >= 0 && i < rest.size(); ++i) {
        const bool last = i + 1 == rest.size();
        // O_PATH with O_NOFOLLOW would open a link itself.
        const int asked = last && !(flags & O_PATH) ? flags : O_RDONLY | O_DIRECTORY;
        const int next = ::openat(fd, rest[i].constData(), asked | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(fd);
        errno = error;
        fd = next;
    }
    return fd;
}

int OpenInDrive(const InDrive& place, int flags) {
    // The drive's own folder may be a link to a mounted share or medium.
    const int drive = ::open(place.drive.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (drive < 0) return -1;
    const int fd = OpenUnder(drive, place.rest, flags);
    const int error = errno;
    ::close(drive);
    errno = error;
    return fd;
}

// Opens the folder `parts`, which lies inside the drive `place`, with
// `flags`: beneath the drive, and where a link stands on the way, beneath
// the drive that holds where it leads, as long as that lies inside the
// drives.
int OpenFolderParts(const QByteArrayList& parts, const InDrive& place, int flags, bool followLinks = true) {
    const int fd = OpenInDrive(place, flags | O_DIRECTORY);
    if (fd >= 0 || errno != ELOOP || !followLinks) return fd;
    bool linked = false;
    const QByteArrayList real = Resolved(parts, linked);
    InDrive there;
    if (real.isEmpty() || !linked || !RealInDrive(real, there)) {
        errno = ELOOP;
        return -1;
    }
    return OpenInDrive(there, flags | O_DIRECTORY);
}

bool ProcFdsServe() {
    static const bool serve = ::access("/proc/self/fd", X_OK) == 0;
    return serve;
}

}  // namespace

namespace {

// The drive root's spellings as prefixes ("/…/root/"), kept for each thread
// while the setting stands: every file call asks.
struct RootPrefixes {
    QString setting;
    std::string given, real;
};

const RootPrefixes& CurrentPrefixes() {
    thread_local RootPrefixes kept;
    const QString now = DriveRoot();
    if (kept.setting.constData() != now.constData() || kept.setting != now || kept.given.empty()) {
        const Roots roots = CurrentRoots();
        kept.setting = now;
        kept.given = Joined(roots.given).toStdString() + '/';
        kept.real = roots.real.isEmpty() ? std::string() : Joined(roots.real).toStdString() + '/';
    }
    return kept;
}

// Where `path` lies in a drive by its spelling alone, written plainly (no
// "." or ".." part, no doubled or last slash): the length of the drive's
// folder's path, else 0.
size_t PlainlyInDrive(const char* path, size_t length) {
    const RootPrefixes& roots = CurrentPrefixes();
    for (const std::string* root : {&roots.given, &roots.real}) {
        const size_t n = root->size();
        if (n == 0 || length < n + 1 || std::memcmp(path, root->data(), n) != 0) continue;
        const char letter = path[n];
        if (letter < 'a' || letter > 'z' || (length > n + 1 && path[n + 1] != '/')) continue;
        const char* rest = path + n + 1;
        if (std::strstr(rest, "//") || std::strstr(rest, "/./") || std::strstr(rest, "/../") ||
            path[length - 1] == '/' || (length >= 2 && std::strcmp(path + length - 2, "/.") == 0) ||
            (length >= 3 && std::strcmp(path + length - 3, "/..") == 0))
            return 0;
        return n + 1;
    }
    return 0;
}

}  // namespace

Beneath::Beneath(const char* localPath, bool enter) : path_(localPath) {
    if (!ProcFdsServe()) return;
    // The usual path, in a drive and written plainly: its folder opened
    // beneath the drive at once; a link met on the way is looked at below.
    const size_t length = size_t(path_.size());
    const size_t drive = PlainlyInDrive(path_.constData(), length);
    if (drive > 0) {
        if (drive == length) return;  // a drive's own folder
        const char* rest = path_.constData() + drive + 1;
        const char* last = enter ? nullptr : std::strrchr(rest - 1, '/');
        // Empty where the entry lies in the drive's own folder.
        const QByteArray folder =
            enter ? QByteArray(rest) : last > rest ? QByteArray(rest, qsizetype(last - rest)) : QByteArray();
        const int driveFd =
            ::open(std::string(path_.constData(), drive).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (driveFd >= 0) {
            const int fd = OpenUnderPath(driveFd, folder.isEmpty() ? QByteArray(".") : folder,
                                         O_PATH | O_DIRECTORY);
            const int error = errno;
            ::close(driveFd);
            if (fd >= 0) {
                folder_ = fd;
                char opened[40];
                std::snprintf(opened, sizeof opened, "/proc/self/fd/%d", fd);
                path_ = enter ? QByteArray(opened) : QByteArray(opened) + last;
                return;
            }
            if (error != ELOOP) {
                error_ = error;
                return;
            }
        }
    }
    QByteArrayList parts = PartsOf(path_);
    InDrive place;
    if (parts.isEmpty() || !LexicallyInDrive(parts, place) || place.rest.isEmpty() || !ProcFdsServe())
        return;
    if (enter) {
        folder_ = OpenFolderParts(parts, place, O_PATH);
        error_ = folder_ < 0 ? errno : 0;
        if (folder_ >= 0) path_ = "/proc/self/fd/" + QByteArray::number(folder_);
        return;
    }
    const QByteArray name = parts.takeLast();
    place.rest.removeLast();
    folder_ = OpenFolderParts(parts, place, O_PATH);
    if (folder_ < 0) {
        error_ = errno;
        return;
    }
    // The entry within the folder opened: whatever is put on the way to it
    // meanwhile, the call reaches that folder.
    path_ = "/proc/self/fd/" + QByteArray::number(folder_) + '/' + name;
}

Beneath::~Beneath() {
    if (folder_ >= 0) ::close(folder_);
}

bool Beneath::Refused() const {
    if (error_ == 0) return false;
    errno = error_;
    return true;
}

int OpenFolderBeneath(const QString& localFolder, bool followLinks) {
    const QByteArrayList parts = PartsOf(QFile::encodeName(localFolder));
    InDrive place;
    if (parts.isEmpty() || !LexicallyInDrive(parts, place)) return -2;
    return OpenFolderParts(parts, place, O_RDONLY, followLinks);
}

QString RealPathInsideDrives(const QString& localPath) {
    bool linked = false;
    const QByteArrayList real = Resolved(PartsOf(QFile::encodeName(localPath)), linked);
    if (!linked) return localPath;
    InDrive place;
    return !real.isEmpty() && RealInDrive(real, place) ? QFile::decodeName(Joined(real)) : QString();
}

std::string NamedPath(const char* path) {
    static constexpr char kFds[] = "/proc/self/fd/";
    if (!path || ::strncmp(path, kFds, sizeof kFds - 1) != 0) return path ? path : "";
    const char* number = path + sizeof kFds - 1;
    const char* slash = ::strchr(number, '/');
    const std::string link(path, slash ? size_t(slash - path) : ::strlen(path));
    char folder[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), folder, sizeof folder - 1);
    if (n <= 0) return path;
    return std::string(folder, size_t(n)) + (slash ? slash : "");
}

}  // namespace platform
