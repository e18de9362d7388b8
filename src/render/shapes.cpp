// Shape lines "＞座標", line styles "＞線種" and arrows "＞矢印" on Form1.Picture5.
// The canvas pen carries over from one line to the next; only the point and
// the fill put back the card pen, and a filled shape leaves the fill at none.
#include <cmath>
#include <initializer_list>

#include "render/canvases.h"
#include "render/linefields.h"
#include "render/shapes_detail.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/parser.h"
#include "store/tables.h"

namespace render {

namespace shapes {

bool AllDrawable(std::initializer_list<double> values) {
    for (double v : values)
        if (!Drawable(v)) return false;
    return true;
}

bool OptionalPen(int count, std::optional<PenFields>& pen) {
    pen.reset();
    if (FieldCount() <= count) return true;
    pen = PenOf(Field(count + 1), Field(count + 2));
    return pen.has_value();
}

void SetCanvasPen(const std::optional<PenFields>& pen) {
    if (!pen) return;
    platform::Canvas& c = Picture5();
    c.DrawWidth = pen->width;
    c.DrawStyle = pen->style;
}

double ArcExtension(double start, double end) {
    const double twoPi = 2 * store::Pi;
    const double s = end >= start ? end - start : twoPi + end - start;
    double d = s > store::Pi ? (twoPi - s) / 300 : s / 300;
    if (d < 0.002) d = 0.002;
    return d;
}

double ArcAngle(double a) {
    // Angles beyond one turn are brought back onto it, so that the arc
    // primitive never reads a negative angle as "draw the radius too".
    const double twoPi = 2 * store::Pi;
    a = std::fmod(a, twoPi);
    if (a < 0) a += twoPi;
    if (a >= twoPi) a = 0;
    return a;
}

ArrowHead ArrowHeadOf(double x1, double y1, double x2, double y2) {
    // The direction from the tip back along the shaft, y downward.
    const double pi = store::Pi;
    double a;
    if (x1 == x2) {
        a = y1 > y2 ? pi / 2 : 1.5 * pi;
    } else {
        const double t = std::atan(std::abs(y2 - y1) / std::abs(x2 - x1));
        if (x1 < x2) a = y1 >= y2 ? pi - t : pi + t;
        else a = y1 < y2 ? 2 * pi - t : t;
    }
    return {x2 + 8 * std::cos(a - 0.4), y2 + 8 * std::sin(a - 0.4), x2 + 8 * std::cos(a + 0.4),
            y2 + 8 * std::sin(a + 0.4)};
}

}  // namespace shapes

namespace {

using namespace shapes;

// "点": a pixel, or a filled disc of radius f4.
void DrawPoint() {
    if (FieldCount() < 3) return;
    const auto colour = PaletteField(Field(3));
    const double x = CardX(Field(1)), y = CardY(Field(2)), size = Field(4);
    if (!colour || !AllDrawable({x, y, size})) return;
    const int n = FieldCount();
    platform::Canvas& c = Picture5();
    c.DrawWidth = 1;
    if (n == 3 || size < 1) {
        c.PSet(x, y, *colour);
    } else if (n == 4) {
        c.FillColor = *colour;
        c.FillStyle = 0;
        c.Circle(x, y, size, *colour);
        c.FillStyle = 1;
    }
    c.DrawWidth = rs.CardDrawWidth;
}

// "線": a line; with its own width and style it also sets the card pen. A thin
// solid line is drawn both ways so that both end pixels are set.
void DrawLineShape() {
    if (FieldCount() < 5) return;
    const auto colour = PaletteField(Field(5));
    const double x1 = CardX(Field(1)), y1 = CardY(Field(2)), x2 = CardX(Field(3)), y2 = CardY(Field(4));
    std::optional<PenFields> pen;
    if (!colour || !AllDrawable({x1, y1, x2, y2}) || !OptionalPen(5, pen)) return;
    if (pen) {
        SetCanvasPen(pen);
        rs.CardDrawWidth = static_cast<int16_t>(pen->width);
        rs.CardDrawStyle = static_cast<int16_t>(pen->style);
    }
    platform::Canvas& c = Picture5();
    c.Line(x1, y1, x2, y2, *colour);
    if (rs.CardDrawWidth == 1 && rs.CardDrawStyle == 0) c.Line(x2, y2, x1, y1, *colour);
}

// "箱": a rectangle, both corners included; filled when f6 is not -1.
void DrawBox() {
    if (FieldCount() < 7) return;
    const auto colour = PaletteField(Field(5));
    const bool filled = Field(6) != -1;
    const auto fill = filled ? PaletteField(Field(6)) : std::optional<platform::Colour>(0);
    const auto pattern = filled ? FillPatternOf(Field(7)) : std::optional<int>(1);
    const double x1 = CardX(Field(1)), y1 = CardY(Field(2)), x2 = CardX(Field(3)), y2 = CardY(Field(4));
    std::optional<PenFields> pen;
    if (!colour || !fill || !pattern || !AllDrawable({x1, y1, x2, y2}) || !OptionalPen(7, pen)) return;
    SetCanvasPen(pen);
    platform::Canvas& c = Picture5();
    if (!filled) {
        c.Line(x1, y1, x2, y2, *colour, platform::LineKind::Box);
        return;
    }
    c.FillColor = *fill;
    c.FillStyle = *pattern;
    c.Line(x1, y1, x2, y2, *colour, platform::LineKind::Box);
    c.FillStyle = 1;
}

// "円" and "楕円": fields x, y, radius, colour, fill colour, pattern and, for
// the ellipse, the aspect.
void DrawCircleShape(bool ellipse) {
    const int count = ellipse ? 7 : 6;
    if (FieldCount() < count) return;
    const auto colour = PaletteField(Field(4));
    const bool filled = Field(5) != -1;
    const auto fill = filled ? PaletteField(Field(5)) : std::optional<platform::Colour>(0);
    const auto pattern = filled ? FillPatternOf(Field(6)) : std::optional<int>(1);
    const double x = CardX(Field(1)), y = CardY(Field(2)), radius = Field(3);
    const std::optional<double> aspect = ellipse ? std::optional<double>(Field(7)) : std::nullopt;
    std::optional<PenFields> pen;
    if (!colour || !fill || !pattern || !AllDrawable({x, y, radius}) || (aspect && !std::isfinite(*aspect)) ||
        !OptionalPen(count, pen))
        return;
    SetCanvasPen(pen);
    platform::Canvas& c = Picture5();
    if (!filled) {
        c.Circle(x, y, radius, *colour, std::nullopt, std::nullopt, aspect);
        return;
    }
    c.FillColor = *fill;
    c.FillStyle = *pattern;
    c.Circle(x, y, radius, *colour, std::nullopt, std::nullopt, aspect);
    c.FillStyle = 1;
}

// "円弧": an arc that reaches a little beyond both stored angles, so that
// arcs drawn end to end meet without a gap.
void DrawArc() {
    if (FieldCount() < 6) return;
    const auto colour = PaletteField(Field(4));
    const double x = CardX(Field(1)), y = CardY(Field(2)), radius = Field(3);
    const double start = Field(5), end = Field(6);
    std::optional<PenFields> pen;
    if (!colour || !AllDrawable({x, y, radius}) || !std::isfinite(start) || !std::isfinite(end) ||
        !OptionalPen(6, pen))
        return;
    SetCanvasPen(pen);
    const double d = ArcExtension(start, end);
    Picture5().Circle(x, y, radius, *colour, ArcAngle(start - d), ArcAngle(end + d));
}

// "楕円弧": one half of an ellipse, chosen by f6.
void DrawHalfEllipse() {
    if (FieldCount() < 6) return;
    const auto colour = PaletteField(Field(4));
    const double x = CardX(Field(1)), y = CardY(Field(2)), radius = Field(3), aspect = Field(5);
    std::optional<PenFields> pen;
    if (!colour || !AllDrawable({x, y, radius}) || !std::isfinite(aspect) || !OptionalPen(6, pen)) return;
    SetCanvasPen(pen);
    const double pi = store::Pi;
    double from = 0, to = 0;
    const double half = Field(6);
    if (half == 1) {
        from = 1.5 * pi, to = 0.5 * pi;  // right
    } else if (half == 2) {
        from = 0.5 * pi, to = 1.5 * pi;  // left
    } else if (half == 3) {
        from = 0, to = pi;  // upper
    } else if (half == 4) {
        from = pi, to = 0;  // lower
    } else {
        return;
    }
    Picture5().Circle(x, y, radius, *colour, from, to, aspect);
}

}  // namespace

void DrawShapeLine() {
    store::Parser& p = store::parser;
    QString line = p.ParseLine.mid(3);
    int lead = 0;
    while (lead < line.size() && (line[lead] == u'　' || line[lead] == u' ')) ++lead;
    line = line.mid(lead);
    const int comma = line.indexOf(u',');
    if (comma < 0) return;  // no shape word
    const QString word = line.left(comma);
    p.ParseLine = line;
    p.ParsePosition = static_cast<int16_t>(comma + 2);
    store::ParseFields();

    if (word == QStringLiteral("点")) DrawPoint();
    else if (word == QStringLiteral("線")) DrawLineShape();
    else if (word == QStringLiteral("箱")) DrawBox();
    else if (word == QStringLiteral("円")) DrawCircleShape(false);
    else if (word == QStringLiteral("楕円")) DrawCircleShape(true);
    else if (word == QStringLiteral("円弧")) DrawArc();
    else if (word == QStringLiteral("楕円弧")) DrawHalfEllipse();
    else if (word == QStringLiteral("角丸")) DrawRoundedBox();
    else if (word == QStringLiteral("塗")) DrawFill();
    else if (word == QStringLiteral("自由線")) DrawFreeLine();
}

void DrawLineStyleLine() {
    store::parser.ParsePosition = 4;
    store::ParseFields();
    if (FieldCount() < 2) return;
    const auto pen = PenOf(Field(2), Field(1));
    if (!pen) return;
    rs.CardDrawStyle = static_cast<int16_t>(pen->style);
    rs.CardDrawWidth = static_cast<int16_t>(pen->width);
    SetCanvasPen(pen);
}

void DrawArrowLine() {
    store::parser.ParsePosition = 4;
    store::ParseFields();
    if (FieldCount() < 5) return;
    const auto colour = PaletteField(Field(5));
    const double f1 = Field(1), f2 = Field(2), f3 = Field(3), f4 = Field(4);
    const double x1 = CardX(f1), y1 = CardY(f2), x2 = CardX(f3), y2 = CardY(f4);
    std::optional<PenFields> pen;
    if (!colour || !AllDrawable({x1, y1, x2, y2}) || !OptionalPen(5, pen)) return;
    SetCanvasPen(pen);
    platform::Canvas& c = Picture5();
    c.Line(x1, y1, x2, y2, *colour);

    const ArrowHead head = ArrowHeadOf(f1, f2, f3, f4);
    c.Line(x2, y2, CardX(head.x1), CardY(head.y1), *colour);
    c.Line(x2, y2, CardX(head.x2), CardY(head.y2), *colour);
}

}  // namespace render
