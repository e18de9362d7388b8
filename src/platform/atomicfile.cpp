#include "platform/atomicfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/clock.h"
#include "platform/paths.h"

namespace platform {

namespace {

const QString kTempPrefix = QStringLiteral(".kptmp.");
constexpr qsizetype kMaxNameBytes = 255;

// A name for a new temporary file beside `targetName`; the target's name is
// shortened where a long one would not fit in a file name.
QString TemporaryName(const QString& targetName) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuv";
    QString random;
    quint64 bits = QRandomGenerator::global()->generate64();
    for (int i = 0; i < 12; ++i, bits >>= 5) random += QLatin1Char(digits[bits & 31]);
    const QString head = kTempPrefix + random + u'.';
    QString name = targetName;
    while (!name.isEmpty() && QFile::encodeName(head + name).size() > kMaxNameBytes) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);  // never half a character
    }
    return head + name;
}

// The folders a link may point into: the drive root and each drive's folder
// as resolved (a drive's folder may be a link to a mounted share or medium).
QStringList DriveFolders() {
    const QDir root(DriveRoot());
    QStringList folders;
    const QString resolved = root.canonicalPath();
    if (!resolved.isEmpty()) folders << resolved;
    for (const QString& drive : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (drive.size() != 1 || !drive[0].isLetter()) continue;
        const QString folder = QFileInfo(root.filePath(drive)).canonicalFilePath();
        if (!folder.isEmpty()) folders << folder;
    }
    return folders;
}

// The file a link finally names, when it lies inside the drive root; else
// empty. A link to a file not made yet counts by the folder it would be in.
QString LinkTargetInsideDrives(const QFileInfo& link) {
    QString target = link.canonicalFilePath();
    if (target.isEmpty()) {
        const QFileInfo named(link.symLinkTarget());
        if (named.isSymLink()) return QString();  // a chain that ends nowhere
        const QString folder = QFileInfo(named.absolutePath()).canonicalFilePath();
        if (folder.isEmpty()) return QString();
        target = folder + u'/' + named.fileName();
    }
    for (const QString& folder : DriveFolders()) {
        if (target.startsWith(folder + u'/')) return target;
    }
    return QString();
}

void SyncFolder(const QString& folder) {
    const int dfd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);  // best effort: the rename is already done
    ::close(dfd);
}

}  // namespace

int RetryWhileBusy(const std::function<int()>& op) {
    const int64_t start = MonotonicMs();
    int64_t pause = 2;
    while (true) {
        const int result = op();
        if (result == 0 || (errno != EBUSY && errno != ETXTBSY)) return result;
        if (MonotonicMs() - start >= kBusyRetryMs) return result;
        const int saved = errno;
        Sleep(pause);
        errno = saved;
        pause = std::min<int64_t>(pause * 2, 50);
    }
}

bool RemoveLocalFile(const QString& localPath) {
    const QByteArray path = QFile::encodeName(localPath);
    return RetryWhileBusy([&] { return ::unlink(path.constData()); }) == 0 || errno == ENOENT;
}

bool RenameLocalFile(const QString& localFrom, const QString& localTo) {
    const QByteArray from = QFile::encodeName(localFrom);
    const QByteArray to = QFile::encodeName(localTo);
    return RetryWhileBusy([&] { return ::rename(from.constData(), to.constData()); }) == 0;
}

bool IsTemporaryName(const QString& name) { return name.startsWith(kTempPrefix); }

int RemoveStaleTemporaries(const QString& localFolder, qint64 maxAgeSeconds) {
    DIR* dir = ::opendir(QFile::encodeName(localFolder).constData());
    if (!dir) return 0;
    const QByteArray prefix = kTempPrefix.toLatin1();
    const time_t now = ::time(nullptr);
    int removed = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (::strncmp(e->d_name, prefix.constData(), size_t(prefix.size())) != 0) continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        if (now - st.st_mtime <= maxAgeSeconds) continue;
        if (::unlinkat(::dirfd(dir), e->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

AtomicFile::AtomicFile(const QString& localTarget) : target_(localTarget) {
    // A link is followed, so that the file it names is replaced, not the link;
    // but only into the drives: a link on a share that anyone can make must
    // not turn a save into a write over any file of the user's.
    const QFileInfo fi(localTarget);
    if (fi.isSymLink()) {
        target_ = LinkTargetInsideDrives(fi);
        linkRefused_ = target_.isEmpty();
    }
}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Open(mode_t newMode, bool clearStale) {
    Discard();
    error_ = 0;
    if (linkRefused_) {
        error_ = EACCES;
        return false;
    }
    const QFileInfo fi(target_);
    const QString folder = fi.absolutePath();
    if (clearStale) RemoveStaleTemporaries(folder);

    struct stat st;
    const bool exists = ::stat(QFile::encodeName(target_).constData(), &st) == 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString temp = folder + u'/' + TemporaryName(fi.fileName());
        fd_ = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     newMode);
        if (fd_ >= 0) {
            temp_ = temp;
            break;
        }
        if (errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    // The replacement keeps the permissions of the file it replaces.
    if (exists && ::fchmod(fd_, st.st_mode & 07777) != 0 && errno != EPERM) return Fail();
    return true;
}

bool AtomicFile::Write(const char* data, qint64 size) {
    if (fd_ < 0) return false;
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return Fail();
        }
        data += n;
        size -= n;
    }
    return true;
}

bool AtomicFile::Seek(qint64 offset) {
    if (fd_ < 0) return false;
    if (::lseek(fd_, off_t(offset), SEEK_SET) < 0) return Fail();
    return true;
}

bool AtomicFile::Commit() {
    if (fd_ < 0) return false;
    // A file system that cannot sync (EINVAL) has nothing to flush.
    if (::fsync(fd_) != 0 && errno != EINVAL) return Fail();
    const int fd = fd_;
    fd_ = -1;
    // A share may report a lost write only when the file is closed.
    if (::close(fd) != 0) return Fail();
    if (!RenameLocalFile(temp_, target_)) return Fail();
    temp_.clear();
    SyncFolder(QFileInfo(target_).absolutePath());
    return true;
}

bool AtomicFile::CommitInto(SyncBatch& batch) {
    if (fd_ < 0) return false;
    const int fd = fd_;
    fd_ = -1;
    // Sent on its way now; the batch waits for it at the end.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(fd) != 0) return Fail();
    batch.Add(temp_, target_);
    temp_.clear();
    return true;
}

void AtomicFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty()) RemoveLocalFile(temp_);
    temp_.clear();
}

bool AtomicFile::Fail() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    Discard();
    return false;
}

SyncBatch::SyncBatch(const QString& localFolder, Sync sync) : sync_(sync) {
    RemoveStaleTemporaries(localFolder);
}

SyncBatch::~SyncBatch() {
    for (const auto& file : files_) RemoveLocalFile(file.first);
}

void SyncBatch::Add(const QString& temp, const QString& localTarget) {
    const std::lock_guard<std::mutex> lock(mutex_);
    files_.emplace_back(temp, localTarget);
}

bool SyncBatch::Finish() {
    std::vector<std::pair<QString, QString>> files;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        files.swap(files_);
    }
    // Not one sync of the whole file system: that would wait for every other
    // program's writes to the disk as well.
    bool synced = true;
    for (size_t i = 0; i < files.size() && synced && sync_ == Sync::EachFile; ++i) {
        const int fd = ::open(QFile::encodeName(files[i].first).constData(), O_RDONLY | O_CLOEXEC);
        // A file system that cannot sync (EINVAL) has nothing to flush.
        if (fd < 0 || (::fdatasync(fd) != 0 && errno != EINVAL)) synced = false;
        if (fd >= 0) ::close(fd);
    }
    QStringList folders;
    size_t placed = 0;
    for (; synced && placed < files.size(); ++placed) {
        if (!RenameLocalFile(files[placed].first, files[placed].second)) break;
        const QString folder = QFileInfo(files[placed].second).absolutePath();
        if (!folders.contains(folder)) folders << folder;
    }
    for (const QString& folder : folders) SyncFolder(folder);
    for (size_t i = placed; i < files.size(); ++i) RemoveLocalFile(files[i].first);
    return placed == files.size();
}

}  // namespace platform
