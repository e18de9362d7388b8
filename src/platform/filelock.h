#pragma once
// A lock for a file that more than one program may rewrite at once (two
// machines on the class share, or two windows on one machine): the lock
// file <NAME>.LCK beside it, made with an exclusive create. Whoever made it
// holds the lock until it removes it again.
//
// A lock whose owner has stopped is taken over: on this machine when its
// process is gone (or is this very program and no lock object of it holds
// the lock: one its removal was refused), and when its owner cannot be
// checked (another machine, a lock file that cannot be read, a process that
// /proc does not show to this user) once it has stood unchanged for
// the stale time (see LockTiming). Takeovers go one at a time under a
// second exclusive file beside the lock (<NAME>.LCK.TAKE, itself stale by
// age, watched along with the lock from the start of each wait); the lock is
// removed only while it is still the stale one and the guard still the
// taker's young one, never moved and put back; the taker makes its own lock
// at once and removes its guard along with the lock at its release. A lock
// counts as standing unchanged only from the end of the call that first
// showed it to the start of the last call that showed it still. Every
// removal, each retry of one the share refused as busy or whose look stalled
// included, follows its own fresh look at the file, so that a machine that
// stalled in between takes away no later holder's lock; a holder goes on
// trying to remove its own lock and guard for the busy-retry time, its
// looks' own calls not counted, also a lock its confirm gave up on because
// the look stalled. A look shows what stands under the name
// after its calls: it ends with a stat of the name, which must give the file
// it read. A look is fresh when none of its calls took longer than a slow
// call may (a fifth of the stale time) and the removal follows its end
// within the fresh-look time: on a slow share the look's own calls take
// their time without making it stale.
// The one window left open: a removal goes by name, so a lock made under the
// name between the look's last call and the moment the removal call reaches
// the share goes with it (a removal call that stalls inside, a stat answered
// late). No look can close it, and moving the file aside to see what went
// would need a rename to put another's lock back. The confirm before every
// put keeps the data whole then: the holder whose lock went finds it gone
// and runs its change again.
// A waiter tries again at spaced, growing intervals and gives up after a
// bounded wait, which every step of it keeps, retries and takeovers included
// (at most one try of a takeover's removal runs past it). Only a takeover
// under way goes on past the wait's end, by the stale time at most: a lock,
// or a guard beside it, that will have stood the stale time by then is
// taken over in that wait also where the share's calls are slow; a lock that
// is held or keeps changing ends the wait on time. A takeover begins
// early by its guard's create and its look's first calls, so that on a slow
// share its look comes as the lock has stood the stale time.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/atomicfile.h"
#include "platform/locktiming.h"

namespace platform {

// How often a change under a lock runs at most (see FileLock::Run).
constexpr int kLockAttempts = 3;

enum class LockResult {
    Held,    // the lock is ours
    Busy,    // someone else held it for the whole wait
    Failed,  // no lock file can be made there (missing folder, read-only medium, a
             // folder that leads out of the drives: see LockLinkedOutFolder)
};

class FileLock final : public LockedPut {
public:
    // The lock of the file at `windowsPath` (which need not exist yet).
    explicit FileLock(const QString& windowsPath);
    ~FileLock();  // releases
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Also Busy (Failed on a disk error) where another writer's file that a
    // late put took out of the guarded file cannot go back in place (see
    // RecoverSwap): no change may read the file then.
    LockResult Acquire(int64_t waitMs = kLockTimingWait);
    // Removes the lock file, and the guard of the takeover that made it, when
    // they are still ours.
    void Release();
    bool IsHeld() const { return held_; }
    // Whether the lock file still holds our lock, asked by a writer right
    // before it puts a file the lock guards in place: a machine that stalled
    // past the stale time may find it taken over meanwhile. Then the lock is
    // no longer held, and the change starts again from its read.
    bool Confirm() override;
    // Confirm, for a write to ask right before its rename (and each retry of
    // it). A put of the file the lock guards under it compares the file it
    // replaces with the file as it stood when the lock was taken (see
    // AtomicFile::Commit): one that lands after the lock was lost erases no
    // other writer's file, and its change runs again.
    PutConfirm Confirmation() { return LockedPutConfirm{this}; }
    // Whether Confirm found the lock taken over since the last Acquire.
    bool TakenOver() const { return takenOver_; }
    // Acquires the lock and runs `change` holding it; a change whose lock was
    // taken over before it put its file in place runs again from its start,
    // a few times at most. Held when the change ran to its end under the lock;
    // Busy also when the lock was taken over at every run (another writer's
    // file that the last run's put, landing late, took out goes back first).
    LockResult Run(const std::function<void()>& change, int64_t waitMs = kLockTimingWait);
    // Local path of the lock file.
    const QString& LockPath() const { return lockPath_; }
    // The guarded file's local path, resolved once when the lock was made.
    const QString& DataPath() const { return dataPath_; }
    // The file the lock guards, as the program names it.
    const QString& GuardedFile() const { return windowsPath_; }
    // The folder of the file the lock guards, checked for a link out of the
    // drives when the lock object was made, before anything is looked for,
    // made or read there: Acquire is Failed where it leads out (see
    // LockLinkedOutFolder). A step that reads there before it takes the
    // lock asks it first.
    const TargetFolder& Folder() const { return *folder_; }
    const TargetFolder* CheckedFolder() const override;

    QByteArray Contents() const override { return held_ ? contents_ : QByteArray(); }
    std::optional<std::optional<FileIdentity>> Guarded(const QString& localTarget) const override;
    void Landed(const QString& localTarget, const FileIdentity& ours) override;
    void Overtaken(const std::optional<NotPutBack>& left = std::nullopt) override;

private:
    // What a waiter has seen of a file, and since when it has stood so.
    struct Sighting {
        QByteArray seen;
        int64_t since = -1;
        // Notes what a look showed standing from `from` and still at `at`;
        // true once it has stood unchanged for the stale time.
        bool StoodStale(const QByteArray& now, int64_t from, int64_t at);
        // When it will have stood the stale time, unchanged.
        int64_t StaleAt() const;
    };

public:
    enum class Attempt;  // of an exclusive create

private:
    Attempt TakeOver(Sighting& lock, bool ownerGone, int64_t until);
    void RemoveGuard();

    QString windowsPath_;                   // the file the lock guards, as named
    QString dataPath_;                      // the file the lock guards
    std::optional<TargetFolder> folder_;    // its folder, checked
    std::optional<FileIdentity> dataRead_;  // that file as it stood when the lock was taken
    std::optional<NotPutBack> notPutBack_;  // put back at the next taking, before the change reads
    QString lockPath_;
    QString guardPath_;    // the takeover guard beside the lock
    QByteArray contents_;  // what our lock file holds: this machine, process and a token new at each acquire
    bool held_ = false;
    bool made_ = false;  // our lock file may stand: held, or its confirm's look stalled
    bool takenOver_ = false;
    QByteArray guardContents_;  // what the guard of our takeover holds, removed at release
};

// The folder that refused the last lock this thread asked for as leading
// out of the drives through a link, as the program names it (see
// LinkedOutFolderName); empty where it was not so refused.
QString LockLinkedOutFolder();

// Name of the lock file of a data file: its name in capitals with the
// extension ".LCK" ("nframe.dat" gives "NFRAME.LCK"), the same whatever case
// the callers spell the data file in.
QString LockFileName(const QString& dataFileName);

// What a lock file holds for this process (tests write locks of other owners).
QByteArray LockContents(const QString& host, int64_t pid, const QByteArray& token);

// Tests stand in for a machine that stalls between its look at a lock or
// guard file and the file's removal (suspended, swapping, a share call that
// hangs): the hook is called there with the file's local path.
using LockStallHook = std::function<void(const QString& localPath)>;
void SetLockStallHook(LockStallHook hook);
// Tests stand in for a /proc that hides other users' processes (hidepid):
// the hook answers whether a process number's entry is hidden.
using HiddenProcessHook = std::function<bool(int64_t pid)>;
void SetHiddenProcessHook(HiddenProcessHook hook);

}  // namespace platform
