/*
 * Draws on the run canvas with the pen chosen by CurrentRunPen: freehand strokes, boxes, circles
 * and a zoom frame. A press sets a point, movements drag a rubber band, and a second press
 * finishes the figure or enlarges the card. The band is drawn in an inverting mode, so drawing it
 * again at the same place removes it; LastX and LastY remember that place, with -1 for no band.
 * PointCount tells how far a figure has come. Picture5 keeps the card without the pen's marks, and
 * the zoom copies from it.
 */
#include "run/pen.h"

#include <cmath>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/gdi.h"
#include "render/canvases.h"
#include "render/state.h"
#include "run/navigation.h"
#include "run/state.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace run {

namespace {

// The numbers are shared with Command26_Click, which steps through them. kPenDown is not one of
// its steps: it lasts from press to release of a stroke.
enum Pen { kNext = 0, kPen = 1, kPenDown = 2, kBox = 10, kCircle = 20, kZoom = 30 };
constexpr platform::Colour kWhite = 0xFFFFFF;

platform::Colour PenColour() {
    return static_cast<platform::Colour>(store::PaletteColour(state.RunPenColour));
}

struct Area {
    double left, top, right, bottom;
};

// Half the card around (p, q), pushed inside the card.
Area ZoomArea(double p, double q) {
    const auto& g = store::geometry;
    // The area's centre is the pointer until an edge is met. On a card at 0 with width 400, p =
    // 200 gives 100 to 299; right is the last column inside, hence the -1.
    Area a{p - g.CardWidth / 4.0, q - g.CardHeight / 4.0, 0, 0};
    if (a.left < g.CardLeft) a.left = g.CardLeft;
    if (a.top < g.CardTop) a.top = g.CardTop;
    a.right = a.left + g.CardWidth / 2.0 - 1;
    a.bottom = a.top + g.CardHeight / 2.0 - 1;
    // Near the right edge the area becomes the right half: with that card, p = 350 gives 250 to
    // 449, which is pushed back to 200 to 399.
    if (a.right > g.CardLeft + g.CardWidth - 1) {
        a.left = g.CardLeft + g.CardWidth / 2.0;
        a.right = g.CardLeft + g.CardWidth - 1;
    }
    if (a.bottom > g.CardTop + g.CardHeight - 1) {
        a.top = g.CardTop + g.CardHeight / 2.0;
        a.bottom = g.CardTop + g.CardHeight - 1;
    }
    return a;
}

// The rubber band of the figure being made, from point 1 to (x, y).
void DrawBand(platform::Canvas& r, double x, double y) {
    const auto& e = store::editPoints;
    const int pen = render::view.CurrentRunPen;
    if (pen == kBox) {
        // Style 1 leaves the inside unfilled, so the inverting box touches its outline alone; the
        // caller's style is put back afterwards.
        const int fill = r.FillStyle;
        r.FillStyle = 1;
        r.Line(e.PointsX[1], e.PointsY[1], x, y, kWhite, platform::LineKind::Box);
        r.FillStyle = fill;
    } else if (pen == kCircle) {
        r.Circle(e.PointsX[1], e.PointsY[1], std::hypot(x - e.PointsX[1], y - e.PointsY[1]),
                 kWhite);
    } else if (pen == kZoom) {
        // The zoom frame follows the pointer and does not use point 1.
        const Area a = ZoomArea(x, y);
        const int fill = r.FillStyle;
        r.FillStyle = 1;
        r.Line(a.left, a.top, a.right, a.bottom, kWhite, platform::LineKind::Box);
        r.FillStyle = fill;
    }
}

// The first left press stores a corner or centre; the second draws the figure in the pen colour
// and starts over. A circle from (100, 100) through (130, 140) has radius 50. The right button
// gives the figure up.
void FigureMouseDown(int button, double x, double y) {
    auto& e = store::editPoints;
    platform::Canvas& r = render::Picture11();
    if (button == 1) {
        // The point arrays hold ten points: a count the zoom left behind starts the figure again.
        if (e.PointCount >= 10) e.PointCount = 0;
        ++e.PointCount;
        e.PointsX[e.PointCount] = static_cast<float>(x);
        e.PointsY[e.PointCount] = static_cast<float>(y);
        if (e.PointCount == 2) {
            r.DrawMode = 13;
            if (render::view.CurrentRunPen == kBox) {
                const int fill = r.FillStyle;
                r.FillStyle = 1;
                r.Line(e.PointsX[1], e.PointsY[1], e.PointsX[2], e.PointsY[2], PenColour(),
                       platform::LineKind::Box);
                r.FillStyle = fill;
            } else {
                const double radius =
                    std::hypot(e.PointsX[2] - e.PointsX[1], e.PointsY[2] - e.PointsY[1]);
                r.Circle(e.PointsX[1], e.PointsY[1], radius, PenColour());
            }
            r.Refresh();
            e.PointCount = 0;
        }
        // No band has been drawn for the new state, so the next movement must not try to erase
        // one.
        state.LastX = state.LastY = -1;
    } else if (button == 2) {
        if (e.PointCount == 1 && state.LastX != -1) {
            // Mode 7 inverts: repeating the band at its last place takes it off the canvas. Mode
            // 13 is normal drawing and must be back before anything else is drawn.
            r.DrawMode = 7;
            DrawBand(r, state.LastX, state.LastY);
            r.DrawMode = 13;
            r.Refresh();
        }
        e.PointCount = 0;
    }
}

// The first left press starts the moving frame; each later one shows the half card around the
// press over the whole card size. The right button returns to the full card, or removes the frame
// if nothing was enlarged yet.
void ZoomMouseDown(int button, double x, double y) {
    auto& e = store::editPoints;
    platform::Canvas& r = render::Picture11();
    platform::Canvas& card = render::Picture5();
    const auto& g = store::geometry;
    if (button == 1) {
        // Just 0, 1 and more than 1 are told apart, so the count can stop at the limit. Above 1
        // the frame no longer follows the pointer.
        if (e.PointCount < 32000) ++e.PointCount;
        state.LastX = state.LastY = -1;
        if (e.PointCount == 1) return;
        const Area a = ZoomArea(x, y);
        render::rs.ExtentWidth = static_cast<int16_t>(card.Width());
        render::rs.ExtentHeight = static_cast<int16_t>(card.Height());
        // The source is Picture5, not the canvas, so enlarging again does not magnify an already
        // enlarged image. Strokes drawn on the canvas are lost.
        platform::StretchBlt(r, 0, 0, card.Width(), card.Height(), card,
                             static_cast<int>(platform::RoundHalfEven(a.left)),
                             static_cast<int>(platform::RoundHalfEven(a.top)),
                             static_cast<int>(platform::RoundHalfEven(g.CardWidth / 2.0 - 1)),
                             static_cast<int>(platform::RoundHalfEven(g.CardHeight / 2.0 - 1)),
                             platform::SRCCOPY);
        r.Refresh();
    } else if (button == 2) {
        if (e.PointCount > 1) {
            render::rs.ExtentWidth = static_cast<int16_t>(card.Width());
            render::rs.ExtentHeight = static_cast<int16_t>(card.Height());
            platform::BitBlt(r, 0, 0, card.Width(), card.Height(), card, 0, 0, platform::SRCCOPY);
            r.Refresh();
        } else if (e.PointCount == 1 && state.LastX != -1) {
            r.DrawMode = 7;
            DrawBand(r, state.LastX, state.LastY);
            r.DrawMode = 13;
            r.Refresh();
        }
        e.PointCount = 0;
    }
}

}  // namespace

void PenMouseDown(int button, double x, double y) {
    platform::Canvas& r = render::Picture11();
    switch (render::view.CurrentRunPen) {
        case kPen:
            if (button != 1) return;
            // From here PenMouseMove draws lines until the button is released; the dot makes a
            // press without movement visible.
            render::view.CurrentRunPen = kPenDown;
            r.FillColor = PenColour();
            r.FillStyle = 0;
            r.Circle(x, y, 1, PenColour());
            r.FillStyle = 1;
            r.Refresh();
            break;
        case kBox:
        case kCircle:
            FigureMouseDown(button, x, y);
            break;
        case kZoom:
            ZoomMouseDown(button, x, y);
            break;
        default:
            break;
    }
}

void PenMouseMove(double x, double y) {
    platform::Canvas& r = render::Picture11();
    const int pen = render::view.CurrentRunPen;
    if (pen == kPenDown) {
        r.LineTo(x, y, PenColour());
        r.Refresh();
        return;
    }
    if (pen != kBox && pen != kCircle && pen != kZoom) return;
    if (store::editPoints.PointCount != 1) return;
    r.DrawMode = 7;
    // Drawing the band twice at one place would erase it, so an unmoved pointer is skipped.
    // Otherwise the old band goes first and the new one follows.
    if (x != state.LastX || y != state.LastY) {
        if (state.LastX != -1) DrawBand(r, state.LastX, state.LastY);
        DrawBand(r, x, y);
        state.LastX = static_cast<float>(x);
        state.LastY = static_cast<float>(y);
        if (pen == kZoom) {
            const Area a = ZoomArea(x, y);
            store::editPoints.PointsX[1] = static_cast<float>(a.left);
            store::editPoints.PointsY[1] = static_cast<float>(a.top);
            store::editPoints.PointsX[2] = static_cast<float>(a.right);
            store::editPoints.PointsY[2] = static_cast<float>(a.bottom);
        }
    }
    r.DrawMode = 13;
    r.Refresh();
}

void Picture11_MouseUp(int button, int shift, double x, double y) {
    // Back to kPen, so that movements stop drawing and the next press begins a new stroke; other
    // pens are not touched.
    if (render::view.CurrentRunPen == kPenDown) render::view.CurrentRunPen = kPen;
}

void Picture7_MouseDown(int button, int shift, double x, double y) {
    if (x <= 560) return;
    // The colour index runs 2, 1, 0 and back to 2. It applies to what is drawn next, and the
    // swatch is repainted to match.
    switch (state.RunPenColour) {
        case 2:
            state.RunPenColour = 1;
            break;
        case 1:
            state.RunPenColour = 0;
            break;
        default:
            state.RunPenColour = 2;
            break;
    }
    DrawPenSwatch();
}

}  // namespace run
