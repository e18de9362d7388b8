#include "render/frames.h"

#include "platform/clock.h"
#include "render/drawcard.h"

namespace render {

bool FinishFrame(int64_t frameStart, unsigned generation) {
    // No event is handled between the frames of an animation: the canvas is
    // mid-drawing, and a timer tick must not run into it.
    const int64_t left = frameStart + kFrameMs - platform::MonotonicMs();
    if (left > 0) platform::Sleep(left);
    return DrawingIsCurrent(generation);
}

}  // namespace render
