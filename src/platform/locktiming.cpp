/*
 * Keeps the one set of lock times that the whole process shares.
 */
#include "platform/locktiming.h"

namespace platform {

namespace {
LockTiming g_timing;
}

const LockTiming& CurrentLockTiming() { return g_timing; }

void SetLockTimingForTest(const LockTiming& timing) { g_timing = timing; }

}  // namespace platform
