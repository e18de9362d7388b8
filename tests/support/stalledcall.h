#pragma once
// One file call that a stalled share holds for seconds: the first folder
// made, or file or folder opened (by its path, or relative to an open
// folder), whose path ends with a given name. The call passes
// the stall's time on the fake clock, then holds until the window has shown
// that it waits (the test says so from its probe), as long as a real stall
// would hold it; a call that holds the window itself meets no such moment and
// gives up after a while, noting that it held the window blind.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/beneath.h"
#include "platform/clock.h"
#include "platform/filecalls.h"

namespace testenv {

class StalledCall {
public:
    // `base`, when given, is the share's other calls (a copy of the system's
    // with some changed).
    StalledCall(platform::FakeClock& clock, std::string pathEnd, int64_t stallMs,
                const platform::sys::FileCalls* base = nullptr)
        : clock_(clock), pathEnd_(std::move(pathEnd)), stallMs_(stallMs),
          base_(base ? *base : platform::sys::SystemCalls()) {
        Current() = this;
        calls_ = base_;
        calls_.mkdir = [](const char* path, mode_t mode) {
            Current()->Hold(path);
            return Current()->base_.mkdir(path, mode);
        };
        calls_.open = [](const char* path, int flags, mode_t mode) {
            Current()->Hold(path);
            return Current()->base_.open(path, flags, mode);
        };
        calls_.openAt = [](int dirFd, const char* name, int flags, mode_t mode) {
            Current()->Hold(PathOf(dirFd, name).c_str());
            return Current()->base_.openAt(dirFd, name, flags, mode);
        };
        platform::sys::InstallFileCalls(&calls_);
    }
    ~StalledCall() {
        platform::sys::InstallFileCalls(nullptr);
        Current() = nullptr;
    }
    StalledCall(const StalledCall&) = delete;
    StalledCall& operator=(const StalledCall&) = delete;

    // The window showed that it waits: called from the test's probe.
    void Shown() { shown_ = true; }
    // Whether the stalled call was made, and the window showed its wait meanwhile.
    bool Stalled() const { return stalled_; }
    bool ShownDuringTheStall() const { return shownDuring_; }

private:
    static StalledCall*& Current() {
        static StalledCall* current = nullptr;
        return current;
    }
    // The path a call relative to an open folder names.
    static std::string PathOf(int dirFd, const char* name) {
        if (dirFd == AT_FDCWD || name[0] == '/') return name;
        char folder[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(dirFd);
        const ssize_t n = ::readlink(link.c_str(), folder, sizeof folder);
        return n > 0 ? std::string(folder, size_t(n)) + '/' + name : std::string(name);
    }
    bool Matches(const char* handed) const {
        const std::string path = platform::NamedPath(handed);
        return path.size() >= pathEnd_.size() && pathEnd_ == path.substr(path.size() - pathEnd_.size());
    }
    void Hold(const char* path) {
        if (!Matches(path) || stalled_.exchange(true)) return;
        clock_.now += stallMs_;
        for (int i = 0; i < 5000 && !shown_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        shownDuring_ = shown_.load();
    }

    platform::FakeClock& clock_;
    const std::string pathEnd_;
    const int64_t stallMs_;
    const platform::sys::FileCalls base_;
    platform::sys::FileCalls calls_{};
    std::atomic<bool> stalled_ = false, shown_ = false;
    bool shownDuring_ = false;
};

}  // namespace testenv
