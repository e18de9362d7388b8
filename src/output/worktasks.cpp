#include "output/worktasks.h"

#include <QThreadPool>
#include <algorithm>

namespace output {

WorkTasks::WorkTasks()
    : places_(2 * std::max(1, QThreadPool::globalInstance()->maxThreadCount())), free_(places_) {}

WorkTasks::~WorkTasks() { Wait(); }

void WorkTasks::Run(std::function<void()> task) {
    free_.acquire();
    QThreadPool::globalInstance()->start([this, task = std::move(task)] {
        task();
        free_.release();
    });
}

void WorkTasks::Wait() {
    free_.acquire(places_);
    free_.release(places_);
}

}  // namespace output
