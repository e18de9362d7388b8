#pragma once
// Shared by the shape steps: field checks and the shapes drawn in their own file.
#include <initializer_list>
#include <optional>

#include "render/linefields.h"

namespace render::shapes {

// Whether every value is a drawable position or size.
bool AllDrawable(std::initializer_list<double> values);
// The width and style after the shape's own `count` fields, when the line has
// them; false when they are there but the canvas cannot take them.
bool OptionalPen(int count, std::optional<PenFields>& pen);
// Puts the pen on Form1.Picture5 (nothing when absent).
void SetCanvasPen(const std::optional<PenFields>& pen);

// How far an arc from `start` to `end` is drawn beyond each end.
double ArcExtension(double start, double end);
// An angle brought onto 0 .. 2 pi.
double ArcAngle(double a);

// The outer ends of an arrow's two head strokes (card-relative), 8 pixels
// from the tip at 0.4 radian on either side of the shaft.
struct ArrowHead {
    double x1, y1, x2, y2;
};
ArrowHead ArrowHeadOf(double x1, double y1, double x2, double y2);

// "角丸", "塗" and "自由線".
void DrawRoundedBox();
void DrawFill();
void DrawFreeLine();

}  // namespace render::shapes
