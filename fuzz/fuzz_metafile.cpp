// A Windows metafile drawn by the metafile module: the input is the file.
// The harness calls the renderer in this process, not in the child the
// program uses, so that the sanitizers see what the old library does.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/late/api.h"
#include "platform/latelibs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace late = platform::late;
    static auto* render = platform::LateFunction<late::RenderMetafileEntry>(
        late::kWmfModule, late::kRenderMetafileEntry);
    if (!render) std::abort();
    // Pictures up to a million pixels: larger ones only spend the run filling pixels.
    constexpr std::int64_t kPixels = 1024 * 1024;
    static std::vector<std::uint32_t> pixels(kPixels);
    int width = 0, height = 0;
    if (render(reinterpret_cast<const char*>(data), size, pixels.data(), kPixels, &width,
               &height)) {
        if (width < 1 || height < 1 || std::int64_t(width) * height > kPixels) std::abort();
    }
    return 0;
}
