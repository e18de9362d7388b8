#pragma once
// The lock of one file on the class share, held for a read-modify-write: any
// machine that rewrites a shared catalogue or record file takes its lock
// first, re-reads, merges, writes and releases. The lock is a hidden file
// beside the locked one, made exclusively; a lock left by a machine that
// stopped is taken over once it is old. Waits are bounded and spaced.
#include <QString>

namespace network {

// How long a lock may stand before it counts as left behind, and how long a
// taker waits in all before giving up.
constexpr int kLockStaleSeconds = 30;
constexpr int kLockWaitMs = 5000;
constexpr int kLockRetryMs = 15;

class ShareLock {
public:
    // Tries to take the lock of the file at `windowsPath`.
    explicit ShareLock(const QString& windowsPath);
    ~ShareLock();
    ShareLock(const ShareLock&) = delete;
    ShareLock& operator=(const ShareLock&) = delete;
    bool held() const { return held_; }

private:
    QString lockPath_;  // local path of the lock file
    bool held_ = false;
};

// The name of the lock file of a shared file (hidden: no listing takes it).
QString LockFileName(const QString& name);

}  // namespace network
