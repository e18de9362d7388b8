/*
 * Finds the circle through points 1 and 2 of the edit points and a third point by crossing the
 * perpendicular bisectors of the chords that end at the third. Chords running straight along an
 * axis are taken apart first, because their slope or their bisector's would divide by zero. The
 * angles of the three points about the centre then decide whether start and end change places.
 * Failure is reported in the result's error flag, which must be tested before the angles are used.
 */
#include "drawing/arc.h"

#include <cmath>

#include "platform/dialogs.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace drawing {

namespace {

// The angle of a point about the centre, y growing downward on the screen.
double AngleOf(float x, float y, float cx, float cy) {
    const double pi = store::Pi;
    // A point straight above or below the centre would divide by zero in the slope.
    if (x == cx) return y < cy ? pi / 2 : 3 * pi / 2;
    const double t = std::atan(static_cast<double>(cy - y) / static_cast<double>(x - cx));
    if (x > cx) return t >= 0 ? t : t + 2 * pi;
    return t + pi;
}

}  // namespace

ArcResult CalcArcThroughPoints(float px, float py, bool beep) {
    const auto& e = store::editPoints;
    const float x1 = e.PointsX[1], y1 = e.PointsY[1], x2 = e.PointsX[2], y2 = e.PointsY[2];
    ArcResult r;
    // Midpoints of the chords P1P3 and P2P3 and their bisectors y = k x + b, in single precision.
    const float m13x = (x1 + px) / 2, m13y = (y1 + py) / 2;
    const float m23x = (x2 + px) / 2, m23y = (y2 + py) / 2;
    auto bisector = [](float ax, float ay, float bx, float by, float mx, float my, float& k,
                       float& b) {
        // Needs a chord neither vertical nor horizontal; the branches below see to that.
        k = -1 / ((by - ay) / (bx - ax));
        b = my - k * mx;
    };
    auto onOneLine = [&r, beep] {
        if (beep) platform::Beep();
        r.error = true;
        return r;
    };
    float k13 = 0, b13 = 0, k23 = 0, b23 = 0;
    // A right angle at the third point: with P1 (0,10), P2 (20,0) and P3 (0,0) the centre is
    // (10,5), the middle of P1P2.
    if (px == x1 && py == y2) {
        r.cx = m23x;
        r.cy = m13y;
    } else if (px == x2 && py == y1) {
        r.cx = m13x;
        r.cy = m23y;
    } else if (px == x1) {
        r.cy = m13y;
        // P3 on P1 gives radius 0, caught below without a beep.
        if (py == y1) {
            r.cx = m13x;
        } else {
            if (px == x2) return onOneLine();
            bisector(x2, y2, px, py, m23x, m23y, k23, b23);
            r.cx = (r.cy - b23) / k23;
        }
    } else if (py == y1) {
        r.cx = m13x;
        if (py == y2) return onOneLine();
        bisector(x2, y2, px, py, m23x, m23y, k23, b23);
        r.cy = k23 * r.cx + b23;
    } else {
        bisector(x1, y1, px, py, m13x, m13y, k13, b13);
        if (px == x2) {
            r.cy = m23y;
            r.cx = (r.cy - b13) / k13;
        } else if (py == y2) {
            r.cx = m23x;
            r.cy = k13 * r.cx + b13;
        } else {
            bisector(x2, y2, px, py, m23x, m23y, k23, b23);
            if (k13 == k23) return onOneLine();
            r.cx = (b23 - b13) / (k13 - k23);
            r.cy = k13 * r.cx + b13;
        }
    }
    const double dx = static_cast<double>(x1) - r.cx, dy = static_cast<double>(y1) - r.cy;
    r.radius = std::sqrt(dx * dx + dy * dy);
    if (r.radius == 0 || !std::isfinite(r.radius)) {
        r.error = true;
        return r;
    }
    r.start = AngleOf(x1, y1, r.cx, r.cy);
    r.end = AngleOf(x2, y2, r.cx, r.cy);
    const double a3 = AngleOf(px, py, r.cx, r.cy);
    // Swaps when the counter-clockwise way from start to end misses P3: start 0.5, end 2 and a3 =
    // 3 become start 2, end 0.5.
    const bool swap = r.start < r.end ? (a3 <= r.start || a3 >= r.end)
                                      : (r.start > r.end && r.end < a3 && a3 < r.start);
    if (swap) std::swap(r.start, r.end);
    return r;
}

}  // namespace drawing
