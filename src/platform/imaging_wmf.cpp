// Metafiles are drawn in a forked child: the pixels come back through memory
// shared before the fork, and a pipe says when the child is done.
#include "platform/imaging_wmf.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtEndian>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/latelibs.h"

namespace platform::detail {

namespace {

constexpr std::int64_t kMaxPixels = 8 * 1024 * 1024;
late::RenderMetafileEntry* g_renderer = nullptr;
int g_timeLimitMs = 3000;

late::RenderMetafileEntry* Renderer() {
    if (g_renderer) return g_renderer;
    // Loaded here, before any fork: the child never opens a library.
    static auto* entry =
        LateFunction<late::RenderMetafileEntry>(late::kWmfModule, late::kRenderMetafileEntry);
    return entry;
}

struct Shared {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t pixels[1];
};

class SharedMemory {
public:
    explicit SharedMemory(std::size_t size) : size_(size) {
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        memory_ = p == MAP_FAILED ? nullptr : static_cast<Shared*>(p);
    }
    ~SharedMemory() {
        if (memory_) munmap(memory_, size_);
    }
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    Shared* get() const { return memory_; }

private:
    std::size_t size_;
    Shared* memory_;
};

[[noreturn]] void RunChild(late::RenderMetafileEntry* render, const QByteArray& bytes,
                           Shared* shared, int done) {
#if !defined(__SANITIZE_ADDRESS__)
    // A runaway allocation ends the child, not the machine's memory.
    const rlimit memory{1024L * 1024 * 1024, 1024L * 1024 * 1024};
    setrlimit(RLIMIT_AS, &memory);
#endif
    int width = 0, height = 0;
    const bool ok = render(bytes.constData(), std::size_t(bytes.size()), shared->pixels, kMaxPixels,
                           &width, &height);
    shared->width = ok ? width : 0;
    shared->height = ok ? height : 0;
    const char result = ok ? 1 : 0;
    [[maybe_unused]] const ssize_t written = write(done, &result, 1);
    _exit(0);
}

// True when the child said it drew the picture before the time limit.
bool WaitForChild(pid_t child, int done) {
    pollfd fd{done, POLLIN, 0};
    int ready;
    do {
        ready = poll(&fd, 1, g_timeLimitMs);
    } while (ready < 0 && errno == EINTR);
    char result = 0;
    const bool ok = ready == 1 && read(done, &result, 1) == 1 && result == 1;
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return ok;
}

}  // namespace

bool LooksLikeMetafile(const QByteArray& bytes) {
    if (bytes.size() < 18) return false;
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    if (qFromLittleEndian<quint32>(b) == 0x9AC6CDD7u) return true;
    const quint16 type = qFromLittleEndian<quint16>(b),
                  headerWords = qFromLittleEndian<quint16>(b + 2),
                  version = qFromLittleEndian<quint16>(b + 4);
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

QImage DecodeMetafile(const QByteArray& bytes) {
    if (std::size_t(bytes.size()) > late::kMetafileMaxBytes) return QImage();
    late::RenderMetafileEntry* render = Renderer();
    if (!render) return QImage();
    SharedMemory memory(sizeof(Shared) + kMaxPixels * sizeof(std::uint32_t));
    Shared* shared = memory.get();
    int pipeFds[2];
    if (!shared || pipe2(pipeFds, O_CLOEXEC) != 0) return QImage();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        RunChild(render, bytes, shared, pipeFds[1]);
    }
    close(pipeFds[1]);
    const bool ok = child > 0 && WaitForChild(child, pipeFds[0]);
    close(pipeFds[0]);
    const int width = shared->width, height = shared->height;
    if (!ok || width < 1 || height < 1 || width > late::kMetafileMaxSide ||
        height > late::kMetafileMaxSide || std::int64_t(width) * height > kMaxPixels)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), shared->pixels + std::int64_t(y) * width,
                    std::size_t(width) * 4);
    return image;
}

void SetMetafileRendererForTest(late::RenderMetafileEntry* renderer) { g_renderer = renderer; }
void SetMetafileTimeLimitForTest(int ms) { g_timeLimitMs = ms; }

}  // namespace platform::detail
