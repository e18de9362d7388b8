/*
 * Draws the figure that follows the pointer while a tool is in use, and takes it off again.
 * TrackToolFeedback hands the position to one group after another (free line, held pictures,
 * button tools, figures on a restored canvas, rubber bands) until one claims the tool. Rubber
 * bands are drawn in XOR, so drawing the same figure twice removes it; several other figures are
 * redrawn on the canvas put back from its saved copy. The shared feedback.LastX and LastY hold
 * where the last figure stands, -1 meaning none, and erasing, redrawing and suspending rely on
 * them.
 */
#include "drawing/feedback.h"

#include <cmath>

#include "drawing/arc.h"
#include "drawing/hooks.h"
#include "drawing/picture.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "render/canvases.h"
#include "render/shapes_detail.h"
#include "render/state.h"
#include "render/textlayout.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace drawing {

namespace {

// XOR with white inverts the pixels, so a second pass over the same figure restores them.
constexpr platform::Colour kWhite = platform::RGB(255, 255, 255);
// Taking a band off before a dialog or a press repeats no beep of the band's.
bool g_quiet = false;

// XOR while drawing; copy mode again on every way out.
class XorPen {
public:
    // Mode 7 is the XOR pen and 13 the copy pen. Functions below that set 13 themselves replace
    // pixels for the rest of the call.
    XorPen() : c_(render::Picture5()) { c_.DrawMode = 7; }
    ~XorPen() { c_.DrawMode = 13; }
    XorPen(const XorPen&) = delete;
    XorPen& operator=(const XorPen&) = delete;

private:
    platform::Canvas& c_;
};

platform::Canvas& Canvas() { return render::Picture5(); }
double CX(double x) { return store::geometry.CardLeft + x; }
double CY(double y) { return store::geometry.CardTop + y; }
float X1() { return store::editPoints.PointsX[1]; }
float Y1() { return store::editPoints.PointsY[1]; }
int16_t Tool() { return render::view.CurrentTool; }

void Segment(double ax, double ay, double bx, double by) {
    Canvas().Line(CX(ax), CY(ay), CX(bx), CY(by), kWhite);
}
void Outline(double ax, double ay, double bx, double by) {
    Canvas().FillStyle = 1;
    Canvas().Line(CX(ax), CY(ay), CX(bx), CY(by), kWhite, platform::LineKind::Box);
}
void Ring(double cx, double cy, double radius, std::optional<double> start = {},
          std::optional<double> end = {}, std::optional<double> aspect = {}) {
    Canvas().FillStyle = 1;
    Canvas().Circle(CX(cx), CY(cy), radius, kWhite, start, end, aspect);
}

void RoundedOutline(double ax, double ay, double bx, double by) {
    platform::Canvas& c = Canvas();
    c.ForeColor = static_cast<platform::Colour>(store::PaletteColour(7));
    c.FillStyle = 1;
    const int w = static_cast<int>(platform::RoundHalfEven(std::fabs(bx - ax)));
    const int h = static_cast<int>(platform::RoundHalfEven(std::fabs(by - ay)));
    // The corner is half the shorter side, at most 60: a 100 by 30 box gets 15, a 300 by 200 box
    // gets 60 instead of 100.
    int corner = static_cast<int>(platform::RoundHalfEven(std::min(w, h) / 2.0));
    if (corner > 60) corner = 60;
    platform::RoundRect(c, static_cast<int>(platform::RoundHalfEven(CX(ax))),
                        static_cast<int>(platform::RoundHalfEven(CY(ay))),
                        static_cast<int>(platform::RoundHalfEven(CX(bx))),
                        static_cast<int>(platform::RoundHalfEven(CY(by))), corner, corner);
}

// The ellipse spanned from point 1 to (x, y): false (with a beep) when the
// point lies straight above or below the centre.
bool EllipseOf(float x, float y, double& aspect) {
    const float dx = std::fabs(X1() - x), dy = std::fabs(Y1() - y);
    if (dx == 0) {
        if (!g_quiet) platform::Beep();
        return false;
    }
    // The larger distance is the radius and the ratio is height over width: 30 across and 60 down
    // give radius 60 and aspect 2. A dx of 0 has been turned away above, as it would divide by
    // zero.
    feedback.WorkValue = dx >= dy ? dx : dy;
    aspect = static_cast<double>(dy / dx);
    return true;
}

void HalfEllipse(float x, float y) {
    double aspect = 1;
    if (!EllipseOf(x, y, aspect)) return;
    const double pi = store::Pi;
    double start, end;
    // Angles run counter-clockwise, so 1.5 pi to 0.5 pi passes through 0 and draws the right half;
    // the pointer's side of the centre chooses the half.
    if (Tool() == Code(ToolCode::HalfEllipseH)) {
        const bool right = X1() < x;
        start = right ? 1.5 * pi : 0.5 * pi;
        end = right ? 0.5 * pi : 1.5 * pi;
    } else {
        // Here a pointer above the centre gives 0 to pi, the upper half.
        const bool upper = Y1() > y;
        start = upper ? 0 : pi;
        end = upper ? pi : 0;
    }
    Ring(X1(), Y1(), feedback.WorkValue, start, end, aspect);
}

void ArcFor(float x, float y) {
    const ArcResult a = CalcArcThroughPoints(x, y, !g_quiet);
    feedback.WorkValue = static_cast<float>(a.radius);
    // Without an arc nothing is drawn and the angles keep their former values. Taking off the same
    // point draws nothing either, so the XOR pairs still match.
    if (a.error) return;
    feedback.ArcStartAngle = a.start;
    feedback.ArcEndAngle = a.end;
    Ring(a.cx, a.cy, feedback.WorkValue, a.start, a.end);
}

// The outline of a rubber-band tool for the point (x, y).
void FigureFor(float x, float y) {
    // The figure must depend on (x, y) and on state that stays fixed during the drag, because a
    // second call with the same point is what erases it.
    switch (static_cast<ToolCode>(Tool())) {
        case ToolCode::Line:
            Segment(X1(), Y1(), x, y);
            break;
        case ToolCode::Box:
        case ToolCode::PartSave:
        case ToolCode::PictureWindow:
        case ToolCode::ProgramButton:
            Outline(X1(), Y1(), x, y);
            break;
        case ToolCode::Circle: {
            const double dx = x - X1(), dy = y - Y1();
            feedback.WorkValue = static_cast<float>(std::sqrt(dx * dx + dy * dy));
            Ring(X1(), Y1(), feedback.WorkValue);
            break;
        }
        case ToolCode::Ellipse: {
            double aspect = 1;
            if (EllipseOf(x, y, aspect)) Ring(X1(), Y1(), feedback.WorkValue, {}, {}, aspect);
            break;
        }
        case ToolCode::HalfEllipseH:
        case ToolCode::HalfEllipseV:
            HalfEllipse(x, y);
            break;
        case ToolCode::Arc:
            ArcFor(x, y);
            break;
        case ToolCode::RoundBox:
            RoundedOutline(X1(), Y1(), x, y);
            break;
        // For this tool and the two box edits point 1 holds no position but the offset from the
        // pointer to the far end: with (50, 20) there and the pointer at (10, 10) the line ends at
        // (60, 30).
        case ToolCode::LineEdit:
            Segment(x, y, x + X1(), y + Y1());
            break;
        case ToolCode::BoxEdit:
            Outline(x, y, x + X1(), y + Y1());
            break;
        case ToolCode::RoundBoxEdit:
            RoundedOutline(x, y, x + X1(), y + Y1());
            break;
        case ToolCode::CircleEdit:
            Ring(x, y, feedback.EditRadius);
            break;
        case ToolCode::EllipseEdit:
            Ring(x, y, feedback.EditRadius, {}, {}, feedback.EditAspect);
            break;
        default:
            break;
    }
}

// An arrow from its tail to its head, the head's strokes at the head.
void ArrowFigure(double tx, double ty, double hx, double hy) {
    Segment(tx, ty, hx, hy);
    const render::shapes::ArrowHead head = render::shapes::ArrowHeadOf(tx, ty, hx, hy);
    Segment(hx, hy, head.x1, head.y1);
    Segment(hx, hy, head.x2, head.y2);
}

// The grid of whole squares from point 1 towards (x, y); its far corner stays in point 2.
void GridFigure(float x, float y) {
    auto& e = store::editPoints;
    const int pitch = feedback.SquarePitch;
    // A pitch of 0 would divide by zero below and keep the line loops from advancing.
    if (pitch == 0) return;
    const float x1 = X1(), y1 = Y1();
    auto whole = [pitch](double d) {
        return static_cast<double>(platform::RoundHalfEven(d) / pitch);
    };
    // The far corner is snapped to the pitch and stored before drawing, because the lines end at
    // it: with pitch 20 and the pointer 50 to the right, two squares fit and the corner lies 40
    // away.
    e.PointsX[2] = static_cast<float>(x1 + pitch * whole(x - x1));
    e.PointsY[2] = static_cast<float>(y1 + pitch * whole(y - y1));
    const auto rx = platform::RoundHalfEven(e.PointsX[2]),
               ry = platform::RoundHalfEven(e.PointsY[2]);
    for (auto gx = platform::RoundHalfEven(x1); gx <= rx; gx += pitch)
        Segment(gx, y1, gx, e.PointsY[2]);
    for (auto gy = platform::RoundHalfEven(y1); gy <= ry; gy += pitch)
        Segment(x1, gy, e.PointsX[2], gy);
}

// The ruled sheet of a text block being placed: five lines (columns), a
// mark every fifth character and the full line in red.
void TextBlockSheet(float x, float y) {
    platform::Canvas& c = Canvas();
    // The enclosing XorPen is overridden: the sheet has real colours and is replaced by putting
    // back the canvas.
    c.DrawMode = 13;
    render::CopyPicture11ToPicture5();
    // A width or height of 0 would leave the mark loop below without progress, so both are at
    // least 1. They are the cell that MeasureTextBlockCell stores, so it must have run for this
    // font size.
    const double w = std::max<int>(render::rs.ExtentWidth, 1),
                 h = std::max<int>(render::rs.ExtentHeight, 1);
    const double length = store::textBlock.TextBlockLength;
    const int chars = feedback.TextBlockLineChars;
    const bool vertical = store::textBlock.TextBlockVertical != 0;
    const auto ink =
        static_cast<platform::Colour>(store::PaletteColour(store::editPoints.LineColour));
    const auto blue = static_cast<platform::Colour>(store::PaletteColour(1));
    const auto red = static_cast<platform::Colour>(store::PaletteColour(2));
    const double X = CX(x), Y = CY(y);
    // Vertical writing runs its columns leftward from the pointer, so across is subtracted from X
    // there and added to Y otherwise.
    auto box = [&](double across, double along, platform::Colour colour) {
        if (vertical)
            c.Line(X, Y, X - across, Y + along, colour, platform::LineKind::Box);
        else
            c.Line(X, Y, X + along, Y + across, colour, platform::LineKind::Box);
    };
    for (int k = 0; k <= 5; ++k) {
        if (vertical)
            c.Line(X - k * w, Y, X - k * w, Y + length + 1, ink);
        else
            c.Line(X, Y + k * h, X + length + 1, Y + k * h, ink);
    }
    const double cell = vertical ? h : w, across = vertical ? 5 * w : 5 * h;
    for (double j = 0; j <= length; j += cell) {
        if (vertical)
            c.Line(X, Y + j, X - across, Y + j, ink);
        else
            c.Line(X + j, Y, X + j, Y + across, ink);
    }
    box(across, 5 * cell, blue);
    // The mark at 5 is drawn whatever the line length; the others up to 35 need that many
    // characters, so 22 gives marks at 10, 15 and 20 as well.
    for (int n = 10; n <= 35; n += 5)
        if (chars >= n) box(across, n * cell, blue);
    // Drawn last, so the red lies over the other marks.
    box(across, length, red);
}

// The tools whose figure is drawn on the canvas put back from its saved copy;
// false for the other tools.
bool RestoreFigure(float x, float y) {
    // True means that the tool belongs here, even when the point count is wrong and nothing was
    // drawn; the caller then stops looking.
    const int16_t count = store::editPoints.PointCount;
    switch (static_cast<ToolCode>(Tool())) {
        case ToolCode::Arrow:
            if (count != 1) return true;
            render::CopyPicture11ToPicture5();
            ArrowFigure(X1(), Y1(), x, y);
            break;
        case ToolCode::ArrowStartEdit:
            if (count != 1) return true;
            render::CopyPicture11ToPicture5();
            // The pointer carries the tail while the head stays at point 1.
            ArrowFigure(x, y, X1(), Y1());
            break;
        case ToolCode::ArrowMove:
            if (count != 1) return true;
            render::CopyPicture11ToPicture5();
            // Point 1 holds the offset from tail to head, so the arrow moves without changing
            // length or direction.
            ArrowFigure(x, y, x + X1(), y + Y1());
            break;
        case ToolCode::Grid:
            if (count < 1) return true;
            render::CopyPicture11ToPicture5();
            GridFigure(x, y);
            break;
        case ToolCode::TextBlock:
            if (count != 1 || feedback.TextEntryPendingFlag != 0) return true;
            TextBlockSheet(x, y);
            break;
        case ToolCode::TextBlockMove: {
            const auto& tb = store::textBlock;
            Canvas().DrawMode = 13;
            render::CopyPicture11ToPicture5();
            render::DrawWrappedText(store::card.PendingText, x, y, tb.SavedTextBlockColour,
                                    tb.TextBlockLength, tb.TextBlockFontSize,
                                    tb.SavedTextBlockVertical);
            break;
        }
        case ToolCode::Text:
            // Picked-up characters follow the pointer.
            if (count != 1 || !drawingHooks.TypedTextAt) return true;
            Canvas().DrawMode = 13;
            drawingHooks.TypedTextAt(x, y);
            break;
        default:
            return false;
    }
    Canvas().Refresh();
    // Reached after a figure was drawn; RedrawToolFeedback uses this position to draw it again.
    feedback.LastX = x;
    feedback.LastY = y;
    return true;
}

// The point count at which a rubber-band tool draws; -1 for the other tools.
int RubberBandGate(int16_t tool) {
    switch (static_cast<ToolCode>(tool)) {
        case ToolCode::Line:
        case ToolCode::Box:
        case ToolCode::PartSave:
        case ToolCode::Circle:
        case ToolCode::Ellipse:
        case ToolCode::HalfEllipseH:
        case ToolCode::HalfEllipseV:
        case ToolCode::RoundBox:
        case ToolCode::LineEdit:
        case ToolCode::BoxEdit:
        case ToolCode::CircleEdit:
        case ToolCode::EllipseEdit:
        case ToolCode::RoundBoxEdit:
        case ToolCode::PictureWindow:
            return 1;
        case ToolCode::Arc:
            // The arc needs both ends set before the pointer can serve as its third point.
            return 2;
        default:
            return -1;
    }
}

void FreeLineInk(float x, float y) {
    auto& f = feedback;
    // Past the store's capacity a point is neither kept nor drawn: ink the
    // card would not keep must not show either.
    if (f.FreeLinePointCount >= kMaxFreeLinePoint) return;
    platform::Canvas& c = Canvas();
    // Ink stays, so it is drawn with the copy pen and in the line's own style and width.
    c.DrawMode = 13;
    c.DrawStyle = render::view.LineStyle;
    c.DrawWidth = render::view.LineWidth;
    const auto colour =
        static_cast<platform::Colour>(store::PaletteColour(store::editPoints.LineColour));
    // From the point recorded last (the press point at first), so the ink
    // shows the line as the card will keep it.
    const int n = f.FreeLinePointCount;
    // The count is the index of the last recorded point, the press point being 0. With n = 3 the
    // stroke starts at values 6 and 7 and the new point goes to 8 and 9.
    c.Line(CX(f.FreeLineValues[2 * n]), CY(f.FreeLineValues[2 * n + 1]), CX(x), CY(y), colour);
    f.LastX = x;
    f.FreeLinePointCount = n + 1;
    f.FreeLineValues[2 * (n + 1)] = x;
    f.FreeLineValues[2 * (n + 1) + 1] = y;
}

// The picture being placed, centred under the pointer on the saved card:
// tools 12 and 31 before their click, tool 32 for its start and its end.
// False for the other tools.
bool PicturePreview(float x, float y) {
    const int16_t tool = Tool();
    const bool once = tool == Code(ToolCode::Picture) || tool == Code(ToolCode::MovingStamp);
    if (!once && tool != Code(ToolCode::PictureMove)) return false;
    if (once && store::editPoints.PointCount != 0) return true;
    HeldPicture held;
    if (!TakeHeldPicture(held)) return true;
    const float scale = ClampPictureScale(*held.PictureScale);
    // From here x and y are the picture's corner, not the pointer, and LastX and LastY keep the
    // corner. The scale is clamped first because the corner depends on it.
    x = PictureCornerX(x, scale);
    y = PictureCornerY(y, scale);
    auto& f = feedback;
    // A pointer still within one snap cell costs nothing.
    if (x == f.LastX && y == f.LastY) return true;
    Canvas().DrawMode = 13;
    render::CopyPicture11ToPicture5();
    DrawPictureAt(x, y, scale, render::rs.PictureOrientation, *held.PictureTransparency == 998);
    // A still picture shows cut at the card's frame; the moving ones run over the margin.
    if (tool == Code(ToolCode::Picture)) render::DrawCardMargin();
    Canvas().Refresh();
    f.LastX = x;
    f.LastY = y;
    return true;
}

// The figures of the button tools: a box dragged from point 1, a fixed-size
// box at the pointer, the rounded outline of a text button.
void DraggedBox(float x, float y) { Outline(X1(), Y1(), x, y); }
void SizedBox(float x, float y, double w, double h) { Outline(x, y, x + w, y + h); }
void RoundedButton(float x, float y) {
    platform::Canvas& c = Canvas();
    const auto& rs = render::rs;
    int r = static_cast<int>(platform::RoundHalfEven(rs.ExtentHeight / 2.0));
    if (r > 60) r = 60;
    // Filled, unlike the other outlines; under XOR the filled area too comes off with a second
    // drawing.
    c.FillColor = static_cast<platform::Colour>(store::PaletteColour(7));
    c.FillStyle = 0;
    const auto round = [](double v) { return static_cast<int>(platform::RoundHalfEven(v)); };
    platform::RoundRect(c, round(CX(x)), round(CY(y)), round(CX(x + rs.ExtentWidth)),
                        round(CY(y + rs.ExtentHeight)), r, r);
}

// The outline rule: the old figure off, the new one on.
template <typename Figure>
void Exchange(float x, float y, Figure figure) {
    auto& f = feedback;
    if (f.LastX == x && f.LastY == y) return;
    // The old figure is drawn with the same function that draws the new one, so what the figure
    // reads besides the position must not change between two calls.
    if (f.LastX != -1) figure(f.LastX, f.LastY);
    figure(x, y);
    f.LastX = x;
    f.LastY = y;
    Canvas().Refresh();
}

// A box of the quiz's common region size, and the game area with its playing field.
void PieceBox(float x, float y) {
    // Both edges belong to the box, so a width of 100 spans x to x + 99.
    SizedBox(x, y, render::rs.ExtentWidth - 1, render::rs.ExtentHeight - 1);
}
void GameBoxes(float x, float y) {
    const auto& rs = render::rs;
    SizedBox(x, y, rs.ExtentWidth - 1, rs.ExtentHeight - 1);
    // The field leaves 5 pixels at the left, top and bottom and 95 at the right: with a width of
    // 300 it runs from x + 5 to x + 205.
    Outline(x + 5, y + 5, x + rs.ExtentWidth - 95, y + rs.ExtentHeight - 5);
}

HeldButton Held() { return drawingHooks.ButtonInHand ? drawingHooks.ButtonInHand() : HeldButton{}; }

// The feedback of tools 17, 18, 20 and 22; false for the other tools.
bool ButtonFeedback(float x, float y) {
    const int16_t count = store::editPoints.PointCount;
    const HeldButton held = Held();
    switch (static_cast<ToolCode>(Tool())) {
        case ToolCode::Sound:
            if (!held.SoundIcon) return true;
            // Before the first point an icon below 2 follows the pointer as a picture; after it
            // the button is a dragged box.
            if (count == 0 && *held.SoundIcon < 2) {
                auto& f = feedback;
                if (x == f.LastX && y == f.LastY) return true;
                Canvas().DrawMode = 13;
                render::CopyPicture11ToPicture5();
                const int xd = static_cast<int>(platform::RoundHalfEven(CX(x)));
                const int yd = static_cast<int>(platform::RoundHalfEven(CY(y)));
                // The local held hides the namespace's held, hence the qualified name.
                platform::StretchBlt(Canvas(), xd, yd, drawing::held.Width, drawing::held.Height,
                                     drawing::held.Image, 0, 0, drawing::held.Width,
                                     drawing::held.Height, platform::SRCCOPY);
                Canvas().Refresh();
                f.LastX = x;
                f.LastY = y;
            } else if (count == 1) {
                Exchange(x, y, DraggedBox);
            }
            return true;
        case ToolCode::LinkButton:
            if (!held.LinkKind || count != 1) return true;
            if (*held.LinkKind == 2) {
                Exchange(x, y, DraggedBox);
            } else if (*held.LinkKind == 5) {
                auto& f = feedback;
                if (x == f.LastX && y == f.LastY) return true;
                HeldPicture picture;
                // The test for a held picture comes first, so the transparency is not read when
                // there is none.
                const bool transparent =
                    TakeHeldPicture(picture) && *picture.PictureTransparency == 998;
                const float scale = ClampPictureScale(*held.PictureScale);
                Canvas().DrawMode = 13;
                render::CopyPicture11ToPicture5();
                // The corner sits at the pointer here, not centred as in PicturePreview.
                DrawPictureAt(x, y, scale, static_cast<int>(*held.PictureOrientation), transparent);
                render::DrawCardMargin();
                Canvas().Refresh();
                f.LastX = x;
                f.LastY = y;
            } else {
                Exchange(x, y, RoundedButton);
            }
            return true;
        case ToolCode::Video:
            if (count == 0)
                Exchange(x, y, [](float px, float py) {
                    SizedBox(px, py, drawing::held.Width, drawing::held.Height);
                });
            return true;
        case ToolCode::ProgramButton:
            if (count == 1) Exchange(x, y, DraggedBox);
            return true;
        case ToolCode::AnswerLines:
            if (count == 1) {
                // The width covers both strokes of the exchange; taking the line off with a
                // thinner pen would leave its edges behind.
                Canvas().DrawWidth = 5;
                Exchange(x, y, [](float px, float py) { Segment(X1(), Y1(), px, py); });
                Canvas().DrawWidth = 1;
            }
            return true;
        case ToolCode::AnswerRegions:
            // The first region is dragged to size; later ones are boxes of the common size kept in
            // ExtentWidth and ExtentHeight.
            if (store::card.AnswerCount == 0) {
                if (count == 1) Exchange(x, y, DraggedBox);
            } else {
                Exchange(x, y, PieceBox);
            }
            return true;
        case ToolCode::AnswerFields:
            if (count == 0) Exchange(x, y, PieceBox);
            return true;
        case ToolCode::GameArea:
            if (count == 0) Exchange(x, y, GameBoxes);
            return true;
        default:
            return false;
    }
}

}  // namespace

void TrackToolFeedback(float x, float y) {
    XorPen xorPen;
    auto& f = feedback;
    const int16_t tool = Tool();
    const int16_t count = store::editPoints.PointCount;
    // Ink is recorded and kept, so it must not enter the paths that erase the last figure.
    if (tool == Code(ToolCode::FreeLine)) {
        if (count == 1) FreeLineInk(x, y);
        return;
    }
    // These two come before the test for an unmoved pointer because they make their own,
    // PicturePreview on the picture's corner.
    if (PicturePreview(x, y)) return;
    if (ButtonFeedback(x, y)) return;
    if (f.LastX == x && f.LastY == y) return;
    if (RestoreFigure(x, y)) return;
    const int gate = RubberBandGate(tool);
    if (gate < 0 || count != gate) return;
    if (tool == Code(ToolCode::Arc)) {
        if (f.LastX != -1) ArcFor(f.LastX, f.LastY);
        f.LastX = x;
        f.LastY = y;
        ArcFor(x, y);
        return;
    }
    // Old first, new second: both calls may write feedback.WorkValue, and the order leaves it
    // describing the figure now shown.
    if (f.LastX != -1) FigureFor(f.LastX, f.LastY);
    FigureFor(x, y);
    f.LastX = x;
    f.LastY = y;
}

void EraseToolFeedback() {
    XorPen xorPen;
    const auto& f = feedback;
    // What was drawn in XOR is drawn once more; what was drawn over a restored canvas goes by
    // restoring it again. LastX is left as it is, so a caller that goes on tracking must reset it,
    // as SuspendToolFeedback does.
    switch (static_cast<ToolCode>(Tool())) {
        case ToolCode::Line:
        case ToolCode::Box:
        case ToolCode::PictureWindow:
        case ToolCode::ProgramButton:
        case ToolCode::PartSave:
        case ToolCode::Circle:
        case ToolCode::Ellipse:
        case ToolCode::Arc:
        case ToolCode::HalfEllipseH:
        case ToolCode::HalfEllipseV:
        case ToolCode::RoundBox:
            if (f.LastX != -1) FigureFor(f.LastX, f.LastY);
            break;
        case ToolCode::Picture:
        case ToolCode::Text:
        case ToolCode::TextBlock:
        case ToolCode::Sound:
        case ToolCode::MovingStamp:
        case ToolCode::Arrow:
        case ToolCode::ArrowStartEdit:
        case ToolCode::Grid:
            render::CopyPicture11ToPicture5();
            Canvas().Refresh();
            break;
        case ToolCode::PictureMove:
            // This tool is taken off from Picture17, not from the copy its preview draws on.
            render::CopyPicture17ToPicture5();
            Canvas().Refresh();
            break;
        case ToolCode::Video:
            if (f.LastX != -1)
                SizedBox(f.LastX, f.LastY, drawing::held.Width, drawing::held.Height);
            Canvas().Refresh();
            break;
        case ToolCode::AnswerLines:
            if (f.LastX != -1 && store::editPoints.PointCount == 1) {
                // Same width as when the line was drawn, or the XOR would not cancel.
                Canvas().DrawWidth = 5;
                Segment(X1(), Y1(), f.LastX, f.LastY);
                Canvas().DrawWidth = 1;
                Canvas().Refresh();
            }
            break;
        case ToolCode::AnswerRegions:
            if (f.LastX == -1) break;
            // The choice must match the one made in ButtonFeedback, so this has to run before
            // AnswerCount changes.
            if (store::card.AnswerCount == 0)
                DraggedBox(f.LastX, f.LastY);
            else
                PieceBox(f.LastX, f.LastY);
            Canvas().Refresh();
            break;
        case ToolCode::AnswerFields:
            if (f.LastX != -1) PieceBox(f.LastX, f.LastY);
            Canvas().Refresh();
            break;
        case ToolCode::GameArea:
            if (f.LastX != -1) GameBoxes(f.LastX, f.LastY);
            Canvas().Refresh();
            break;
        case ToolCode::LinkButton: {
            const HeldButton held = Held();
            if (!held.LinkKind || f.LastX == -1) break;
            if (*held.LinkKind == 2) {
                DraggedBox(f.LastX, f.LastY);
            } else if (*held.LinkKind == 5) {
                // The picture was laid on in copy mode, where a second drawing would not remove
                // it.
                Canvas().DrawMode = 13;
                render::CopyPicture11ToPicture5();
            } else {
                RoundedButton(f.LastX, f.LastY);
            }
            Canvas().Refresh();
            break;
        }
        default:
            break;
    }
}

void RedrawToolFeedback() {
    if (feedback.LastX == -1) return;
    XorPen xorPen;
    // Draws for the tools with a restored canvas and does nothing for rubber bands, where one more
    // XOR drawing would remove the figure.
    RestoreFigure(feedback.LastX, feedback.LastY);
}

void SuspendToolFeedback() {
    // The move tools carry the whole object: their outline comes off too.
    if (feedback.LastX != -1) {
        // The gate also covers the edit tools, for which EraseToolFeedback has no case.
        if (RubberBandGate(Tool()) > 0 && store::editPoints.PointCount == RubberBandGate(Tool())) {
            XorPen xorPen;
            // FigureFor may beep for an ellipse or arc without a shape; the flag silences it while
            // the figure comes off.
            g_quiet = true;
            FigureFor(feedback.LastX, feedback.LastY);
            g_quiet = false;
        } else if (Tool() != Code(ToolCode::FreeLine)) {
            // Free-line ink is excluded: it is part of the drawing, not a band.
            EraseToolFeedback();
        }
    }
    // The next position then draws its figure without trying to erase one.
    feedback.LastX = -1;
    feedback.LastY = -1;
}

void MeasureTextBlockCell(int fontSize) {
    platform::Canvas& c = Canvas();
    c.DrawMode = 13;
    c.FontSize = fontSize;
    const QString blank = QStringLiteral("　");
    // The full-width blank gives the cell that TextBlockSheet rules by. ExtentWidth and
    // ExtentHeight are shared with the button figures, so measuring here replaces what they held.
    render::rs.ExtentWidth = static_cast<int16_t>(c.TextWidth(blank));
    render::rs.ExtentHeight = static_cast<int16_t>(c.TextHeight(blank));
}

}  // namespace drawing
