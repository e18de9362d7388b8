#pragma once
// The picture being placed, drawn from the planes in hand (drawing::held, as
// Form1.Picture6 and its mask Form1.Picture9 were loaded) at its scale, orientation and paste mode:
// the preview that follows the pointer and the copy a placing click leaves.
#include "drawing/hooks.h"

namespace drawing {

// The picture a picker handed over; false (nothing to place) when no picker
// has installed where it keeps it.
bool TakeHeldPicture(HeldPicture& held);

// Keeps a scale within 0.1 .. 4.0 and returns it.
float ClampPictureScale(float& scale);

// The top-left corner that centres the picture in hand, scaled, on a point.
float PictureCornerX(float centreX, float scale);
float PictureCornerY(float centreY, float scale);

// Draws the planes with their top-left corner at the card-relative (x, y),
// scaled, mirrored by the orientation code modulo 4 (4 to 7 were turned by
// the loader), through the mask when `transparent`. Any other orientation,
// an empty plane or a size past the canvas's 16-bit range draws nothing.
void DrawPictureAt(float x, float y, float scale, int orientation, bool transparent);

}  // namespace drawing
