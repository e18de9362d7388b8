#include "platform/lefttemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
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
    QSet<QString> coming;                    // heads of the batches (and single copies) making temporaries now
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
// the tab an earlier run's reader never takes as one, and from the entries
// earlier versions wrote (by device and inode, then by birth time) by the
// word after it.
const QString kMarked = QStringLiteral("mark");
const QString kBorn = QStringLiteral("born");
constexpr qsizetype kSecretBytes = 16;
QString AsideEntry(const FolderSetAside& f) {
    if (f.born && f.secret.isEmpty())
        return f.path + u'\t' + kBorn + u'\t' +
               QStringLiteral("%1.%2").arg(f.born->seconds).arg(f.born->nanoseconds, 9, 10, QChar(u'0'));
    return f.path + u'\t' + kMarked + u'\t' + QString::fromLatin1(f.secret) + u'\t' +
           QString::number(f.markOwner);
}

// The folder set aside that `parts` (an entry split at its tabs) records.
// Of the entries earlier versions wrote, only one by a birth time tells the
// folder by what it shows; one by device and inode, or by its path alone
// (no birth time), cannot be told from a folder another account renamed to
// its name: it is dropped, and that folder left as it stands.
std::optional<FolderSetAside> AsideOfEntry(const QStringList& parts) {
    if (parts.size() < 3 || !QDir::isAbsolutePath(parts[0])) return std::nullopt;
    FolderSetAside f{parts[0], {}};
    bool first = false, second = false;
    if (parts.size() == 4 && parts[1] == kMarked) {
        f.secret = parts[2].toLatin1();
        f.markOwner = parts[3].toUInt(&first);
        const bool hex = QByteArray::fromHex(f.secret).toHex() == f.secret;
        if (!first || !hex || f.secret.size() != 2 * kSecretBytes) return std::nullopt;
        return f;
    }
    if (parts.size() != 3 || parts[1] != kBorn) return std::nullopt;
    const qsizetype dot = parts[2].indexOf(u'.');
    if (dot < 0 || parts[2].size() - dot - 1 != 9) return std::nullopt;
    f.born = BirthTime{parts[2].left(dot).toLongLong(&first), parts[2].mid(dot + 1).toUInt(&second)};
    if (!first || !second || f.born->nanoseconds >= 1000000000u) return std::nullopt;
    return f;
}

// Writes what is left into the record, or removes it when nothing is:
// whether that was done.
bool WriteRecord() {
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
    if (record.isEmpty()) return false;
    if (paths.isEmpty()) return RemoveLocalFile(record);
    // Written whole and renamed over the last one. Its calls pass by the
    // file-call table: its own temporary, if it stayed, has no record.
    paths.sort();
    QSaveFile file(record);
    if (file.open(QIODevice::WriteOnly)) {
        // This account's alone, wherever it is: another account that could
        // write it could name its files for removal.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write((paths.join(u'\n') + u'\n').toUtf8());
        return file.commit();
    }
    return false;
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

namespace {
void Coming(const QString& entry, bool coming, bool written = true) {
    Left& l = left();
    {
        const std::lock_guard<std::mutex> lock(l.mutex);
        if (coming)
            l.coming.insert(entry);
        else
            l.coming.remove(entry);
    }
    if (written) WriteRecord();
}
}  // namespace

void RecordTemporariesToCome(const QString& localHead) { Coming(localHead + kAnyRest, true); }

void ForgetTemporariesToCome(const QString& localHead) { Coming(localHead + kAnyRest, false); }

void RecordTemporaryToCome(const QString& localPath) { Coming(localPath, true); }

// Left on the record until it is next written: a name of its random kind
// is never made again, and the next start finds nothing under it. A folder
// copy of many files then writes the record once for each, not twice.
void ForgetTemporaryToCome(const QString& localPath) { Coming(localPath, false, false); }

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
    // What an earlier version recorded in the machine's /tmp (it refused the
    // cache folder another piece had made readable by others) is taken over.
    const QString moved = EarlierPlaceOfOwnFile(localRecord);
    const EarlierRecord before = moved.isEmpty() ? EarlierRecord{} : ReadEarlierRecord(moved);
    QStringList entries = read.entries;
    if (read.own && before.own) entries += before.entries;
    QStringList earlier;
    for (const QString& entry : std::as_const(entries)) {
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
    const bool changed = TryAgain(earlier) || !entries.isEmpty() || l.any.load();
    if (changed && WriteRecord() && read.own && before.own && !before.entries.isEmpty()) RemoveLocalFile(moved);
}

namespace {

// What a mark holds: its secret and a line's end.
QByteArray MarkText(const FolderSetAside& aside) { return aside.secret + '\n'; }

// Makes the mark of `aside` in the folder open as `fd`: the owner it shows,
// or none (errno set).
std::optional<uid_t> WriteMark(int fd, const FolderSetAside& aside) {
    constexpr int kMake = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int mark = sys::OpenAt(fd, kAsideMark, kMake, 0600);
    // One an end left there between its making and the rename goes first.
    if (mark < 0 && errno == EEXIST && sys::UnlinkAt(fd, kAsideMark, 0) == 0)
        mark = sys::OpenAt(fd, kAsideMark, kMake, 0600);
    if (mark < 0) return std::nullopt;
    const QByteArray text = MarkText(aside);
    struct stat st {};
    errno = EIO;
    bool made = sys::Write(mark, text.constData(), size_t(text.size())) == text.size() &&
                sys::Fstat(mark, &st) == 0;
    int error = errno;
    if (sys::Close(mark) != 0 && made) {
        made = false;
        error = errno;
    }
    if (made) return st.st_uid;
    sys::UnlinkAt(fd, kAsideMark, 0);
    errno = error;
    return std::nullopt;
}

// Whether the folder open as `fd` holds the mark of `aside`; none where a
// look failed. A mark that is not there, not a regular file, of another
// owner or unreadable to this account is not it.
std::optional<bool> HoldsMark(int fd, const FolderSetAside& aside) {
    const int mark = sys::OpenAt(fd, kAsideMark, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (mark < 0) {
        switch (errno) {
        case ENOENT: case ELOOP: case ENOTDIR: case EACCES: case EPERM: case ENXIO: case EISDIR:
            return false;
        default:
            return std::nullopt;
        }
    }
    const QByteArray text = MarkText(aside);
    std::optional<bool> holds;
    struct stat st {};
    if (sys::Fstat(mark, &st) == 0) {
        holds = S_ISREG(st.st_mode) && st.st_uid == aside.markOwner && st.st_size == text.size();
        if (*holds) {
            char read[64];
            size_t got = 0;
            ssize_t n = 0;
            while (got < sizeof read && ((n = sys::Read(mark, read + got, sizeof read - got)) > 0 ||
                                         (n < 0 && errno == EINTR)))
                if (n > 0) got += size_t(n);
            if (n < 0)
                holds.reset();
            else
                holds = QByteArray(read, qsizetype(got)) == text;
        }
    }
    sys::Close(mark);
    return holds;
}

// The folder at `localPath` opened, never through a link: only the one
// `looked` at, where given.
int OpenFolderLooked(const QString& localPath, const struct stat* looked) {
    const int fd = sys::OpenAt(AT_FDCWD, QFile::encodeName(localPath).constData(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || !looked) return fd;
    struct stat st {};
    if (sys::Fstat(fd, &st) == 0 && st.st_dev == looked->st_dev && st.st_ino == looked->st_ino) return fd;
    sys::Close(fd);
    errno = ENOENT;
    return -1;
}

}  // namespace

std::optional<FolderSetAside> MarkFolderToSetAside(const QString& localPath, const struct stat* looked) {
    const int fd = OpenFolderLooked(localPath, looked);
    if (fd < 0) return std::nullopt;
    FolderSetAside f{localPath, {}};
    QByteArray secret(kSecretBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(secret.data()), kSecretBytes / 4);
    f.secret = secret.toHex();
    const std::optional<uid_t> owner = WriteMark(fd, f);
    const int error = errno;
    sys::Close(fd);
    errno = error;
    if (!owner) return std::nullopt;
    f.markOwner = *owner;
    return f;
}

void UnmarkFolder(const QString& localPath) {
    const int fd = OpenFolderLooked(localPath, nullptr);
    if (fd < 0) return;
    RetryWhileBusy([&] { return sys::UnlinkAt(fd, kAsideMark, 0); });
    sys::Close(fd);
}

std::optional<bool> IsFolderSetAside(int fd, const FolderSetAside& aside) {
    if (!aside.secret.isEmpty()) return HoldsMark(fd, aside);
    if (!aside.born) return false;
    struct statx sx {};
    if (sys::Statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) != 0) return std::nullopt;
    return (sx.stx_mask & STATX_BTIME) && aside.born == BirthTime{sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec};
}

bool TakeMarkOut(int fd, const FolderSetAside& aside) {
    if (aside.secret.isEmpty()) return true;
    const std::optional<bool> holds = HoldsMark(fd, aside);
    if (!holds) return false;
    if (!*holds) {
        errno = 0;
        return false;
    }
    // A share's client keeps the file open a moment after the look closed
    // it, and the share refuses its removal as busy meanwhile.
    return RetryWhileBusy([&] { return sys::UnlinkAt(fd, kAsideMark, 0); }) == 0 || errno == ENOENT;
}

void PutMarkBack(int fd, const FolderSetAside& aside) {
    if (!aside.secret.isEmpty()) WriteMark(fd, aside);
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
