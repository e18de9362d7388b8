#include "journal.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace explore {

int64_t NowUs() {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

Journal::Journal(const std::string& path)
    : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {}

Journal::~Journal() {
    if (fd_ >= 0) ::close(fd_);
}

void Journal::Line(const std::string& text) {
    if (fd_ < 0) return;
    const std::string line = std::to_string(NowUs()) + ' ' + text + '\n';
    // One write per line: an append of a few hundred bytes is not split.
    if (::write(fd_, line.data(), line.size()) == ssize_t(line.size())) ::fdatasync(fd_);
}

std::vector<Event> ReadJournal(const std::string& path) {
    std::vector<Event> events;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Event e;
        if (!(words >> e.us >> e.word)) continue;  // a line cut by a kill
        for (std::string a; words >> a;) e.args.push_back(a);
        events.push_back(std::move(e));
    }
    return events;
}

}  // namespace explore
