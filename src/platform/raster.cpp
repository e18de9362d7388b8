#include "platform/raster.h"

#include <algorithm>
#include <cmath>

namespace platform {

int Px(double v) {
    if (std::isnan(v)) return 0;
    return int(std::nearbyint(std::clamp(v, -1.0e7, 1.0e7)));
}

Figure::Figure(QRect bounds, QRect clip) : area_(bounds.intersected(clip)) {
    if (!area_.isEmpty()) cells_.assign(size_t(area_.width()) * area_.height(), None);
}

void Figure::Span(int x1, int x2, int y, Kind kind) {
    if (y < area_.top() || y > area_.bottom()) return;
    x1 = std::max(x1, area_.left());
    x2 = std::min(x2, area_.right());
    for (int x = x1; x <= x2; ++x) Mark(x, y, kind);
}

uint32_t Rop2(int drawMode, uint32_t p, uint32_t d) {
    uint32_t r;
    switch (drawMode) {
        case 1: r = 0; break;
        case 2: r = ~(p | d); break;
        case 3: r = ~p & d; break;
        case 4: r = ~p; break;
        case 5: r = p & ~d; break;
        case 6: r = ~d; break;
        case 7: r = p ^ d; break;
        case 8: r = ~(p & d); break;
        case 9: r = p & d; break;
        case 10: r = ~(p ^ d); break;
        case 11: r = d; break;
        case 12: r = ~p | d; break;
        case 14: r = p | ~d; break;
        case 15: r = p | d; break;
        case 16: r = 0xFFFFFF; break;
        default: r = p; break;  // 13, copy pen
    }
    return r & 0xFFFFFF;
}

QRect Figure::Apply(QImage& image, int drawMode, Colour pen, Colour fill) const {
    QRect touched;
    if (area_.isEmpty()) return touched;
    const uint32_t penPx = ToQRgb(pen) & 0xFFFFFF;
    const uint32_t fillPx = ToQRgb(fill) & 0xFFFFFF;
    const int w = area_.width();
    int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    for (int row = 0; row < area_.height(); ++row) {
        const int y = area_.top() + row;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uint8_t* cells = &cells_[size_t(row) * w];
        for (int col = 0; col < w; ++col) {
            if (!cells[col]) continue;
            const int x = area_.left() + col;
            const uint32_t src = cells[col] == Pen ? penPx : fillPx;
            line[x] = 0xFF000000u | Rop2(drawMode, src, line[x] & 0xFFFFFF);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (minX <= maxX) touched = QRect(QPoint(minX, minY), QPoint(maxX, maxY));
    return touched;
}

QRect FillRectRop(QImage& image, QRect rect, int drawMode, Colour colour) {
    rect = rect.normalized().intersected(image.rect());
    if (rect.isEmpty()) return {};
    const uint32_t px = ToQRgb(colour) & 0xFFFFFF;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (drawMode == 13) {
            std::fill(line + rect.left(), line + rect.right() + 1, 0xFF000000u | px);
        } else {
            for (int x = rect.left(); x <= rect.right(); ++x)
                line[x] = 0xFF000000u | Rop2(drawMode, px, line[x] & 0xFFFFFF);
        }
    }
    return rect;
}

bool PenSpec::On(int position) const {
    // Cosmetic dash patterns of the Windows pens, in pixels on/off.
    static const int dash[] = {18, 6};
    static const int dot[] = {3, 3};
    static const int dashDot[] = {9, 6, 3, 6};
    static const int dashDotDot[] = {9, 3, 3, 3, 3, 3};
    const int* pattern = nullptr;
    int count = 0;
    switch (dashed() ? style : 0) {
        case 1: pattern = dash; count = 2; break;
        case 2: pattern = dot; count = 2; break;
        case 3: pattern = dashDot; count = 4; break;
        case 4: pattern = dashDotDot; count = 6; break;
        default: return true;
    }
    int period = 0;
    for (int i = 0; i < count; ++i) period += pattern[i];
    int pos = position % period;
    for (int i = 0; i < count; ++i) {
        if (pos < pattern[i]) return i % 2 == 0;
        pos -= pattern[i];
    }
    return true;
}

void StampPen(Figure& f, int x, int y, int width) {
    if (width <= 1) {
        f.Mark(x, y, Figure::Pen);
        return;
    }
    const double c = (width - 1) / 2.0;
    const double r2 = (width / 2.0) * (width / 2.0);
    const int lo = -(width - 1) / 2;
    for (int dy = 0; dy < width; ++dy)
        for (int dx = 0; dx < width; ++dx)
            if ((dx - c) * (dx - c) + (dy - c) * (dy - c) <= r2) f.Mark(x + lo + dx, y + lo + dy, Figure::Pen);
}

void WalkLine(QPoint a, QPoint b, bool includeEnd, const std::function<void(int, int)>& visit) {
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = std::abs(b.y() - y);
    const int sx = b.x() >= x ? 1 : -1, sy = b.y() >= y ? 1 : -1;
    const int steps = std::max(dx, dy);
    int err = 0;
    for (int i = 0; i <= steps; ++i) {
        if (i == steps && !includeEnd) break;
        visit(x, y);
        if (dx >= dy) {
            x += sx;
            err += 2 * dy;
            if (err > dx) {
                y += sy;
                err -= 2 * dx;
            }
        } else {
            y += sy;
            err += 2 * dx;
            if (err > dy) {
                x += sx;
                err -= 2 * dy;
            }
        }
    }
}

void PenLine(Figure& f, QPoint a, QPoint b, const PenSpec& pen, int& dashPos) {
    if (!pen.visible()) return;
    if (pen.width <= 1) {
        WalkLine(a, b, false, [&](int x, int y) {
            if (pen.On(dashPos++)) f.Mark(x, y, Figure::Pen);
        });
        return;
    }
    // A wide pen is a round dot dragged along the line. The swept shape is
    // convex, so each row of it is one run: collect the runs' ends, then mark
    // each row once (the work follows the length, not length x width x width).
    const int w = pen.width;
    const double c = (w - 1) / 2.0;
    const double r2 = (w / 2.0) * (w / 2.0);
    const int lo = -(w - 1) / 2;
    std::vector<std::pair<int, int>> dot(size_t(w), {1, 0});  // per dot row: dx range
    for (int dy = 0; dy < w; ++dy)
        for (int dx = 0; dx < w; ++dx)
            if ((dx - c) * (dx - c) + (dy - c) * (dy - c) <= r2) {
                auto& d = dot[size_t(dy)];
                if (d.first > d.second) d = {dx, dx};
                else d = {std::min(d.first, dx), std::max(d.second, dx)};
            }
    const int top = std::min(a.y(), b.y()) + lo;
    std::vector<std::pair<int, int>> rows(size_t(std::abs(b.y() - a.y()) + w), {INT32_MAX, INT32_MIN});
    WalkLine(a, b, true, [&](int x, int y) {
        for (int dy = 0; dy < w; ++dy) {
            const auto& d = dot[size_t(dy)];
            if (d.first > d.second) continue;
            auto& row = rows[size_t(y + lo + dy - top)];
            row.first = std::min(row.first, x + lo + d.first);
            row.second = std::max(row.second, x + lo + d.second);
        }
    });
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].first <= rows[i].second) f.Span(rows[i].first, rows[i].second, top + int(i), Figure::Pen);
}

bool RowShape::Contains(int x, int y) const {
    const int i = y - top;
    if (i < 0 || i >= int(rows.size())) return false;
    return x >= rows[i].first && x <= rows[i].second;
}

QRect RowShape::Bounds() const {
    int minX = INT32_MAX, maxX = INT32_MIN;
    for (auto [l, r] : rows)
        if (l <= r) {
            minX = std::min(minX, l);
            maxX = std::max(maxX, r);
        }
    if (minX > maxX) return {};
    return QRect(QPoint(minX, top), QPoint(maxX, top + int(rows.size()) - 1));
}

std::vector<QPoint> RowShape::Outline(bool ordered) const {
    // A pixel of a row is inside when the rows above and below both cover it
    // and it is not an end of its own row; the rest of the row is outline. Each
    // row gives at most two runs, so the work follows the perimeter, not the area.
    std::vector<QPoint> out;
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        const int y = top + i;
        const auto [first, second] = rows[i];
        if (first > second) continue;
        int innerL = first + 1, innerR = second - 1;
        for (int j : {i - 1, i + 1}) {
            if (j < 0 || j >= n || rows[j].first > rows[j].second) {
                innerL = 1;
                innerR = 0;  // no row there: the whole row is outline
                break;
            }
            innerL = std::max(innerL, rows[j].first);
            innerR = std::min(innerR, rows[j].second);
        }
        if (innerL > innerR) {
            for (int x = first; x <= second; ++x) out.emplace_back(x, y);
        } else {
            for (int x = first; x < innerL; ++x) out.emplace_back(x, y);
            for (int x = innerR + 1; x <= second; ++x) out.emplace_back(x, y);
        }
    }
    if (!ordered) return out;
    const QRect b = Bounds();
    const double cx = (b.left() + b.right()) / 2.0, cy = (b.top() + b.bottom()) / 2.0;
    auto angle = [&](const QPoint& p) {
        double a = std::atan2(-(p.y() - cy), p.x() - cx);
        return a < 0 ? a + 2 * M_PI : a;
    };
    std::stable_sort(out.begin(), out.end(), [&](const QPoint& p, const QPoint& q) { return angle(p) < angle(q); });
    return out;
}

RowShape EllipseShape(double cx, double cy, double rx, double ry) {
    RowShape s;
    const double ax = std::abs(rx) + 0.5, ay = std::abs(ry) + 0.5;
    const double eps = 1e-9;
    const int y1 = int(std::ceil(cy - ay + eps)), y2 = int(std::floor(cy + ay - eps));
    s.top = y1;
    for (int y = y1; y <= y2; ++y) {
        const double t = (y - cy) / ay;
        const double hw = ax * std::sqrt(std::max(0.0, 1 - t * t));
        s.rows.emplace_back(int(std::ceil(cx - hw + eps)), int(std::floor(cx + hw - eps)));
    }
    return s;
}

RowShape BoxShape(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    RowShape s;
    s.top = y1;
    s.rows.assign(size_t(y2 - y1 + 1), {x1, x2});
    return s;
}

RowShape RoundRectShape(int left, int top, int right, int bottom, int w, int h) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    RowShape s;
    s.top = top;
    if (right - left < 1 || bottom - top < 1) return s;
    const double a = std::min(std::abs(w), right - left) / 2.0;
    const double b = std::min(std::abs(h), bottom - top) / 2.0;
    const double eps = 1e-9;
    for (int y = top; y < bottom; ++y) {
        const double yc = y + 0.5;
        double dy = 0;
        if (yc < top + b) dy = top + b - yc;
        else if (yc > bottom - b) dy = yc - (bottom - b);
        double inset = 0;
        if (dy > 0 && b > 0 && a > 0) {
            const double t = std::min(1.0, dy / b);
            inset = a - a * std::sqrt(1 - t * t);
        }
        const int xl = int(std::ceil(left + inset - 0.5 + eps));
        const int xr = int(std::floor(right - inset - 0.5 - eps));
        s.rows.emplace_back(xl, xr);
    }
    return s;
}

bool HatchOn(int fillStyle, int x, int y) {
    static const uint8_t hatches[6][8] = {
        {0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00},  // 2 horizontal
        {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // 3 vertical
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 4 upward diagonal "/"
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // 5 downward diagonal "\"
        {0x08, 0x08, 0x08, 0x08, 0xff, 0x08, 0x08, 0x08},  // 6 cross
        {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 7 diagonal cross
    };
    if (fillStyle == 0) return true;
    if (fillStyle < 2 || fillStyle > 7) return false;
    return (hatches[fillStyle - 2][y & 7] >> (7 - (x & 7))) & 1;
}

void MarkShape(Figure& f, const RowShape& shape, int fillStyle, const PenSpec& pen,
               const std::function<bool(int, int)>& keepFill, const std::function<bool(int, int)>& keepPen) {
    if (fillStyle != 1 && fillStyle >= 0 && fillStyle <= 7) {
        const QRect area = f.area();
        for (int i = 0; i < int(shape.rows.size()); ++i) {
            const int y = shape.top + i;
            if (y < area.top() || y > area.bottom()) continue;
            const int x1 = std::max(shape.rows[i].first, area.left());
            const int x2 = std::min(shape.rows[i].second, area.right());
            for (int x = x1; x <= x2; ++x)
                if (HatchOn(fillStyle, x, y) && (!keepFill || keepFill(x, y))) f.Mark(x, y, Figure::Fill);
        }
    }
    if (!pen.visible()) return;
    int pos = 0;
    for (const QPoint& p : shape.Outline(pen.dashed())) {
        if (keepPen && !keepPen(p.x(), p.y())) continue;
        if (pen.On(pos++)) StampPen(f, p.x(), p.y(), pen.width);
    }
}

}  // namespace platform
