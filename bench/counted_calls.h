#pragma once
// The program's own file calls, counted while alive: on a share each is a
// round trip. Reported per pass as the counter file_calls. A table of calls
// installed makes the program ask anew what it keeps of each file system, so
// calls are counted in a pass of their own, after the timed ones.
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

#include "platform/filecalls.h"

namespace benchfix {

inline std::atomic<long> g_calls{0};
// Set by SlowShare: each call takes this long, and only the calls of one
// thread are counted.
inline std::atomic<int> g_callMs{0};
inline std::atomic<bool> g_oneThread{false};
inline std::thread::id g_countedThread;

// The system's calls, each counted.
template <auto Member, typename... A>
inline auto Counted(A... a) {
    if (!g_oneThread.load(std::memory_order_acquire) ||
        std::this_thread::get_id() == g_countedThread)
        ++g_calls;
    if (const int ms = g_callMs.load(std::memory_order_relaxed))
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return (platform::sys::SystemCalls().*Member)(a...);
}

inline const platform::sys::FileCalls& CountingCalls() {
    using platform::sys::FileCalls;
    static const FileCalls calls = [] {
        FileCalls c = platform::sys::SystemCalls();
        c.open = Counted<&FileCalls::open, const char*, int, mode_t>;
        c.close = Counted<&FileCalls::close, int>;
        c.read = Counted<&FileCalls::read, int, void*, size_t>;
        c.write = Counted<&FileCalls::write, int, const void*, size_t>;
        c.fsync = Counted<&FileCalls::fsync, int>;
        c.fdatasync = Counted<&FileCalls::fdatasync, int>;
        c.fstat = Counted<&FileCalls::fstat, int, struct stat*>;
        c.stat = Counted<&FileCalls::stat, const char*, struct stat*>;
        c.lstat = Counted<&FileCalls::lstat, const char*, struct stat*>;
        c.rename = Counted<&FileCalls::rename, const char*, const char*>;
        c.renameNoReplace = Counted<&FileCalls::renameNoReplace, const char*, const char*>;
        c.link = Counted<&FileCalls::link, const char*, const char*>;
        c.unlink = Counted<&FileCalls::unlink, const char*>;
        if (c.renameExchange)
            c.renameExchange = Counted<&FileCalls::renameExchange, const char*, const char*>;
        if (c.mkdir) c.mkdir = Counted<&FileCalls::mkdir, const char*, mode_t>;
        if (c.fchmod) c.fchmod = Counted<&FileCalls::fchmod, int, mode_t>;
        if (c.opendir) c.opendir = Counted<&FileCalls::opendir, const char*>;
        if (c.statFresh) c.statFresh = Counted<&FileCalls::statFresh, const char*, struct stat*>;
        return c;
    }();
    return calls;
}

class CountedCalls {
public:
    CountedCalls() {
        g_calls = 0;
        platform::sys::InstallFileCalls(&CountingCalls());
    }
    ~CountedCalls() { platform::sys::InstallFileCalls(nullptr); }
    CountedCalls(const CountedCalls&) = delete;
    CountedCalls& operator=(const CountedCalls&) = delete;
    // The calls of one pass of `pass`, as the counter file_calls.
    template <typename Pass>
    static void Report(benchmark::State& state, Pass pass) {
        long calls;
        {
            const CountedCalls counted;
            pass();
            calls = g_calls;
        }
        state.counters["file_calls"] = static_cast<double>(calls);
    }
};

// A share whose every call takes `callMs`, while alive: the calls the
// thread that made it (the window's) makes are counted.
class SlowShare {
public:
    explicit SlowShare(int callMs) {
        g_calls = 0;
        g_countedThread = std::this_thread::get_id();
        g_oneThread.store(true, std::memory_order_release);
        g_callMs = callMs;
        platform::sys::InstallFileCalls(&CountingCalls());
    }
    ~SlowShare() {
        platform::sys::InstallFileCalls(nullptr);
        g_callMs = 0;
        g_oneThread = false;
    }
    SlowShare(const SlowShare&) = delete;
    SlowShare& operator=(const SlowShare&) = delete;
    long Calls() const { return g_calls; }
};

}  // namespace benchfix
