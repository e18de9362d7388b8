#pragma once
// Whether another copy of the program runs on this very machine. The check is
// a kernel lock on a file in this user's runtime folder, which belongs to the
// machine itself: a program folder on the class drive never makes a copy on
// another machine count. The kernel drops the lock when its process ends, a
// crash included, so nothing left behind ever blocks a start.
#include <QString>

namespace platform {

// Holds the lock named by `key` (what makes two copies the same program: its
// program folder) until the process ends or ReleaseMachineLock; false when
// another process of this machine holds it. Where no lock can be made (no
// writable runtime folder) nothing blocks the start: true.
bool HoldMachineLock(const QString& key);
void ReleaseMachineLock();

}  // namespace platform
