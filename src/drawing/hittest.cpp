// Which drawn thing lies under a press of the select tool: a text block of
// the card's text section, or the object of one command line.
#include <cmath>
#include <utility>

#include "drawing/hooks.h"
#include "drawing/objectlines.h"
#include "drawing/objects.h"
#include "drawing/picture.h"
#include "drawing/state.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "render/canvases.h"
#include "render/state.h"
#include "render/textlayout.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace drawing {

namespace {

using store::KeywordCode;

double Left() { return store::geometry.CardLeft; }
double Top() { return store::geometry.CardTop; }
double Rounded(double v) { return static_cast<double>(platform::RoundHalfEven(v)); }
float V(int i) { return store::parser.ParsedValues[i]; }

void EnableCorrect(bool enabled) {
    if (drawingHooks.EnableCorrectButton) drawingHooks.EnableCorrectButton(enabled);
}

// Strictly less than 5 pixels away in x and in y.
bool NearPoint(float X, float Y, double px, double py) {
    const double x = Left() + px, y = Top() + py;
    return X > x - 5 && X < x + 5 && Y > y - 5 && Y < y + 5;
}

bool InBox(float X, float Y, double x1, double y1, double x2, double y2) {
    return x1 <= X && X <= x2 && y1 <= Y && Y <= y2;
}

// The band 5 pixels either side of a segment, measured along y for a flat
// segment and along x for a steep one. Moves numbers 1 to 4 to the canvas.
bool OnSegment(float X, float Y) {
    auto& v = store::parser.ParsedValues;
    v[1] += static_cast<float>(Left());
    v[3] += static_cast<float>(Left());
    v[2] += static_cast<float>(Top());
    v[4] += static_cast<float>(Top());
    const double dx = std::fabs(double(v[1]) - v[3]), dy = std::fabs(double(v[2]) - v[4]);
    if (dx == 0 && dy == 0) return false;
    if (dy < dx) {
        if (v[1] > v[3]) {
            std::swap(v[1], v[3]);
            std::swap(v[2], v[4]);
        }
        if (!(v[1] <= X && X <= v[3])) return false;
        const double yl = (X - double(v[1])) * (double(v[4]) - v[2]) / (double(v[3]) - v[1]) + v[2];
        return yl - 5 < Y && Y < yl + 5;
    }
    if (v[2] > v[4]) {
        std::swap(v[1], v[3]);
        std::swap(v[2], v[4]);
    }
    if (!(v[2] <= Y && Y <= v[4])) return false;
    const double xl = (Y - double(v[2])) * (double(v[3]) - v[1]) / (double(v[4]) - v[2]) + v[1];
    return xl - 5 < X && X < xl + 5;
}

bool OnLine(float X, float Y) {
    if (!HasNumbers(4)) return false;
    return NearPoint(X, Y, V(1), V(2)) || NearPoint(X, Y, V(3), V(4)) || OnSegment(X, Y);
}

// The distance from a card point, kept as the runtime keeps it: a Single.
float DistanceFrom(float X, float Y, double px, double py) {
    const double dx = X - (Left() + px), dy = Y - (Top() + py);
    feedback.WorkValue = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    return feedback.WorkValue;
}

int TestShape(float X, float Y) {
    QString word;
    if (!ReadShapeWord(word)) return 0;
    const int count = store::parser.ParsedCount;
    if (word == u"点") {
        if (count == 3 && HasNumbers(3)) return NearPoint(X, Y, V(1), V(2)) ? kHitObject : 0;
        if (count == 4 && HasNumbers(4)) {
            const float d = DistanceFrom(X, Y, V(1), V(2));
            return d <= (V(4) >= 5 ? V(4) : 5.0f) ? kHitObject : 0;
        }
        return 0;
    }
    if (word == u"線") return OnLine(X, Y) ? kHitObject : 0;
    if (word == u"箱" || word == u"角丸") {
        if (!HasNumbers(4)) return 0;
        if (NearPoint(X, Y, V(1), V(2)) || NearPoint(X, Y, V(3), V(4)) || NearPoint(X, Y, V(1), V(4)) ||
            NearPoint(X, Y, V(3), V(2)))
            return kHitInside;
        auto& v = store::parser.ParsedValues;
        if (v[1] > v[3]) store::SwapValues(v[1], v[3]);
        if (v[2] > v[4]) store::SwapValues(v[2], v[4]);
        return InBox(X, Y, Left() + v[1], Top() + v[2], Left() + v[3], Top() + v[4]) ? kHitInside : 0;
    }
    if (word == u"円") {
        if (!HasNumbers(3)) return 0;
        return DistanceFrom(X, Y, V(1), V(2)) <= V(3) ? kHitInside : 0;
    }
    if (word == u"楕円") {
        if (!HasNumbers(7)) return 0;
        const float aspect = V(7);
        const float r = aspect < 1 ? V(3) : V(3) / aspect;
        feedback.WorkValue = r;
        const double cx = Left() + V(1), cy = Top() + V(2);
        if (!(cx - r <= X && X <= cx + r)) return 0;
        const double under = double(r) * r - (X - cx) * (X - cx);
        if (under < 0) return 0;
        const double h = std::sqrt(under) * aspect;
        return cy - h <= Y && Y <= cy + h ? kHitInside : 0;
    }
    return 0;  // arcs, half ellipses, fills and free lines cannot be picked
}

int TestPicture(float X, float Y) {
    EnableCorrect(true);
    float w = 0, h = 0;
    // Without its size suffix (not drawn yet) the picture has no size to test.
    if (!CutPictureSuffix(w, h)) return 0;
    auto& rs = render::rs;
    rs.ExtentWidth = platform::CInt(w);
    rs.ExtentHeight = platform::CInt(h);
    QString name;
    if (!ReadQuotedLine(6, name) || !HasNumbers(3)) return 0;
    const int count = store::parser.ParsedCount;
    rs.PictureOrientation = count >= 5 ? platform::CInt(V(5)) : int16_t(0);
    HeldPicture held;
    if (count >= 4 && TakeHeldPicture(held)) *held.PictureTransparency = platform::CInt(V(4));
    const double W = rs.ExtentWidth, H = rs.ExtentHeight, s = V(3);
    return InBox(X, Y, Rounded(Left() + V(1)), Rounded(Top() + V(2)), Rounded(W * s + V(1) + Left()),
                 Rounded(H * s + V(2) + Top()))
               ? kHitObject
               : 0;
}

int TestCharacters(float X, float Y) {
    EnableCorrect(true);
    if (!ReadQuotedLine(4, render::rs.TypedText) || !HasNumbers(6)) return 0;
    const CharacterBox b = MeasureCharacterBox(false);
    double x1 = Rounded(Left() + b.x1), y1 = Rounded(Top() + b.y1);
    double x2 = Rounded(Left() + b.x2), y2 = Rounded(Top() + b.y2);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return InBox(X, Y, x1, y1, x2, y2) ? kHitObject : 0;
}

// A box of a given size at the line's first two numbers, corners rounded.
int TestSizedBox(float X, float Y, double w, double h) {
    const double x = V(1), y = V(2);
    return InBox(X, Y, Rounded(Left() + x), Rounded(Top() + y), Rounded(w + x + Left()), Rounded(h + y + Top()))
               ? kHitObject
               : 0;
}

}  // namespace

void HitTestObject(float x, float y, int& result) {
    EnableCorrect(false);
    QString quoted;
    int hit = 0;
    switch (static_cast<KeywordCode>(store::LineKind(store::parser.ParseLine))) {
        case KeywordCode::Shape: hit = TestShape(x, y); break;
        case KeywordCode::PicturePart: hit = TestPicture(x, y); break;
        case KeywordCode::Text: hit = TestCharacters(x, y); break;
        case KeywordCode::Sound:
            // The sound button's icon is 32 pixels square whatever icon it shows.
            if (ReadQuotedLine(6, quoted) && HasNumbers(2)) hit = TestSizedBox(x, y, 32, 32);
            break;
        case KeywordCode::Video:
            if (ReadQuotedLine(5, quoted) && HasNumbers(4)) hit = TestSizedBox(x, y, V(3), V(4));
            break;
        case KeywordCode::Arrow:
            store::parser.ParsePosition = 4;
            store::ParseFields();
            hit = OnLine(x, y) ? kHitObject : 0;
            break;
        default: break;  // no other kind can be picked on the canvas
    }
    if (hit != 0) result = hit;
}

void ToggleTextBlockFrame() {
    platform::Canvas& c = render::Picture5();
    const auto& f = objects.SelectedValues;
    const int fill = c.FillStyle;
    c.FillStyle = 1;  // the frame alone: the block's text stays as it is
    c.DrawMode = 7;
    c.Line(f[1], f[2], f[3], f[4], static_cast<platform::Colour>(store::PaletteColour(7)), platform::LineKind::Box);
    c.DrawMode = 13;
    c.FillStyle = fill;
}

void HitTestTextBlock(float x, float y, int& result) {
    result = 0;
    const store::CurrentCard& card = store::card;
    if (card.TextLineCount <= 0) return;
    const int count = std::min<int>(card.TextLineCount, store::kMaxTextLines);
    auto& tb = store::textBlock;
    auto& p = store::parser;
    const QString head = QStringLiteral("＞設定情報");
    for (tb.TextBlockIndex = 1; tb.TextBlockIndex <= count; ++tb.TextBlockIndex) {
        const int k = tb.TextBlockIndex;
        if (!card.TextLines[k].startsWith(head)) continue;
        store::ParseFieldsOf(card.TextLines[k], 6);
        // A head without its five numbers is not drawn, so it cannot be hit.
        if (!HasNumbers(5)) continue;
        const auto& v = p.ParsedValues;
        store::editPoints.PointsX[2] = v[1];
        store::editPoints.PointsY[2] = v[2];
        tb.SavedTextBlockLength = platform::CInt(v[4]);
        tb.SavedTextBlockFontSize = platform::CInt(v[5]);
        tb.SavedTextBlockEffect = p.ParsedCount >= 6 ? platform::CInt(v[6]) : int16_t(0);
        tb.SavedTextBlockVertical = p.ParsedCount >= 7 ? platform::CInt(v[7]) : int16_t(0);
        const double bx = Left() + v[1], by = Top() + v[2], L = tb.SavedTextBlockLength;
        const bool vertical = tb.SavedTextBlockVertical != 0;
        if (!vertical ? !(bx < x && x < bx + L && y > by) : !(x < bx && by < y && y < by + L)) continue;
        // The block's text as the card draws it, laid out where the card draws it.
        QString text;
        for (int j = k + 1; j <= count && !card.TextLines[j].startsWith(head); ++j)
            text += card.TextLines[j] + QStringLiteral("\r\n");
        text.chop(2);  // so the layout ends on the block's last line, not after it
        render::Picture5().FontName = render::view.CurrentPrintMode == 2 ? QStringLiteral("ＭＳ ゴシック")
                                                                         : QStringLiteral("ＭＳ 明朝");
        double lastLine = 0;
        render::MeasureWrappedText(text, v[1], v[2], L, tb.SavedTextBlockFontSize, lastLine,
                                   tb.SavedTextBlockVertical);
        auto& f = objects.SelectedValues;
        if (!vertical) {
            const double bottom = lastLine + render::rs.ExtentHeight;
            if (!(y < bottom)) continue;
            f[1] = float(bx), f[2] = float(by), f[3] = float(bx + L), f[4] = float(bottom);
        } else {
            if (!(x > lastLine)) continue;
            f[1] = float(bx), f[2] = float(by), f[3] = float(lastLine), f[4] = float(by + L);
        }
        ToggleTextBlockFrame();
        result = kHitTextBlock;
        return;
    }
}

}  // namespace drawing
