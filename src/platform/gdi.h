#pragma once
// The drawing calls the program makes straight on a picture box's device
// context: block transfers with raster operations, rounded rectangles, flood
// fill, single pixels and polylines. Pen, brush and mix mode are the canvas's
// own (ForeColor/DrawWidth/DrawStyle, FillColor/FillStyle, DrawMode).
#include <QImage>
#include <QPoint>
#include <QVector>
#include <cstdint>

#include "platform/colour.h"

namespace platform {

class Canvas;

// Raster operations of the block transfers.
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCPAINT = 0x00EE0086;   // source OR destination
constexpr uint32_t SRCAND = 0x008800C6;     // source AND destination
constexpr uint32_t SRCINVERT = 0x00660046;  // source XOR destination
constexpr uint32_t NOTSRCCOPY = 0x00330008;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;

// Copies w x h pixels from (sx, sy) of src to (x, y) of dst through rop.
// Source pixels outside src are left out. src may be dst's own image.
bool BitBlt(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy, uint32_t rop);
bool BitBlt(Canvas& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy, uint32_t rop);
bool BitBlt(Canvas& dst, int x, int y, int w, int h, const Canvas& src, int sx, int sy, uint32_t rop);

// Scales the source rectangle onto the destination rectangle, nearest pixel.
// A negative extent mirrors within the same rectangle: origin x + w - 1 with
// width -w covers x .. x + w - 1, right to left (likewise for heights and
// for the source).
bool StretchBlt(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh,
                uint32_t rop);
bool StretchBlt(Canvas& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh,
                uint32_t rop);
bool StretchBlt(Canvas& dst, int x, int y, int w, int h, const Canvas& src, int sx, int sy, int sw, int sh,
                uint32_t rop);

// Rounded rectangle covering left .. right - 1 and top .. bottom - 1, corner
// ellipses w x h; outlined with the pen and filled with the brush.
bool RoundRect(Canvas& dst, int left, int top, int right, int bottom, int w, int h);

// Fills with the brush the area around (x, y) that is bounded by pixels of
// exactly the border colour. False when (x, y) is outside or on the border.
bool FloodFill(Canvas& dst, int x, int y, Colour border);

// Sets one pixel (no raster operation); returns the colour set, -1 outside.
Colour SetPixel(Canvas& dst, int x, int y, Colour colour);
// The colour of one pixel, -1 outside.
Colour GetPixel(const Canvas& src, int x, int y);

// Connected lines through the points with the pen; the last point's pixel is
// left out, as for a single line.
bool Polyline(Canvas& dst, const QVector<QPoint>& points);

}  // namespace platform
