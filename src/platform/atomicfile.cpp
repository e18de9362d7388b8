#include "platform/atomicfile.h"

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
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>

#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/filesystem.h"
#include "platform/folderaccess.h"
#include "platform/lefttemporaries.h"
#include "platform/paths.h"
#include "platform/removelater.h"
#include "platform/waiting.h"

namespace platform {

namespace {

const QString kTempPrefix = QStringLiteral(".kptmp.");
// An old file that could not be put back in its place: hidden like a
// temporary, but never swept as one.
const QString kKeptPrefix = QStringLiteral(".kptmp.kept.");
// One name per file a lock guards: a put's file takes it for its swap, so
// that what the swap takes out stands where the lock's next holder looks,
// should the machine stop before it compares. Never swept as a temporary.
const QString kSwapPrefix = QStringLiteral(".kptmp.swap.");
// A second name per file a lock guards: another writer's file that a put
// landing late took out and could not put back waits there, its put over,
// for the lock's next holder to put it back. Never swept as a temporary.
const QString kBackPrefix = QStringLiteral(".kptmp.back.");

constexpr qsizetype kMaxNameBytes = 255;

constexpr int kRandomLength = 12;

// The digits of a temporary's random part.
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
// An old file a batch set aside keeps its old time: its random part begins
// with this mark (no digit) and then tells, in minutes, when it was set
// aside, so that the stale sweep counts its age from then.
constexpr char kAsideMark = 'w';
constexpr int kAsideTimeLength = 6;

// The target's name as it follows `headBytes` bytes of a temporary's name:
// shortened where a long one would not fit in a file name.
QString FittedAfter(qsizetype headBytes, QString name) {
    // UTF-8 takes at most three bytes for each UTF-16 unit: most names fit
    // unencoded.
    if (headBytes + 3 * name.size() <= kMaxNameBytes) return name;
    while (!name.isEmpty() && headBytes + QFile::encodeName(name).size() > kMaxNameBytes) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);  // never half a character
    }
    return name;
}

// A temporary name beside `targetName` whose random part is drawn from
// `bits`; the target's name is shortened where a long one would not fit in a
// file name.
QString TemporaryNameOf(quint64 bits, const QString& targetName,
                        const QString& prefix = kTempPrefix) {
    QString random;
    for (int i = 0; i < kRandomLength; ++i, bits >>= 5) random += QLatin1Char(kDigits[bits & 31]);
    const QString head = prefix + random + u'.';
    return head + FittedAfter(head.size(), targetName);
}

// A name beside `targetName` for the old file a batch sets aside now.
QString SetAsideName(const QString& targetName) {
    QString name = TemporaryNameOf(QRandomGenerator::global()->generate64(), targetName);
    name[kTempPrefix.size()] = QLatin1Char(kAsideMark);
    quint64 minutes = quint64(::time(nullptr)) / 60;
    for (int i = 1; i <= kAsideTimeLength; ++i, minutes >>= 5)
        name[kTempPrefix.size() + i] = QLatin1Char(kDigits[minutes & 31]);
    return name;
}

// When the old file named `entry` was set aside (seconds since the epoch);
// 0 for any other entry.
time_t SetAsideAt(const char* entry) {
    const QByteArray prefix = kTempPrefix.toLatin1();
    const size_t head = size_t(prefix.size());
    if (::strlen(entry) <= head + kAsideTimeLength || entry[head] != kAsideMark) return 0;
    quint64 minutes = 0;
    for (int i = kAsideTimeLength; i >= 1; --i) {
        const char* digit = ::strchr(kDigits, entry[head + i]);
        if (!digit || *digit == '\0') return 0;
        minutes = minutes << 5 | quint64(digit - kDigits);
    }
    return time_t(minutes * 60);
}

// A name for a new temporary file beside `targetName`.
QString TemporaryName(const QString& targetName, const QString& prefix = kTempPrefix) {
    return TemporaryNameOf(QRandomGenerator::global()->generate64(), targetName, prefix);
}

// The temporary name a writer under the lock holding `lockContents` puts
// `targetName` through. Drawn from a digest, so that whatever another
// machine's lock file holds gives a plain name.
QString LockedTemporaryName(const QString& targetName, const QByteArray& lockContents) {
    const QByteArray digest = QCryptographicHash::hash(lockContents, QCryptographicHash::Sha256);
    return TemporaryNameOf(qFromLittleEndian<quint64>(digest.constData()), targetName);
}

// A local path's folder and name. One as LocalPath gives it (absolute, no
// "." or ".." or doubled "/") is cut at its last "/", as QFileInfo would,
// without its cost: every lock and put asks.
struct FolderAndName {
    QString folder, name;
};
bool PlainAbsolutePath(QStringView path) {
    if (!path.startsWith(u'/') || path.endsWith(u'/')) return false;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path[i] != u'/') continue;
        // No component is empty, "." or "..".
        const QStringView next = path.mid(i + 1);
        const qsizetype dots = next.startsWith(u"..") ? 2 : next.startsWith(u'.') ? 1 : 0;
        if (next.size() == dots || next[dots] == u'/') return false;
    }
    return true;
}

FolderAndName SplitLocalPath(const QString& localPath) {
    const qsizetype slash = localPath.lastIndexOf(u'/');
    if (slash > 0 && PlainAbsolutePath(localPath))
        return {localPath.left(slash), localPath.mid(slash + 1)};
    const QFileInfo info(localPath);
    return {info.absolutePath(), info.fileName()};
}

QString SwapPathIn(const FolderAndName& target) {
    return target.folder + u'/' + kSwapPrefix + FittedAfter(kSwapPrefix.size(), target.name);
}

QString SwapPathOf(const QString& localTarget) { return SwapPathIn(SplitLocalPath(localTarget)); }

QString BackPathIn(const FolderAndName& target) {
    return target.folder + u'/' + kBackPrefix + FittedAfter(kBackPrefix.size(), target.name);
}

// Whether a resolved path is `folder` or lies in it.
bool Within(const QString& path, const QString& folder) {
    if (folder.isEmpty()) return false;
    if (folder == QStringLiteral("/")) return true;
    return path == folder || path.startsWith(folder + u'/');
}

void SyncFolder(const QString& folder) {
    const int dfd =
        sys::Open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    sys::Fsync(dfd);  // best effort: the rename is already done
    sys::Close(dfd);
}

}  // namespace

namespace {
// The first busy answer of the step under way on this thread (OneBusyTime):
// -1 before one, unset outside such a step.
thread_local std::optional<int64_t> t_stepBusySince;
}  // namespace

OneBusyTime::OneBusyTime() : outermost_(!t_stepBusySince) {
    if (outermost_) t_stepBusySince = -1;
}

OneBusyTime::~OneBusyTime() {
    if (outermost_) t_stepBusySince.reset();
}

bool OneBusyTime::Spent() {
    return t_stepBusySince && *t_stepBusySince >= 0 &&
           MonotonicMs() - *t_stepBusySince >= CurrentLockTiming().busyRetryMs;
}

int RetryWhileBusy(const std::function<int()>& op, const PutConfirm& confirm) {
    // A wait from its first busy answer on: a try that is answered at once
    // tells nothing of a wait. It is part of the step that makes the call
    // (a share answers busy for a moment where nobody holds anything): the
    // step's sign stays.
    std::optional<Waiting> waiting;
    // The busy time counts from the first busy answer: a first try that
    // stalled past it is still tried again. A step of many removals counts
    // it once for all of them.
    int64_t ownStart = -1;
    int64_t& start = t_stepBusySince ? *t_stepBusySince : ownStart;
    const bool shared = t_stepBusySince.has_value();
    int64_t pause = 2;
    while (true) {
        // Each try acts on its own look: a machine taken over between two
        // tries must not act on the first one's.
        if (confirm && !confirm()) {
            errno = ESTALE;
            return -1;
        }
        const int result = op();
        if (result == 0 || !HeldOpenElsewhere(errno)) return result;
        if (start < 0) {
            start = MonotonicMs();
            if (!shared) waiting.emplace(kWaitingHeading, Calls::Here, Sign::OfTheStep);
        } else if (MonotonicMs() - start >= CurrentLockTiming().busyRetryMs)
            return result;
        const int saved = errno;
        Sleep(pause);
        errno = saved;
        pause = std::min<int64_t>(pause * 2, 50);
    }
}

bool HeldOpenElsewhere(int error) { return error == EBUSY || error == ETXTBSY; }

namespace {
RefusedFileHook& RefusedHook() {
    static RefusedFileHook hook;
    return hook;
}

bool Refused(const QString& from, const QString& to) {
    if (!RefusedHook()) return false;
    const int error = RefusedHook()(from, to);
    if (error != 0) errno = error;
    return error != 0;
}
}  // namespace

void SetRefusedFileHook(RefusedFileHook hook) { RefusedHook() = std::move(hook); }

bool RemoveLocalFile(const QString& localPath, const PutConfirm& confirm) {
    if (Refused(localPath, QString())) return false;
    const QByteArray path = QFile::encodeName(localPath);
    return RetryWhileBusy([&] { return sys::Unlink(path.constData()); }, confirm) == 0 ||
           errno == ENOENT;
}

bool RemoveLocalFileAt(int dirFd, const char* name, const QString& localPath) {
    if (Refused(localPath, QString())) return false;
    return RetryWhileBusy([&] { return sys::UnlinkAt(dirFd, name, 0); }) == 0 || errno == ENOENT;
}

bool RenameLocalFile(const QString& localFrom, const QString& localTo, const PutConfirm& confirm) {
    if (Refused(localFrom, localTo)) return false;
    const QByteArray from = QFile::encodeName(localFrom);
    const QByteArray to = QFile::encodeName(localTo);
    return RetryWhileBusy(
               [&] {
                   // A share's client replaces a file by removing it first;
                   // while another machine has it open that fails, and it
                   // says EEXIST.
                   const int result = sys::Rename(from.constData(), to.constData());
                   if (result != 0 && errno == EEXIST) errno = EBUSY;
                   return result;
               },
               confirm) == 0;
}

bool IsTemporaryName(const QString& name) { return name.startsWith(kTempPrefix); }

namespace {
// How many digits of a temporary's random part one batch's temporaries share.
constexpr int kBatchHeadLength = 8;
}  // namespace

bool IsTemporaryHead(const QString& name) {
    if (name.size() != kTempPrefix.size() + kBatchHeadLength || !name.startsWith(kTempPrefix))
        return false;
    for (qsizetype i = kTempPrefix.size(); i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c == 0 || c > 127 || !::strchr(kDigits, char(c))) return false;
    }
    return true;
}

namespace {
FileIdentity IdentityFrom(const struct stat& st) {
    return FileIdentity{st.st_dev, st.st_ino, st.st_size,
                        int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}
}  // namespace

std::optional<FileIdentity> IdentityOf(const QString& localPath) {
    struct stat st;
    if (sys::Lstat(QFile::encodeName(localPath).constData(), &st) != 0) return std::nullopt;
    return IdentityFrom(st);
}

namespace {

bool Unsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// Removes the file under `localPath` while it is still `file`, looked at
// again before each try (a retry after a busy answer too): a late swap may
// have put another writer's file under the name meanwhile. False (errno
// set) where that file still stands there.
bool RemoveWhileStill(const QString& localPath, const FileIdentity& file) {
    if (Refused(localPath, QString())) return false;
    const QByteArray path = QFile::encodeName(localPath);
    return RetryWhileBusy([&] {
               if (IdentityOf(localPath) != file) return 0;
               return sys::Unlink(path.constData()) == 0 || errno == ENOENT ? 0 : -1;
           }) == 0;
}

// Keeps a file that stood under `target` beside it, hidden and never swept,
// where it can be put back no more; answers where it stands now.
QString KeepBeside(const QString& file, const QString& target) {
    const QFileInfo info(target);
    const QString kept = info.absolutePath() + u'/' + TemporaryName(info.fileName(), kKeptPrefix);
    return RenameLocalFile(file, kept) ? kept : file;
}

int64_t ModifiedNs(const struct stat& st) {
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Under the swap or back name of a file a lock guards, a file with one name
// is another writer's, taken out of its place by a late put and waiting to
// go back; one with two names is never to stand in place (a put on its way,
// what a put's change read, a late put's own). So a file an exchange is to
// take out of its place and that must never go back is given a second name
// first, its mark: the mark stands before the exchange and moves with the
// file, on every disk that swaps names and whatever the file's time or
// owner. The mark's name is drawn from the file itself, beside `target`,
// so that whoever removes the file finds its mark without a listing.
QByteArray MarkPath(const QByteArray& target, const FileIdentity& file) {
    const FolderAndName parts = SplitLocalPath(QFile::decodeName(target));
    const quint64 bits = quint64(file.inode) * 0x9E3779B97F4A7C15ULL ^ quint64(file.device);
    return QFile::encodeName(parts.folder + u'/' + TemporaryNameOf(bits, parts.name));
}

// Marks `file`, what stands under `target` now (see MarkPath). Answers the
// mark's name; empty where none could be made or `target` holds another
// file by now.
QByteArray SecondName(const QByteArray& target, const FileIdentity& file) {
    const QByteArray mark = MarkPath(target, file);
    const bool made = sys::Link(target.constData(), mark.constData()) == 0;
    if ((made || errno == EEXIST) && IdentityOf(QFile::decodeName(mark)) == file) return mark;
    if (made) sys::Unlink(mark.constData());
    return {};
}

void DropSecondName(QByteArray& mark) {
    if (!mark.isEmpty()) RetryWhileBusy([&] { return sys::Unlink(mark.constData()); });
    mark.clear();
}

// Removes a file with a second name that waits under the swap or back name
// `waiting` of `target` while it is still `file`, and its mark with it.
bool RemoveMarked(const QString& waiting, const QByteArray& target, const FileIdentity& file) {
    if (!RemoveWhileStill(waiting, file)) return false;
    RemoveWhileStill(QFile::decodeName(MarkPath(target, file)), file);
    return true;
}

// Leaves another writer's file that a late put could not put back, now at
// `file`, where every next holder of the lock looks (see RecoverSwap): under
// the target's back name, else under its swap name, with its one name.
// Where another such file waits under the back name already, the next
// holder would put back only one of the two: the older goes. Answers where
// it stands now; `file` where neither name could take it.
QByteArray LeaveForNextHolder(const QByteArray& file, const QByteArray& swap,
                              const QByteArray& back) {
    if (RetryWhileBusy([&] { return sys::RenameNoReplace(file.constData(), back.constData()); }) == 0)
        return back;
    struct stat mine, waiting;
    if (errno == EEXIST && sys::Lstat(file.constData(), &mine) == 0 &&
        sys::Lstat(back.constData(), &waiting) == 0) {
        const bool older = ModifiedNs(mine) <= ModifiedNs(waiting);
        if (older ||
            RetryWhileBusy([&] { return sys::RenameExchange(file.constData(), back.constData()); }) == 0) {
            RemoveWhileStill(QFile::decodeName(file), IdentityFrom(older ? mine : waiting));
            return back;
        }
    }
    if (file == swap ||
        RetryWhileBusy([&] { return sys::RenameNoReplace(file.constData(), swap.constData()); }) == 0)
        return swap;
    return file;
}

// After a swap found another writer's file where `expected` should have
// stood (now under `temp`, ours under `target`): swaps back, ours given a
// second name first, so that it never passes for that writer's file under
// the swap name. What comes out is ours, unless a third writer's came
// meanwhile: then that one goes back too, and the second waits for the
// lock's next holder (where the lock guards the target; else it is kept
// beside), or goes where it is ours. True when ours stands under `temp`.
// Where the swap back fails, ours stays in place and theirs out, `left`
// telling where: under the target's back name `back` (see
// LeaveForNextHolder), so that any next holder of the lock puts it back,
// and the change's next run first of all. Where the lock's next holder put
// it back meanwhile, ours is out already, waiting for that holder's next.
bool PutBack(const QByteArray& temp, const QByteArray& target, const FileIdentity& ours,
             const QByteArray& swap, const QByteArray& back, std::optional<NotPutBack>& left) {
    const QString tempPath = QFile::decodeName(temp), targetPath = QFile::decodeName(target);
    QByteArray second = back.isEmpty() ? QByteArray() : SecondName(target, ours);
    if (RetryWhileBusy([&] { return sys::RenameExchange(temp.constData(), target.constData()); }) !=
        0) {
        const int error = errno;
        // Ours keeps its second name while it stands in place: it comes out
        // under the back name marked as ours when that writer's goes back.
        if (IdentityOf(tempPath) != ours) {
            const QString aside = back.isEmpty()
                                      ? KeepBeside(tempPath, targetPath)
                                      : QFile::decodeName(LeaveForNextHolder(temp, swap, back));
            // Only the file the lock guards is read by the change again.
            if (const std::optional<FileIdentity> theirs = IdentityOf(aside);
                theirs && !back.isEmpty())
                left = NotPutBack{aside, *theirs, ours};
        }
        errno = error;
        return false;
    }
    if (IdentityOf(tempPath) == ours) {
        if (RemoveWhileStill(tempPath, ours)) DropSecondName(second);
        return true;
    }
    if (RetryWhileBusy([&] { return sys::RenameExchange(temp.constData(), target.constData()); }) !=
        0)
        return false;
    if (IdentityOf(tempPath) == ours) {
        if (RemoveWhileStill(tempPath, ours)) DropSecondName(second);
    } else if (back.isEmpty()) {
        KeepBeside(tempPath, targetPath);
    } else {
        LeaveForNextHolder(temp, swap, back);
    }
    return false;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

QString LockedTemporaryPath(const QString& localTarget, const QByteArray& lockContents) {
    const QFileInfo target(localTarget);
    return target.absolutePath() + u'/' + LockedTemporaryName(target.fileName(), lockContents);
}

bool RemovePendingPuts(const QString& localTarget, const QByteArray& staleLock) {
    // By its name alone: a look at the folder may not show it yet, and a
    // look at the file would add nothing, since nobody else makes that name.
    const QString pending = LockedTemporaryPath(localTarget, staleLock);
    if (Refused(pending, QString())) return false;
    const QByteArray path = QFile::encodeName(pending);
    // On a disk of this machine the put may stand under the swap name as
    // well, a second name of the same file: that one goes first, so that the
    // late swap finds nothing to put and the next holder nothing to put back.
    // Where it stays, the pending name stays too: the file keeps two names,
    // which tell the next holder that it never landed.
    const QByteArray swap = QFile::encodeName(SwapPathOf(localTarget));
    struct stat underSwap, underPending;
    if (sys::Lstat(swap.constData(), &underSwap) == 0 && underSwap.st_nlink > 1 &&
        sys::Lstat(path.constData(), &underPending) == 0 && SameFile(underSwap, underPending) &&
        RetryWhileBusy([&] { return sys::Unlink(swap.constData()); }) != 0 && errno != ENOENT)
        return false;
    return RetryWhileBusy([&] { return sys::Unlink(path.constData()); }) == 0;
}

bool PutLocalFile(const QString& tempPath, const QString& targetPath, const FileIdentity& ours,
                  const PutConfirm& confirm, bool& tempKept) {
    tempKept = false;
    const QByteArray temp = QFile::encodeName(tempPath), target = QFile::encodeName(targetPath);
    const LockedPutConfirm* locked = confirm.target<LockedPutConfirm>();
    const auto guarded =
        locked ? locked->lock->Guarded(targetPath) : std::optional<std::optional<FileIdentity>>();
    std::optional<FileIdentity> expected;
    std::optional<NotPutBack> left;  // another writer's file that could not go back
    bool swapped = false, overtaken = false;
    // Asked of each file system anew: a local folder can, a share cannot.
    bool noSwap = SwapRefusedOn(ours.device), noNoReplace = false;
    // The file the lock guards goes through the swap name on a disk of this
    // machine, as a second name of the file: what the swap takes out then
    // stands under that name, where the next holder finds it should this
    // machine stop before it compares. While the file has two names, its
    // put is on its way and no next holder puts it in place. Where the name
    // is taken (another machine's swap), the plain one serves.
    enum class Via { Untried, SwapName, Plain } via = Via::Untried;
    const QByteArray swap = guarded ? QFile::encodeName(SwapPathOf(targetPath)) : QByteArray();
    const QByteArray back =
        guarded ? QFile::encodeName(BackPathIn(SplitLocalPath(targetPath))) : QByteArray();
    const auto from = [&] { return via == Via::SwapName ? swap.constData() : temp.constData(); };
    // Our file's second name goes again, where the swap did not take it.
    // Where it stays, so does the temporary's: a file with two names is a
    // put that never landed, which the next holder removes, never puts.
    // What the change read, given a second name before the swap: out under
    // the swap name, it never passes for another writer's file there (see
    // SecondName), should this machine stop before it compares.
    QByteArray read;
    const auto dropSwapName = [&] {
        if (via != Via::SwapName) return;
        via = Via::Plain;
        const int error = errno;
        if (IdentityOf(QFile::decodeName(swap)) == ours &&
            RetryWhileBusy([&] { return sys::Unlink(swap.constData()); }) != 0 && errno != ENOENT)
            tempKept = true;
        DropSecondName(read);
        errno = error;
    };
    const int result = RetryWhileBusy(
        [&] {
            if (expected) {
                if (!noSwap) {
                    if (via == Via::Untried) {
                        via =
                            guarded &&
                                    SwapsNamesIn(SplitLocalPath(targetPath).folder, ours.device) &&
                                    sys::Link(temp.constData(), swap.constData()) == 0
                                ? Via::SwapName
                                : Via::Plain;
                        if (via == Via::SwapName) read = SecondName(target, *expected);
                    }
                    if (sys::RenameExchange(from(), target.constData()) == 0) {
                        swapped = true;
                        return 0;
                    }
                    if (!Unsupported(errno)) return -1;
                    noSwap = true;
                    NoteSwapRefused(ours.device);
                    dropSwapName();
                }
                // No swap here: the target is compared right before the
                // rename, which a rename that stalls can outrun.
                if (IdentityOf(targetPath) != expected) {
                    overtaken = true;
                    errno = ESTALE;
                    return -1;
                }
            } else {
                if (!noNoReplace) {
                    if (sys::RenameNoReplace(temp.constData(), target.constData()) == 0) return 0;
                    if (errno == EEXIST) overtaken = true;
                    if (!Unsupported(errno)) return -1;
                    noNoReplace = true;
                }
                if (IdentityOf(targetPath)) {
                    overtaken = true;
                    errno = ESTALE;
                    return -1;
                }
            }
            const int renamed = sys::Rename(temp.constData(), target.constData());
            if (renamed != 0 && errno == EEXIST) errno = EBUSY;
            return renamed;
        },
        [&] {
            // What the change read: the file as it stood when the lock was
            // taken, or (for a file the lock does not guard) right now,
            // before the confirm, so that no later put passes for it.
            expected = guarded ? *guarded : IdentityOf(targetPath);
            return confirm();
        });
    if (result == 0 && swapped) {
        // What the swap took out of the name is what the change read, unless
        // the put landed after the lock was lost and another writer's file
        // stood there: that one goes back. Gone from its name, it was taken
        // away by a machine that took the lock over after the put landed (a
        // put landing after the takeover finds nothing to put): that machine
        // read the file put, so the change stands, and runs no second time.
        // A later put of this change finds the lock gone at its confirm.
        const QByteArray out = from();
        const QString outPath = QFile::decodeName(out);
        // The file in place keeps one name.
        if (via == Via::SwapName) sys::Unlink(temp.constData());
        struct stat outSt;
        const bool there = sys::Lstat(out.constData(), &outSt) == 0;
        const bool takenAway = !there && errno == ENOENT;
        if (there && via == Via::SwapName && IdentityFrom(outSt) == ours) {
            // The next holder found a newer file under the swap name and put
            // it back (this machine had stopped long): ours is out again.
            // The next holder after it removes ours.
            overtaken = true;
        } else if (!takenAway && (!there || IdentityFrom(outSt) != expected)) {
            PutBack(out, target, ours, swap, back, left);
            // Where neither waiting name could take that writer's file, it
            // stays under our temporary's name for the change's next run.
            if (left && QFile::encodeName(left->aside) == temp) tempKept = true;
            overtaken = true;
        } else if (there && !RemoveWhileStill(outPath, IdentityFrom(outSt))) {
            // What the change read stays under the swap name with its second.
            read.clear();
        }
        DropSecondName(read);
    } else {
        dropSwapName();
    }
    if (overtaken) {
        if (locked) locked->lock->Overtaken(left);
        errno = ESTALE;
        return false;
    }
    if (result != 0) {
        // A taker removed the file on its way (see RemovePendingPuts): the
        // lock is gone, and the change runs again.
        const int error = errno;
        if (locked && error == ENOENT) locked->lock->Confirm();
        errno = error;
        return false;
    }
    if (locked) locked->lock->Landed(targetPath, ours);
    return true;
}

bool IsPassingTemporary(const QString& name) {
    return name.startsWith(kTempPrefix) && !name.startsWith(kKeptPrefix) &&
           !name.startsWith(kSwapPrefix) && !name.startsWith(kBackPrefix);
}

bool RecoverSwap(const QString& localTarget, std::optional<FileIdentity>& inPlace,
                 const std::optional<NotPutBack>& left, const QByteArray& givenUpLock) {
    if (!inPlace) return true;
    const QByteArray target = QFile::encodeName(localTarget);
    // Puts the file waiting under `aside` back in place; the file in place,
    // given a second name first, comes out under `aside` marked as never to
    // go back (see SecondName), `second` that name. `replace`: the file in
    // place is a late put's whose put is over, told failed: where the swap
    // is refused, a rename puts the other writer's file back over it.
    const auto putBack = [&](const QByteArray& aside, bool replace, QByteArray& second) {
        second = SecondName(target, *inPlace);
        if (RetryWhileBusy([&] { return sys::RenameExchange(aside.constData(), target.constData()); }) !=
            0) {
            const int error = errno;
            const bool renamed = replace && IdentityOf(localTarget) == inPlace &&
                                 RenameLocalFile(QFile::decodeName(aside), localTarget);
            // Still in place, or gone from every other name: no mark is due.
            DropSecondName(second);
            if (!renamed) {
                errno = error;
                return false;
            }
        }
        inPlace = IdentityOf(localTarget);
        return true;
    };
    const FolderAndName parts = SplitLocalPath(localTarget);
    const QString swapPath = SwapPathIn(parts), backPath = BackPathIn(parts);
    // This lock's own put that stands in place still, the other writer's
    // file it took out where it left it: that one goes back, and ours, out
    // again, goes (its put is over).
    QString judged;
    if (left && *inPlace == left->ours && IdentityOf(left->aside) == left->theirs) {
        QByteArray second;
        if (!putBack(QFile::encodeName(left->aside), true, second)) return false;
        if (RemoveWhileStill(left->aside, left->ours)) DropSecondName(second);
        judged = left->aside;
    }
    if (!SwapsNamesIn(parts.folder, inPlace->device)) return true;
    struct stat st;
    const QByteArray swap = QFile::encodeName(swapPath);
    bool wentBack = false;
    if (judged != swapPath && sys::Lstat(swap.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        // A file with a second name is a put whose machine stopped before its
        // swap, or gave it up, or what a put's swap took out: the file its
        // change read, or its own late file out again. It never goes in
        // place: a late swap finds nothing to put. Where a put on its way
        // cannot be removed, it may land while the change reads: no change
        // may read the file.
        if (st.st_nlink > 1) {
            if (!RemoveMarked(swapPath, target, IdentityFrom(st))) {
                const int error = errno;
                struct stat own;
                // Its name is drawn only here: a taking seldom comes this far.
                if (givenUpLock.isEmpty() ||
                    sys::Lstat(QFile::encodeName(LockedTemporaryPath(localTarget, givenUpLock))
                                   .constData(),
                               &own) != 0 ||
                    !SameFile(own, st)) {
                    errno = error;
                    return false;
                }
            }
        } else {
            // With one name it is another writer's, which a late swap took
            // out: it goes back in place, whatever its time. What comes out
            // stays under the name with its second, where that put's machine,
            // if it goes on, finds its own file and runs its change again;
            // the next holder removes it.
            QByteArray second;
            if (!putBack(swap, false, second)) return false;
            wentBack = true;
        }
    }
    const QByteArray back = QFile::encodeName(backPath);
    if (judged == backPath || sys::Lstat(back.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    // Another writer's file that a late put could not put back (one name)
    // goes back; what comes out, that put's own file, goes, and so does a
    // file with a second name. Where one went back from the swap name now,
    // only the newer of the two stays.
    std::optional<FileIdentity> out = IdentityFrom(st);
    QByteArray second;
    if (st.st_nlink == 1 && (!wentBack || out->modifiedNs > inPlace->modifiedNs)) {
        out = inPlace;
        if (!putBack(back, true, second)) return false;
    }
    if (second.isEmpty())
        RemoveMarked(backPath, target, *out);
    else if (RemoveWhileStill(backPath, *out))
        DropSecondName(second);
    return true;
}

QString TemporaryTarget(const QString& entry) {
    const qsizetype head = kTempPrefix.size() + kRandomLength + 1;
    if (!IsPassingTemporary(entry) || entry.size() <= head || entry[head - 1] != u'.')
        return QString();
    return entry.mid(head);
}

QString TemporaryTargetOf(const QString& targetName) {
    return FittedAfter(kTempPrefix.size() + kRandomLength + 1, targetName);
}

RealPlace WhereItLies(const QString& localPath) {
    QStringList pending = QDir::fromNativeSeparators(localPath).split(u'/', Qt::SkipEmptyParts);
    if (!localPath.startsWith(u'/'))
        pending = QDir::currentPath().split(u'/', Qt::SkipEmptyParts) + pending;
    RealPlace place;
    QString done;  // resolved so far, no link in it; "" is "/"
    int hops = 0;
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == u'.') continue;
        if (part == QStringLiteral("..")) {
            done.truncate(std::max<qsizetype>(done.lastIndexOf(u'/'), 0));
            continue;
        }
        const QString next = done + u'/' + part;
        const QByteArray encoded = QFile::encodeName(next);
        struct stat st;
        if (sys::Lstat(encoded.constData(), &st) != 0) {
            // Not there (yet): the rest stays as written.
            place.error = errno;
            place.standing = done.isEmpty() ? QStringLiteral("/") : done;
            done = next;
            for (const QString& rest : pending) {
                if (rest == u'.') continue;
                if (rest == QStringLiteral(".."))
                    done.truncate(std::max<qsizetype>(done.lastIndexOf(u'/'), 0));
                else
                    done += u'/' + rest;
            }
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        if (++hops > 40) return {};  // links that go round in circles
        QByteArray target(st.st_size > 0 ? st.st_size + 1 : PATH_MAX, '\0');
        const ssize_t n = ::readlink(encoded.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size()) return {};
        target.truncate(n);
        place.linked = true;
        const QString named = QFile::decodeName(target);
        if (named.startsWith(u'/')) done.clear();
        pending = named.split(u'/', Qt::SkipEmptyParts) + pending;
    }
    place.real = done.isEmpty() ? QStringLiteral("/") : done;
    if (place.error == 0) place.standing = place.real;
    return place;
}

QString ResolvedPath(const QString& localPath) { return WhereItLies(localPath).real; }

namespace {

// A drive's own folder in the drive root: one letter, as LocalPath names it.
bool IsDriveFolderName(const QString& name) {
    return name.size() == 1 && name[0] >= u'a' && name[0] <= u'z';
}

// The drive root is this machine's own folder: resolved once for each root
// set, not at every write.
QString ResolvedDriveRoot() {
    static std::mutex mutex;
    static QString root, resolved;
    const QString now = DriveRoot();
    const bool ownCalls = sys::SystemCallsInstalled();
    if (ownCalls) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (now == root && !resolved.isEmpty()) return resolved;
    }
    const QString path = ResolvedPath(now);
    if (ownCalls && !path.isEmpty()) {
        const std::lock_guard<std::mutex> lock(mutex);
        root = now;
        resolved = path;
    }
    return path;
}

}  // namespace

bool ResolvesInsideDrives(const QString& localPath) {
    const QString path = ResolvedPath(localPath);
    if (path.isEmpty()) return false;
    // Under the root only through a drive's folder: the root itself, and
    // what lies beside the drives, belong to no drive.
    const QString root = ResolvedDriveRoot();
    const QString rootPrefix = root == QStringLiteral("/") ? root : root + u'/';
    if (!root.isEmpty() && path.startsWith(rootPrefix) &&
        IsDriveFolderName(path.mid(rootPrefix.size()).section(u'/', 0, 0)))
        return true;
    // A drive's folder may be a link to a mounted share or medium. The path's
    // own drive is asked first, so that a write on a share lists no folder.
    const QString lexical = QDir::cleanPath(QFileInfo(localPath).absoluteFilePath());
    const QString rootPath = QDir::cleanPath(QFileInfo(DriveRoot()).absoluteFilePath());
    if (lexical.startsWith(rootPath + u'/')) {
        const QString drive = lexical.mid(rootPath.size() + 1).section(u'/', 0, 0);
        if (IsDriveFolderName(drive) && Within(path, ResolvedPath(rootPath + u'/' + drive)))
            return true;
    }
    const QDir dir(DriveRoot());
    for (const QString& drive : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!IsDriveFolderName(drive)) continue;
        if (Within(path, ResolvedPath(dir.filePath(drive)))) return true;
    }
    return false;
}

QString TemporaryPathBeside(const QString& localTarget) {
    const QFileInfo fi(localTarget);
    return fi.absolutePath() + u'/' + TemporaryName(fi.fileName());
}

TargetFolder::TargetFolder(const QString& localFolder)
    : path_(localFolder.size() > 1 && localFolder.endsWith(u'/') ? localFolder.chopped(1)
                                                                 : localFolder),
      inside_(ResolvesInsideDrives(path_)) {}

namespace {
// Whether the file `st` under the temporary `entry` of the open folder
// `dirFd` stands under its target's swap or back name too: a put that never
// landed, or a file marked never to go back in place (see SecondName), which
// the lock's next holder judges by its two names and removes.
bool UnderWaitingName(int dirFd, const char* entry, const struct stat& st) {
    const QString target = TemporaryTarget(QFile::decodeName(entry));
    if (target.isEmpty()) return false;
    for (const QString& prefix : {kSwapPrefix, kBackPrefix}) {
        const QByteArray waiting = QFile::encodeName(prefix + FittedAfter(prefix.size(), target));
        struct stat under;
        if (::fstatat(dirFd, waiting.constData(), &under, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(under, st))
            return true;
    }
    return false;
}
}  // namespace

int RemoveStaleTemporaries(const QString& localFolder, qint64 maxAgeSeconds) {
    DIR* dir = sys::OpenDir(QFile::encodeName(localFolder).constData());
    if (!dir) return 0;
    const QByteArray prefix = kTempPrefix.toLatin1();
    const time_t now = ::time(nullptr);
    int removed = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (::strncmp(e->d_name, prefix.constData(), size_t(prefix.size())) != 0 ||
            !IsPassingTemporary(QFile::decodeName(e->d_name)))
            continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        // A batch under way may have set it aside a moment ago: its old
        // time says nothing of that.
        if (now - std::max(st.st_mtime, SetAsideAt(e->d_name)) <= maxAgeSeconds) continue;
        if (st.st_nlink > 1 && UnderWaitingName(::dirfd(dir), e->d_name, st)) continue;
        if (::unlinkat(::dirfd(dir), e->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

namespace {

// A folder is swept of stale temporaries at most once every few minutes a
// run: what a sweep takes has stood an hour, and on a share its listing is
// the dearest part of a small save.
constexpr int64_t kSweepEveryMs = 10 * 60 * 1000;

struct Sweeps {
    std::mutex mutex;
    QHash<QString, int64_t> swept;  // folder, when
};

Sweeps& SweepsDone() {
    static Sweeps sweeps;
    return sweeps;
}

void SweepNowAndThen(const QString& localFolder) {
    // What this program could not remove here a while ago goes now.
    RemoveLeftTemporariesIn(localFolder);
    auto& [mutex, swept] = SweepsDone();
    const int64_t now = MonotonicMs();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto it = swept.constFind(localFolder);
        if (it != swept.constEnd() && now - *it < kSweepEveryMs) return;
        if (swept.size() >= 256) swept.clear();
        swept.insert(localFolder, now);
    }
    RemoveStaleTemporaries(localFolder);
}

}  // namespace

AtomicFile::AtomicFile(const QString& localTarget, bool replaceLink) : target_(localTarget) {
    const QFileInfo target(localTarget);
    const QString folder = target.absolutePath();
    CheckTarget(folder, target.fileName(), replaceLink,
                [&] { return ResolvesInsideDrives(folder); });
}

AtomicFile::AtomicFile(const TargetFolder& folder, const QString& name, bool replaceLink)
    : target_(folder.Path() + u'/' + name) {
    CheckTarget(folder.Path(), name, replaceLink, [&] { return folder.Inside(); });
}

AtomicFile::AtomicFile(const QString& localTarget, const TargetFolder& folder, bool replaceLink)
    : target_(localTarget) {
    CheckTarget(folder.Path(), localTarget.mid(folder.Path().size() + 1), replaceLink,
                [&] { return folder.Inside(); });
}

void AtomicFile::CheckTarget(const QString& folder, const QString& name, bool replaceLink,
                             const std::function<bool()>& folderInside) {
    // A name its folder cannot be handed is refused before any call is made
    // with it.
    if (!NameHeldIn(folder, name)) {
        nameError_ = NameFitsOnDisk(name) ? EINVAL : ENAMETOOLONG;
        return;
    }
    // A link is followed, so that the file it names is replaced, not the link;
    // but only into the drives: a link on a share that anyone can make must
    // not turn a save into a write over any file of the user's.
    // Every component counts, not only the last: a folder on the way may be
    // such a link too. Replacing a link puts the file in the link's place.
    struct stat st;
    if (!replaceLink) {
        looked_ = target_;
        if (sys::Lstat(QFile::encodeName(target_).constData(), &st) == 0) seen_ = st;
    }
    if (seen_ && S_ISLNK(seen_->st_mode)) {
        const QString named = ResolvedPath(target_);
        linkRefused_ = !ResolvesInsideDrives(named);
        if (!linkRefused_) target_ = named;
    } else {
        linkRefused_ = !folderInside();
        replaceLink_ = replaceLink;
    }
}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Looked(const QString& localTarget, bool& there, struct stat& st) const {
    if (looked_.isEmpty() || looked_ != localTarget) return false;
    there = seen_.has_value();
    if (seen_) st = *seen_;
    return true;
}

bool WriteLeadsOutOfDrives(const QString& localTarget, const TargetFolder& folder,
                           bool replaceLink) {
    return AtomicFile(localTarget, folder, replaceLink).LinkRefused();
}

QString LinkedOutFolderName(const QString& windowsFolder) {
    const QStringList parts = windowsFolder.split(u'\\', Qt::SkipEmptyParts);
    // The drive's own folder may be a link to a share or medium.
    QString folder = parts.value(0);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        folder += u'\\' + parts[i];
        const QString local = LocalPath(folder);
        // Outside without a link on the way: a path no drive holds.
        if (!ResolvesInsideDrives(local)) return WhereItLies(local).linked ? folder : QString();
    }
    return {};
}

QString FolderLinkedOutOfDrives(const QString& windowsFolder) {
    return TargetFolder(LocalPath(windowsFolder)).Inside() ? QString()
                                                           : LinkedOutFolderName(windowsFolder);
}

bool AtomicFile::Open(mode_t newMode, bool clearStale, const PutConfirm& confirm) {
    Discard();
    error_ = 0;
    if (nameError_ != 0) {
        error_ = nameError_;
        return false;
    }
    if (linkRefused_) {
        error_ = EACCES;
        return false;
    }
    const QFileInfo fi(target_);
    const QString folder = fi.absolutePath();
    if (clearStale) SweepNowAndThen(folder);

    struct stat st;
    // A link being replaced gives nothing of the file it named.
    const bool exists =
        replaceLink_
            ? sys::Lstat(QFile::encodeName(target_).constData(), &st) == 0 && !S_ISLNK(st.st_mode)
            : sys::Stat(QFile::encodeName(target_).constData(), &st) == 0;
    const LockedPutConfirm* locked = confirm ? confirm.target<LockedPutConfirm>() : nullptr;
    const QByteArray lock = locked ? locked->lock->Contents() : QByteArray();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString temp = !lock.isEmpty() ? LockedTemporaryPath(target_, lock)
                             : batch_        ? batch_->TemporaryPathFor(target_)
                                             : folder + u'/' + TemporaryName(fi.fileName());
        if (recordFirst_) {
            recorded_ = temp;
            RecordTemporaryToCome(temp);
        }
        fd_ = sys::Open(QFile::encodeName(temp).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newMode);
        if (fd_ >= 0) {
            temp_ = temp;
            break;
        }
        const int error = errno;
        ForgetRecorded();
        errno = error;
        if (errno != EEXIST) break;
        // The lock's name is this writer's alone: what stands under it is
        // its own earlier temporary, whose removal was refused. It goes.
        if (!lock.isEmpty() && (attempt > 0 || !RemoveLocalFile(temp))) {
            errno = EEXIST;
            break;
        }
    }
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    // The replacement keeps the permissions of the file it replaces, and
    // takes the group of a folder other accounts write in, before the
    // permissions (a change of group may alter them). Set only where it came
    // out otherwise: on a share each call is a round trip.
    struct stat made;
    if (exists) {
        const bool looked = sys::Fstat(fd_, &made) == 0;
        if (looked) ShareReplacementAsItsFolder(fd_, made.st_gid, st, folder);
        if ((!looked || (made.st_mode & 07777) != (st.st_mode & 07777)) &&
            sys::Fchmod(fd_, st.st_mode & 07777) != 0 && errno != EPERM)
            return Fail();
    }
    // A new file in a folder other accounts write in is theirs to use too.
    if (!exists) ShareNewFileAsItsFolder(fd_, folder, newMode);
    return true;
}

bool AtomicFile::Open(const SyncBatch& batch) {
    batch_ = &batch;
    const bool opened = Open(0666, false);
    batch_ = nullptr;
    return opened;
}

bool AtomicFile::Write(const char* data, qint64 size) {
    if (fd_ < 0) return false;
    while (size > 0) {
        const ssize_t n = sys::Write(fd_, data, size_t(size));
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

bool AtomicFile::WriteFrom(QFile& from, const std::function<void(qint64 written)>& progress) {
    if (fd_ < 0) return false;
    constexpr qint64 kPiece = qint64(1) << 20;
    // Sent on its way to the disk as it goes, without waiting for it: the
    // copy goes at the disk's pace, the window painting between pieces, and
    // the one sync of the commit (a call in which the window cannot paint)
    // has little left to do.
    constexpr qint64 kStartEvery = qint64(8) << 20;
    QByteArray piece(kPiece, Qt::Uninitialized);
    qint64 written = 0, started = 0;
    while (true) {
        const qint64 n = from.read(piece.data(), kPiece);
        if (n < 0) return false;
        if (n == 0) return from.error() == QFileDevice::NoError;
        if (!Write(piece.constData(), n)) return false;
        written += n;
        if (written - started >= kStartEvery) {
            ::sync_file_range(fd_, off_t(started), off_t(written - started), SYNC_FILE_RANGE_WRITE);
            started = written;
        }
        if (progress) progress(written);
    }
}

bool AtomicFile::Seek(qint64 offset) {
    if (fd_ < 0) return false;
    if (::lseek(fd_, off_t(offset), SEEK_SET) < 0) return Fail();
    return true;
}

bool AtomicFile::Commit(const PutConfirm& confirm) {
    if (fd_ < 0) return false;
    // A file system that cannot sync (EINVAL) has nothing to flush.
    if (sys::Fsync(fd_) != 0 && errno != EINVAL) return Fail();
    const int fd = fd_;
    fd_ = -1;
    // A share may report a lost write only when the file is closed.
    if (sys::Close(fd) != 0) return Fail();
    if (confirm) {
        // Known after the close: a share may set the time then.
        const std::optional<FileIdentity> ours = IdentityOf(temp_);
        bool tempKept = false;
        if (!ours || !PutLocalFile(temp_, target_, *ours, confirm, tempKept)) {
            if (tempKept) temp_.clear();
            return Fail();
        }
    } else if (!RenameLocalFile(temp_, target_)) {
        return Fail();
    }
    temp_.clear();
    ForgetRecorded();
    SyncFolder(QFileInfo(target_).absolutePath());
    return true;
}

bool AtomicFile::CommitInto(SyncBatch& batch) {
    if (fd_ < 0) return false;
    const int fd = fd_;
    fd_ = -1;
    // Sent on its way now; the batch waits for it at the end.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (sys::Close(fd) != 0) return Fail();
    batch.Add(temp_, target_);
    temp_.clear();
    ForgetRecorded();
    return true;
}

void AtomicFile::Discard() {
    if (fd_ >= 0) sys::Close(fd_);
    fd_ = -1;
    // One that stays is remembered by its own name before it comes off the record.
    if (!temp_.isEmpty()) RemoveTemporaryOrKeepTrying(temp_);
    temp_.clear();
    ForgetRecorded();
}

void AtomicFile::ForgetRecorded() {
    if (!recorded_.isEmpty()) ForgetTemporaryToCome(std::exchange(recorded_, QString()));
}

bool AtomicFile::Fail() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    Discard();
    return false;
}

namespace {
bool& HardLinksRefused() {
    static bool refused = false;
    return refused;
}

// A new file `to` with the bytes and permissions of `from`; false when it
// could not be made whole.
bool CopyFile(const QByteArray& from, const QByteArray& to, mode_t mode) {
    const int in = sys::Open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out =
        sys::Open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
    bool ok = out >= 0 && (sys::Fchmod(out, mode & 07777) == 0 || errno == EPERM);
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = sys::Read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = sys::Write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            done += std::max<ssize_t>(w, 0);
        }
    }
    sys::Close(in);
    if (out >= 0 && sys::Close(out) != 0) ok = false;
    return ok;
}

// Gives the file at `target` a second, new name `aside`, the target staying
// as it is: a hard link, or where the file system has none (a share) a copy;
// where `mayMove`, the file is renamed to `aside` instead of copied, and
// `moved` says so (and `linksFail`, so that the next file tries no link).
// Only a file or a link is set aside, never a folder. False with ENOENT when
// there is no file to set aside. `mode` is the mode the file had.
bool SetAside(const QString& target, const QString& aside, bool mayMove, bool& moved,
              bool& linksFail, mode_t& mode) {
    moved = false;
    const QByteArray from = QFile::encodeName(target), to = QFile::encodeName(aside);
    struct stat st;
    if (sys::Lstat(from.constData(), &st) != 0) {
        errno = ENOENT;
        return false;
    }
    mode = st.st_mode;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (!HardLinksRefused() && !linksFail && sys::Link(from.constData(), to.constData()) == 0)
        return true;
    if (mayMove) {
        linksFail = true;
        return moved = RenameLocalFile(target, aside);
    }
    if (S_ISREG(st.st_mode)) return CopyFile(from, to, st.st_mode);
    QByteArray named(PATH_MAX, '\0');
    const ssize_t n = ::readlink(from.constData(), named.data(), size_t(named.size()));
    if (n <= 0 || n >= named.size()) return false;
    named.truncate(n);
    return ::symlink(named.constData(), to.constData()) == 0;
}
}  // namespace

void UnhideBeforePut(const QString& localPath, std::optional<mode_t> before) {
    // Hidden or executable then, it is so again: the renames kept it.
    if (before && (*before & S_IXOTH)) return;
    const int fd =
        sys::Open(QFile::encodeName(localPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    // Given even where it looks given: the share's client may show the file
    // as it last saw it.
    struct stat st;
    if (sys::Fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        sys::Fchmod(fd, (before ? *before : st.st_mode) & 07777 & ~S_IXOTH);
    sys::Close(fd);
}

void SetHardLinksRefusedForTest(bool refused) { HardLinksRefused() = refused; }

void ForgetSweepsForTest() {
    const std::lock_guard<std::mutex> lock(SweepsDone().mutex);
    SweepsDone().swept.clear();
}

SyncBatch::SyncBatch(const QString& localFolder, Sync sync, Aside aside, OldFiles old)
    : folder_(QDir::cleanPath(localFolder)),
      head_(folder_ + u'/' + TemporaryName(QString()).left(kTempPrefix.size() + kBatchHeadLength)),
      sync_(sync),
      aside_(aside),
      old_(old) {
    SweepNowAndThen(localFolder);
    RecordTemporariesToCome(head_);
}

SyncBatch::~SyncBatch() {
    for (const auto& file : files_) RemoveTemporaryOrKeepTrying(file.first);
    ForgetTemporariesToCome(head_);
}

QString SyncBatch::TemporaryPathFor(const QString& localTarget) const {
    const QFileInfo target(localTarget);
    if (QDir::cleanPath(target.absolutePath()) != folder_) return TemporaryPathBeside(localTarget);
    QString name = TemporaryName(target.fileName());
    name.replace(0, kTempPrefix.size() + kBatchHeadLength, QFileInfo(head_).fileName());
    return folder_ + u'/' + name;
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
    error_ = 0;
    failedTarget_.clear();
    // Not one sync of the whole file system: that would wait for every other
    // program's writes to the disk as well.
    bool synced = true;
    for (size_t i = 0; i < files.size() && synced && sync_ == Sync::EachFile; ++i) {
        const int fd =
            sys::Open(QFile::encodeName(files[i].first).constData(), O_RDONLY | O_CLOEXEC);
        // A file system that cannot sync (EINVAL) has nothing to flush.
        if (fd < 0 || (sys::Fdatasync(fd) != 0 && errno != EINVAL)) {
            synced = false;
            error_ = errno;
            failedTarget_ = files[i].second;
        }
        if (fd >= 0) sys::Close(fd);
    }
    // Each file a new one replaces is set aside first under a second name,
    // and the new one takes its name in one rename: the name holds a whole
    // file at every moment, on a share without hard links too. When a later
    // rename is refused, the files replaced so far are put back and those
    // made are removed, so the folder holds the old set whole; an old file
    // that cannot be put back is kept under a name the stale sweep passes over.
    struct Placed {
        QString target;
        QString aside;  // empty: no file was there before
        mode_t moved;   // the old file's mode where it was moved aside, else 0
    };
    std::vector<Placed> placed;
    QStringList folders;
    size_t next = 0;
    bool ok = synced;
    bool linksFail = false;
    for (; ok && next < files.size(); ++next) {
        const auto& [temp, target] = files[next];
        KeepWindowPainting();
        const QFileInfo info(target);
        QString aside = info.absolutePath() + u'/' + SetAsideName(info.fileName());
        bool moved = false;
        mode_t mode = 0;
        // One look tells whether there is an old file to set aside.
        if (!SetAside(target, aside, aside_ == Aside::MayMove, moved, linksFail, mode)) {
            if (errno == ENOENT) {
                aside.clear();
            } else {
                error_ = errno;
                failedTarget_ = target;
                RemoveLocalFile(aside);
                ok = false;
                break;
            }
        }
        if (!RenameLocalFile(temp, target)) {
            error_ = errno;
            failedTarget_ = target;
            if (moved) {
                placed.push_back({target, aside, mode});  // put back below with the others
            } else if (!aside.isEmpty()) {
                RemoveLocalFile(aside);
            }
            ok = false;
            break;
        }
        placed.push_back({target, aside, moved ? mode : 0});
        if (!folders.contains(info.absolutePath())) folders << info.absolutePath();
    }
    QStringList later;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (it->aside.isEmpty()) {
            if (!ok) RemoveLocalFile(it->target);
        } else if (ok && old_ == OldFiles::RemovedLater) {
            later << it->aside;
        } else if (ok) {
            RemoveLocalFile(it->aside);
        } else {
            if (it->moved != 0) UnhideBeforePut(it->aside, it->moved);
            if (!RenameLocalFile(it->aside, it->target)) {
                const QFileInfo target(it->target);
                RenameLocalFile(it->aside, target.absolutePath() + u'/' +
                                               TemporaryName(target.fileName(), kKeptPrefix));
            }
        }
    }
    for (const QString& folder : folders) SyncFolder(folder);
    for (size_t i = next; i < files.size(); ++i) RemoveTemporaryOrKeepTrying(files[i].first);
    if (!later.isEmpty()) RemoveLater(later);
    return ok;
}

}  // namespace platform
