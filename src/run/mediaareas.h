#pragma once
// Video and sound areas at run time, and the clicks on the video window.

namespace run {

// A press on the video areas (first to last); false when none is hit.
bool VideoAreaMouseDown(double x, double y);
// A left press on the sound areas (first to last); false when none is hit.
bool SoundAreaMouseDown(double x, double y);
// The video window: the right button plays from the beginning, any other
// pauses a playing video and goes on with a paused one.
void Picture12_MouseDown(int button, int shift, double x, double y);

}  // namespace run
