// Shapes drawn through the canvas's device context: rounded boxes, flood
// fills and free lines.
#include <QPoint>
#include <QVector>
#include <algorithm>
#include <cmath>

#include "platform/gdi.h"
#include "render/canvases.h"
#include "render/linefields.h"
#include "render/shapes_detail.h"
#include "render/state.h"
#include "store/state.h"

namespace render::shapes {

// "角丸": corners rounded by half the shorter side, at most 60 pixels.
void DrawRoundedBox() {
    if (FieldCount() < 7) return;
    const auto colour = PaletteField(Field(5));
    const bool filled = Field(6) != -1;
    const auto fill = filled ? PaletteField(Field(6)) : std::optional<platform::Colour>(0);
    const auto pattern = filled ? FillPatternOf(Field(7)) : std::optional<int>(1);
    const double f1 = Field(1), f2 = Field(2), f3 = Field(3), f4 = Field(4);
    std::optional<PenFields> pen;
    if (!colour || !fill || !pattern || !AllDrawable({CardX(f1), CardY(f2), CardX(f3), CardY(f4)}) ||
        !OptionalPen(7, pen))
        return;
    SetCanvasPen(pen);
    const int x1 = static_cast<int>(std::nearbyint(CardX(f1))), y1 = static_cast<int>(std::nearbyint(CardY(f2)));
    const int x2 = static_cast<int>(std::nearbyint(CardX(f3))), y2 = static_cast<int>(std::nearbyint(CardY(f4)));
    const int w = static_cast<int>(std::nearbyint(std::abs(f1 - f3)));
    const int h = static_cast<int>(std::nearbyint(std::abs(f2 - f4)));
    const int shorter = w < h ? w : h;
    const int r = std::min(60, static_cast<int>(std::nearbyint(shorter / 2.0)));
    platform::Canvas& c = Picture5();
    c.ForeColor = *colour;
    if (!filled) {
        platform::RoundRect(c, x1, y1, x2, y2, r, r);
        return;
    }
    c.FillColor = *fill;
    c.FillStyle = *pattern;
    platform::RoundRect(c, x1, y1, x2, y2, r, r);
    c.FillStyle = 1;
}

// "塗": a flood fill kept inside the card by a ring of the boundary colour on
// the card's outermost pixels; the margin colour then covers the ring's outside.
void DrawFill() {
    if (FieldCount() < 5) return;
    const auto fill = PaletteField(Field(3));
    const auto border = PaletteField(Field(4));
    const auto pattern = FillPatternOf(Field(5));
    const double x = CardX(Field(1)), y = CardY(Field(2));
    if (!fill || !border || !pattern || !AllDrawable({x, y})) return;
    const auto& g = store::geometry;
    platform::Canvas& c = Picture5();
    c.DrawStyle = 0;
    c.DrawWidth = 1;
    c.Line(g.CardLeft, g.CardTop, g.CardLeft + g.CardWidth - 1, g.CardTop + g.CardHeight - 1, *border,
           platform::LineKind::Box);
    c.FillColor = *fill;
    c.FillStyle = *pattern;
    platform::FloodFill(c, static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y)), *border);
    c.FillStyle = 1;
    c.Line(g.CardLeft - 1, g.CardTop - 1, g.CardLeft + g.CardWidth, g.CardTop + g.CardHeight,
           platform::RGB(255, 255, 176), platform::LineKind::Box);
    c.DrawStyle = rs.CardDrawStyle;
    c.DrawWidth = rs.CardDrawWidth;
}

// "自由線": f1 is the index of the last point, f2 the colour, then the points.
void DrawFreeLine() {
    if (FieldCount() < 2) return;
    const double last = Field(1);
    // At most 1001 points, and the line's fields must all be there.
    if (!std::isfinite(last) || last != std::nearbyint(last) || last < 0 || last > 1000) return;
    const int k = static_cast<int>(last);
    const int count = 2 * k + 4;
    if (FieldCount() < count) return;
    if (FieldCount() > count && count + 2 > store::kMaxParsedValues) return;
    const auto colour = PaletteField(Field(2));
    std::optional<PenFields> pen;
    if (!colour || !OptionalPen(count, pen)) return;
    QVector<QPoint> points;
    points.reserve(k + 1);
    for (int i = 0; i <= k; ++i) {
        const double x = CardX(Field(2 * i + 3)), y = CardY(Field(2 * i + 4));
        if (!AllDrawable({x, y})) return;
        points.append(QPoint(static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y))));
    }
    std::copy(points.begin(), points.end(), rs.FreeLinePoints.begin());
    rs.FreeLinePointCount = k + 1;
    SetCanvasPen(pen);
    platform::Canvas& c = Picture5();
    c.ForeColor = *colour;
    platform::Polyline(c, points);
    DrawCardMargin();
}

}  // namespace render::shapes
