/*
 * Reads a millisecond clock and builds two kinds of waiting on it. Wait handles events between
 * short naps, while Sleep blocks and lets the window paint only while WaitUnderWay() holds. Both
 * look at g_fake, and with a fake clock set they push its time on themselves. FormTimer runs on a
 * real QTimer and drops its ticks during such a wait.
 */
#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include "platform/waiting.h"

namespace platform {

namespace {
FakeClock* g_fake = nullptr;

QElapsedTimer& Monotonic() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
}  // namespace

int64_t MonotonicMs() { return g_fake ? g_fake->now : Monotonic().elapsed(); }

void InstallFakeClock(FakeClock* clock) { g_fake = clock; }

void YieldEvents() {
    if (!QCoreApplication::instance()) return;
    const StepPause pause;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Asks stop before each yield and once more at the end, so a stop that turns true in the last step
// still gives false.
bool Wait(int64_t ms, const std::function<bool()>& stop) {
    const int64_t end = MonotonicMs() + ms;
    while (MonotonicMs() < end) {
        if (stop && stop()) return false;
        YieldEvents();
        if (g_fake) {
            // Held to end, so a wait of 25 moves the fake clock by 10, 10 and 5.
            g_fake->now = std::min(end, g_fake->now + 10);
        } else {
            QThread::msleep(static_cast<unsigned long>(
                std::min<int64_t>(5, end - MonotonicMs() > 0 ? end - MonotonicMs() : 0)));
        }
    }
    return !(stop && stop());
}

namespace {

// A wait's sleep goes in slices this long, so that the window paints between.
constexpr int64_t kWaitSliceMs = 20;

void SleepWaiting(int64_t ms) {
    if (g_fake) {
        const int64_t end = g_fake->now + ms;
        while (g_fake->now < end) {
            KeepWindowPainting();
            g_fake->now = std::min(end, g_fake->now + kWaitSliceMs);
        }
        if (g_fake->realMs > 0)
            QThread::msleep(static_cast<unsigned long>(std::min(ms, g_fake->realMs)));
        return;
    }
    const int64_t end = MonotonicMs() + ms;
    // The time left is measured anew each round, so what painting took is not slept again.
    for (int64_t left = ms; left > 0; left = end - MonotonicMs()) {
        KeepWindowPainting();
        QThread::msleep(static_cast<unsigned long>(std::min(left, kWaitSliceMs)));
    }
}

}  // namespace

void Sleep(int64_t ms) {
    if (ms <= 0) return;
    if (WaitUnderWay()) {
        SleepWaiting(ms);
        return;
    }
    if (g_fake) {
        g_fake->now += ms;
        if (g_fake->realMs > 0)
            QThread::msleep(static_cast<unsigned long>(std::min(ms, g_fake->realMs)));
        return;
    }
    const int64_t end = MonotonicMs() + ms;
    for (int64_t left = ms; left > 0; left = end - MonotonicMs())
        QThread::msleep(static_cast<unsigned long>(left));
}

FormTimer::FormTimer(QObject* parent) : QObject(parent) {
    connect(&timer_, &QTimer::timeout, this, [this] {
        // A wait lets the window paint, and nothing else of the program run.
        if (onTick && !WaitUnderWay()) onTick();
    });
}

// Setting the same interval again restarts the running timer, so the next tick is a full interval
// away.
void FormTimer::SetInterval(int ms) {
    interval_ = ms;
    if (ms <= 0) {
        timer_.stop();
    } else {
        timer_.start(ms);
    }
}

}  // namespace platform
