// Metafiles are drawn by one long-lived helper program, started on the first
// metafile and fed one at a time over a socket. It is started without a copy
// of the program (posix_spawn) and with every descriptor above the socket
// closed, and lives until the program closes the socket: no thread of the
// program owns it, and a watcher thread reaps it as soon as it ends. A helper
// that crashes is started again for the next metafile, one that passes the
// time limit is killed; the limit counts from a ready helper. What could not
// be drawn is kept by its content and not asked for again. The helper's own
// state blames no metafile: a helper that ended for another reason, or never
// became ready, blames none, and what a helper that drew others before could
// not draw is asked of a fresh one before it is kept; only a metafile under
// which two helpers in a row ended is kept as one that crashed it. A helper
// that cannot be started or made ready is not tried again for a while.
#include "platform/imaging_wmf.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QtEndian>
#include <cerrno>
#include <climits>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/late/api.h"
#include "platform/latelibs.h"

extern char** environ;

namespace platform::detail {

namespace {

using late::MetafileAnswer;

int g_timeLimitMs = 3000;
// How long a new helper may take to become ready: a busy machine's start.
int g_startLimitMs = 10000;
// How long metafiles show as missing at once after a helper could not be
// started or made ready.
int g_pauseMs = 30000;
QStringList g_commandForTest;

// Starts the watcher that reaps helper `generation` (process `pid`) when it
// ends; defined with the metafiles' state below.
void WatchForEnd(pid_t pid, std::uint64_t generation);

std::int64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits until the socket is ready for `events`; false once the deadline passed.
bool WaitFor(int fd, short events, std::int64_t deadline) {
    for (;;) {
        const std::int64_t left = deadline - NowMs();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int ready = poll(&p, 1, int(std::min<std::int64_t>(left, INT_MAX)));
        if (ready > 0) return true;  // a hang-up too: the read or write then tells
        if (ready < 0 && errno != EINTR) return false;
    }
}

// Signals that a metafile's drawing raises when it goes wrong in libwmf.
bool IsCrash(int status) {
    if (!WIFSIGNALED(status)) return false;
    switch (WTERMSIG(status)) {
    case SIGSEGV: case SIGBUS: case SIGFPE: case SIGILL: case SIGABRT: case SIGSYS:
    case SIGTRAP: case SIGXCPU:
        return true;
    default:
        return false;  // ended from outside: killed, or the system's shutdown
    }
}

class Helper {
public:
    // NotDrawn: the helper answered that it cannot draw the metafile.
    // Crashed: the helper crashed under the metafile, or answered wrongly.
    // TimedOut: the metafile ran past the time limit.
    // Lost: the helper ended under the metafile without a crash signal.
    // LostStarting: the helper ended before it was ready.
    // NoHelper: none could be started, it did not become ready in time, or
    // that happened a short while ago.
    enum class Outcome { Drawn, NotDrawn, Crashed, TimedOut, Lost, LostStarting, NoHelper };

    // `fresh`: the helper had drawn no metafile before this one.
    Outcome Draw(const QByteArray& bytes, QImage& image, bool& fresh) {
        ForgetIfEnded();
        if (pid_ < 0) {
            if (Paused()) return Outcome::NoHelper;
            bool ended = false;
            if (!Start(ended)) {
                if (!ended) Pause();
                return ended ? Outcome::LostStarting : Outcome::NoHelper;
            }
        }
        fresh = asked_++ == 0;
        const std::int64_t deadline = NowMs() + g_timeLimitMs;
        const auto size = std::uint32_t(bytes.size());
        MetafileAnswer answer;
        if (!Send(&size, sizeof size, deadline) || !Send(bytes.constData(), size, deadline) ||
            !Receive(&answer, sizeof answer, deadline))
            return Ended(deadline);
        if (answer.width == 0 && answer.height == 0) return Outcome::NotDrawn;
        if (answer.width < 1 || answer.height < 1 || answer.width > late::kMetafileMaxSide ||
            answer.height > late::kMetafileMaxSide ||
            std::int64_t(answer.width) * answer.height > late::kMetafileMaxPixels) {
            Stop();
            return Outcome::Crashed;
        }
        image = QImage(answer.width, answer.height, QImage::Format_RGB32);
        for (int y = 0; y < answer.height; ++y)
            if (!Receive(image.scanLine(y), std::size_t(answer.width) * 4, deadline)) {
                image = QImage();
                return Ended(deadline);
            }
        return Outcome::Drawn;
    }

    // Ends the helper; the next metafile starts another.
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        pid_ = -1;
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

    // The watcher saw helper `generation` end: it is reaped now, not at the
    // next metafile.
    void ReapIfEnded(std::uint64_t generation) {
        if (generation == generation_) ForgetIfEnded();
    }

    // Starting is tried again at once (tests, a new helper program).
    void Unpause() { pausedAt_ = -1; }

    // A helper that could not start or become ready: metafiles show as
    // missing at once for a while, rather than each waiting for a start.
    void Pause() { pausedAt_ = NowMs(); }

private:
    // Whether a helper is ready; `ended` tells one that ended before it was.
    bool Start(bool& ended) {
        QStringList command = g_commandForTest;
        if (command.isEmpty()) {
            const QString program = LateProgram(late::kMetafileHelper);
            if (program.isEmpty()) {
                if (!warned_) qWarning("%s: not found", late::kMetafileHelper);
                warned_ = true;
                return false;
            }
            command = {program};
        }
        std::vector<QByteArray> args;
        for (const QString& a : command) args.push_back(QFile::encodeName(a));
        std::vector<char*> argv;
        for (QByteArray& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // Nothing of the program's: not the share's files, nor the window
        // system's or the sound server's connections.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (failed != 0) {
            close(ends[0]);
            return false;
        }
        fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        pid_ = pid;
        fd_ = ends[0];
        asked_ = 0;
        WatchForEnd(pid, ++generation_);
        char ready = 0;
        const std::int64_t deadline = NowMs() + g_startLimitMs;
        if (!Receive(&ready, 1, deadline) || ready != late::kMetafileHelperReady) {
            ended = NowMs() < deadline;
            Stop();
            return false;
        }
        return true;
    }

    // The socket failed or went quiet before the answer was whole. Past the
    // deadline the metafile hung the helper; otherwise how the helper ended
    // tells whether the metafile crashed it.
    Outcome Ended(std::int64_t deadline) {
        int status = 0;
        for (;;) {
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) break;
            if (done < 0 && errno != EINTR) {
                pid_ = -1;  // not ours to wait for
                break;
            }
            if (NowMs() >= deadline) {
                Stop();
                return Outcome::TimedOut;
            }
            const timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
        const bool crashed = pid_ > 0 && IsCrash(status);
        pid_ = -1;
        Stop();
        return crashed ? Outcome::Crashed : Outcome::Lost;
    }

    bool Paused() const { return pausedAt_ >= 0 && NowMs() - pausedAt_ < g_pauseMs; }

    // A helper that ended while idle (killed from outside) is not blamed on
    // the next metafile.
    void ForgetIfEnded() {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) != 0) {
            pid_ = -1;  // reaped, or not ours to wait for: never killed by this number again
            Stop();
        }
    }

    bool Send(const void* from, std::size_t size, std::int64_t deadline) {
        const auto* p = static_cast<const char*>(from);
        while (size > 0) {
            const ssize_t n = send(fd_, p, size, MSG_NOSIGNAL);
            if (n > 0) {
                p += n;
                size -= std::size_t(n);
            } else if (n < 0 && errno == EAGAIN) {
                if (!WaitFor(fd_, POLLOUT, deadline)) return false;
            } else if (n < 0 && errno != EINTR) {
                return false;
            }
        }
        return true;
    }

    bool Receive(void* to, std::size_t size, std::int64_t deadline) {
        auto* p = static_cast<char*>(to);
        while (size > 0) {
            const ssize_t n = recv(fd_, p, size, 0);
            if (n > 0) {
                p += n;
                size -= std::size_t(n);
            } else if (n == 0) {
                return false;  // the helper ended
            } else if (errno == EAGAIN) {
                if (!WaitFor(fd_, POLLIN, deadline)) return false;
            } else if (errno != EINTR) {
                return false;
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::uint64_t generation_ = 0;  // counts the helpers started
    int asked_ = 0;                 // metafiles this helper was asked for
    std::int64_t pausedAt_ = -1;
    bool warned_ = false;
};

// Metafiles that could not be drawn, by their size and a digest of their
// bytes; the oldest are forgotten first. A digest is taken only for a
// metafile of a size remembered here, which is almost never.
class Undrawable {
public:
    bool Contains(const QByteArray& bytes) {
        return sizes_.contains(bytes.size()) && digests_.contains(Digest(bytes));
    }
    void Add(const QByteArray& bytes) {
        const QByteArray digest = Digest(bytes);
        if (digests_.contains(digest)) return;
        if (order_.size() >= kKept) {
            const Entry& oldest = order_.front();
            digests_.remove(oldest.digest);
            if (--sizes_[oldest.size] == 0) sizes_.remove(oldest.size);
            order_.pop_front();
        }
        order_.push_back({bytes.size(), digest});
        digests_.insert(digest);
        ++sizes_[bytes.size()];
    }
    void Clear() {
        digests_.clear();
        sizes_.clear();
        order_.clear();
    }
    int digestsTaken = 0;  // for tests

private:
    struct Entry {
        qsizetype size;
        QByteArray digest;
    };
    QByteArray Digest(const QByteArray& bytes) {
        ++digestsTaken;
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    }
    static constexpr std::size_t kKept = 4096;
    QSet<QByteArray> digests_;
    QHash<qsizetype, int> sizes_;  // how many remembered metafiles have each size
    std::deque<Entry> order_;
};

struct Metafiles {
    std::mutex mutex;
    Helper helper;
    Undrawable undrawable;
};

// Never destroyed: a watcher may still look at it while the program ends,
// and the helper ends with the program's end of its socket anyway.
Metafiles& TheMetafiles() {
    static Metafiles* m = new Metafiles;
    return *m;
}

void WatchForEnd(pid_t pid, std::uint64_t generation) {
    const int ended = int(syscall(SYS_pidfd_open, pid, 0));
    if (ended < 0) return;  // reaped at the next metafile instead
    std::thread([ended, generation] {
        pollfd p{ended, POLLIN, 0};
        while (poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        close(ended);
        Metafiles& m = TheMetafiles();
        const std::lock_guard<std::mutex> lock(m.mutex);
        m.helper.ReapIfEnded(generation);
    }).detach();
}

}  // namespace

bool LooksLikeMetafile(const QByteArray& bytes) {
    if (bytes.size() < 18) return false;
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    if (qFromLittleEndian<quint32>(b) == 0x9AC6CDD7u) return true;
    const quint16 type = qFromLittleEndian<quint16>(b),
                  headerWords = qFromLittleEndian<quint16>(b + 2),
                  version = qFromLittleEndian<quint16>(b + 4);
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

QImage DecodeMetafile(const QByteArray& bytes) {
    if (std::size_t(bytes.size()) > late::kMetafileMaxBytes) return QImage();
    Metafiles& m = TheMetafiles();
    const std::lock_guard<std::mutex> lock(m.mutex);
    if (m.undrawable.Contains(bytes)) return QImage();
    QImage image;
    bool lost = false, lostStarting = false, askedFresh = false;
    // At most: a helper lost once, and a fresh one asked after a used one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool fresh = false;
        switch (m.helper.Draw(bytes, image, fresh)) {
            case Helper::Outcome::Drawn:
                return image;
            case Helper::Outcome::NoHelper:
                return QImage();
            case Helper::Outcome::LostStarting:
                if (lostStarting) {
                    m.helper.Pause();
                    return QImage();
                }
                lostStarting = true;
                continue;
            case Helper::Outcome::Lost:
                // Twice in a row under this metafile: its doing, as a crash is.
                if (lost) break;
                lost = true;
                continue;
            case Helper::Outcome::NotDrawn:
            case Helper::Outcome::Crashed:
                // A helper that drew others may be spent (its memory, its fonts).
                if (!fresh && !askedFresh) {
                    m.helper.Stop();
                    askedFresh = true;
                    continue;
                }
                break;
            case Helper::Outcome::TimedOut:
                break;
        }
        m.undrawable.Add(bytes);
        return QImage();
    }
    return QImage();
}

void SetMetafileHelperForTest(const QStringList& command) {
    Metafiles& m = TheMetafiles();
    const std::lock_guard<std::mutex> lock(m.mutex);
    m.helper.Stop();
    m.helper.Unpause();
    m.undrawable.Clear();
    g_commandForTest = command;
}

void SetMetafileTimeLimitForTest(int ms) { g_timeLimitMs = ms; }

void SetMetafileStartLimitsForTest(int startMs, int pauseMs) {
    g_startLimitMs = startMs;
    g_pauseMs = pauseMs;
}

int MetafileDigestsTakenForTest() {
    Metafiles& m = TheMetafiles();
    const std::lock_guard<std::mutex> lock(m.mutex);
    return m.undrawable.digestsTaken;
}

}  // namespace platform::detail
