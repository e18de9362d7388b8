#pragma once
// Pixel-exact rasterising for the canvas and the GDI calls: a figure is first
// collected into a coverage mask (each pixel marked once, as pen or as fill),
// then the raster operation is applied once per covered pixel. That keeps XOR
// drawing exactly reversible and leaves no antialiasing anywhere.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <vector>

#include "platform/colour.h"

namespace platform {

// Rounds a coordinate to a pixel (halves to even), kept within a range that
// cannot overflow later arithmetic.
int Px(double v);

class Figure {
public:
    enum Kind : uint8_t { None = 0, Fill = 1, Pen = 2 };
    // Only pixels inside both the figure's bounds and the clip are kept.
    Figure(QRect bounds, QRect clip);

    void Mark(int x, int y, Kind kind) {
        if (!Inside(x, y)) return;
        const int row = y - area_.top(), col = x - area_.left();
        uint8_t& cell = cells_[size_t(row) * area_.width() + col];
        if (kind > cell) cell = kind;  // the pen wins over the fill
        Touch(row, col, col);
    }
    Kind At(int x, int y) const {
        if (!Inside(x, y)) return None;
        return Kind(cells_[(y - area_.top()) * area_.width() + (x - area_.left())]);
    }
    void Span(int x1, int x2, int y, Kind kind);
    QRect area() const { return area_; }
    bool empty() const { return area_.isEmpty(); }

    // Applies a binary raster operation (1-16, 13 copy, 7 XOR pen, 6 invert)
    // with the pen colour on pen pixels and the fill colour on fill pixels.
    // Returns the rectangle of touched pixels.
    QRect Apply(QImage& image, int drawMode, Colour pen, Colour fill) const;

private:
    // Written out: QRect's own test is not inlined, and it runs for every pixel.
    bool Inside(int x, int y) const {
        return x >= area_.left() && x <= area_.right() && y >= area_.top() && y <= area_.bottom();
    }
    // Widens a row's marked columns (relative to the area) to take in c1 .. c2.
    void Touch(int row, int c1, int c2) {
        auto& [first, last] = used_[size_t(row)];
        if (c1 < first) first = c1;
        if (c2 > last) last = c2;
    }
    QRect area_;
    std::vector<uint8_t> cells_;
    // Per row the first and last column marked (first > last: none), so
    // that applying passes over only those.
    std::vector<std::pair<int, int>> used_;
};

// Sets n pixels to one value. The C library's wide-character fill is
// vectorised; a plain loop is not at the optimisation the build uses.
inline void FillPixels(QRgb* p, qsizetype n, QRgb value) {
    if (n <= 8) {
        for (qsizetype i = 0; i < n; ++i) p[i] = value;  // outlines: not worth the call
    } else if constexpr (sizeof(wchar_t) == sizeof(QRgb)) {
        wmemset(reinterpret_cast<wchar_t*>(p), wchar_t(value), size_t(n));
    } else {
        std::fill_n(p, n, value);
    }
}

// out[i] = op(in[i], out[i]) for n pixels, on the 24 colour bits, the result
// opaque. Four at a time, loaded before any is stored, so that the compiler
// makes one vector operation of them.
template <typename Op>
void CombineRow(QRgb* out, const QRgb* in, int n, Op op) {
    auto one = [&](QRgb s, QRgb d) { return 0xFF000000u | (op(s & 0xFFFFFFu, d & 0xFFFFFFu) & 0xFFFFFFu); };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        QRgb s[4], d[4];
        for (int k = 0; k < 4; ++k) s[k] = in[i + k], d[k] = out[i + k];
        for (int k = 0; k < 4; ++k) out[i + k] = one(s[k], d[k]);
    }
    for (; i < n; ++i) out[i] = one(in[i], out[i]);
}

// Applies a binary raster operation with one colour to every pixel of a
// rectangle (clipped to the image); the quick path for large solid boxes.
QRect FillRectRop(QImage& image, QRect rect, int drawMode, Colour colour);

// The result of a binary raster operation on 24-bit colour values.
uint32_t Rop2(int drawMode, uint32_t pen, uint32_t dest);

// Calls use with the operation of a draw mode (1-16; others copy the pen) as
// a function of pen and destination values, so that a loop over many pixels
// is made once per mode. The result's bits above the 24 colour bits are not
// cleared.
template <typename Use>
decltype(auto) WithRop2(int drawMode, Use&& use) {
    switch (drawMode) {
        case 1: return use([](uint32_t, uint32_t) { return 0u; });
        case 2: return use([](uint32_t p, uint32_t d) { return ~(p | d); });
        case 3: return use([](uint32_t p, uint32_t d) { return ~p & d; });
        case 4: return use([](uint32_t p, uint32_t) { return ~p; });
        case 5: return use([](uint32_t p, uint32_t d) { return p & ~d; });
        case 6: return use([](uint32_t, uint32_t d) { return ~d; });
        case 7: return use([](uint32_t p, uint32_t d) { return p ^ d; });
        case 8: return use([](uint32_t p, uint32_t d) { return ~(p & d); });
        case 9: return use([](uint32_t p, uint32_t d) { return p & d; });
        case 10: return use([](uint32_t p, uint32_t d) { return ~(p ^ d); });
        case 11: return use([](uint32_t, uint32_t d) { return d; });
        case 12: return use([](uint32_t p, uint32_t d) { return ~p | d; });
        case 14: return use([](uint32_t p, uint32_t d) { return p | ~d; });
        case 15: return use([](uint32_t p, uint32_t d) { return p | d; });
        case 16: return use([](uint32_t, uint32_t) { return 0xFFFFFFu; });
        default: return use([](uint32_t p, uint32_t) { return p; });  // 13, copy pen
    }
}

// How a pen draws. Dashes exist only for one-pixel pens.
struct PenSpec {
    int width = 1;  // pixels, at least 1
    int style = 0;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 inside solid
    bool visible() const { return style != 5; }
    bool dashed() const { return width <= 1 && style >= 1 && style <= 4; }
    // Whether the dash pattern is on at a position along the line.
    bool On(int position) const;
    // How far a stamp of this pen reaches beyond its centre pixel.
    int reach() const { return width / 2 + 1; }
};

// Marks the pen's footprint centred on (x, y): one pixel, or a round dot.
void StampPen(Figure& f, int x, int y, int width);

// Walks the pixels of a line as GDI does for a one-pixel pen: from a to b,
// end pixel included only when includeEnd.
void WalkLine(QPoint a, QPoint b, bool includeEnd, const std::function<void(int, int)>& visit);

// A pen line: the end pixel is left out for a one-pixel pen; wide pens cover
// both ends with round caps. dashPos carries the dash pattern along.
void PenLine(Figure& f, QPoint a, QPoint b, const PenSpec& pen, int& dashPos);

// A shape given as one horizontal run per row (convex in rows), rows from top.
struct RowShape {
    int top = 0;
    std::vector<std::pair<int, int>> rows;  // inclusive x range; first > second means empty
    bool Contains(int x, int y) const;
    QRect Bounds() const;
    // Pixels of the shape with a 4-neighbour outside it; when ordered, in
    // the order of their angle around the centre (so a dash pattern runs round).
    std::vector<QPoint> Outline(bool ordered) const;
    // The outline as runs along the rows, from the top: visit(y, x1, x2),
    // both ends included.
    template <typename Visit>
    void ForEachOutlineRun(Visit&& visit) const;
};

template <typename Visit>
void RowShape::ForEachOutlineRun(Visit&& visit) const {
    // A pixel of a row is inside when the rows above and below both cover it
    // and it is not an end of its own row; the rest of the row is outline. Each
    // row gives at most two runs, so the work follows the perimeter, not the area.
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        const int y = top + i;
        const auto [first, second] = rows[size_t(i)];
        if (first > second) continue;
        int innerL = first + 1, innerR = second - 1;
        for (int j : {i - 1, i + 1}) {
            if (j < 0 || j >= n || rows[size_t(j)].first > rows[size_t(j)].second) {
                innerL = 1;
                innerR = 0;  // no row there: the whole row is outline
                break;
            }
            innerL = std::max(innerL, rows[size_t(j)].first);
            innerR = std::min(innerR, rows[size_t(j)].second);
        }
        if (innerL > innerR) {
            visit(y, first, second);
        } else {
            if (first < innerL) visit(y, first, innerL - 1);
            if (innerR < second) visit(y, innerR + 1, second);
        }
    }
}

RowShape EllipseShape(double cx, double cy, double rx, double ry);
// Rectangle with inclusive corners.
RowShape BoxShape(int x1, int y1, int x2, int y2);
// GDI rounded rectangle: left/top inclusive, right/bottom exclusive, corner
// ellipse w by h.
RowShape RoundRectShape(int left, int top, int right, int bottom, int w, int h);

// Marks a shape: its inside as fill in the fill style (0 solid, 1 none,
// 2-7 hatches), its outline with the pen. keepFill and keepPen, when given,
// limit each to the pixels they accept (arcs and pies).
void MarkShape(Figure& f, const RowShape& shape, int fillStyle, const PenSpec& pen,
               const std::function<bool(int, int)>& keepFill = {},
               const std::function<bool(int, int)>& keepPen = {});

// A thin solid pen line from a to b without its end pixel, painted straight
// onto an RGB32 image in the copy mode; the pixels PenLine marks. Returns the
// rectangle of touched pixels.
QRect PaintLine(QImage& image, QPoint a, QPoint b, Colour colour);

// Whether a shape can be painted straight onto the image, without a mask:
// the copy mode on an RGB32 image, and a thin solid outline or none.
bool PaintsDirectly(const QImage& image, const PenSpec& pen, int drawMode);
// Paints a shape as marking it and applying the copy mode would: the inside
// in the fill style and colour, then its outline in the pen colour. Returns
// the rectangle of touched pixels.
QRect PaintShape(QImage& image, const RowShape& shape, int fillStyle, const PenSpec& pen, Colour penColour,
                 Colour fillColour);

// Fill patterns of FillStyle 2-7 (8x8 hatches, aligned to the canvas origin).
// FillStyle 0 is solid; 1 means no fill.
bool HatchOn(int fillStyle, int x, int y);
// The pattern's row at y as eight bits, the leftmost column in the high bit
// (0xff for solid, 0 for none); HatchBit picks column x from it.
uint8_t HatchRow(int fillStyle, int y);
inline bool HatchBit(uint8_t pattern, int x) { return (pattern >> (7 - (x & 7))) & 1; }

}  // namespace platform
