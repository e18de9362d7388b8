#include "output/worktasks.h"

#include <QThreadPool>
#include <algorithm>

#include "platform/waiting.h"

namespace output {

WorkTasks::WorkTasks()
    : places_(2 * std::max(1, QThreadPool::globalInstance()->maxThreadCount())), free_(places_) {}

WorkTasks::~WorkTasks() { Wait(); }

namespace {
// How long a wait for the workers lasts before the window may paint again.
constexpr int kPaintEveryMs = 20;
}  // namespace

void WorkTasks::Run(std::function<void()> task) {
    // Inside a wait the window goes on painting while the workers are busy
    // (their pictures go to a share that may stall).
    while (!free_.tryAcquire(1, kPaintEveryMs)) platform::KeepWindowPainting();
    QThreadPool::globalInstance()->start([this, task = std::move(task)] {
        task();
        free_.release();
    });
}

void WorkTasks::Wait() {
    while (!free_.tryAcquire(places_, kPaintEveryMs)) platform::KeepWindowPainting();
    free_.release(places_);
}

}  // namespace output
