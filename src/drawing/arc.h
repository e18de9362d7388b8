#pragma once
// The circle through the two ends of an arc (points 1 and 2 of the point
// list) and a third point, with the angles that make the counter-clockwise
// arc from start to end pass through the third point.

namespace drawing {

struct ArcResult {
    float cx = 0, cy = 0;  // centre, card-relative
    double radius = 0;
    double start = 0, end = 0;  // radians in [0, 2 pi), counter-clockwise as seen
    bool error = false;         // the points give no arc (beeped when they lie on one line)
};

// `beep` false keeps the beep of points on one line silent.
ArcResult CalcArcThroughPoints(float px, float py, bool beep = true);

}  // namespace drawing
