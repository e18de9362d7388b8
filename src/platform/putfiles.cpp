#include "platform/putfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>

#include "platform/filecalls.h"
#include "platform/paths.h"

namespace platform {

namespace {

// Removes the empty claim `claim` under `path`, also where the share refuses
// its removal as busy for a moment (left, it would be a card file no order
// names); each try looks again that it is still the claim.
int RemoveClaim(const QByteArray& path, const struct stat& claim) {
    return RetryWhileBusy([&] {
        struct stat st;
        if (sys::Lstat(path.constData(), &st) != 0 || st.st_dev != claim.st_dev ||
            st.st_ino != claim.st_ino || st.st_size != 0)
            return 0;
        return sys::Unlink(path.constData()) == 0 || errno == ENOENT ? 0 : -1;
    });
}

// Claims the name `to` with an empty file made by an exclusive create (which
// the server itself refuses where a file stands, on any share), then renames
// the whole file over that claim. The empty claim stands under the name for a
// moment; a new card's file is read by nobody before an order names it. A
// claim that could not be taken back after a refused rename is told in
// `left`, to be taken back later like any file put.
int ClaimThenRename(const QByteArray& from, const QByteArray& to, std::optional<struct stat>& left) {
    const int fd = sys::Open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    struct stat claim;
    // Where the share does not answer for the open file, the name still
    // holds the claim: nobody else makes or replaces a name that stands.
    const bool seen = sys::Fstat(fd, &claim) == 0 || sys::Lstat(to.constData(), &claim) == 0;
    sys::Close(fd);
    // A maker that stalled since its claim (a close on a share may hang) for
    // longer than a claim may stand finds it taken over: the rename, which
    // replaces, goes only over its own claim. One that stalls inside the
    // rename itself still lands late; no share rename can refuse to replace.
    struct stat now;
    if (seen && sys::Lstat(to.constData(), &now) == 0 &&
        (now.st_dev != claim.st_dev || now.st_ino != claim.st_ino || now.st_size != 0))
        return EEXIST;
    if (sys::Rename(from.constData(), to.constData()) == 0) return 0;
    const int error = errno;
    if (seen && RemoveClaim(to, claim) != 0) left = claim;
    return error;
}

// Puts the whole file at `from` in place at `to` only where no file stands
// there: 0, else the errno (EEXIST where one stands). A hard link or a
// no-replace rename where the file system has one; else the claim.
int PutWithoutReplacing(const QByteArray& from, const QByteArray& to,
                        std::optional<struct stat>& left) {
    if (sys::Link(from.constData(), to.constData()) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) return errno;
    if (sys::RenameNoReplace(from.constData(), to.constData()) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    return ClaimThenRename(from, to, left);
}

// Writes `bytes` whole under a hidden name beside `local`, then puts it in
// place only where no file stands (see PutWithoutReplacing), each try after
// a fresh `confirm`: a no-replace put that lands late erases nothing. `error`
// is the put's errno (EEXIST where a file stood); `put` is the file put;
// `left` an empty claim of the name that could not be taken back.
WriteResult PutLocalNew(const QString& local, const QByteArray& bytes, const PutConfirm& confirm,
                        int& error, struct stat& put, std::optional<struct stat>& left) {
    error = 0;
    QString hidden;
    const WriteResult written = WriteLocalFileBeside(local, bytes, hidden);
    if (written != WriteResult::Ok) return written;
    const QByteArray from = QFile::encodeName(hidden);
    const QByteArray to = QFile::encodeName(local);
    error = sys::Lstat(from.constData(), &put) == 0 ? 0 : errno;
    if (error == 0) {
        RetryWhileBusy([&] {
            error = !confirm || confirm() ? PutWithoutReplacing(from, to, left) : ESTALE;
            errno = error;
            return error == 0 ? 0 : -1;
        });
    }
    RemoveLocalFile(hidden);  // the second name of a link; gone after a rename
    if (error == 0) return WriteResult::Ok;
    return HeldOpenElsewhere(error) ? WriteResult::Busy : WriteResult::Failed;
}

// What changes under a lock left standing, by the lock's guarded file: taken
// back by the next change under that lock, or at the program's end.
struct LeftPuts {
    QString guarded;  // as the program names it
    std::vector<PutFiles::Placed> files;
};
std::mutex g_leftMutex;  // the puts of a thread of the program's own may leave files too
std::map<QString, LeftPuts>& Left() {
    static std::map<QString, LeftPuts> left;
    return left;
}

}  // namespace

namespace {

// Writes `bytes` into this writer's own empty claim `claim` under `local`:
// a record whose rename and claim removal the share refused would stand
// empty for good, saying nothing of who came first. A write that fails
// leaves the claim empty again, never part of the bytes.
bool FillOwnClaim(const QString& local, const struct stat& claim, const QByteArray& bytes) {
    const int fd = sys::Open(QFile::encodeName(local).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool filled = sys::Fstat(fd, &st) == 0 && st.st_dev == claim.st_dev &&
                  st.st_ino == claim.st_ino && st.st_size == 0;
    if (filled) {
        filled = sys::Write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
                 sys::Fsync(fd) == 0;
        if (!filled) (void)!::ftruncate(fd, 0);
    }
    return sys::Close(fd) == 0 && filled;
}

}  // namespace

WriteResult WriteNewFile(const QString& windowsPath, const QByteArray& bytes) {
    int error = 0;
    struct stat put;
    std::optional<struct stat> left;  // its removal was tried already
    const QString local = LocalPath(windowsPath);
    const WriteResult written = PutLocalNew(local, bytes, {}, error, put, left);
    if (written != WriteResult::Ok && left && FillOwnClaim(local, *left, bytes)) return WriteResult::Ok;
    return written;
}

void RemoveUnderLock(const QString& guarded, const QStringList& files) {
    FileLock lock(guarded);
    PutFiles put(lock);
    // What earlier changes left the share refused was tried already by the
    // change that made these files nobody's: it costs that action once.
    put.refusedTried_ = true;
    // Taken back the last first.
    for (auto file = files.rbegin(); file != files.rend(); ++file) put.Adopt(*file);
    if (!put.Empty()) put.Run([] {});
}

void TakeBackLeftPuts() {
    // One try under each lock: a run goes on after a stalled look by itself,
    // and a file the share keeps refusing would hold the end for every round.
    std::vector<QString> guarded;
    {
        const std::lock_guard<std::mutex> hold(g_leftMutex);
        for (const auto& [lockPath, left] : Left()) guarded.push_back(left.guarded);
    }
    for (const QString& file : guarded) {
        FileLock lock(file);
        PutFiles put(lock);
        put.Run([] {});
    }
}

PutFiles::PutFiles(FileLock& lock) : lock_(lock), confirm_(lock.Confirmation()) {}

void PutFiles::TakeInLeft() {
    const std::lock_guard<std::mutex> hold(g_leftMutex);
    const auto left = Left().find(lock_.LockPath());
    if (left == Left().end()) return;
    files_.insert(files_.begin(), left->second.files.begin(), left->second.files.end());
    Left().erase(left);
}

void PutFiles::SetAsideLeft() {
    if (files_.empty()) return;
    const std::lock_guard<std::mutex> hold(g_leftMutex);
    LeftPuts& left = Left()[lock_.LockPath()];
    left.guarded = lock_.GuardedFile();
    left.files.insert(left.files.end(), files_.begin(), files_.end());
    files_.clear();
}

bool PutFiles::ToTry() const {
    return !files_.empty() && !(files_.back().refused && refusedTried_);
}

LockResult PutFiles::Run(const std::function<void()>& change, int64_t waitMs) {
    TakeInLeft();
    const LockResult locked = lock_.Run(
        [&] {
            lastResult_ = WriteResult::Ok;
            Undo();
            // What a former run put and could not take back yet stays
            // listed for later, not forgotten by a change that keeps its own.
            SetAsideLeft();
            change();
        },
        waitMs);
    // An undo whose confirm failed (its look stalled, or the lock was taken
    // over) goes on under the lock taken again: a file left would hold a
    // name nothing names.
    TakeInLeft();
    for (int tries = 0; ToTry() && tries < kLockAttempts; ++tries) {
        if (lock_.Acquire(waitMs) != LockResult::Held) break;
        Undo();
    }
    SetAsideLeft();
    return locked;
}

WriteResult PutFiles::PutNew(const QString& windowsPath, const QByteArray& bytes) {
    const QString local = LocalPath(windowsPath);
    int error = 0;
    struct stat st;
    std::optional<struct stat> left;
    const WriteResult written = PutLocalNew(local, bytes, confirm_, error, st, left);
    lastResult_ = written;
    nameTaken_ = error == EEXIST;
    if (left) files_.push_back({local, left->st_dev, left->st_ino, {}});
    if (written != WriteResult::Ok) return written;
    files_.push_back({local, st.st_dev, st.st_ino, bytes});
    return WriteResult::Ok;
}

WriteResult PutFiles::Put(const QString& windowsPath, const QByteArray& bytes) {
    const QString local = LocalPath(windowsPath);
    const WriteResult written = WriteLocalFile(local, bytes, nullptr, false, confirm_);
    lastResult_ = written;
    if (written != WriteResult::Ok) return written;
    // Looked at right after its put, while the lock was just confirmed ours.
    struct stat st;
    if (sys::Lstat(QFile::encodeName(local).constData(), &st) == 0)
        files_.push_back({local, st.st_dev, st.st_ino, bytes});
    return WriteResult::Ok;
}

void PutFiles::Adopt(const QString& windowsPath) {
    const QString local = LocalPath(windowsPath);
    struct stat st;
    if (sys::Lstat(QFile::encodeName(local).constData(), &st) != 0) return;
    if (const std::optional<QByteArray> bytes = ReadLocalFile(local))
        files_.push_back({local, st.st_dev, st.st_ino, *bytes});
}

void PutFiles::Undo() {
    while (!files_.empty()) {
        Placed& f = files_.back();
        // Each try of a file the share keeps refusing costs the whole busy
        // time: once one was refused in this run, it waits for a later run,
        // and the files listed before it with it.
        if (f.refused && refusedTried_) return;
        if (!confirm_()) return;
        const QByteArray path = QFile::encodeName(f.local);
        // Each try looks again: a file another machine put under the name
        // meanwhile stays.
        bool refused = false;  // the removal itself was refused, not a look
        const int removed = RetryWhileBusy([&] {
            refused = false;
            // A look that failed tells nothing of the file: it is made again,
            // as after a busy answer.
            const auto untold = [] {
                errno = EBUSY;
                return -1;
            };
            struct stat st;
            if (sys::Lstat(path.constData(), &st) != 0) return errno == ENOENT ? 0 : untold();
            if (st.st_dev != f.device || st.st_ino != f.inode) return 0;
            const std::optional<QByteArray> now = ReadLocalFile(f.local);
            if (!now) return untold();
            if (*now != f.bytes) return 0;
            if (sys::Unlink(path.constData()) == 0 || errno == ENOENT) return 0;
            refused = true;
            return -1;
        });
        // Refused past the retry time (its look may have stalled): it stays
        // listed and is tried again under the lock taken again, or, its
        // removal refused as busy, by a later run.
        if (removed != 0) {
            if (refused && HeldOpenElsewhere(errno)) f.refused = refusedTried_ = true;
            return;
        }
        files_.pop_back();
    }
}

}  // namespace platform
