#pragma once
// A disk that fills, for the tests of writers that must leave nothing half-made.
#include <csignal>
#include <sys/resource.h>

namespace testenv {

// No file of this process may grow beyond `bytes` while the guard lives:
// writes beyond fail with EFBIG, as they would with ENOSPC.
class DiskFillsAt {
public:
    explicit DiskFillsAt(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskFillsAt() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    DiskFillsAt(const DiskFillsAt&) = delete;
    DiskFillsAt& operator=(const DiskFillsAt&) = delete;

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace testenv
