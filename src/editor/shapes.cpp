// The shape tools: point, line, box, circle, ellipse, arc, half ellipses,
// rounded box, fill and the press of a free line. A finished figure becomes
// one command line and is drawn from that line, as the card will show it.
#include <algorithm>
#include <cmath>

#include "drawing/arc.h"
#include "drawing/feedback.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/canvas.h"
#include "editor/commandlines.h"
#include "editor/form2.h"
#include "editor/reedit.h"
#include "editor/smalldialogs.h"
#include "editor/state.h"
#include "platform/basic.h"
#include "platform/dialogs.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace editor {

using drawing::Code;
using drawing::ToolCode;

namespace {

// Room for the new line, or the figure is dropped with a beep and a message.
bool ReserveLine() {
    if (ReeditOpen()) return true;
    if (store::ReserveCommandLine() != 0) {
        store::editPoints.PointCount = 0;
        RefuseFullCard();
        return false;
    }
    return true;
}

// The attributes of a new figure; a re-edit keeps the object's own colours
// and the pen the re-edit step prepared.
void TakeNewAttributes() {
    if (ReeditOpen()) {
        state.NewLineColour = state.EditColour;
        state.NewFillColour = state.EditFillColour;
        state.NewFillStyle = static_cast<int16_t>(state.EditFillStyle);
        return;
    }
    const auto& v = render::view;
    state.NewLineColour = store::editPoints.LineColour;
    state.NewFillColour = v.FillColour;
    state.NewFillStyle = v.FillStyle;
    state.NewLineWidth = v.LineWidth;
    state.NewLineStyle = v.LineStyle;
}

Pen CurrentPen() { return {render::view.LineWidth, render::view.LineStyle}; }
Pen NewPen() { return {state.NewLineWidth, state.NewLineStyle}; }

// Stores the line in its slot and draws it there with the card's own step.
void StoreAndDraw(const QString& line, void (*draw)() = render::DrawShapeLine, int slot = 0) {
    auto& c = store::card;
    if (slot == 0) slot = ReeditOpen() ? render::view.SelectedLine : c.CardLineCount;
    c.CardLines[slot] = line;
    auto& p = store::parser;
    p.ParseLine = line;
    draw();
    render::Picture5().FillStyle = 1;
}

// Radius and aspect of the ellipse from point 1 to point 2; false when the
// second point lies straight above or below the first.
bool EllipseSpan(float& radius, float& aspect) {
    const auto& e = store::editPoints;
    const float dx = std::fabs(e.PointsX[1] - e.PointsX[2]),
                dy = std::fabs(e.PointsY[1] - e.PointsY[2]);
    if (dx == 0) return false;
    radius = dx >= dy ? dx : dy;
    aspect = std::fabs((e.PointsY[1] - e.PointsY[2]) / (e.PointsX[1] - e.PointsX[2]));
    return true;
}

Branch PointPress(float x, float y) {
    auto& e = store::editPoints;
    e.PointCount = 0;
    if (!ReserveLine()) return Branch::Ended;
    state.NewLineColour = ReeditOpen() ? state.EditColour : e.LineColour;
    float size = ReeditOpen() ? drawing::feedback.EditRadius : state.PointSize;
    if (size < 0 || size > 10) size = 10;
    StoreAndDraw(PointLine(x, y, state.NewLineColour, size));
    render::Picture5().DrawWidth = render::view.LineWidth;
    return Branch::Finished;
}

// Whether the card would show nothing of a box: the card draws its frame on
// its last column and row and its margin beyond them over every figure, so a
// box lying wholly there (both corners clamped or snapped onto the frame from
// the margin) is hidden, as long as its pen is one pixel wide; a wider pen
// reaches into the card. A rounded box with no inside draws nothing at all.
// Any other box, one on a single row or column included, is drawn as a line
// and kept as clicked.
bool HiddenBox(ToolCode tool) {
    const auto& e = store::editPoints;
    const auto& g = store::geometry;
    const float left = std::min(e.PointsX[1], e.PointsX[2]);
    const float top = std::min(e.PointsY[1], e.PointsY[2]);
    if (tool == ToolCode::RoundBox)
        return e.PointsX[1] == e.PointsX[2] || e.PointsY[1] == e.PointsY[2];
    const int width = ReeditOpen() ? state.NewLineWidth : render::view.LineWidth;
    return tool == ToolCode::Box && width <= 1 &&
           (left >= g.CardWidth - 1 || top >= g.CardHeight - 1);
}

Branch TwoCornerPress(ToolCode tool) {
    auto& e = store::editPoints;
    if (e.PointCount < 2) return Branch::Ended;
    if (HiddenBox(tool)) {
        e.PointCount = 0;
        return Branch::Finished;
    }
    if (!ReserveLine()) return Branch::Ended;
    TakeNewAttributes();
    const float x1 = e.PointsX[1], y1 = e.PointsY[1], x2 = e.PointsX[2], y2 = e.PointsY[2];
    switch (tool) {
        case ToolCode::Line:
            StoreAndDraw(LineLine(x1, y1, x2, y2, state.NewLineColour, NewPen()));
            // Chained: the next segment starts at this end.
            e.PointsX[1] = x2;
            e.PointsY[1] = y2;
            e.PointCount = 1;
            return Branch::Finished;
        case ToolCode::Box:
        case ToolCode::RoundBox: {
            const QString word =
                tool == ToolCode::Box ? QStringLiteral("＞座標箱,") : QStringLiteral("＞座標角丸,");
            StoreAndDraw(BoxLine(word, x1, y1, x2, y2, state.NewLineColour, state.NewFillColour,
                                 state.NewFillStyle, NewPen()));
            break;
        }
        case ToolCode::Circle: {
            const float r = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
            const auto& v = render::view;
            StoreAndDraw(
                CircleLine(x1, y1, r, e.LineColour, v.FillColour, v.FillStyle, CurrentPen()));
            break;
        }
        default:
            break;
    }
    e.PointCount = 0;
    return Branch::Finished;
}

Branch EllipsePress(ToolCode tool) {
    auto& e = store::editPoints;
    if (e.PointCount < 2) return Branch::Ended;
    float radius = 0, aspect = 0;
    if (!EllipseSpan(radius, aspect)) {
        // Straight above or below the centre: the next press is a new second point.
        if (tool != ToolCode::Ellipse) platform::Beep();
        e.PointCount = 1;
        return Branch::Ended;
    }
    if (!ReserveLine()) return Branch::Ended;
    const auto& v = render::view;
    const float x1 = e.PointsX[1], y1 = e.PointsY[1];
    if (tool == ToolCode::Ellipse) {
        StoreAndDraw(EllipseLine(x1, y1, radius, e.LineColour, v.FillColour, v.FillStyle, aspect,
                                 CurrentPen()));
    } else {
        int side;
        if (tool == ToolCode::HalfEllipseH)
            side = x1 < e.PointsX[2] ? 1 : 2;
        else
            side = y1 > e.PointsY[2] ? 3 : 4;
        StoreAndDraw(HalfEllipseLine(x1, y1, radius, e.LineColour, aspect, side, CurrentPen()));
    }
    e.PointCount = 0;
    return Branch::Finished;
}

Branch ArcPress() {
    auto& e = store::editPoints;
    if (e.PointCount == 2 && e.PointsX[2] == e.PointsX[1] && e.PointsY[2] == e.PointsY[1]) {
        e.PointCount = 1;
        return Branch::Ended;
    }
    if (e.PointCount == 3 && e.PointsX[3] == e.PointsX[2] && e.PointsY[3] == e.PointsY[2]) {
        e.PointCount = 2;
        return Branch::Ended;
    }
    if (e.PointCount < 3) return Branch::Ended;
    const drawing::ArcResult a = drawing::CalcArcThroughPoints(e.PointsX[3], e.PointsY[3]);
    if (a.error) {
        platform::Beep();
        e.PointCount = 2;
        return Branch::Ended;
    }
    auto& f = drawing::feedback;
    f.WorkValue = static_cast<float>(a.radius);
    f.ArcStartAngle = a.start;
    f.ArcEndAngle = a.end;
    // Room first: an arc the card cannot keep is not drawn either.
    if (!ReserveLine()) return Branch::Ended;
    StoreAndDraw(ArcLine(a.cx, a.cy, f.WorkValue, e.LineColour, a.start, a.end, CurrentPen()));
    // Chained: the next arc starts where this one ends.
    e.PointsX[1] = e.PointsX[2];
    e.PointsY[1] = e.PointsY[2];
    e.PointCount = 1;
    return Branch::Finished;
}

Branch FillPress(float x, float y) {
    auto& e = store::editPoints;
    const auto& v = render::view;
    if (v.FillColour < 0) {
        platform::Beep();
        e.PointCount = 0;
        return Branch::Ended;
    }
    if (!ReserveLine()) return Branch::Ended;
    const QString line = FillLine(x, y, v.FillColour, e.LineColour, v.FillStyle);
    if (store::card.VideoCount > 0) {
        store::card.CardLines[store::card.CardLineCount] = line;
        render::DrawCard();
    } else {
        StoreAndDraw(line);
    }
    e.PointCount = 0;
    return Branch::Finished;
}

Branch FreeLinePress(float x, float y) {
    auto& e = store::editPoints;
    if (e.PointCount != 1) return Branch::Ended;
    // A full card refuses the line at its press: nothing is drawn to be lost.
    if (!ReeditOpen() && store::card.CardLineCount >= store::kMaxCardLines) {
        e.PointCount = 0;
        RefuseFullCard();
        return Branch::Ended;
    }
    auto& f = drawing::feedback;
    f.FreeLinePointCount = 0;
    f.FreeLineValues[0] = x;
    f.FreeLineValues[1] = y;
    const auto& g = store::geometry;
    render::Picture5().PSet(g.CardLeft + x, g.CardTop + y,
                            static_cast<platform::Colour>(store::PaletteColour(e.LineColour)));
    f.LastX = -1;
    f.LastY = -1;
    return Branch::Ended;
}

// The first corner of an arrow or grid: the card is kept for the rubber band.
Branch FirstCorner() {
    render::CopyPicture5ToPicture11();
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
    return Branch::Ended;
}

Branch ArrowPress() {
    auto& e = store::editPoints;
    if (e.PointCount == 1) return FirstCorner();
    if (e.PointCount != 2) return Branch::Finished;
    if (!ReserveLine()) return Branch::Ended;
    TakeNewAttributes();
    StoreAndDraw(ArrowLine(e.PointsX[1], e.PointsY[1], e.PointsX[2], e.PointsY[2],
                           state.NewLineColour, NewPen()),
                 render::DrawArrowLine);
    e.PointCount = 0;
    drawing::DrawToolStatus();
    return Branch::Finished;
}

// The click after the re-edit step picked an arrow by its first end (35) or
// away from both ends (134): the arrow is rewritten in its own line, with the
// head where it was, or moved whole by the extent held in point 1.
Branch ArrowReeditPress(bool whole) {
    auto& e = store::editPoints;
    auto& v = render::view;
    if (e.PointCount == 1 && !whole) return FirstCorner();
    if (e.PointCount != 2) return Branch::Ended;
    if (v.SelectedLine <= 0) {
        // Nothing picked to rewrite.
        e.PointCount = 0;
        return Branch::Ended;
    }
    state.NewLineColour = state.EditColour;
    const float x1 = e.PointsX[2], y1 = e.PointsY[2];
    const float x2 = whole ? x1 + e.PointsX[1] : e.PointsX[1];
    const float y2 = whole ? y1 + e.PointsY[1] : e.PointsY[1];
    StoreAndDraw(ArrowLine(x1, y1, x2, y2, state.NewLineColour, NewPen()), render::DrawArrowLine,
                 v.SelectedLine);
    e.PointCount = 0;
    // The arrow is back in its slot: the re-edit is over before the tool changes.
    v.CurrentEditSubMode = 0;
    if (!whole) {
        drawing::SetTool(ToolCode::Select);
        drawing::DrawToolStatus();
        ShowToolboxNearClick();
    }
    return Branch::Finished;
}

// The click after a shape was picked away from its ends and corners (102,
// 103, 109) or anywhere on a circle or ellipse (104, 105): the shape is
// rewritten in its own line at the click, its extent, radius, aspect,
// colours, fill and pen kept. The far point may lie outside the card.
Branch MovePress(ToolCode tool) {
    auto& e = store::editPoints;
    if (e.PointCount < 2) return Branch::Ended;
    if (!ReeditOpen()) {
        // Nothing picked to rewrite.
        e.PointCount = 0;
        return Branch::Ended;
    }
    const auto& f = drawing::feedback;
    const float x1 = e.PointsX[2], y1 = e.PointsY[2];
    const float x2 = x1 + e.PointsX[1], y2 = y1 + e.PointsY[1];
    const int colour = state.EditColour, fill = state.EditFillColour, pattern = state.EditFillStyle;
    switch (tool) {
        case ToolCode::LineEdit:
            StoreAndDraw(LineLine(x1, y1, x2, y2, colour, NewPen()));
            break;
        case ToolCode::BoxEdit:
            StoreAndDraw(BoxLine(QStringLiteral("＞座標箱,"), x1, y1, x2, y2, colour, fill, pattern,
                                 NewPen()));
            break;
        case ToolCode::RoundBoxEdit:
            StoreAndDraw(BoxLine(QStringLiteral("＞座標角丸,"), x1, y1, x2, y2, colour, fill,
                                 pattern, NewPen()));
            break;
        case ToolCode::CircleEdit:
            StoreAndDraw(CircleLine(x1, y1, f.EditRadius, colour, fill, pattern, NewPen()));
            break;
        case ToolCode::EllipseEdit:
            // The aspect as the re-edit holds it, in double precision.
            StoreAndDraw(EllipseLine(x1, y1, f.EditRadius, colour, fill, pattern,
                                     platform::Str(f.EditAspect), NewPen()));
            break;
        default:
            break;
    }
    e.PointCount = 0;
    return Branch::Finished;
}

// The far corner pulled toward the first by whole squares.
float WholeSquares(float from, float to, int pitch) {
    const auto span = static_cast<int64_t>(platform::RoundHalfEven(to - from));
    return from + static_cast<float>(span / pitch * pitch);
}

Branch GridPress() {
    auto& e = store::editPoints;
    if (e.PointCount == 1) return FirstCorner();
    if (e.PointCount != 2) return Branch::Finished;
    if (!ReserveLine()) return Branch::Ended;
    TakeNewAttributes();
    const int pitch = drawing::feedback.SquarePitch > 0 ? drawing::feedback.SquarePitch : 32;
    e.PointsX[2] = WholeSquares(e.PointsX[1], e.PointsX[2], pitch);
    e.PointsY[2] = WholeSquares(e.PointsY[1], e.PointsY[2], pitch);
    StoreAndDraw(GridLine(e.PointsX[1], e.PointsY[1], e.PointsX[2], e.PointsY[2],
                          state.NewLineColour, pitch, NewPen()),
                 render::DrawGridLine);
    e.PointCount = 0;
    return Branch::Finished;
}

}  // namespace

Branch ShapeToolPress(float x, float y) {
    switch (static_cast<ToolCode>(render::view.CurrentTool)) {
        case ToolCode::Point:
            return PointPress(x, y);
        case ToolCode::Line:
        case ToolCode::Box:
        case ToolCode::Circle:
        case ToolCode::RoundBox:
            return TwoCornerPress(static_cast<ToolCode>(render::view.CurrentTool));
        case ToolCode::Ellipse:
        case ToolCode::HalfEllipseH:
        case ToolCode::HalfEllipseV:
            return EllipsePress(static_cast<ToolCode>(render::view.CurrentTool));
        case ToolCode::Arc:
            return ArcPress();
        case ToolCode::Fill:
            return FillPress(x, y);
        case ToolCode::FreeLine:
            return FreeLinePress(x, y);
        case ToolCode::Arrow:
            return ArrowPress();
        case ToolCode::ArrowStartEdit:
            return ArrowReeditPress(false);
        case ToolCode::ArrowMove:
            return ArrowReeditPress(true);
        case ToolCode::Grid:
            return GridPress();
        case ToolCode::LineEdit:
        case ToolCode::BoxEdit:
        case ToolCode::CircleEdit:
        case ToolCode::EllipseEdit:
        case ToolCode::RoundBoxEdit:
            return MovePress(static_cast<ToolCode>(render::view.CurrentTool));
        default:
            return Branch::Finished;
    }
}

void FinishFreeLine() {
    auto& e = store::editPoints;
    auto& v = render::view;
    auto& c = store::card;
    int slot;
    if (ReeditOpen()) {
        slot = v.SelectedLine;
        state.NewLineColour = state.EditColour;
    } else {
        if (store::ReserveCommandLine() != 0) {
            e.PointCount = 0;
            return;
        }
        slot = c.CardLineCount;
        state.NewLineColour = e.LineColour;
        state.NewLineWidth = v.LineWidth;
        state.NewLineStyle = v.LineStyle;
    }
    const auto& f = drawing::feedback;
    c.CardLines[slot] = FreeLineLine(state.NewLineColour, f.FreeLineValues.data(),
                                     f.FreeLinePointCount, {v.LineWidth, v.LineStyle});
    e.PointCount = 0;
    // The line stays on the canvas as drawn; the backing copy takes it.
    render::CopyPicture5ToPicture11();
}

}  // namespace editor
