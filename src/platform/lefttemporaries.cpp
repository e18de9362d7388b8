#include "platform/lefttemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/atomicfile.h"
#include "platform/filecalls.h"
#include "platform/filesystem.h"
#include "platform/onecopy.h"
#include "platform/paths.h"

namespace platform {

namespace {

struct Left {
    std::mutex mutex;
    QHash<QString, QSet<QString>> byFolder;  // folder -> the temporaries left in it
    QHash<QString, FolderSetAside> aside;    // folders set aside to be cleared, by path
    QString record;                          // the record's local path; empty: none
    std::atomic<bool> any{false};            // whether byFolder holds one: looked at first
    QSet<QString> coming;                    // heads of the batches making temporaries now
    std::mutex writing;                      // one write of the record at a time
};

Left& left() {
    static Left l;
    return l;
}

QString FolderOf(const QString& localPath) { return QFileInfo(localPath).absolutePath(); }

QString Clean(const QString& localFolder) { return QDir::cleanPath(localFolder); }

// A record's entry for every temporary whose name begins with a head.
constexpr char16_t kAnyRest = u'*';

// The head an entry names, or empty where it names one file.
QString HeadOf(const QString& entry) {
    return entry.endsWith(kAnyRest) && IsTemporaryHead(QFileInfo(entry.chopped(1)).fileName())
               ? entry.chopped(1)
               : QString();
}

// A folder set aside as its record's entry: told apart from a temporary by
// the tab an earlier run's reader never takes as one, and from the
// device-and-inode entries an earlier version wrote by the word after it,
// which such a reader passes over rather than trusting a number there.
const QString kBorn = QStringLiteral("born");
QString AsideEntry(const FolderSetAside& f) {
    const QString born = f.born ? QStringLiteral("%1.%2")
                                      .arg(f.born->seconds)
                                      .arg(f.born->nanoseconds, 9, 10, QChar(u'0'))
                                : QStringLiteral("-");
    return f.path + u'\t' + kBorn + u'\t' + born;
}

// The folder set aside that `parts` (an entry split at its tabs) records.
// One an earlier version recorded by its device and inode is known by its
// path alone: no birth time it could be told by.
std::optional<FolderSetAside> AsideOfEntry(const QStringList& parts) {
    if (parts.size() != 3 || !QDir::isAbsolutePath(parts[0])) return std::nullopt;
    FolderSetAside f{parts[0], std::nullopt};
    bool first = false, second = false;
    if (parts[1] == kBorn) {
        if (parts[2] == u'-') return f;
        const qsizetype dot = parts[2].indexOf(u'.');
        if (dot < 0 || parts[2].size() - dot - 1 != 9) return std::nullopt;
        f.born = BirthTime{parts[2].left(dot).toLongLong(&first), parts[2].mid(dot + 1).toUInt(&second)};
        if (!first || !second || f.born->nanoseconds >= 1000000000u) return std::nullopt;
        return f;
    }
    parts[1].toULongLong(&first);
    parts[2].toULongLong(&second);
    if (!first || !second) return std::nullopt;
    return f;
}

// Writes what is left into the record, or removes it when nothing is.
void WriteRecord() {
    Left& l = left();
    const std::lock_guard<std::mutex> writing(l.writing);
    QString record;
    QStringList paths;
    {
        const std::lock_guard<std::mutex> lock(l.mutex);
        record = l.record;
        for (const QSet<QString>& in : std::as_const(l.byFolder)) paths += in.values();
        paths += l.coming.values();
        for (const FolderSetAside& f : std::as_const(l.aside)) paths += AsideEntry(f);
    }
    if (record.isEmpty()) return;
    if (paths.isEmpty()) {
        RemoveLocalFile(record);
        return;
    }
    // Written whole and renamed over the last one. Its calls pass by the
    // file-call table: its own temporary, if it stayed, has no record.
    paths.sort();
    QSaveFile file(record);
    if (file.open(QIODevice::WriteOnly)) {
        // This account's alone, wherever it is: another account that could
        // write it could name its files for removal.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write((paths.join(u'\n') + u'\n').toUtf8());
        file.commit();
    }
}

// What a record holds, by whose it is.
struct EarlierRecord {
    bool own = false;      // none stands, or this account's own regular file: it is kept
    QStringList entries;  // those it may act on
};

// The record at `localRecord`, opened as it is: never through a link, never
// blocking on a pipe planted in its place. Its entries are taken only from
// this account's own regular file that no other account may write, on a
// file system that keeps owners and modes: on a share every machine writes
// as one user, and a record there is nobody's own. One that is not, or
// cannot be read, stands as it is.
EarlierRecord ReadEarlierRecord(const QString& localRecord) {
    EarlierRecord earlier;
    const int fd = sys::Open(QFile::encodeName(localRecord).constData(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        earlier.own = errno == ENOENT && !NamesReachWindows(FolderOf(localRecord));
        return earlier;
    }
    struct stat st {};
    const bool regular = sys::Fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    earlier.own = regular && !NamesReachWindows(FolderOf(localRecord), st) && st.st_uid == ::geteuid();
    if (earlier.own && !(st.st_mode & (S_IWGRP | S_IWOTH))) {
        QByteArray bytes;
        char piece[4096];
        ssize_t n;
        while ((n = sys::Read(fd, piece, sizeof piece)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) bytes.append(piece, qsizetype(n));
        // A record that stands but cannot be read is not written over as if empty.
        if (n < 0)
            earlier.own = false;
        else
            earlier.entries = QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
    }
    sys::Close(fd);
    return earlier;
}

void Remember(const QString& localPath) {
    Left& l = left();
    const std::lock_guard<std::mutex> lock(l.mutex);
    l.byFolder[FolderOf(localPath)].insert(localPath);
    l.any.store(true);
}

enum class Removal {
    Gone,     // removed, or gone already
    Stays,    // to be tried again (a share not mounted yet, a busy file)
    Refused,  // never to be removed: reached through a link, or no regular file
};

// Removes the entry `name` of the open folder `fd`, only as a regular file.
Removal RemoveEntry(int fd, const QByteArray& name) {
    struct stat st {};
    if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Removal::Gone : Removal::Stays;
    if (!S_ISREG(st.st_mode)) return Removal::Refused;
    return ::unlinkat(fd, name.constData(), 0) == 0 || errno == ENOENT ? Removal::Gone : Removal::Stays;
}

// Removes the entries of the open folder `fd` whose names begin with `head`:
// Stays where one could not be removed, or the folder not listed whole.
Removal RemoveEntriesWithHead(int fd, const QByteArray& head) {
    const int listing = ::dup(fd);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        if (listing >= 0) ::close(listing);
        return Removal::Stays;
    }
    QList<QByteArray> names;
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (::strncmp(e->d_name, head.constData(), size_t(head.size())) == 0) names << e->d_name;
        errno = 0;
    }
    Removal removal = errno == 0 ? Removal::Gone : Removal::Stays;
    ::closedir(dir);
    for (const QByteArray& name : std::as_const(names))
        if (RemoveEntry(fd, name) == Removal::Stays) removal = Removal::Stays;
    return removal;
}

// Removes the temporary at `path` (or, for a batch's entry, every temporary
// of its head) from the very folder it was written in: the folder is opened
// part by part without following a link (only a drive's own folder under the
// drive root may be one, a mounted share), and an entry goes only as a
// regular file of the folder so opened.
Removal RemoveFromItsFolder(const QString& path) {
    const int fd = OpenFolderByParts(FolderOf(path), false);
    if (fd < 0) return errno == ELOOP || errno == ENOTDIR ? Removal::Refused : Removal::Stays;
    const QString head = HeadOf(path);
    const Removal removal =
        head.isEmpty() ? RemoveEntry(fd, QFile::encodeName(QFileInfo(path).fileName()))
                       : RemoveEntriesWithHead(fd, QFile::encodeName(QFileInfo(head).fileName()));
    ::close(fd);
    return removal;
}

// Tries each of `paths`; those that stay are remembered again. Whether the
// remembered ones changed (one went, or is never to be tried again).
bool TryAgain(const QStringList& paths) {
    bool changed = false;
    for (const QString& path : paths) {
        // Only a temporary of this program's is ever removed from the list.
        if (!IsPassingTemporary(QFileInfo(path).fileName()) ||
            (path.endsWith(kAnyRest) && HeadOf(path).isEmpty()))
            continue;
        // A share not mounted yet shows no folder there: its file is not gone.
        struct stat st;
        if (sys::Stat(QFile::encodeName(FolderOf(path)).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            Remember(path);
            continue;
        }
        const Removal removal = RemoveFromItsFolder(path);
        if (removal == Removal::Stays)
            Remember(path);
        else
            changed = true;
    }
    return changed;
}

}  // namespace

bool RemoveTemporaryOrKeepTrying(const QString& localPath) {
    if (RemoveLocalFile(localPath)) return true;
    Remember(localPath);
    WriteRecord();
    return false;
}

void RemoveLeftTemporariesIn(const QString& localFolder) {
    Left& l = left();
    if (!l.any.load()) return;
    QStringList paths;
    {
        const std::lock_guard<std::mutex> lock(l.mutex);
        const auto it = l.byFolder.find(Clean(localFolder));
        if (it == l.byFolder.end()) return;
        paths = it->values();
        l.byFolder.erase(it);
        l.any.store(!l.byFolder.isEmpty());
    }
    if (TryAgain(paths)) WriteRecord();
}

void RecordTemporariesToCome(const QString& localHead) {
    Left& l = left();
    {
        const std::lock_guard<std::mutex> lock(l.mutex);
        l.coming.insert(localHead + kAnyRest);
    }
    WriteRecord();
}

void ForgetTemporariesToCome(const QString& localHead) {
    Left& l = left();
    {
        const std::lock_guard<std::mutex> lock(l.mutex);
        l.coming.remove(localHead + kAnyRest);
    }
    WriteRecord();
}

QString LeftTemporariesRecordFor(const QString& localCopyFolder) {
    const QString own = OwnFolderOfThisAccount();
    if (own.isEmpty()) return QString();
    const QByteArray key =
        QCryptographicHash::hash(QDir::cleanPath(localCopyFolder).toUtf8(), QCryptographicHash::Sha256);
    return own + QStringLiteral("/LEFTTEMP-") + QString::fromLatin1(key.toHex().left(32)) +
           QStringLiteral(".DAT");
}

void RecordLeftTemporariesIn(const QString& localRecord) {
    Left& l = left();
    if (localRecord.isEmpty()) {
        const std::lock_guard<std::mutex> lock(l.mutex);
        l.record.clear();
        return;
    }
    const EarlierRecord read = ReadEarlierRecord(localRecord);
    QStringList earlier;
    for (const QString& entry : read.entries) {
        const QStringList parts = entry.split(u'\t');
        if (parts.size() == 1) {
            earlier << entry;
            continue;
        }
        if (const std::optional<FolderSetAside> f = AsideOfEntry(parts)) {
            const std::lock_guard<std::mutex> lock(l.mutex);
            l.aside.insert(f->path, *f);
        }
    }
    // One that is not this account's to replace is left as it stands: this
    // run keeps what it leaves until it ends.
    {
        const std::lock_guard<std::mutex> lock(l.mutex);
        l.record = read.own ? localRecord : QString();
    }
    // Nothing is written at a start that finds nothing left.
    if (TryAgain(earlier) || !read.entries.isEmpty() || l.any.load()) WriteRecord();
}

std::optional<FolderSetAside> LookAtFolderToSetAside(const QString& localPath, const struct stat* looked) {
    struct statx sx {};
    if (sys::Statx(AT_FDCWD, QFile::encodeName(localPath).constData(), AT_SYMLINK_NOFOLLOW,
                   STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0 ||
        !S_ISDIR(sx.stx_mode))
        return std::nullopt;
    if (looked && (makedev(sx.stx_dev_major, sx.stx_dev_minor) != looked->st_dev ||
                   sx.stx_ino != looked->st_ino))
        return std::nullopt;
    FolderSetAside f{localPath, std::nullopt};
    if (sx.stx_mask & STATX_BTIME) f.born = BirthTime{sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec};
    return f;
}

std::optional<bool> IsFolderSetAside(int fd, const FolderSetAside& aside) {
    struct statx sx {};
    if (sys::Statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) != 0) return std::nullopt;
    if (sx.stx_mask & STATX_BTIME) return aside.born == BirthTime{sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec};
    return KeepsNoOwners(QStringLiteral("/proc/self/fd/%1").arg(fd));
}

void RecordFolderSetAside(const FolderSetAside& folder) {
    Left& l = left();
    {
        const std::lock_guard<std::mutex> lock(l.mutex);
        l.aside.insert(folder.path, folder);
    }
    WriteRecord();
}

void ForgetFolderSetAside(const QString& localPath) {
    Left& l = left();
    {
        const std::lock_guard<std::mutex> lock(l.mutex);
        if (!l.aside.remove(localPath)) return;
    }
    WriteRecord();
}

QList<FolderSetAside> FoldersSetAside() {
    Left& l = left();
    const std::lock_guard<std::mutex> lock(l.mutex);
    return l.aside.values();
}

void ForgetLeftTemporariesForTest() {
    Left& l = left();
    const std::lock_guard<std::mutex> lock(l.mutex);
    l.aside.clear();
    l.byFolder.clear();
    l.coming.clear();
    l.record.clear();
    l.any.store(false);
}

}  // namespace platform
