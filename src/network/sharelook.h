#pragma once
// A look at the class share made off the window's thread: on a slow share a
// listing or a read holds the window for the length of its calls. The
// window's thread starts the look and takes what it found once it has ended,
// at a later tick of the poll; the look touches no state of the program.
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace network {

template <typename Found>
class ShareLook {
public:
    ShareLook() = default;
    ShareLook(const ShareLook&) = delete;
    ShareLook& operator=(const ShareLook&) = delete;
    // A program that ends while it looks still ends.
    ~ShareLook() {
        if (thread_.joinable()) thread_.join();
    }

    // Starts `look` unless a look is under way; false when one is.
    bool Start(std::function<Found()> look) {
        if (thread_.joinable()) return false;
        ended_.store(false, std::memory_order_relaxed);
        thread_ = std::thread([this, look = std::move(look)] {
            found_ = look();
            ended_.store(true, std::memory_order_release);
            ended_.notify_all();
        });
        return true;
    }

    // What an ended look found, once; nothing while it runs or after none.
    std::optional<Found> Take() {
        if (!thread_.joinable() || !ended_.load(std::memory_order_acquire)) return std::nullopt;
        thread_.join();
        return std::move(found_);
    }

    // Waits until a look under way has ended (tests: the tick after it).
    void WaitEnded() {
        if (thread_.joinable()) ended_.wait(false, std::memory_order_acquire);
    }

private:
    std::thread thread_;
    Found found_{};  // set by the thread before `ended_`
    std::atomic<bool> ended_ = false;
};

}  // namespace network
