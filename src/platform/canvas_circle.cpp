// Circles, ellipses, arcs and pies on the canvas.
#include <cmath>

#include "platform/canvas.h"
#include "platform/raster.h"

namespace platform {
namespace {

constexpr double kTwoPi = 2 * M_PI;

double Normalised(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

// Whether angle a lies on the counter-clockwise sweep from s to e.
bool InSweep(double a, double s, double e) {
    if (s == e) return true;
    return s < e ? (a >= s && a <= e) : (a >= s || a <= e);
}

}  // namespace

void Canvas::Circle(double x, double y, double radius, std::optional<Colour> colour, std::optional<double> start,
                    std::optional<double> end, std::optional<double> aspect) {
    const Colour c = colour.value_or(ForeColor);
    CurrentX = x;
    CurrentY = y;
    const double a = std::abs(aspect.value_or(1.0));
    const double r = std::abs(radius);
    // The radius is the longer of the two axes.
    const double rx = a <= 1 ? r : r / a;
    const double ry = a <= 1 ? r * a : r;
    const int cx = Px(x), cy = Px(y);
    const RowShape shape = EllipseShape(cx, cy, Px(rx), Px(ry));
    const PenSpec pen{std::max(1, DrawWidth), DrawStyle};
    if (!start && !end && PaintsDirectly(Img(), pen, DrawMode)) {
        Damage(PaintShape(Img(), shape, FillStyle, pen, c, FillColor));
        return;
    }
    const int reach = pen.reach();
    Figure f(shape.Bounds().adjusted(-reach, -reach, reach, reach), Img().rect());

    if (!start && !end) {
        MarkShape(f, shape, FillStyle, pen);
        ApplyFigure(f, c, FillColor);
        return;
    }
    const double s0 = start.value_or(0.0), e0 = end.value_or(kTwoPi);
    const double s = Normalised(std::abs(s0)), e = Normalised(std::abs(e0));
    const double ax = std::max(rx, 0.5), ay = std::max(ry, 0.5);
    auto inSweep = [&](int px, int py) {
        return InSweep(Normalised(std::atan2(-(py - cy) / ay, (px - cx) / ax)), s, e);
    };
    // Only a closed figure (both radii drawn) is filled.
    const bool pie = s0 < 0 && e0 < 0;
    MarkShape(f, shape, pie ? FillStyle : 1, pen, inSweep, inSweep);
    auto radiusTo = [&](double angle) {
        const QPoint tip(Px(cx + rx * std::cos(angle)), Px(cy - ry * std::sin(angle)));
        int pos = 0;
        PenLine(f, QPoint(cx, cy), tip, pen, pos);
        if (pen.visible()) StampPen(f, tip.x(), tip.y(), pen.width);  // the radius meets the arc
    };
    if (s0 < 0) radiusTo(s);
    if (e0 < 0) radiusTo(e);
    ApplyFigure(f, c, FillColor);
}

}  // namespace platform
