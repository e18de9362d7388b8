// Deleting, moving or copying every drawn object wholly inside a marked
// rectangle: the walk over the card's command lines, and the shapes, arrows
// and grids, whose extent their numbers give.
#include <algorithm>
#include <array>
#include <cmath>

#include "drawing/blockops_detail.h"
#include "drawing/objectlines.h"
#include "drawing/objects.h"
#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/tables.h"

namespace drawing {

namespace blockops {

QString Plain(float v) {
    // Whole pixels are most numbers of a card: written without the general formatter.
    if (v == std::trunc(v) && std::fabs(v) < 1e7f) return QString::number(static_cast<int32_t>(v));
    return platform::NumTextSingle(v);
}
QString Spaced(float v) { return v < 0 ? Plain(v) : u' ' + Plain(v); }

// With values 3, -4, 5 and spacing asked for at places 2 and 3 the text is "3,-4, 5": a negative
// value keeps its sign in place of the blank.
QString JoinNumbers(const std::vector<float>& values, const std::function<bool(int)>& spaced) {
    QString out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += u',';
        const int n = static_cast<int>(i) + 1;
        out += spaced(n) ? Spaced(values[i]) : Plain(values[i]);
    }
    return out;
}

namespace {

// The numbers ParseFields just read, 0-based.
std::vector<float> Numbers() {
    const store::Parser& p = store::parser;
    // ParsedValues counts from 1. The copy keeps the numbers whatever is parsed next.
    return {p.ParsedValues.begin() + 1, p.ParsedValues.begin() + 1 + p.ParsedCount};
}

bool None(int) { return false; }

// A shape's two corners tested, and the line rewritten with the numbers at
// the given 1-based places shifted by x and y.
BlockObject Result(const Walk& w, bool inside, const QString& head, std::vector<float> v,
                   std::initializer_list<std::pair<int, int>> moved, const std::function<bool(int)>& spaced) {
    // An object outside the rectangle is still handled, with no new line; so is one inside when
    // deleting, where rewrite is false.
    BlockObject o{true, inside, {}};
    if (!inside || !w.rewrite) return o;
    for (const auto& [xi, yi] : moved) {
        // The places count from 1 and v is this function's own copy, so shifting it leaves the
        // caller's numbers alone.
        v[xi - 1] += w.dx;
        v[yi - 1] += w.dy;
    }
    o.moved = head + JoinNumbers(v, spaced);
    return o;
}

// Two opposite corners are enough, in either order, because the area is an upright rectangle.
bool HoldsBoth(const Area& a, double x1, double y1, double x2, double y2) {
    return a.Holds(x1, y1) && a.Holds(x2, y2);
}

// The box of an arc: its end points, widened to each extreme of its circle
// that the arc passes.
bool ArcInside(const Area& a, float cx, float cy, float r, float start, float end) {
    double x1 = cx + r * std::cos(double(start)), y1 = cy - r * std::sin(double(start));
    double x2 = cx + r * std::cos(double(end)), y2 = cy - r * std::sin(double(end));
    if (x1 > x2) store::SwapValues(x1, x2);
    if (y1 > y2) store::SwapValues(y1, y2);
    // An arc crossing angle 0 has start above end; adding a full turn to the end makes the range
    // continuous, which is why extremes beyond 2 pi are listed. From 1.75 pi to 0.25 pi the end
    // becomes 2.25 pi, only 2.0 falls between, and the right edge goes to cx + r.
    const double a0 = start, b = start > end ? end + 2 * store::Pi : double(end);
    for (double m : {0.5, 2.5, 1.0, 3.0, 1.5, 3.5, 2.0}) {
        const double angle = m * store::Pi;
        if (!(a0 <= angle && angle <= b)) continue;
        if (m == 0.5 || m == 2.5) y1 = cy - r;
        else if (m == 1 || m == 3) x1 = cx - r;
        else if (m == 1.5 || m == 3.5) y2 = cy + r;
        else x2 = cx + r;
    }
    return HoldsBoth(a, x1, y1, x2, y2);
}

// Half-width and half-height of an ellipse of radius r and ratio q.
std::pair<float, float> HalfAxes(float r, float q, bool ratioAboveOne) {
    // The longer half-axis is r: with r = 40 a ratio of 2 gives 20 by 40, a ratio of 0.5 gives 40
    // by 20.
    return ratioAboveOne ? std::pair{r / q, r} : std::pair{r, r * q};
}

bool HalfEllipseInside(const Area& a, float cx, float cy, float r, float q, float side) {
    const auto [hw, hh] = HalfAxes(r, q, q > 1);
    float x1 = cx - hw, x2 = cx + hw, y1 = cy - hh, y2 = cy + hh;
    // The side picks the half whose box is tested: 1 right, 2 left, 3 upper, 4 lower.
    switch (platform::CInt(side)) {
        case 1: x1 = cx; break;
        case 2: x2 = cx; break;
        case 3: y2 = cy; break;
        case 4: y1 = cy; break;
        default: break;  // no side is drawn: the whole ellipse's box
    }
    return HoldsBoth(a, x1, y1, x2, y2);
}

// "自由線": every point rounded to whole pixels, tested, and shifted.
BlockObject FreeLineObject(const Walk& w, const std::vector<float>& v) {
    const float n = v[0];
    const double points = double(n) + 1;
    // n is the index of the last point, so n = 2 means three points and at least 8 numbers: n, one
    // more, and three pairs. The check is done in double, before the cast, so a huge n cannot
    // overflow an int.
    if (n < 0 || n != std::floor(n) || v.size() < 2 * points + 2) return {};
    const int last = static_cast<int>(n);
    std::vector<float> out{v[0], v[1]};
    out.reserve(v.size());
    for (int i = 0; i <= last; ++i) {
        const double x = platform::RoundHalfEven(v[2 * i + 2]), y = platform::RoundHalfEven(v[2 * i + 3]);
        // One point outside settles it: the line is known but stays put.
        if (!w.area.Holds(x, y)) return {true, false, {}};
        out.push_back(static_cast<float>(x) + w.dx);
        out.push_back(static_cast<float>(y) + w.dy);
    }
    BlockObject o{true, true, {}};
    if (!w.rewrite) return o;
    // What follows the last pair is carried over unchanged; for n = 2 it begins at index 8.
    out.insert(out.end(), v.begin() + 2 * last + 4, v.end());
    o.moved = QStringLiteral("＞座標自由線,") + JoinNumbers(out, None);
    return o;
}

}  // namespace

BlockObject ShapeObject(const QString& line, Walk& walk) {
    store::parser.ParseLine = line;
    QString word;
    if (!ReadShapeWord(word)) return {};
    const std::vector<float> v = Numbers();
    const int count = static_cast<int>(v.size());
    // The count guards the indexing of v in the branches below; a line short of numbers comes back
    // unhandled and is kept as it is.
    auto enough = [&](int n) { return count >= n && HasNumbers(n); };
    const Area& a = walk.area;
    const QString head = QStringLiteral("＞座標") + word + u',';
    auto from = [](int first) { return [first](int i) { return i >= first; }; };
    if (word == u"点") {
        if (!enough(3)) return {};
        return Result(walk, a.Holds(v[0], v[1]), head, v, {{1, 2}}, None);
    }
    if (word == u"線") {
        if (!enough(5)) return {};
        return Result(walk, HoldsBoth(a, v[0], v[1], v[2], v[3]), head, v, {{1, 2}, {3, 4}}, None);
    }
    if (word == u"箱" || word == u"角丸") {
        if (!enough(7)) return {};
        return Result(walk, HoldsBoth(a, v[0], v[1], v[2], v[3]), head, v, {{1, 2}, {3, 4}},
                      [](int i) { return i == 6 || i == 8; });
    }
    if (word == u"円") {
        if (!enough(6)) return {};
        const float cx = v[0], cy = v[1], r = v[2];
        // The centre alone is shifted, the radius being a length.
        return Result(walk, HoldsBoth(a, cx - r, cy - r, cx + r, cy + r), head, v, {{1, 2}}, from(5));
    }
    if (word == u"楕円") {
        if (!enough(7)) return {};
        const float cx = v[0], cy = v[1];
        const auto [hw, hh] = HalfAxes(v[2], v[6], v[6] > 1);
        return Result(walk, HoldsBoth(a, cx - hw, cy - hh, cx + hw, cy + hh), head, v, {{1, 2}}, from(5));
    }
    if (word == u"円弧") {
        if (!enough(6)) return {};
        return Result(walk, ArcInside(a, v[0], v[1], v[2], v[4], v[5]), head, v, {{1, 2}}, None);
    }
    if (word == u"楕円弧") {
        if (!enough(6)) return {};
        return Result(walk, HalfEllipseInside(a, v[0], v[1], v[2], v[4], v[5]), head, v, {{1, 2}}, None);
    }
    if (word == u"塗") {
        if (!enough(5)) return {};
        // This kind is judged by its one point, not by the region it colours.
        return Result(walk, a.Holds(v[0], v[1]), head, v, {{1, 2}}, from(3));
    }
    if (word == u"自由線") {
        if (!enough(4)) return {};
        return FreeLineObject(walk, v);
    }
    return {};  // a word of no shape
}

BlockObject ArrowObject(const QString& line, Walk& walk) {
    // The head ＞矢印 takes three characters, so the numbers begin at the fourth; the grid's head is
    // one longer.
    store::ParseFieldsOf(line, 4);
    if (!HasNumbers(5)) return {};
    const std::vector<float> v = Numbers();
    return Result(walk, HoldsBoth(walk.area, v[0], v[1], v[2], v[3]), QStringLiteral("＞矢印"), v,
                  {{1, 2}, {3, 4}}, None);
}

BlockObject GridObject(const QString& line, Walk& walk) {
    store::ParseFieldsOf(line, 5);
    if (!HasNumbers(6)) return {};
    const std::vector<float> v = Numbers();
    return Result(walk, HoldsBoth(walk.area, v[0], v[1], v[2], v[3]), QStringLiteral("＞マス目"), v,
                  {{1, 2}, {3, 4}}, [](int i) { return i == 5 || i == 6; });
}

}  // namespace blockops

void ApplyBlockOperation(int16_t blockMode, float x1, float y1, float x2, float y2) {
    using namespace blockops;
    using store::KeywordCode;
    // 1 deletes, 2 moves, 3 copies; other values do nothing.
    if (blockMode < 1 || blockMode > 3) return;
    store::CurrentCard& card = store::card;
    if (card.CardLineCount <= 0) {
        platform::Beep();
        return;
    }
    platform::WaitPointer hourglass;
    const bool copying = blockMode == 3;
    Walk walk;
    // Holds compares low with high, so the corners must come in sorted, x1 not above x2 and y1 not
    // above y2.
    walk.area = {double(x1) - 1, double(y1) - 1, double(x2) + 1, double(y2) + 1};
    walk.rewrite = blockMode != 1;
    walk.dx = objects.BlockOffsetX;
    walk.dy = objects.BlockOffsetY;

    // The operation's own list; the undo copy stays the card as it was.
    std::vector<QString> result;
    const int count = std::min<int>(card.CardLineCount, store::kMaxCardLines);
    result.reserve(count);
    bool changed = false;
    for (int i = 1; i <= count; ++i) {
        const QString& line = card.CardLines[i];
        if (line.isEmpty()) {
            // Deleting and moving drop empty lines, which alone counts as a change; copying skips
            // them.
            changed = changed || !copying;
            continue;
        }
        BlockObject o;
        switch (const int kind = store::LineKind(line); static_cast<KeywordCode>(kind)) {
            case KeywordCode::Shape: o = ShapeObject(line, walk); break;
            case KeywordCode::Arrow: o = ArrowObject(line, walk); break;
            case KeywordCode::Grid: o = GridObject(line, walk); break;
            case KeywordCode::PicturePart:
            case KeywordCode::Text:
            case KeywordCode::Sound:
            case KeywordCode::Video:
            case KeywordCode::MovingStamp: o = MeasuredObject(kind, line, walk); break;
            default: break;
        }
        if (o.handled && o.inside) {
            // A moved line takes its old place in the list, so the order of the commands stays;
            // when copying, the list holds the copies alone.
            if (walk.rewrite) result.push_back(o.moved);
            // Moving to the very same text is no change and so costs no undo copy.
            changed = changed || copying || blockMode == 1 || o.moved != line;
        } else if (!copying) {
            result.push_back(line);
        }
    }
    // Checked before the card is touched, so a copy is made whole or not at all.
    if (copying && card.CardLineCount + static_cast<int>(result.size()) > store::kMaxCardLines) {
        platform::Beep();  // the copies would not fit on the card: nothing is copied
        return;
    }
    if (!changed) return;
    // Must come before the first write, or the undo copy would hold the changed lines.
    store::TakeUndoCopy();
    if (copying) {
        // Lines count from 1, so the first copy goes to CardLineCount + 1; the count is raised
        // after the loop because the index is built on it.
        for (size_t k = 0; k < result.size(); ++k) card.CardLines[card.CardLineCount + 1 + k] = result[k];
        card.CardLineCount = static_cast<int16_t>(card.CardLineCount + result.size());
    } else {
        // Entries past the new count keep what they held, as the card always has.
        for (size_t k = 0; k < result.size(); ++k) card.CardLines[1 + k] = result[k];
        card.CardLineCount = static_cast<int16_t>(result.size());
    }
}

}  // namespace drawing
