#pragma once
// Time for waits and timers: a monotonic clock that tests can drive, and a
// wait that keeps the event queue going without letting user input in.
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds on a monotonic clock.
int64_t MonotonicMs();
// Tests install a fake clock; `advance` is called by Wait instead of sleeping.
struct FakeClock {
    int64_t now = 0;
    // A sleep also passes up to this long for real: on a real share the
    // client finishes a close behind the call, and a busy retry must leave
    // it that time.
    int64_t realMs = 0;
};
void InstallFakeClock(FakeClock* clock);  // null restores the real clock

// Yields to the event queue (timer ticks run, user input is not taken).
void YieldEvents();

// Waits `ms` milliseconds, yielding all the while; stops early when `stop`
// answers true. Returns true when the wait ran its full length.
bool Wait(int64_t ms, const std::function<bool()>& stop = {});

// Waits `ms` milliseconds without handling any event (the window stays as
// it is), except inside a wait for another machine (platform/waiting.h),
// where the window paints meanwhile; under a fake clock the time just moves on.
void Sleep(int64_t ms);

// A form timer: an interval of 0 means stopped.
class FormTimer : public QObject {
    Q_OBJECT
public:
    explicit FormTimer(QObject* parent = nullptr);
    void SetInterval(int ms);
    int Interval() const { return interval_; }
    std::function<void()> onTick;

private:
    QTimer timer_;
    int interval_ = 0;
};

}  // namespace platform
