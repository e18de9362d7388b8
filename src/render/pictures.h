#pragma once
// Placing the loaded picture planes on the card canvas; shared by the still
// pictures and the moving ones.

namespace render {

// PasteMode values as stored in picture lines.
enum class PasteMode : int { Automatic = -1, Transparent = 998, Opaque = 999 };

// Draws the planes of the picture last loaded (rs.ExtentWidth by
// rs.ExtentHeight) onto Form1.Picture5 at (x, y), scaled to w by h and placed
// by the OrientationCode: 1 and 5 mirror left to right, 2 and 6 turn half
// round, 3 and 7 mirror top to bottom, always within the same rectangle.
// Transparent: the mask by AND, then the image by OR; else the image is
// copied. Any other orientation (1.5 too) draws nothing.
void PastePlanes(int x, int y, int w, int h, float orientation, bool transparent);

}  // namespace render
