#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform {

int Px(double v) {
    if (std::isnan(v)) return 0;
    return int(std::nearbyint(std::clamp(v, -1.0e7, 1.0e7)));
}

Figure::Figure(QRect bounds, QRect clip) : area_(bounds.intersected(clip)) {
    if (area_.isEmpty()) return;
    cells_.assign(size_t(area_.width()) * area_.height(), None);
    used_.assign(size_t(area_.height()), {INT32_MAX, INT32_MIN});
}

void Figure::Span(int x1, int x2, int y, Kind kind) {
    if (y < area_.top() || y > area_.bottom()) return;
    x1 = std::max(x1, area_.left());
    x2 = std::min(x2, area_.right());
    if (x1 > x2) return;
    uint8_t* cell = cells_.data() + size_t(y - area_.top()) * area_.width() + (x1 - area_.left());
    const size_t n = size_t(x2 - x1) + 1;
    if (kind == Pen) {
        // The pen wins over anything. Outlines give short runs, not worth a call.
        if (n <= 16) std::fill_n(cell, n, uint8_t(Pen));
        else std::memset(cell, Pen, n);
    } else if (kind == Fill) {
        // Empty cells become fill, eight at a time: a byte's low bit is set
        // when neither of its two low bits is (cells hold 0, 1 or 2 only).
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t eight;
            std::memcpy(&eight, cell + i, sizeof eight);
            eight |= ~(eight | (eight >> 1)) & 0x0101010101010101ull;
            std::memcpy(cell + i, &eight, sizeof eight);
        }
        for (; i < n; ++i)
            if (cell[i] == None) cell[i] = Fill;
    }
    Touch(y - area_.top(), x1 - area_.left(), x2 - area_.left());
}

uint32_t Rop2(int drawMode, uint32_t p, uint32_t d) {
    return WithRop2(drawMode, [&](auto op) { return op(p, d); }) & 0xFFFFFF;
}

namespace {

// How many cells from c on (at most n) equal the first; eight at a time
// where they can, for the long runs of filled and of empty cells.
inline int RunLength(const uint8_t* c, int n) {
    const uint64_t same = c[0] * 0x0101010101010101ull;
    int k = 1;
    for (; k + 8 <= n; k += 8) {
        uint64_t eight;
        std::memcpy(&eight, c + k, sizeof eight);
        if (eight != same) break;
    }
    while (k < n && c[k] == c[0]) ++k;
    return k;
}

// The rows of a figure with one raster operation; op takes the 24-bit
// colour and destination values. Returns the touched pixels' rectangle.
// Each row is taken as runs of like cells; copying the pen fills a run.
template <typename Op>
QRect ApplyRows(QImage& image, QRect area, const uint8_t* cells, const std::pair<int, int>* used, uint32_t penPx,
                uint32_t fillPx, bool copies, Op op) {
    const int w = area.width();
    int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    uchar* bits = image.bits();  // detached once, not once per row
    const qsizetype stride = image.bytesPerLine();
    for (int row = 0; row < area.height(); ++row) {
        const int y = area.top() + row;
        auto* line = reinterpret_cast<QRgb*>(bits + y * stride) + area.left();
        const uint8_t* c = cells + size_t(row) * w;
        int first = -1, last = -1;
        const int end = std::min(used[row].second + 1, w);
        for (int col = std::max(used[row].first, 0); col < end;) {
            const int n = RunLength(c + col, end - col);
            if (c[col]) {
                const uint32_t src = c[col] == Figure::Pen ? penPx : fillPx;
                QRgb* p = line + col;
                if (copies) FillPixels(p, n, 0xFF000000u | src);
                else
                    for (int i = 0; i < n; ++i) p[i] = 0xFF000000u | (op(src, p[i] & 0xFFFFFFu) & 0xFFFFFFu);
                if (first < 0) first = col;
                last = col + n - 1;
            }
            col += n;
        }
        if (first < 0) continue;
        minX = std::min(minX, area.left() + first);
        maxX = std::max(maxX, area.left() + last);
        minY = std::min(minY, y);
        maxY = y;
    }
    if (minX > maxX) return {};
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

}  // namespace

QRect Figure::Apply(QImage& image, int drawMode, Colour pen, Colour fill) const {
    if (area_.isEmpty()) return {};
    const uint32_t penPx = ToQRgb(pen) & 0xFFFFFF;
    const uint32_t fillPx = ToQRgb(fill) & 0xFFFFFF;
    // The mode is chosen once per figure, not once per pixel.
    const bool copies = drawMode == 13 || drawMode < 1 || drawMode > 16;
    return WithRop2(drawMode, [&](auto op) { return ApplyRows(image, area_, cells_.data(), used_.data(), penPx, fillPx, copies, op); });
}

QRect FillRectRop(QImage& image, QRect rect, int drawMode, Colour colour) {
    rect = rect.normalized().intersected(image.rect());
    if (rect.isEmpty()) return {};
    const uint32_t px = ToQRgb(colour) & 0xFFFFFF;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    auto rows = [&](auto op) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = rect.left(); x <= rect.right(); ++x)
                line[x] = 0xFF000000u | (op(px, line[x] & 0xFFFFFF) & 0xFFFFFF);
        }
    };
    if (drawMode == 13 || drawMode < 1 || drawMode > 16) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            FillPixels(reinterpret_cast<QRgb*>(bits + y * stride) + rect.left(), rect.width(), 0xFF000000u | px);
    } else {
        WithRop2(drawMode, rows);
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

namespace {

// The round dot of a pen of width w: for each of its w rows, the range of
// columns it covers (0..w-1; first > second for none). A pixel is in the dot
// when its centre lies within w/2 of the dot's centre. Each row is found from
// the square root and then checked with the exact test, so a dot of any width
// costs its height, not its area.
std::vector<std::pair<int, int>> DotRows(int w) {
    const double c = (w - 1) / 2.0;
    const double r2 = (w / 2.0) * (w / 2.0);
    auto in = [&](int dx, int dy) { return (dx - c) * (dx - c) + (dy - c) * (dy - c) <= r2; };
    std::vector<std::pair<int, int>> rows(size_t(w), {1, 0});
    for (int dy = 0; dy < w; ++dy) {
        const double left = r2 - (dy - c) * (dy - c);
        if (left < 0) continue;
        const double half = std::sqrt(left);
        int first = std::clamp(int(std::ceil(c - half)), 0, w - 1);
        int second = std::clamp(int(std::floor(c + half)), 0, w - 1);
        while (first > 0 && in(first - 1, dy)) --first;
        while (first <= second && !in(first, dy)) ++first;
        while (second < w - 1 && in(second + 1, dy)) ++second;
        while (second >= first && !in(second, dy)) --second;
        if (first <= second) rows[size_t(dy)] = {first, second};
    }
    return rows;
}

const std::vector<std::pair<int, int>>& CachedDotRows(int w) {
    // A polyline asks for the same dot once per segment.
    static int cachedWidth = 0;
    static std::vector<std::pair<int, int>> cached;
    if (w != cachedWidth) {
        cached = DotRows(w);
        cachedWidth = w;
    }
    return cached;
}

// Marks the dots of a wide pen centred on every point of `runs` (runs[i]
// holds the x runs of the points in row top + i). With `hull` each row of the
// figure is marked from its leftmost to its rightmost dot (the points form a
// line, whose swept shape is convex); else exactly the union of the dots.
// The work follows the figure's rows within the area times the rows of
// points that reach each one, whatever the pen's width or the outline's length.
void SweepDot(Figure& f, int top, const std::vector<std::vector<std::pair<int, int>>>& runs, int w, bool hull) {
    const QRect area = f.area();
    if (area.isEmpty() || runs.empty()) return;
    const auto& dot = CachedDotRows(w);
    const int lo = -(w - 1) / 2;
    const int count = int(runs.size());
    const int y1 = std::max(area.top(), top + lo);
    const int y2 = std::min(area.bottom(), top + count - 1 + lo + w - 1);
    const int left = area.left(), right = area.right();
    std::vector<int> edges(hull ? 0 : size_t(area.width()) + 1);
    for (int y = y1; y <= y2; ++y) {
        // Rows of points whose dot reaches y: dy = y - lo - top - row in 0..w-1.
        const int rowLow = std::max(0, y - lo - top - (w - 1));
        const int rowHigh = std::min(count - 1, y - lo - top);
        if (rowLow > rowHigh) continue;
        // From the dot's widest row outward, so that a covered row ends early.
        const int middle = std::clamp(y - lo - top - (w - 1) / 2, rowLow, rowHigh);
        int64_t hullFirst = INT64_MAX, hullSecond = INT64_MIN;
        bool any = false, whole = false;
        auto take = [&](int row) {
            const auto [df, ds] = dot[size_t(y - lo - top - row)];
            if (df > ds) return;
            for (const auto& [a, b] : runs[size_t(row)]) {
                if (hull) {
                    hullFirst = std::min<int64_t>(hullFirst, int64_t(a) + lo + df);
                    hullSecond = std::max<int64_t>(hullSecond, int64_t(b) + lo + ds);
                    whole = hullFirst <= left && hullSecond >= right;
                    continue;
                }
                const int x1 = std::max(a + lo + df, left), x2 = std::min(b + lo + ds, right);
                if (x1 > x2) continue;
                any = true;
                if (x1 == left && x2 == right) {
                    whole = true;
                    return;
                }
                ++edges[size_t(x1 - left)];
                --edges[size_t(x2 - left + 1)];
            }
        };
        for (int d = 0; !whole; ++d) {
            const int up = middle + d, down = middle - d;
            if (up > rowHigh && down < rowLow) break;
            if (up <= rowHigh) take(up);
            if (d > 0 && down >= rowLow && !whole) take(down);
        }
        if (hull) {
            if (hullFirst <= hullSecond)
                f.Span(int(std::max<int64_t>(hullFirst, left)), int(std::min<int64_t>(hullSecond, right)), y, Figure::Pen);
            continue;
        }
        if (!any && !whole) continue;
        // The union of the runs; the counts are cleared on the way for the next row.
        int depth = 0, start = 0;
        for (int i = 0; i <= area.width(); ++i) {
            const int next = depth + edges[size_t(i)];
            edges[size_t(i)] = 0;
            if (!whole && depth == 0 && next > 0) start = i;
            if (!whole && depth > 0 && next == 0) f.Span(left + start, left + i - 1, y, Figure::Pen);
            depth = next;
        }
        if (whole) f.Span(left, right, y, Figure::Pen);
    }
}

}  // namespace

void StampPen(Figure& f, int x, int y, int width) {
    if (width <= 1) {
        f.Mark(x, y, Figure::Pen);
        return;
    }
    SweepDot(f, y, {{{x, x}}}, width, false);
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

namespace {

int64_t CeilDiv(int64_t n, int64_t d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); }

// The steps of the line that WalkLine takes, only those within `within`,
// each visited with its step number from a. The walk starts at the first of
// them: after i steps along the major axis the minor coordinate has moved
// ceil((2 minor i - major) / (2 major)) times, so any step can be reached at
// once and a line far longer than the canvas costs only its visible part.
// Returns the number of steps of the whole line.
template <typename Visit>
int WalkLineWithin(QPoint a, QPoint b, bool includeEnd, const QRect& within, Visit&& visit) {
    const int64_t dx = std::abs(int64_t(b.x()) - a.x()), dy = std::abs(int64_t(b.y()) - a.y());
    const int sx = b.x() >= a.x() ? 1 : -1, sy = b.y() >= a.y() ? 1 : -1;
    const int64_t steps = std::max(dx, dy);
    const int64_t last = includeEnd ? steps : steps - 1;
    if (last < 0 || within.isEmpty()) return int(last + 1);
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    auto moved = [&](int64_t i) { return major == 0 ? 0 : CeilDiv(2 * minor * i - major, 2 * major); };
    auto xAt = [&](int64_t i) { return a.x() + sx * (xMajor ? i : moved(i)); };
    auto yAt = [&](int64_t i) { return a.y() + sy * (xMajor ? moved(i) : i); };
    // Each coordinate runs one way only, so the steps within a range are found by halving.
    int64_t from = 0, to = last;
    auto limit = [&](auto at, int sign, int64_t low, int64_t high) {
        // First step at or past the range's near end, last step before its far end.
        auto first = [&](auto inside) {
            int64_t l = 0, h = last + 1;
            while (l < h) {
                const int64_t m = (l + h) / 2;
                if (inside(at(m))) h = m;
                else l = m + 1;
            }
            return l;
        };
        if (sign > 0) {
            from = std::max(from, first([&](int64_t c) { return c >= low; }));
            to = std::min(to, first([&](int64_t c) { return c > high; }) - 1);
        } else {
            from = std::max(from, first([&](int64_t c) { return c <= high; }));
            to = std::min(to, first([&](int64_t c) { return c < low; }) - 1);
        }
    };
    limit(xAt, sx, within.left(), within.right());
    limit(yAt, sy, within.top(), within.bottom());
    if (from > to) return int(last + 1);
    int x = int(xAt(from)), y = int(yAt(from));
    int64_t err = 2 * minor * from - 2 * major * moved(from);
    for (int64_t i = from; i <= to; ++i) {
        visit(i, x, y);
        if (xMajor) {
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
    return int(last + 1);
}

}  // namespace

void PenLine(Figure& f, QPoint a, QPoint b, const PenSpec& pen, int& dashPos) {
    if (!pen.visible()) return;
    if (pen.width <= 1) {
        // The dash pattern runs on along the whole line, shown or not.
        const int start = dashPos;
        if (!pen.dashed()) {
            dashPos += WalkLineWithin(a, b, false, f.area(), [&](int64_t, int x, int y) { f.Mark(x, y, Figure::Pen); });
            return;
        }
        dashPos += WalkLineWithin(a, b, false, f.area(), [&](int64_t i, int x, int y) {
            if (pen.On(int(start + i))) f.Mark(x, y, Figure::Pen);
        });
        return;
    }
    if (f.empty()) return;  // nothing of it can show
    // A wide pen is a round dot dragged along the line. The swept shape is
    // convex, so each of its rows is one run, from the leftmost to the
    // rightmost dot that reaches the row: only the ends of the line's own
    // rows matter, and only of the part of the line whose dots can reach the
    // figure (a part beyond it is still represented by the nearer points).
    const int w = pen.width;
    const QRect within = f.area().adjusted(-w, -w, w, w);
    const int top = std::max(std::min(a.y(), b.y()), within.top());
    const int bottom = std::min(std::max(a.y(), b.y()), within.bottom());
    if (top > bottom) return;
    std::vector<std::vector<std::pair<int, int>>> ends(size_t(bottom - top + 1));
    WalkLineWithin(a, b, true, within, [&](int64_t, int x, int y) {
        auto& row = ends[size_t(y - top)];
        if (row.empty()) row.push_back({x, x});
        else row[0] = {std::min(row[0].first, x), std::max(row[0].second, x)};
    });
    SweepDot(f, top, ends, w, true);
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
    std::vector<QPoint> out;
    ForEachOutlineRun([&](int y, int x1, int x2) {
        for (int x = x1; x <= x2; ++x) out.emplace_back(x, y);
    });
    if (!ordered) return out;
    const QRect b = Bounds();
    const double cx = (b.left() + b.right()) / 2.0, cy = (b.top() + b.bottom()) / 2.0;
    // Each angle is worked out once: a large outline has hundreds of
    // thousands of pixels, and the sort compares each many times.
    std::vector<std::pair<double, QPoint>> keyed;
    keyed.reserve(out.size());
    for (const QPoint& p : out) {
        const double a = std::atan2(-(p.y() - cy), p.x() - cx);
        keyed.emplace_back(a < 0 ? a + 2 * M_PI : a, p);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
    for (size_t i = 0; i < out.size(); ++i) out[i] = keyed[i].second;
    return out;
}

RowShape EllipseShape(double cx, double cy, double rx, double ry) {
    RowShape s;
    const double ax = std::abs(rx) + 0.5, ay = std::abs(ry) + 0.5;
    const double eps = 1e-9;
    const int y1 = int(std::ceil(cy - ay + eps)), y2 = int(std::floor(cy + ay - eps));
    s.top = y1;
    s.rows.reserve(size_t(std::max(0, y2 - y1 + 1)));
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
    s.rows.reserve(size_t(bottom - top));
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

uint8_t HatchRow(int fillStyle, int y) {
    static const uint8_t hatches[6][8] = {
        {0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00},  // 2 horizontal
        {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // 3 vertical
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 4 upward diagonal "/"
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // 5 downward diagonal "\"
        {0x08, 0x08, 0x08, 0x08, 0xff, 0x08, 0x08, 0x08},  // 6 cross
        {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 7 diagonal cross
    };
    if (fillStyle == 0) return 0xff;
    if (fillStyle < 2 || fillStyle > 7) return 0;
    return hatches[fillStyle - 2][y & 7];
}

bool HatchOn(int fillStyle, int x, int y) { return HatchBit(HatchRow(fillStyle, y), x); }

void MarkShape(Figure& f, const RowShape& shape, int fillStyle, const PenSpec& pen,
               const std::function<bool(int, int)>& keepFill, const std::function<bool(int, int)>& keepPen) {
    if (fillStyle != 1 && fillStyle >= 0 && fillStyle <= 7) {
        const QRect area = f.area();
        for (int i = 0; i < int(shape.rows.size()); ++i) {
            const int y = shape.top + i;
            if (y < area.top() || y > area.bottom()) continue;
            const int x1 = std::max(shape.rows[i].first, area.left());
            const int x2 = std::min(shape.rows[i].second, area.right());
            if (fillStyle == 0 && !keepFill) {
                f.Span(x1, x2, y, Figure::Fill);
                continue;
            }
            const uint8_t pattern = HatchRow(fillStyle, y);
            if (pattern == 0xff && !keepFill) {
                f.Span(x1, x2, y, Figure::Fill);
                continue;
            }
            // Only the pattern's columns: from each one's first place in the row, eight apart.
            for (int column = 0; column < 8; ++column) {
                if (!HatchBit(pattern, column)) continue;
                for (int x = x1 + ((column - x1) & 7); x <= x2; x += 8)
                    if (!keepFill || keepFill(x, y)) f.Mark(x, y, Figure::Fill);
            }
        }
    }
    if (!pen.visible()) return;
    if (pen.width > 1) {
        // A wide pen is solid: its dots go on every outline pixel kept, taken
        // together as runs along the rows.
        std::vector<std::vector<std::pair<int, int>>> runs(shape.rows.size());
        shape.ForEachOutlineRun([&](int y, int x1, int x2) {
            auto& row = runs[size_t(y - shape.top)];
            for (int x = x1; x <= x2; ++x) {
                if (keepPen && !keepPen(x, y)) continue;
                if (!row.empty() && row.back().second == x - 1) row.back().second = x;
                else row.push_back({x, x});
            }
        });
        SweepDot(f, shape.top, runs, pen.width, false);
        return;
    }
    if (!pen.dashed() && !keepPen) {
        // A thin solid outline is its runs.
        shape.ForEachOutlineRun([&](int y, int x1, int x2) { f.Span(x1, x2, y, Figure::Pen); });
        return;
    }
    int pos = 0;
    for (const QPoint& p : shape.Outline(pen.dashed())) {
        if (keepPen && !keepPen(p.x(), p.y())) continue;
        if (pen.On(pos++)) StampPen(f, p.x(), p.y(), pen.width);
    }
}

QRect PaintLine(QImage& image, QPoint a, QPoint b, Colour colour) {
    const QRgb px = ToQRgb(colour);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    WalkLineWithin(a, b, false, image.rect(), [&](int64_t, int x, int y) {
        reinterpret_cast<QRgb*>(bits + y * stride)[x] = px;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    });
    if (minX > maxX) return {};
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

bool PaintsDirectly(const QImage& image, const PenSpec& pen, int drawMode) {
    const bool copies = drawMode == 13 || drawMode < 1 || drawMode > 16;
    return copies && image.format() == QImage::Format_RGB32 && (!pen.visible() || (pen.width <= 1 && !pen.dashed()));
}

QRect PaintShape(QImage& image, const RowShape& shape, int fillStyle, const PenSpec& pen, Colour penColour,
                 Colour fillColour) {
    const QRgb penPx = ToQRgb(penColour), fillPx = ToQRgb(fillColour);
    const int width = image.width(), height = image.height();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    auto touched = [&](int y, int x1, int x2) {
        minX = std::min(minX, x1);
        maxX = std::max(maxX, x2);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    // Fill and pen are both copied, so the pen painted after the inside wins as it does in a mask.
    const bool filled = fillStyle != 1 && fillStyle >= 0 && fillStyle <= 7;
    for (int i = 0; filled && i < int(shape.rows.size()); ++i) {
        const int y = shape.top + i;
        if (y < 0 || y >= height) continue;
        const int x1 = std::max(shape.rows[size_t(i)].first, 0);
        const int x2 = std::min(shape.rows[size_t(i)].second, width - 1);
        if (x1 > x2) continue;
        auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
        const uint8_t pattern = HatchRow(fillStyle, y);
        if (pattern == 0xff) {
            FillPixels(line + x1, x2 - x1 + 1, fillPx);
            touched(y, x1, x2);
            continue;
        }
        int first = INT32_MAX, last = INT32_MIN;
        for (int x = x1; x <= x2; ++x) {
            if (!HatchBit(pattern, x)) continue;
            line[x] = fillPx;
            first = std::min(first, x);
            last = x;
        }
        if (first <= last) touched(y, first, last);
    }
    if (pen.visible()) {
        shape.ForEachOutlineRun([&](int y, int x1, int x2) {
            if (y < 0 || y >= height) return;
            x1 = std::max(x1, 0);
            x2 = std::min(x2, width - 1);
            if (x1 > x2) return;
            FillPixels(reinterpret_cast<QRgb*>(bits + y * stride) + x1, x2 - x1 + 1, penPx);
            touched(y, x1, x2);
        });
    }
    if (minX > maxX) return {};
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

}  // namespace platform
