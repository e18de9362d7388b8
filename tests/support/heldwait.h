#pragma once
// A wait whose one call the share holds, on the fake clock: the pupil acts
// once the wait shows, and the wait goes on for a given time more before
// the call answers, or the call never does (a share that stopped answering).
#include <sys/stat.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/beneath.h"
#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/paths.h"
#include "platform/waiting.h"
#include "support/waitprobe.h"

namespace testenv {

class HeldWait {
public:
    // Runs a wait of `heading` whose look at `localFile` is held; `pupil`
    // runs once the wait shows, then `lastsMs` pass on the program's clock
    // and the call answers (unless `answers` is false).
    static void Run(const QString& localFile, const QString& heading, int64_t lastsMs,
                    const std::function<void()>& pupil, bool answers = true) {
        RunStep(localFile, lastsMs, pupil, [&] {
            const platform::Waiting step(heading, platform::Calls::Aside);
            struct stat st {};
            platform::sys::Stat(QFile::encodeName(localFile).constData(), &st);
        }, answers);
    }

    // The same of a step of the program, whose first look at or opening of
    // `localFile` is held.
    static void RunStep(const QString& localFile, int64_t lastsMs, const std::function<void()>& pupil,
                        const std::function<void()>& step, bool answers = true) {
        RunStepHolding(Held::Look, localFile, lastsMs, pupil, step, answers);
    }

    // Which call of the file is held: a look at it or its opening, a rename
    // (a swap too) that puts a file under its name, a link made to it.
    enum class Held { Look, PutUnder, LinkTo };
    // The same, holding the first call of kind `kind` of `localFile`; with
    // `answersWhen`, the call answers at the first turn of the wait after
    // the pupil's moves at which it holds (or never), and `answeredWhen`
    // tells whether it did.
    static void RunStepHolding(Held kind, const QString& localFile, int64_t lastsMs,
                               const std::function<void()>& pupil, const std::function<void()>& step,
                               bool answers = true, const std::function<bool()>& answersWhen = {}) {
        held() = QFile::encodeName(localFile).toStdString();
        heldOnce = false;
        holding = false;
        letGo = false;
        answeredWhen = false;
        passing = false;
        heldForGood = !answers;
        platform::sys::FileCalls calls = platform::sys::SystemCalls();
        switch (kind) {
            case Held::Look:
                calls.stat = Stat;
                calls.open = Open;
                break;
            case Held::PutUnder:
                calls.rename = Rename;
                calls.renameExchange = Exchange;
                break;
            case Held::LinkTo: calls.link = Link; break;
        }
        platform::sys::InstallFileCalls(&calls);
        platform::FakeClock clock;
        platform::InstallFakeClock(&clock);
        bool acted = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (acted && answersWhen && !letGo && answersWhen()) {
                answeredWhen = holding.load();
                letGo = true;
            }
            if (acted || !holding || !WaitProbe::WaitPointerUp()) return;
            acted = true;
            pupil();
            clock.now += lastsMs;
            if (answers && !answersWhen) letGo = true;
            // Time goes on while the call holds, as on the real clock.
            passing = answersWhen != nullptr;
        });
        driver.start(0);
        clock_ = &clock;
        step();
        clock_ = nullptr;
        driver.stop();
        platform::InstallFakeClock(nullptr);
        platform::sys::InstallFileCalls(nullptr);
    }

    static inline std::atomic<bool> holding = false;  // the call is being held
    // Whether `answersWhen` held while the call still held.
    static inline bool answeredWhen = false;

private:
    static inline std::atomic<bool> letGo = false, heldForGood = false, heldOnce = false, passing = false;
    static inline platform::FakeClock* clock_ = nullptr;
    static std::string& held() {
        static std::string path;
        return path;
    }
    static int Stat(const char* path, struct stat* st) {
        Hold(path);
        return platform::sys::SystemCalls().stat(path, st);
    }
    static int Open(const char* path, int flags, mode_t mode) {
        Hold(path);
        return platform::sys::SystemCalls().open(path, flags, mode);
    }
    static int Rename(const char* from, const char* to) {
        Hold(to);
        return platform::sys::SystemCalls().rename(from, to);
    }
    static int Exchange(const char* from, const char* to) {
        Hold(to);
        return platform::sys::SystemCalls().renameExchange(from, to);
    }
    static int Link(const char* from, const char* to) {
        Hold(to);
        return platform::sys::SystemCalls().link(from, to);
    }
    static void Hold(const char* path) {
        if (held() == platform::NamedPath(path) && !heldOnce.exchange(true)) {
            // The call has lasted a while: the wait shows, as a stall's would.
            clock_->now += 1000;
            holding = true;
            // Bounded unless held for good, so that a wait that never shows
            // ends the test rather than hangs it.
            for (int i = 0; !letGo && (heldForGood || i < 20000); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (passing) clock_->now += 1;
            }
            // A window the call held blind acts no more once it returns.
            holding = false;
        }
    }
};

}  // namespace testenv
