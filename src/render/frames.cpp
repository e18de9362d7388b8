#include "render/frames.h"

#include "platform/clock.h"
#include "render/drawcard.h"

namespace render {

bool FinishFrame(int64_t frameStart, unsigned generation) {
    const int64_t left = frameStart + kFrameMs - platform::MonotonicMs();
    if (left > 0) platform::Wait(left, [generation] { return !DrawingIsCurrent(generation); });
    return DrawingIsCurrent(generation);
}

}  // namespace render
