#pragma once
// The times that the locks of shared files and the puts under them keep. The
// program runs with the defaults; a test program may run the same steps at a
// fraction of real time.
#include <cstdint>

namespace platform {

// Longest wait for a lock, and how long a lock whose owner cannot be checked
// must stand unchanged before it counts as left behind (a lock is held for
// the few writes of one change, well under a second).
constexpr int64_t kLockWaitMs = 10000;
constexpr int64_t kLockStaleMs = 6000;
// How long a share's refusal of a busy file (EBUSY) is tried again.
constexpr int64_t kBusyRetryMs = 3000;
// How long after a look a removal or put that acts on it may follow, calls of
// the look itself not counted (see FileLock).
constexpr int64_t kFreshLookMs = 500;
// Asks a lock for the wait of the timing in use.
constexpr int64_t kLockTimingWait = -1;

struct LockTiming {
    int64_t staleMs = kLockStaleMs;
    int64_t waitMs = kLockWaitMs;
    int64_t freshLookMs = kFreshLookMs;
    int64_t busyRetryMs = kBusyRetryMs;
    // A single file call that takes longer than this is a stall, not a slow
    // share: a look that took it stands for nothing.
    int64_t SlowCallMs() const { return staleMs / 5; }
};

// The times in use.
const LockTiming& CurrentLockTiming();
// Tests run with other times; set before any lock is used, and put back
// (with a default LockTiming) after.
void SetLockTimingForTest(const LockTiming& timing);

}  // namespace platform
