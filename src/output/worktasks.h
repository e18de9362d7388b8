#pragma once
// Work handed to the program's thread pool a few pieces at a time: pictures
// waiting for a worker would otherwise pile up in memory on a long export.
#include <QSemaphore>
#include <functional>

namespace output {

class WorkTasks {
public:
    WorkTasks();
    ~WorkTasks();  // waits for what was handed over
    WorkTasks(const WorkTasks&) = delete;
    WorkTasks& operator=(const WorkTasks&) = delete;

    // Runs the task on a worker, once one of the places is free.
    void Run(std::function<void()> task);
    // Returns once every task handed over has ended.
    void Wait();

private:
    int places_;
    QSemaphore free_;
};

}  // namespace output
