#pragma once
// A machine's journal: one line per event, appended with plain system calls
// and synced at once, outside the folder the machines share, so that a
// machine killed right after an event leaves every line before it.
#include <cstdint>
#include <string>
#include <vector>

namespace explore {

// Microseconds on the monotonic clock every process of this system shares.
int64_t NowUs();

class Journal {
public:
    explicit Journal(const std::string& path);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    // Writes "<time> <text>".
    void Line(const std::string& text);

private:
    int fd_ = -1;
};

// One journal line as read back.
struct Event {
    int64_t us = 0;
    std::string word;
    std::vector<std::string> args;
};
std::vector<Event> ReadJournal(const std::string& path);

}  // namespace explore
