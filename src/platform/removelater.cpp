#include "platform/removelater.h"

#include <sys/stat.h>

#include <QFile>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/atomicfile.h"
#include "platform/filecalls.h"

namespace platform {

namespace {

// One thread takes the files in the order they came, started at the first
// and kept until the program ends, so that an end waits for it.
class Remover {
public:
    void Add(const QStringList& paths) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (const QString& p : paths) queue_.push_back(p);
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }
    void Finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }
    // An end that did not wait for the removals abandons those not begun.
    ~Remover() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
            if (queue_.empty()) return;
            const QString path = queue_.front();
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            struct stat st {};
            if (sys::Lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
                RemoveLocalFile(path);
            lock.lock();
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<QString> queue_;
    bool busy_ = false;
    bool ending_ = false;
    std::thread thread_;
};

Remover& TheRemover() {
    static Remover remover;
    return remover;
}

}  // namespace

void RemoveLater(const QStringList& localPaths) {
    if (!localPaths.isEmpty()) TheRemover().Add(localPaths);
}

void FinishRemovals() { TheRemover().Finish(); }

}  // namespace platform
