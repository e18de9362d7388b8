#pragma once
// A look at the class share made off the window's thread: on a slow share a
// listing or a read holds the window for the length of its calls. The
// window's thread starts the look and takes what it found once it has ended,
// at a later tick of the poll; the look touches no state of the program.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace network {

template <typename Found>
class ShareLook {
public:
    ShareLook() = default;
    ShareLook(const ShareLook&) = delete;
    ShareLook& operator=(const ShareLook&) = delete;
    // A program that ends while it looks ends without waiting for the look,
    // whose call the share may hold for good: the look goes on alone, with
    // what it finds left to nobody.
    ~ShareLook() {
        if (!thread_.joinable()) return;
        if (seen_->ended.load(std::memory_order_acquire))
            thread_.join();
        else
            thread_.detach();
    }

    // Starts `look` unless a look is under way; false when one is.
    bool Start(std::function<Found()> look) {
        if (thread_.joinable()) return false;
        // What the look finds is kept apart from this object, which may be
        // gone by the time the look ends.
        seen_ = std::make_shared<Seen>();
        thread_ = std::thread([seen = seen_, look = std::move(look)] {
            seen->found = look();
            seen->ended.store(true, std::memory_order_release);
            seen->ended.notify_all();
        });
        return true;
    }

    // What an ended look found, once; nothing while it runs or after none.
    std::optional<Found> Take() {
        if (!thread_.joinable() || !seen_->ended.load(std::memory_order_acquire)) return std::nullopt;
        thread_.join();
        return std::move(seen_->found);
    }

    // Waits until a look under way has ended (tests: the tick after it).
    void WaitEnded() {
        if (thread_.joinable()) seen_->ended.wait(false, std::memory_order_acquire);
    }

private:
    struct Seen {
        Found found{};  // set by the look before `ended`
        std::atomic<bool> ended = false;
    };
    std::thread thread_;
    std::shared_ptr<Seen> seen_;
};

}  // namespace network
