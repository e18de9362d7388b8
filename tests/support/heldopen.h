#pragma once
// Files that another machine holds open on the class share, on the fake
// clock: the share refuses their removal with EBUSY. Counts the tries made
// on them, the time the step waited, and removals made outside any wait.
#include <QFile>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <cstdint>

#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/waiting.h"

namespace testenv {

class HeldOpen {
public:
    // `names`: the held files' own names, as a listing yields them; the
    // other calls go to `calls` (the system's unless given).
    explicit HeldOpen(const QStringList& names,
                      const platform::sys::FileCalls& calls = platform::sys::SystemCalls()) {
        // What one file held alone is given: one busy time of tries.
        {
            platform::FakeClock alone;
            platform::InstallFakeClock(&alone);
            platform::RetryWhileBusy([&] { return ++triesOfOneBusyTime_, errno = EBUSY, -1; });
            platform::InstallFakeClock(nullptr);
        }
        Names() = names;
        tries_ = 0;
        outside_ = 0;
        platform::InstallFakeClock(&clock_);
        calls_ = calls;
        calls_.unlinkAt = UnlinkAt;
        platform::sys::InstallFileCalls(&calls_);
    }
    ~HeldOpen() {
        platform::sys::InstallFileCalls(nullptr);
        platform::InstallFakeClock(nullptr);
        Names() = {};
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

    int Tries() const { return tries_; }
    // The tries RetryWhileBusy gives one busy file on its own.
    int TriesOfOneBusyTime() const { return triesOfOneBusyTime_; }
    // Time passed on the fake clock since the files were held.
    int64_t Elapsed() const { return clock_.now; }
    // Removals made outside any wait (on the window's thread with no sign).
    int RemovalsOutsideWaits() const { return outside_; }

private:
    static QStringList& Names() {
        static QStringList names;
        return names;
    }
    static int UnlinkAt(int dirFd, const char* name, int flags) {
        if (!platform::WaitUnderWay()) ++outside_;
        if (Names().contains(QFile::decodeName(name))) {
            ++tries_;
            errno = EBUSY;
            return -1;
        }
        return platform::sys::SystemCalls().unlinkAt(dirFd, name, flags);
    }
    static inline std::atomic<int> tries_ = 0, outside_ = 0;
    int triesOfOneBusyTime_ = 0;
    platform::FakeClock clock_;
    platform::sys::FileCalls calls_{};
};

}  // namespace testenv
