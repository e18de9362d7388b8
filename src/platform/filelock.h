#pragma once
// A lock for a file that more than one program may rewrite at once (two
// machines on the class share, or two windows on one machine): the lock
// file <NAME>.LCK beside it, made with an exclusive create. Whoever made it
// holds the lock until it removes it again.
//
// A lock whose owner has stopped is taken over: on this machine when its
// process is gone (or is this very program and no lock object of it holds
// the lock: one its removal was refused), and when its owner cannot be
// checked (another machine, a lock file that cannot be read) once it has
// stood unchanged for kLockStaleMs. Takeovers go one at a time under a
// second exclusive file beside the lock (<NAME>.LCK.TAKE, itself stale by
// age); the lock is removed only while it is still the stale one, never moved
// and put back, and every waiter then meets again at the exclusive create.
// A waiter tries again at spaced, growing intervals and gives up after a
// bounded wait.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace platform {

// Longest wait for a lock, and how long a lock whose owner cannot be checked
// must stand unchanged before it counts as left behind (a lock is held for
// the few writes of one change, well under a second).
constexpr int64_t kLockWaitMs = 10000;
constexpr int64_t kLockStaleMs = 6000;

enum class LockResult {
    Held,    // the lock is ours
    Busy,    // someone else held it for the whole wait
    Failed,  // no lock file can be made there (missing folder, read-only medium, …)
};

class FileLock {
public:
    // The lock of the file at `windowsPath` (which need not exist yet).
    explicit FileLock(const QString& windowsPath);
    ~FileLock();  // releases
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    LockResult Acquire(int64_t waitMs = kLockWaitMs);
    // Removes the lock file when it is still ours.
    void Release();
    bool IsHeld() const { return held_; }
    // Local path of the lock file.
    const QString& LockPath() const { return lockPath_; }

private:
    // What a waiter has seen of a file, and since when it has stood so.
    struct Sighting {
        QByteArray seen;
        int64_t since = -1;
        // Notes what is there now; true once it has stood unchanged for the stale time.
        bool StoodStale(const QByteArray& now, int64_t at);
    };
    bool TakeOver(const QByteArray& stale, Sighting& guard, int64_t now);

    QString lockPath_;
    QString guardPath_;    // the takeover guard beside the lock
    QByteArray contents_;  // what our lock file holds: this machine, process and a token new at each acquire
    bool held_ = false;
};

// Name of the lock file of a data file: its name in capitals with the
// extension ".LCK" ("nframe.dat" gives "NFRAME.LCK"), the same whatever case
// the callers spell the data file in.
QString LockFileName(const QString& dataFileName);

// What a lock file holds for this process (tests write locks of other owners).
QByteArray LockContents(const QString& host, int64_t pid, const QByteArray& token);

}  // namespace platform
