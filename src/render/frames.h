#pragma once
// Pacing of the animations drawn in the middle of a card (sliding text,
// zooming text blocks): each frame stays on the screen for at least one
// display frame, and an animation stops as soon as a newer drawing has begun.
#include <cstdint>

namespace render {

constexpr int64_t kFrameMs = 16;

// Waits until kFrameMs after frameStart (a platform::MonotonicMs time),
// handling no events. False when the drawing that began as `generation` is no longer current:
// the caller then leaves the canvas to the newer drawing.
bool FinishFrame(int64_t frameStart, unsigned generation);

}  // namespace render
