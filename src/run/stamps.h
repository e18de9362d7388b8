#pragma once
// Moving stamps at run time: picked up by a left press and put down by the
// next press, or shown enlarged by another button until the next press.

namespace run {

// A press on the stamps (from the last to the first); false when none is hit.
bool MovingStampMouseDown(int button, double x, double y);
// The press that puts the carried stamp down.
void PutDownCarriedStamp(double x, double y);
// The press that ends the enlarged view.
void EndEnlargedStamp();
// Draws the picture planes onto the run canvas at (l, t, w, h) from their
// (0, 0, sw, sh), mirrored as the orientation code says; through the mask
// unless the paste mode is 999.
void DrawPlanesOnRunCanvas(int l, int t, int w, int h, int sw, int sh, int orientation,
                           int pasteMode);

}  // namespace run
