#pragma once
// Replacing a file in one step. The new content goes whole to a temporary file
// in the target's folder; every write is checked, the file is flushed to the
// disk and closed with its result checked, and only then renamed over the
// target. A full disk, a lost share or a crash leaves the old file as it was.
#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <QString>

class QFile;
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/locktiming.h"
#include "platform/readfile.h"

namespace platform {

// Temporary files are named ".kptmp." + a random part + "." + the target's
// name: hidden, and never taken for a card or a picture by the listings.
bool IsTemporaryName(const QString& name);
// The head that the names of one batch's temporaries begin with (see
// SyncBatch): the prefix and a random part's first digits, nothing after.
bool IsTemporaryHead(const QString& name);
// A temporary file on its way in (or left by a crash), not an old file that
// a batch kept aside, nor what a swap took out of a file a lock guards or
// could not put back, which the lock's next holder looks at (see
// RecoverSwap).
bool IsPassingTemporary(const QString& name);
// The name of the file a passing temporary stands for, as far as it fits in
// the temporary's name; empty for any other entry.
QString TemporaryTarget(const QString& entry);
// What TemporaryTarget yields for a temporary of `targetName`.
QString TemporaryTargetOf(const QString& targetName);

// Removes the temporary files of a local folder that were last written more
// than `maxAgeSeconds` ago: what a crash or a pulled plug left behind. A fresh
// one may belong to another machine writing now, and stays; an old file kept
// by a batch that could not put it back stays too, and so does a second name
// of a file that stands under its target's swap or back name. An old file a batch set
// aside counts from the moment it was set aside, not from its own time: the
// batch may still put it back. Returns how many were removed.
int RemoveStaleTemporaries(const QString& localFolder, qint64 maxAgeSeconds = 3600);

// Asked right before a file call that acts under a lock (a put, a removal);
// false leaves everything as it was (a writer whose lock was taken over
// meanwhile).
using PutConfirm = std::function<bool()>;

// What a file is on its disk: a file put under a name in place of another is
// another one, whatever it holds.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of what stands under a local path (a link itself, not what it
// names); nothing when nothing does.
std::optional<FileIdentity> IdentityOf(const QString& localPath);

// Where a put that landed after its lock was lost could not put back the
// other writer's file its swap took out of the name: that file, now under
// `aside` (its back name, or its swap name, where every next holder of the
// lock looks), and ours, in place. The change's next run puts it back before it reads
// (see RecoverSwap): a run on our own file would land the change twice.
struct NotPutBack {
    QString aside;
    FileIdentity theirs, ours;
};

class TargetFolder;

// What a put under a lock asks of the lock (see FileLock): besides the
// confirm before each try, the file its change read, so that a put that
// lands late, after another machine's put, is told apart and undone.
class LockedPut {
public:
    virtual ~LockedPut() = default;
    // The folder of the file the lock guards, checked once by the lock and
    // found inside the drives: a put into it looks only at its file's own
    // name. Null where the lock keeps no such check.
    virtual const TargetFolder* CheckedFolder() const { return nullptr; }
    // Whether the lock is still ours, right before a put.
    virtual bool Confirm() = 0;
    // What the lock file holds while the lock is ours: a put's temporary is
    // named after it (see LockedTemporaryPath). Empty while none is held.
    virtual QByteArray Contents() const = 0;
    // For the file the lock guards, the file as it stood when the lock was
    // taken (nothing inside: there was none); nothing for any other file.
    virtual std::optional<std::optional<FileIdentity>> Guarded(
        const QString& localTarget) const = 0;
    // A put of ours stands now under the name.
    virtual void Landed(const QString& localTarget, const FileIdentity& ours) = 0;
    // The put found another writer's file where its change read another: the
    // change runs again from its read; `left` where that file could not go
    // back yet.
    virtual void Overtaken(const std::optional<NotPutBack>& left = std::nullopt) = 0;
};
// The confirm of a put under a lock (what LockedPut hands out).
struct LockedPutConfirm {
    LockedPut* lock;
    bool operator()() const { return lock->Confirm(); }
};

// A share (SMB) refuses to replace or remove a file while another machine
// has it open, with EBUSY for a moment: `op` (returning 0 on
// success, else -1 with errno set, as the system calls do) is tried again at
// short, growing pauses for at most the busy-retry time (see LockTiming).
// `confirm`, when given, is asked before every try, the first and each retry:
// false ends it with ESTALE. Returns op's last result.
int RetryWhileBusy(const std::function<int()>& op, const PutConfirm& confirm = {});
// A step that removes many files (a folder's removal or emptying, in all its
// passes) waits for the files the share keeps busy the busy-retry time in
// all, counted from its first busy answer, not that time for each file and
// pass: every RetryWhileBusy made on this thread while it stands shares it,
// and once it is spent each tries once. The step shows a wait of its own:
// no sign of waiting for another machine comes up meanwhile. Scopes nest;
// the outermost one's time counts.
class OneBusyTime {
public:
    OneBusyTime();
    ~OneBusyTime();
    OneBusyTime(const OneBusyTime&) = delete;
    OneBusyTime& operator=(const OneBusyTime&) = delete;
    // Whether the busy time of the step under way on this thread is spent.
    static bool Spent();

private:
    bool outermost_ = false;
};
// Whether a refusal to replace or remove a file (errno) is a share's answer
// for a file that another machine holds open.
bool HeldOpenElsewhere(int error);
// Removes a local file that another machine may have open; true when gone.
// `confirm` is asked before each try, as for RetryWhileBusy.
bool RemoveLocalFile(const QString& localPath, const PutConfirm& confirm = {});
// The same for the entry `name` of the open folder `dirFd`, a link removed
// as itself; `localPath` is where it was seen, for the tests' hook below.
bool RemoveLocalFileAt(int dirFd, const char* name, const QString& localPath);
// Renames a local file (over the target); true when done. A target that
// another machine holds open is tried again as for EBUSY, `confirm` asked
// before each try.
bool RenameLocalFile(const QString& localFrom, const QString& localTo,
                     const PutConfirm& confirm = {});
// Tests stand in for a share that refuses to remove or replace a file that
// another machine holds open: for each removal (`to` empty) and rename the
// hook answers an errno to fail with at once, or 0 to go on.
using RefusedFileHook = std::function<int(const QString& localFrom, const QString& localTo)>;
void SetRefusedFileHook(RefusedFileHook hook);
// A share that hides the names beginning with a dot (Samba) stores the
// Hidden attribute with a file renamed to one, and the file keeps it under
// every later name; the share's client shows it as the other-execute bit.
// Gives such a file of this program's, still under its dot name, the mode it
// is to have under its own name, through the open file, before the rename
// that shows it: `before`, the mode of the old file it stands for (left
// alone where that had the bit), or for a new file its own less the bit. A
// file that cannot be opened stays as it is.
void UnhideBeforePut(const QString& localPath, std::optional<mode_t> before = std::nullopt);
// Tests stand in for a share that holds no hard links: while set, a batch
// makes none.
void SetHardLinksRefusedForTest(bool refused);
// A folder's writes sweep its stale temporaries only now and then (every
// few minutes); a test that lets an hour pass forgets when each was swept.
void ForgetSweepsForTest();

// Files written whole under temporary names and put in place together: each
// file's way to the disk starts when it is handed over and is waited for once
// at the end, then the files are renamed in the order they were handed over
// and each folder is synced once. Nothing is renamed before every file is on
// the disk, so a batch whose files cannot all be written leaves every target
// as it was. Each new file takes its target's name in one rename, the old
// file set aside beforehand (linked, or copied where there are no links), so
// the name never stands empty. A rename refused part-way puts back the files
// replaced before it and removes those it made, so the folder holds the old
// set whole; an old file that cannot be put back stays hidden beside it,
// never swept as a stale temporary. A folder is never replaced.
// Handing over is thread-safe.
//
// Files whose name may stand empty for a moment (the pages of an export,
// which a reader of this program waits for meanwhile) are moved aside by a
// rename instead where there are no links: a copy of every old file through a
// slow share would cost more than the export itself.
//
// The temporaries of a batch in its folder share the head of their names,
// recorded before the first is made (see RecordTemporariesToCome): an end
// that never comes back from a held call leaves them to the next start.
class SyncBatch {
public:
    // How the files reach the disk before they are renamed: each one synced,
    // or (for a folder of many small files that a crash may lose whole, such
    // as a work folder) only started on their way, the folder synced once.
    enum class Sync { EachFile, FolderOnly };
    // How an old file is set aside: under a second name while it keeps its
    // own, or moved away for the moment until the new one takes its name.
    enum class Aside { KeepName, MayMove };
    // What becomes of the old files set aside once the new ones stand:
    // removed before Finish answers, or off the calling thread (RemoveLater).
    enum class OldFiles { Removed, RemovedLater };
    // `localFolder` is where the files go; its stale temporaries are cleared
    // once here, not at each file.
    explicit SyncBatch(const QString& localFolder, Sync sync = Sync::EachFile,
                       Aside aside = Aside::KeepName, OldFiles old = OldFiles::Removed);
    ~SyncBatch();  // removes the temporaries not put in place
    SyncBatch(const SyncBatch&) = delete;
    SyncBatch& operator=(const SyncBatch&) = delete;

    // Takes over a closed temporary file, written whole, for `localTarget`.
    void Add(const QString& temp, const QString& localTarget);
    // A new path for the temporary of `localTarget`, under the batch's head
    // where the target lies in its folder.
    QString TemporaryPathFor(const QString& localTarget) const;
    // Syncs, renames and syncs the folders. False when anything failed; the
    // temporaries not yet renamed are removed then.
    bool Finish();
    // After a failed Finish: errno of the failure, and the target it met
    // (empty when it met no single file).
    int Error() const { return error_; }
    const QString& FailedTarget() const { return failedTarget_; }

private:
    std::mutex mutex_;
    int error_ = 0;
    QString failedTarget_;
    std::vector<std::pair<QString, QString>> files_;  // temporary, target
    QString folder_;  // where the files go, its path cleaned
    QString head_;    // its folder and the head of its temporaries' names
    Sync sync_;
    Aside aside_;
    OldFiles old_;
};

// The temporary through which a writer under the lock whose file holds
// `lockContents` puts `localTarget`: a temporary name (see IsTemporaryName)
// whose random part is drawn from those contents, so that a taker of the
// lock, having read the lock file, knows it without a listing (a share's
// client may list a folder as it stood a moment ago).
QString LockedTemporaryPath(const QString& localTarget, const QByteArray& lockContents);

// Removes the pending put of `localTarget` by the writer whose lock file held
// `staleLock`, by its name (see LockedTemporaryPath): that writer's lock was
// taken over, and it may be stalled inside the rename that puts the file. A
// taker removes it before its change reads the file, so that such a put,
// landing late, finds nothing to put and erases nothing. Nothing else is
// removed: no other writer's temporary has that name. False (errno set,
// ENOENT where none stood) when none was removed.
bool RemovePendingPuts(const QString& localTarget, const QByteArray& staleLock);

// What the lock's next holder finds of a put on a disk of this machine whose
// machine stopped inside it, or could not put back what it took out: the
// file it took out of `localTarget` by its swap, under the swap name (see
// PutLocalFile), or under the back name where the swap back was refused.
// There a file with one name is another writer's and goes back in place;
// one with a second name (a put on its way, what a put's change read, a
// late put's own file) is removed, whatever the times of either. `left`,
// from this lock's last put, names such a file wherever it stands. One
// that waited under the back name, or that `left` names, goes back by a
// rename where the swap is refused: the late put's file it replaces was
// told failed. `inPlace` is then what stands in place now. False (errno
// set) where another writer's file could not go back: no change may read
// the file, or it would put that writer's change out for good; also where a
// put on its way under the swap name cannot be removed, which may land
// while the change reads, unless it is the caller's own given up, put
// under its last lock, whose file held `givenUpLock` (see
// LockedTemporaryPath). Nothing is asked on a share.
bool RecoverSwap(const QString& localTarget, std::optional<FileIdentity>& inPlace,
                 const std::optional<NotPutBack>& left = std::nullopt,
                 const QByteArray& givenUpLock = QByteArray());

// Puts the closed file `temp` under the name `target` for a writer under a
// lock, as AtomicFile::Commit does with a confirm; `ours` is the identity of
// `temp`. False (errno set) leaves `temp` for the caller to remove, unless
// `tempKept` is set: the file's swap name could not be removed, and `temp`
// stays as its second name, so that the lock's next holder removes the put
// instead of putting it in place (see RecoverSwap).
bool PutLocalFile(const QString& temp, const QString& target, const FileIdentity& ours,
                  const PutConfirm& confirm, bool& tempKept);

// A local path with every symbolic link on its way followed, as far as it
// exists; the rest as written. Empty when links go round in circles.
QString ResolvedPath(const QString& localPath);
// Where a local path really lies: `real` as ResolvedPath gives it, `standing`
// the nearest folder at or above it that was found (a prefix of `real`, no
// link in it), `error` why the part after it was not (0 where all stands),
// `linked` whether a link was followed on the way.
struct RealPlace {
    QString real, standing;
    int error = 0;
    bool linked = false;
};
RealPlace WhereItLies(const QString& localPath);
// Whether a local path, every link on its way followed, lies in a drive's own
// folder (which may itself be a link to a mounted share or medium) or is that
// folder. The drive root itself and what lies beside the drives are outside.
// A link to nothing yet counts by what it names.
bool ResolvesInsideDrives(const QString& localPath);

// A new temporary path beside a local target (see IsTemporaryName): the
// target's name is shortened where a long one would not fit in a file name.
QString TemporaryPathBeside(const QString& localTarget);

// A folder that files are written into, checked once: whether it lies inside
// the drives, every link on its way followed. A writer of many files into one
// folder (an export, an unpacking) then looks only at each file's own name.
class TargetFolder {
public:
    explicit TargetFolder(const QString& localFolder);
    const QString& Path() const { return path_; }
    bool Inside() const { return inside_; }

private:
    QString path_;
    bool inside_ = false;
};

// Of a folder as the program names it that does not lie inside the drives
// (see TargetFolder): the folder on its way, itself included, that leads out
// of them through a link, every folder before it staying inside; empty where
// none does (a path no drive holds, links that go round in circles).
QString LinkedOutFolderName(const QString& windowsFolder);
// The check of a folder that files are to be made or read in, as the program
// names it: empty where it lies inside the drives, else the folder that leads
// out (LinkedOutFolderName). Its way is resolved once; the folders on it one
// by one only where it leads out.
QString FolderLinkedOutOfDrives(const QString& windowsFolder);

// Whether a write of the file `localTarget` of `folder`, checked already, is
// refused for a link that leads out of the drives (see AtomicFile): told
// before anything is made or read there.
bool WriteLeadsOutOfDrives(const QString& localTarget, const TargetFolder& folder,
                           bool replaceLink = false);

class AtomicFile {
public:
    // `localTarget` is a local path (see LocalPath). A target that is a
    // symbolic link is written through the link only when the file it names
    // lies inside the drive root (or a drive's folder); a target whose folder
    // leads out of them through a link on its way is not written either.
    // Then Open fails and LinkRefused says why. With `replaceLink` a link
    // at the target is not followed: the file takes the link's place.
    explicit AtomicFile(const QString& localTarget, bool replaceLink = false);
    // The file `name` of a folder checked already: only the name itself is
    // looked at for a link, with the same refusals.
    AtomicFile(const TargetFolder& folder, const QString& name, bool replaceLink = false);
    // The same of the file `localTarget`, which lies in `folder` itself.
    AtomicFile(const QString& localTarget, const TargetFolder& folder, bool replaceLink = false);
    ~AtomicFile();  // discards what was not committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. It takes the target's permissions when the
    // target exists, else `newMode` (less the umask). Stale temporaries of the
    // folder are cleared first, unless a batch has cleared them already.
    // `confirm` is the one Commit will be given: under a lock the temporary
    // takes the name the lock gives (see LockedTemporaryPath).
    bool Open(mode_t newMode = 0666, bool clearStale = true, const PutConfirm& confirm = {});
    // The same for a file that `batch` is to put in place: its temporary is
    // named as the batch's, whose folder the batch has cleared already.
    bool Open(const SyncBatch& batch);
    // Writes all of `size` bytes at the current position.
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Writes what `from` holds from its position to its end, a piece at a
    // time: a film of any size is never held whole. `progress`, when given,
    // is told the bytes written so far after each piece. False when a read
    // (from.error() says so, Error() stays 0) or a write failed.
    bool WriteFrom(QFile& from, const std::function<void(qint64 written)>& progress = {});
    // Moves the position; beyond the end leaves a hole.
    bool Seek(qint64 offset);
    // Flushes, closes and renames over the target. False (the target as it
    // was, the temporary removed) when anything failed on the way, or when
    // `confirm` answers false right before the rename (before each try).
    // Under a confirm, the put never erases a file its change did not read:
    // where the file system swaps two names in one step, the file replaced
    // is compared after the swap with the one expected (the file as it stood
    // when the lock was taken, for the file a LockedPut guards; else as it
    // stood at the confirm) and, when another stood there, put back (errno
    // ESTALE). Elsewhere it is compared right before the rename, and a
    // target that had none is put without replacing where the file system
    // can. See PutLocalFile.
    bool Commit(const PutConfirm& confirm = {});
    // Closes the file, its every write checked, and hands it to the batch,
    // which syncs and renames it with the others.
    bool CommitInto(SyncBatch& batch);
    // Drops the temporary file; the target stays as it was.
    void Discard();
    // Its temporary is to be recorded before it is made (see
    // RecordTemporaryToCome), for a write that may be ended in (a copy of a
    // film held by the share, はい ending the program at once): what it
    // leaves goes at the next start. Asked before Open.
    void RecordTemporaryFirst() { recordFirst_ = true; }

    // errno of the first failure; 0 when none.
    int Error() const { return error_; }
    // The target is a link to a file outside the drives, or its folder leads
    // out of them through a link: nothing is written.
    bool LinkRefused() const { return linkRefused_; }
    // What the check saw under `localTarget`, where that is the target's own
    // name and the check looked at it (it does not where a link is replaced):
    // `there` and `st` as an lstat gave them. A writer's look right after the
    // check is that one, a call less (a round trip on a share).
    bool Looked(const QString& localTarget, bool& there, struct stat& st) const;
    // Local path of the temporary file while it is open.
    QString TemporaryPath() const { return temp_; }

private:
    bool Fail();
    // Checks the target's own name; `folderInside` tells whether its folder
    // lies inside the drives.
    void CheckTarget(const QString& folder, const QString& name, bool replaceLink,
                     const std::function<bool()>& folderInside);

    QString target_;
    QString temp_;
    int fd_ = -1;
    int error_ = 0;
    bool linkRefused_ = false;
    int nameError_ = 0;  // why its folder cannot be handed the target's name; 0 when it can
    bool replaceLink_ = false;
    QString looked_;                    // the name the check looked at; empty when it did not look
    std::optional<struct stat> seen_;   // what stood under it then
    const SyncBatch* batch_ = nullptr;  // names the temporary, while Open makes it
    bool recordFirst_ = false;
    QString recorded_;  // the temporary recorded before it was made, until it is done with
    void ForgetRecorded();
};

}  // namespace platform
