// Explores schedules of several simulated machines on one class folder: each
// a forked process with its own host name, started from one program folder
// with its own number, making the class's changes and sending its mail
// through the program's own writers while its file calls are slowed, stalled,
// refused or cut short by its death, all drawn from the schedule's seed.
// After each schedule the files are checked against what every machine was
// told. A failing schedule prints its seed; --seed S runs that one again: the
// same machines, changes and faults at the same calls, though the machines'
// interleaving may differ (--repeat N runs it until the fault shows, --keep
// and --trace keep its folder and a journal line for every file call; a
// traced schedule that failed is kept anyway).
//
//   explore_share [--seconds T] [--seed S | --from S] [--repeat N] [--scale D] [--keep] [--trace]
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "machine.h"

namespace {

using namespace explore;

// An interrupted run ends after the schedule under way and still sums up.
volatile sig_atomic_t g_stop = 0;
void Stop(int) { g_stop = 1; }

// The deadline of one schedule's machines: far past what they take on a
// local disk (their processes' own work), plus the pauses injected into
// their calls and their waits for locks, both drawn from the lock's times
// in use, and each of their file calls paying the folder's measured round
// trip. A machine makes a few thousand calls and pauses some dozens of
// those times.
constexpr int kScheduleLimitSeconds = 120;
constexpr double kMostWaitsOfAMachine = 100;
constexpr double kMostCallsOfAMachine = 10000;

int ScheduleLimitSeconds(const Timing& t, double callMs) {
    return int(kScheduleLimitSeconds + kMostWaitsOfAMachine * double(t.waitMs + t.staleMs) / 1000 +
               kMostCallsOfAMachine * callMs / 1000);
}

struct Options {
    double seconds = 10;
    uint64_t seed = 0;
    bool one = false;       // --seed: that schedule only
    long repeat = 1;        // --repeat: runs of that schedule at most
    bool counting = false;  // --from: seeds counted up from `seed`
    int scale = 40;         // the lock's times are the program's divided by this
    int limitSeconds = kScheduleLimitSeconds;  // of one schedule's machines
    bool trace = false;     // journals every file call (with --keep, to read them)
    bool keep = false;      // keeps the folders and journals of the schedules
};

template <typename F>
pid_t Fork(F body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        ::_exit(body());
    }
    return pid;
}

// Waits for the children, killing them at the deadline; notes how each ended.
bool WaitAll(const std::vector<std::pair<pid_t, std::string>>& children, int limitSeconds,
             Journal& parent) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    size_t left = children.size();
    std::vector<bool> done(children.size());
    bool hung = false;
    while (left > 0) {
        for (size_t i = 0; i < children.size(); ++i) {
            if (done[i]) continue;
            int status = 0;
            if (::waitpid(children[i].first, &status, WNOHANG) != children[i].first) continue;
            done[i] = true;
            --left;
            if (WIFEXITED(status))
                parent.Line("exit " + children[i].second + ' ' +
                            std::to_string(WEXITSTATUS(status)));
            else
                parent.Line("killed " + children[i].second + ' ' +
                            std::to_string(WTERMSIG(status)));
        }
        if (left > 0 && std::chrono::steady_clock::now() > deadline && !hung) {
            hung = true;
            for (size_t i = 0; i < children.size(); ++i)
                if (!done[i]) {
                    parent.Line("violation " + children[i].second + " did not end within " +
                                std::to_string(limitSeconds) + " s");
                    ::kill(children[i].first, SIGKILL);
                }
        }
        if (left > 0) ::usleep(2000);
    }
    return !hung;
}

std::string MakeDir(const std::string& under, const char* name) {
    std::string path = under + '/' + name + ".XXXXXX";
    return ::mkdtemp(path.data()) ? path : std::string();
}

// Runs one schedule; returns the violations it found.
std::vector<std::string> Explore(const Options& o, uint64_t seed, bool& setUp) {
    Schedule schedule = PlanSchedule(seed, o.scale);
    schedule.trace = o.trace;
    for (MachinePlan& m : schedule.machines) m.faults.trace = o.trace;
    const char* tmp = std::getenv("TMPDIR");
    Places places;
    places.root = MakeDir(tmp && *tmp ? tmp : "/tmp", "explore-share");
    places.journals =
        MakeDir(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp", "explore-journal");
    std::vector<std::string> violations;
    setUp = !places.root.empty() && !places.journals.empty();
    if (setUp) {
        Journal parent(places.journals + "/parent.log");
        int status = 0;
        ::waitpid(Fork([&] { return RunSetup(places, schedule); }), &status, 0);
        setUp = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (setUp) {
            std::vector<std::pair<pid_t, std::string>> machines;
            for (const MachinePlan& m : schedule.machines)
                machines.push_back({Fork([&] { return RunMachine(places, schedule, m.number); }),
                                    "m" + std::to_string(m.number)});
            WaitAll(machines, o.limitSeconds, parent);
            for (const Event& e : ReadJournal(places.journals + "/parent.log"))
                if (e.word == "exit" && e.args.size() > 1 && e.args[1] == "3") setUp = false;
            ::waitpid(Fork([&] { return RunCheck(places, schedule); }), &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                violations.push_back("the check itself ended abnormally");
        }
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(places.journals, missing))
            for (const Event& e : ReadJournal(entry.path()))
                if (e.word == "violation") {
                    std::string text;
                    for (const std::string& a : e.args) text += (text.empty() ? "" : " ") + a;
                    violations.push_back(text);
                }
    }
    std::error_code ignored;
    // A traced schedule that failed keeps its journals: a long run's faults
    // may not show again in a replay.
    if (!o.keep && !(o.trace && !violations.empty())) {
        std::filesystem::remove_all(places.root, ignored);
        std::filesystem::remove_all(places.journals, ignored);
    } else {
        std::printf("seed %llu: kept %s and %s\n", (unsigned long long)seed, places.root.c_str(),
                    places.journals.c_str());
    }
    return violations;
}

// How long one file call of the folder under `under` takes, the slowest
// hundredth left out: on a share every call pays the server's round trip.
double MeasureCallMs(const std::string& under) {
    const std::string dir = MakeDir(under, "explore-measure");
    if (dir.empty()) return 0;
    std::vector<double> took;
    const std::string a = dir + "/a", b = dir + "/b";
    for (int i = 0; i < 40; ++i) {
        const auto call = [&](auto&& body) {
            const auto start = std::chrono::steady_clock::now();
            body();
            took.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        };
        int fd = -1;
        call([&] { fd = ::open(a.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644); });
        call([&] { (void)!::write(fd, "x", 1); });
        call([&] { ::close(fd); });
        struct stat st;
        call([&] { ::lstat(a.c_str(), &st); });
        call([&] { ::rename(a.c_str(), b.c_str()); });
        call([&] { ::unlink(b.c_str()); });
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::sort(took.begin(), took.end());
    return took[took.size() * 99 / 100];
}

// The program holds to its limits while a share's every call stays well
// under its slow-call limit (about 0.6 s; see the README): the lock's times
// are divided no further than keeps the share's own calls at half of it.
int ScaleForShare(int asked, double callMs) {
    constexpr double kShareCallBudgetMs = 300;
    if (callMs <= 0 || callMs * asked <= kShareCallBudgetMs) return asked;
    return std::max(1, int(kShareCallBudgetMs / callMs));
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--keep") {
            o.keep = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (v && a == "--seconds") {
            o.seconds = std::atof(v), ++i;
        } else if (v && (a == "--seed" || a == "--from")) {
            o.seed = std::strtoull(v, nullptr, 10), ++i;
            (a == "--seed" ? o.one : o.counting) = true;
        } else if (v && a == "--repeat") {
            o.repeat = std::atol(v), ++i;
        } else if (v && a == "--scale") {
            o.scale = std::atoi(v), ++i;
        } else {
            return false;
        }
    }
    return o.scale >= 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s [--seconds T] [--seed S | --from S] [--repeat N] [--scale D] "
                     "[--keep] [--trace]\n",
                     argv[0]);
        return 2;
    }
    // The machines run the program's windows off the screen, quietly.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        static std::string runtime = MakeDir("/tmp", "explore-runtime");
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    {
        const char* tmp = std::getenv("TMPDIR");
        const double callMs = MeasureCallMs(tmp && *tmp ? tmp : "/tmp");
        const int scale = ScaleForShare(o.scale, callMs);
        o.scale = scale;
        o.limitSeconds = ScheduleLimitSeconds(TimingAt(scale), callMs);
        std::printf(
            "a file call here takes %.2f ms: the lock's times are divided by %d, a schedule's "
            "machines end within %d s\n",
            callMs, scale, o.limitSeconds);
    }
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    std::random_device random;
    const auto start = std::chrono::steady_clock::now();
    long schedules = 0, violations = 0;
    for (uint64_t next = o.seed;; ++next) {
        const uint64_t seed = o.one        ? o.seed
                              : o.counting ? next
                                           : (uint64_t(random()) << 32 | random());
        bool setUp = false;
        const std::vector<std::string> found = Explore(o, seed, setUp);
        if (!setUp) {
            std::fprintf(
                stderr,
                "explore_share: seed %llu: the class folder or a machine could not be set up\n",
                (unsigned long long)seed);
            return 2;
        }
        ++schedules;
        violations += long(found.size());
        for (const std::string& v : found)
            std::printf("seed %llu: %s\n", (unsigned long long)seed, v.c_str());
        if (!found.empty())
            std::printf(
                "seed %llu: replay with: explore_share --seed %llu --scale %d --repeat 20\n",
                (unsigned long long)seed, (unsigned long long)seed, o.scale);
        std::fflush(stdout);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A replay runs again until the schedule shows its fault: the
        // machines' interleaving may differ between runs of one seed.
        if (o.one && (!found.empty() || schedules >= o.repeat)) break;
        if (!o.one && took >= o.seconds) break;
        if (g_stop) break;
    }
    std::printf("explored %ld schedules, %ld violations\n", schedules, violations);
    return violations > 0 ? 1 : 0;
}
