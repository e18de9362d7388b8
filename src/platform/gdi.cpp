/*
 * Moves blocks of pixels between images and draws shapes, fills, lines and single pixels on a
 * canvas. The block transfers all end in a StretchBlt that turns each direction into an Axis and
 * hands both to Transfer, which clips to the destination, picks the pixel operation and runs it
 * row by row. The shape, fill and line calls take pen, brush and mix mode from the Canvas fields.
 * What changes a Canvas is reported to its Damage as a rectangle, so a new drawing call here must
 * do the same.
 */
#include "platform/gdi.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/canvas.h"
#include "platform/raster.h"

namespace platform {
namespace {

// One axis of a transfer: pixel i of the covered destination span takes
// source pixel sourceAt(i).
struct Axis {
    int first = 0;   // first covered destination pixel
    int count = 0;   // covered pixels
    int srcFirst = 0, srcCount = 0;
    bool mirrored = false;
    // Scales by truncating division, with a 64-bit product so large extents do not overflow. With
    // count 4 and srcCount 2, i = 0..3 gives k = 0, 0, 1, 1; mirrored, the same pixels read 1, 1,
    // 0, 0 from srcFirst. Neither count may be zero, which Transfer checks first.
    int SourceAt(int i) const {
        int k = int((int64_t(i) * srcCount) / count);
        k = std::clamp(k, 0, srcCount - 1);
        return mirrored ? srcFirst + srcCount - 1 - k : srcFirst + k;
    }
};

// A negative extent runs leftwards or upwards from origin, origin included: origin 9 with extent
// -10 gives first 0 and count 10. Two negative extents cancel out, so mirrored is set only when
// the signs differ.
Axis MakeAxis(int origin, int extent, int srcOrigin, int srcExtent) {
    Axis a;
    a.count = std::abs(extent);
    a.first = extent < 0 ? origin + extent + 1 : origin;
    a.srcCount = std::abs(srcExtent);
    a.srcFirst = srcExtent < 0 ? srcOrigin + srcExtent + 1 : srcOrigin;
    a.mirrored = (extent < 0) != (srcExtent < 0);
    return a;
}

// The rows of a transfer with one raster operation; op takes the 24-bit
// source and destination values. Only columns within the source are touched.
template <typename Op>
void TransferRows(QImage& dst, const QImage& src, const Axis& ax, const Axis& ay, int x1, int x2, int y1, int y2,
                  Op op) {
    const int srcHeight = src.height(), srcWidth = src.width();
    // At the same size across (every picture pasted as it is), source
    // columns follow the destination's one for one.
    const bool straight = !ax.mirrored && ax.count == ax.srcCount;
    // Source column = destination column + shift; used only when straight.
    const int shift = ax.srcFirst - ax.first;
    std::vector<int> columns;
    if (straight) {
        // Keeps x + shift within 0 .. srcWidth - 1. Pasting source column 0 at destination column
        // 10 gives shift -10, so x1 is at least 10.
        x1 = std::max(x1, -shift);
        x2 = std::min(x2, srcWidth - shift);
        if (x1 >= x2) return;
    } else {
        // The column mapping is the same for every row, so the division is done once per column;
        // -1 marks a column outside the source.
        columns.resize(size_t(x2 - x1));
        for (int x = x1; x < x2; ++x) {
            const int sx = ax.SourceAt(x - ax.first);
            columns[size_t(x - x1)] = sx >= 0 && sx < srcWidth ? sx : -1;
        }
    }
    uchar* bits = dst.bits();
    const qsizetype stride = dst.bytesPerLine();
    const int n = x2 - x1;
    for (int y = y1; y < y2; ++y) {
        const int sy = ay.SourceAt(y - ay.first);
        if (sy < 0 || sy >= srcHeight) continue;
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        auto* out = reinterpret_cast<QRgb*>(bits + y * stride) + x1;
        if (straight) {
            CombineRow(out, in + x1 + shift, n, op);
            continue;
        }
        for (int i = 0; i < n; ++i) {
            const int sx = columns[size_t(i)];
            if (sx < 0) continue;
            // An operation such as ~s also sets the top byte, so the result is cut back to 24 bits
            // before the opaque alpha is put on.
            out[i] = 0xFF000000u | (op(in[sx] & 0xFFFFFFu, out[i] & 0xFFFFFFu) & 0xFFFFFFu);
        }
    }
}

QRect Transfer(QImage& dst, const Axis& ax, const Axis& ay, const QImage& srcIn, uint32_t rop) {
    // Besides covering nothing, a zero extent would make SourceAt divide by zero or clamp to an
    // empty range.
    if (ax.count == 0 || ay.count == 0 || ax.srcCount == 0 || ay.srcCount == 0) return {};
    // A copy keeps a transfer within one image from reading what it wrote.
    // An image with alpha is read as it stands: only the colour bits are used.
    const bool readable = srcIn.format() == QImage::Format_RGB32 || srcIn.format() == QImage::Format_ARGB32;
    // Equal constBits also catches two QImage objects sharing one buffer. The copy() is needed
    // because convertToFormat may return the same shared pixels when the format already fits.
    const QImage src = (srcIn.constBits() == dst.constBits() || !readable)
                           ? srcIn.convertToFormat(QImage::Format_RGB32).copy()
                           : srcIn;
    const int x1 = std::max(ax.first, 0), x2 = std::min(ax.first + ax.count, dst.width());
    const int y1 = std::max(ay.first, 0), y2 = std::min(ay.first + ay.count, dst.height());
    if (x1 >= x2 || y1 >= y2) return {};
    // A plain copy at the same size, the step of every transition: whole rows at once.
    if (rop == SRCCOPY && !ax.mirrored && !ay.mirrored && ax.count == ax.srcCount && ay.count == ay.srcCount) {
        // Offsets from destination to source coordinates; the limits below drop the columns and
        // rows that would fall outside the source.
        const int dx = ax.srcFirst - ax.first, dy = ay.srcFirst - ay.first;
        const int cx1 = std::max(x1, -dx), cx2 = std::min(x2, src.width() - dx);
        const int cy1 = std::max(y1, -dy), cy2 = std::min(y2, src.height() - dy);
        // The result is the area clipped to the destination, even where the source did not reach.
        // QRect's corner points are inclusive, hence the - 1.
        if (cx1 >= cx2 || cy1 >= cy2) return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
        uchar* bits = dst.bits();
        const qsizetype stride = dst.bytesPerLine();
        for (int y = cy1; y < cy2; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y + dy)) + cx1 + dx;
            auto* out = reinterpret_cast<QRgb*>(bits + y * stride) + cx1;
            CombineRow(out, in, cx2 - cx1, [](uint32_t s, uint32_t) { return s; });  // a source may have alpha
        }
        return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
    }
    // Each case builds its own TransferRows around its operation, so rop is examined once per
    // transfer and not per pixel.
    auto rows = [&](auto op) { TransferRows(dst, src, ax, ay, x1, x2, y1, y2, op); };
    switch (rop) {
        case SRCAND: rows([](uint32_t s, uint32_t d) { return s & d; }); break;
        case SRCPAINT: rows([](uint32_t s, uint32_t d) { return s | d; }); break;
        case SRCINVERT: rows([](uint32_t s, uint32_t d) { return s ^ d; }); break;
        case NOTSRCCOPY: rows([](uint32_t s, uint32_t) { return ~s; }); break;
        case DSTINVERT: rows([](uint32_t, uint32_t d) { return ~d; }); break;
        case BLACKNESS: rows([](uint32_t, uint32_t) { return 0u; }); break;
        case WHITENESS: rows([](uint32_t, uint32_t) { return 0xFFFFFFu; }); break;
        // A scaled or mirrored SRCCOPY arrives here, and so does any code not listed above, which
        // is then treated as a copy.
        default: rows([](uint32_t s, uint32_t) { return s; }); break;  // SRCCOPY
    }
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}

}  // namespace

bool BitBlt(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy, uint32_t rop) {
    return StretchBlt(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

bool BitBlt(Canvas& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy, uint32_t rop) {
    return StretchBlt(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

bool BitBlt(Canvas& dst, int x, int y, int w, int h, const Canvas& src, int sx, int sy, uint32_t rop) {
    return StretchBlt(dst, x, y, w, h, src.image(), sx, sy, w, h, rop);
}

bool StretchBlt(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh,
                uint32_t rop) {
    // The rows are accessed as 32-bit QRgb values, so a destination of another layout is refused
    // before anything is written.
    if (dst.format() != QImage::Format_RGB32 && dst.format() != QImage::Format_ARGB32) return false;
    Transfer(dst, MakeAxis(x, w, sx, sw), MakeAxis(y, h, sy, sh), src, rop);
    return true;
}

bool StretchBlt(Canvas& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh,
                uint32_t rop) {
    dst.Damage(Transfer(dst.ImageToDraw(), MakeAxis(x, w, sx, sw), MakeAxis(y, h, sy, sh), src, rop));
    return true;
}

bool StretchBlt(Canvas& dst, int x, int y, int w, int h, const Canvas& src, int sx, int sy, int sw, int sh,
                uint32_t rop) {
    return StretchBlt(dst, x, y, w, h, src.image(), sx, sy, sw, sh, rop);
}

bool RoundRect(Canvas& dst, int left, int top, int right, int bottom, int w, int h) {
    const RowShape shape = RoundRectShape(left, top, right, bottom, w, h);
    const PenSpec pen{std::max(1, dst.DrawWidth), dst.DrawStyle};
    if (PaintsDirectly(dst.ImageToDraw(), pen, dst.DrawMode)) {
        dst.Damage(PaintShape(dst.ImageToDraw(), shape, dst.FillStyle, pen, dst.ForeColor, dst.FillColor));
        return true;
    }
    const int r = pen.reach();
    // The pen can reach outside the shape's own bounds, so the figure is widened by r on every
    // side.
    Figure f(shape.Bounds().adjusted(-r, -r, r, r), dst.ImageToDraw().rect());
    MarkShape(f, shape, dst.FillStyle, pen);
    dst.Damage(f.Apply(dst.ImageToDraw(), dst.DrawMode, dst.ForeColor, dst.FillColor));
    return true;
}

// Fills run by run with an explicit stack instead of recursion, so a large area cannot exhaust the
// call stack. Pixels are only marked in the figure while searching; the image stays unchanged
// until Apply, so open keeps testing the original colours.
bool FloodFill(Canvas& dst, int x, int y, Colour border) {
    QImage& img = dst.ImageToDraw();
    if (!img.rect().contains(x, y)) return false;
    const QRgb stop = ToQRgb(border) & 0xFFFFFF;
    auto open = [&](int px, int py) { return (img.pixel(px, py) & 0xFFFFFF) != stop; };
    if (!open(x, y)) return false;
    if (dst.FillStyle == 1) return true;  // a hollow brush paints nothing
    const int w = img.width(), h = img.height();
    std::vector<uint8_t> seen(size_t(w) * h, 0);
    Figure f(img.rect(), img.rect());
    std::vector<QPoint> stack{{x, y}};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        // One run can be seeded from the row above and from the row below, so a popped point may
        // already be done.
        if (seen[size_t(p.y()) * w + p.x()] || !open(p.x(), p.y())) continue;
        int l = p.x(), r = p.x();
        while (l > 0 && !seen[size_t(p.y()) * w + l - 1] && open(l - 1, p.y())) --l;
        while (r < w - 1 && !seen[size_t(p.y()) * w + r + 1] && open(r + 1, p.y())) ++r;
        for (int i = l; i <= r; ++i) {
            // Set for hatch gaps too: the search passes through pixels the brush leaves unpainted.
            seen[size_t(p.y()) * w + i] = 1;
            if (HatchOn(dst.FillStyle, i, p.y())) f.Mark(i, p.y(), Figure::Fill);
        }
        // Only columns l .. r of the adjacent rows are looked at, so the fill does not slip
        // diagonally through a border.
        for (int ny : {p.y() - 1, p.y() + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool inRun = false;
            for (int i = l; i <= r; ++i) {
                const bool o = !seen[size_t(ny) * w + i] && open(i, ny);
                // One seed per open stretch is enough, as it widens when popped. If columns 3, 4
                // and 6 are open and 5 is border, only 3 and 6 are pushed.
                if (o && !inRun) stack.emplace_back(i, ny);
                inRun = o;
            }
        }
    }
    dst.Damage(f.Apply(img, dst.DrawMode, dst.FillColor, dst.FillColor));
    return true;
}

Colour SetPixel(Canvas& dst, int x, int y, Colour colour) {
    if (!dst.ImageToDraw().rect().contains(x, y)) return -1;
    dst.ImageToDraw().setPixel(x, y, ToQRgb(colour));
    dst.Damage(QRect(x, y, 1, 1));
    // Masked to 24 bits, so a colour that was set cannot be mistaken for the -1 of a point
    // outside.
    return colour & 0xFFFFFF;
}

Colour GetPixel(const Canvas& src, int x, int y) {
    if (!src.image().rect().contains(x, y)) return -1;
    return FromQRgb(src.image().pixel(x, y));
}

bool Polyline(Canvas& dst, const QVector<QPoint>& points) {
    // Also keeps front() below from being called on an empty list.
    if (points.size() < 2) return false;
    const PenSpec pen{std::max(1, dst.DrawWidth), dst.DrawStyle};
    const int r = pen.reach();
    QRect bounds(points.front(), points.front());
    // QRect(p, p) is one pixel in size, so the union includes every point; (5, 5) and (20, 8) span
    // 5 .. 20 by 5 .. 8 before the pen's reach is added.
    for (const QPoint& p : points) bounds |= QRect(p, p);
    Figure f(bounds.adjusted(-r, -r, r, r), dst.ImageToDraw().rect());
    int pos = 0;
    for (qsizetype i = 1; i < points.size(); ++i) PenLine(f, points[i - 1], points[i], pen, pos);
    // All segments go into one figure, so the mix mode is applied in a single pass after the last
    // of them.
    dst.Damage(f.Apply(dst.ImageToDraw(), dst.DrawMode, dst.ForeColor, dst.ForeColor));
    return true;
}

}  // namespace platform
