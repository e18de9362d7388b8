// Block editing on the canvas: two presses mark a rectangle of the card, a
// third (for a move or copy) gives where its top-left corner goes; everything
// inside is deleted, moved or copied at once. The pointer draws a crosshair,
// the rubber band or the destination outline in XOR; each press takes off
// what it drew.
#include "drawing/objects.h"
#include "drawing/snap.h"
#include "drawing/state.h"
#include "editor/canvas.h"
#include "editor/hooks.h"
#include "editor/state.h"
#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace editor {

namespace {

constexpr platform::Colour kWhite = platform::RGB(255, 255, 255);

platform::Colour Palette(int index) { return static_cast<platform::Colour>(store::PaletteColour(index)); }

// The outline for the card-relative pointer (x, y) by the corners marked so far.
void Outline(float x, float y) {
    const auto& g = store::geometry;
    const auto& e = store::editPoints;
    platform::Canvas& c = render::Picture5();
    c.FillStyle = 1;
    switch (e.PointCount) {
        case 0:
            c.Line(g.CardLeft + x, g.CardTop, g.CardLeft + x, 1000, kWhite);
            c.Line(g.CardLeft, g.CardTop + y, 1600, g.CardTop + y, kWhite);
            break;
        case 1:
            c.Line(g.CardLeft + x, g.CardTop + y, g.CardLeft + e.PointsX[1], g.CardTop + e.PointsY[1], kWhite,
                   platform::LineKind::Box);
            break;
        case 2:
            c.Line(g.CardLeft + x, g.CardTop + y, g.CardLeft + x + render::rs.ExtentWidth - 1,
                   g.CardTop + y + render::rs.ExtentHeight - 1, kWhite, platform::LineKind::Box);
            break;
        default:
            break;
    }
}

// The operation on the rectangle of points 1 and 2 (it keeps the card before
// it as the undo copy when it changes the card).
void ApplyToRectangle() {
    const auto& c = store::card;
    const auto& e = store::editPoints;
    const auto lines = c.CardLines;
    const int16_t count = c.CardLineCount;
    const float x1 = e.PointsX[1], y1 = e.PointsY[1], x2 = e.PointsX[2], y2 = e.PointsY[2];
    if (editorHooks.BlockOperation)
        editorHooks.BlockOperation(state.CurrentBlockMode, x1, y1, x2, y2);
    else
        drawing::ApplyBlockOperation(state.CurrentBlockMode, x1, y1, x2, y2);
    bool changed = c.CardLineCount != count;
    for (int i = 1; !changed && i <= count; ++i) changed = c.CardLines[i] != lines[i];
    // "もどす" now exchanges the lists rather than bringing erased lines back.
    if (changed) state.EraseModeFlag = 0;
    render::DrawCard();
    render::CopyPicture5ToPicture11();
}

// The second corner: the rectangle in order, crossed and hatched; a delete
// asks first, a move or copy waits for its destination.
void MarkRectangle() {
    auto& e = store::editPoints;
    auto& f = drawing::feedback;
    const auto& g = store::geometry;
    if (e.PointsX[1] > e.PointsX[2]) store::SwapValues(e.PointsX[1], e.PointsX[2]);
    if (e.PointsY[1] > e.PointsY[2]) store::SwapValues(e.PointsY[1], e.PointsY[2]);
    const float x1 = e.PointsX[1], y1 = e.PointsY[1], x2 = e.PointsX[2], y2 = e.PointsY[2];
    // The canvas without marks, for a delete that is not wanted.
    render::CopyPicture5ToPicture11();
    platform::Canvas& c = render::Picture5();
    c.DrawMode = 7;
    const double midX = g.CardLeft + (x1 + x2) / 2, midY = g.CardTop + (y1 + y2) / 2;
    c.Line(midX, g.CardTop + y1, midX, g.CardTop + y2, kWhite);
    c.Line(g.CardLeft + x1, midY, g.CardLeft + x2, midY, kWhite);
    c.DrawMode = 13;
    auto& rs = render::rs;
    rs.ExtentWidth = platform::CInt(x2 - x1);
    rs.ExtentHeight = platform::CInt(y2 - y1);
    f.LastX = -1;
    f.LastY = -1;
    c.FillColor = Palette(1);
    c.FillStyle = 5;
    c.Line(g.CardLeft + x1, g.CardTop + y1, g.CardLeft + x2, g.CardTop + y2, Palette(2), platform::LineKind::Box);
    c.FillStyle = 0;
    c.Refresh();

    if (state.CurrentBlockMode == 1) {
        if (platform::MsgBox(QStringLiteral("けしてもよいですか？"), platform::MsgButtons::YesNo) ==
            platform::MsgAnswer::Yes) {
            ApplyToRectangle();
        } else {
            render::CopyPicture11ToPicture5();
            c.Refresh();
        }
        e.PointCount = 0;
        f.LastX = -1;
        return;
    }
    platform::MsgBox(state.CurrentBlockMode == 2 ? QStringLiteral("いどう先を教えてください。")
                                                 : QStringLiteral("コピー先を教えてください。"));
    platform::MovePointerTo(QStringLiteral("Form1"), QStringLiteral("Picture5"), g.CardLeft + x1, g.CardTop + y1);
}

}  // namespace

void BlockPointerMove(float x, float y) {
    auto& f = drawing::feedback;
    platform::Canvas& c = render::Picture5();
    c.DrawMode = 7;
    if (f.LastX != -1) Outline(f.LastX, f.LastY);
    Outline(x, y);
    f.LastX = x;
    f.LastY = y;
    c.DrawMode = 13;
}

void TakeBlockOutlineOff() {
    auto& f = drawing::feedback;
    if (f.LastX != -1) {
        platform::Canvas& c = render::Picture5();
        c.DrawMode = 7;
        Outline(f.LastX, f.LastY);
        c.DrawMode = 13;
    }
    f.LastX = -1;
    f.LastY = -1;
}

void RegionPress(int button, float x, float y) {
    auto& e = store::editPoints;
    const auto& g = store::geometry;
    if (state.CurrentBlockMode == 999) {
        platform::MsgBox(QStringLiteral("けす、いどう、コピー？えらんでください。"));
        return;
    }
    TakeBlockOutlineOff();
    if (button != 1) {
        // The rectangle is dropped; any marks stay until the card is drawn again.
        e.PointCount = 0;
        return;
    }
    drawing::ClampAndSnapPoint(x, y);
    x -= g.CardLeft;
    y -= g.CardTop;
    if (e.PointCount > 2) e.PointCount = 2;
    ++e.PointCount;
    e.PointsX[e.PointCount] = x;
    e.PointsY[e.PointCount] = y;
    if (e.PointCount == 1) return;
    if (e.PointCount == 2) {
        MarkRectangle();
        return;
    }
    // The destination: everything inside moves or is copied by the distance
    // from the rectangle's top-left corner to this press.
    drawing::objects.BlockOffsetX = platform::CInt(e.PointsX[3] - e.PointsX[1]);
    drawing::objects.BlockOffsetY = platform::CInt(e.PointsY[3] - e.PointsY[1]);
    ApplyToRectangle();
    e.PointCount = 0;
    drawing::feedback.LastX = -1;
}

}  // namespace editor
