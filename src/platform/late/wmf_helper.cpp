// kiporin-wmf: the program's metafile helper. The program starts it once and
// hands it one metafile at a time over its standard input, a socket (see
// api.h for what goes each way); it ends when the program closes the socket
// or ends. A metafile that crashes or hangs libwmf ends this process, never
// the program, which starts a new one for the next metafile.
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "platform/late/api.h"

extern "C" bool kiporin_wmf_render(const char* bytes, std::size_t size, std::uint32_t* pixels,
                                   std::int64_t maxPixels, int* widthOut, int* heightOut);

namespace {

using namespace platform::late;

constexpr int kSocket = 0;

bool ReadAll(void* to, std::size_t size) {
    auto* p = static_cast<char*>(to);
    while (size > 0) {
        const ssize_t n = read(kSocket, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool WriteAll(const void* from, std::size_t size) {
    const auto* p = static_cast<const char*>(from);
    while (size > 0) {
        const ssize_t n = write(kSocket, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// The size of this process now, in bytes.
rlim_t MappedBytes() {
    unsigned long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

// Ends this process once the program's end of the socket is closed, even
// while libwmf is busy: the program closes it by ending, whichever of its
// threads started this helper.
void EndWithTheProgram() {
    std::thread([] {
        for (;;) {
            pollfd p{kSocket, POLLRDHUP, 0};
            if (poll(&p, 1, -1) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)))
                _exit(0);
        }
    }).detach();
}

}  // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    EndWithTheProgram();
    // Left as the system gives it: only what a picture draws is touched.
    const std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[kMetafileMaxPixels]);
    std::vector<char> bytes;
    bytes.reserve(64 * 1024);
#if !defined(__SANITIZE_ADDRESS__)
    // A runaway allocation ends this process, not the machine's memory. The
    // cap is on what libwmf may add to what is mapped already.
    const rlim_t cap = MappedBytes() + kMetafileMemoryBytes;
    const rlimit memory{cap, cap};
    setrlimit(RLIMIT_AS, &memory);
#endif
    // The program counts a metafile's time from here.
    if (!WriteAll(&kMetafileHelperReady, 1)) return 1;
    for (;;) {
        std::uint32_t size = 0;
        if (!ReadAll(&size, sizeof size)) return 0;  // the program closed the socket
        if (size > kMetafileMaxBytes) return 1;
        bytes.resize(size);
        if (!ReadAll(bytes.data(), size)) return 1;
        MetafileAnswer answer;
        int width = 0, height = 0;
        if (kiporin_wmf_render(bytes.data(), size, pixels.get(), kMetafileMaxPixels, &width,
                               &height) &&
            width > 0 && height > 0 && std::int64_t(width) * height <= kMetafileMaxPixels) {
            answer = {width, height};
        }
        if (!WriteAll(&answer, sizeof answer) ||
            !WriteAll(pixels.get(), std::size_t(answer.width) * std::size_t(answer.height) * 4))
            return 1;
#if !defined(__SANITIZE_ADDRESS__)
        // Past half its allowance this helper ends, between metafiles: the
        // program starts a fresh one for the next, and no metafile meets a
        // helper that has no memory left.
        if (MappedBytes() > cap - rlim_t(kMetafileMemoryBytes / 2)) return 0;
#endif
    }
}
