#pragma once
// A lock that another process of this machine holds, alive, until the test
// lets it go: what a classmate's program holding a file looks like.
#include <sys/wait.h>
#include <unistd.h>

#include <QString>

#include "platform/filelock.h"

namespace testenv {

// Another process of this machine holds a lock until it is told to let go.
class HeldElsewhere {
public:
    explicit HeldElsewhere(const QString& path) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            platform::FileLock lock(path);
            const char held = lock.Acquire() == platform::LockResult::Held ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            char c;
            (void)!::read(release[0], &c, 1);
            lock.Release();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char held = 'n';
        held_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~HeldElsewhere() {
        if (pid_ <= 0) return;
        ::close(release_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

}  // namespace testenv
