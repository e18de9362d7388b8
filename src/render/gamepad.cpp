/*
 * Draws the game's playing field and its key pad on Picture5, placed by the card's corner plus the
 * area in rs that ReadGameArea fills. Only the border bands and the pad are filled, so the card's
 * drawing stays visible between the field's grid lines when DrawCardMargin repeats the pad. The
 * lines use whatever pen the canvas holds on entry.
 */
#include "render/canvases.h"
#include "render/state.h"
#include "store/state.h"
#include "store/tables.h"

namespace render {

void DrawGamePad() {
    platform::Canvas& c = Picture5();
    const int gx = store::geometry.CardLeft + rs.GameLeft;
    const int gy = store::geometry.CardTop + rs.GameTop;
    const int gw = rs.GameWidth;
    const int gh = rs.GameHeight;
    rs.ExtentWidth = rs.GameWidth;
    rs.ExtentHeight = rs.GameHeight;
    const platform::Colour cyan = static_cast<platform::Colour>(store::PaletteColour(5));
    const platform::Colour green = static_cast<platform::Colour>(store::PaletteColour(12));
    const platform::Colour yellow = static_cast<platform::Colour>(store::PaletteColour(6));
    const platform::Colour black = 0;
    using platform::LineKind;

    c.Line(gx, gy, gx + 4, gy + gh, cyan, LineKind::FilledBox);
    c.Line(gx + gw - 96, gy, gx + gw, gy + gh, cyan, LineKind::FilledBox);
    c.Line(gx, gy, gx + gw, gy + 5, cyan, LineKind::FilledBox);
    c.Line(gx, gy + gh - 4, gx + gw, gy + gh, cyan, LineKind::FilledBox);
    c.Line(gx + 1, gy + 1, gx + gw - 1, gy + gh - 1, black, LineKind::Box);
    c.Line(gx + 4, gy + 4, gx + gw - 96, gy + gh - 4, black, LineKind::Box);
    // Cells are 32 pixels wide and start 5 pixels in: 19 dividers make 20 columns, from 5 to 645,
    // and 14 make 15 rows. DrawGamePoints marks cell 0 from 7 to 35, inside its 5 to 37, so both
    // must change together.
    for (int i = 1; i <= 19; ++i) c.Line(gx + 5 + 32 * i, gy + 5, gx + 5 + 32 * i, gy + gh - 3, black);
    for (int i = 1; i <= 14; ++i) c.Line(gx + 5, gy + 5 + 32 * i, gx + 645, gy + 5 + 32 * i, black);
    c.Line(gx + gw - 93, gy + 25, gx + gw - 3, gy + 115, green, LineKind::FilledBox);
    c.Line(gx + gw - 93, gy + 25, gx + gw - 3, gy + 115, black, LineKind::Box);
    // Up, right, left, middle and down: squares of 23 at a pitch of 28, measured from the area's
    // right edge.
    const int keys[5][2] = {{gw - 60, 30}, {gw - 32, 58}, {gw - 88, 58}, {gw - 60, 58}, {gw - 60, 86}};
    for (const auto& k : keys) {
        const int kx = gx + k[0], ky = gy + k[1];
        c.Line(kx, ky, kx + 23, ky + 23, yellow, LineKind::FilledBox);
        c.Line(kx, ky, kx + 23, ky + 23, black, LineKind::Box);
    }
    // Captions in black "ＭＳ ゴシック", the face of the card's other controls.
    c.FontName = QStringLiteral("ＭＳ ゴシック");
    c.FontSize = 14;
    const platform::Colour fore = c.ForeColor;
    c.ForeColor = black;
    c.CurrentX = gx + gw - 87;
    c.CurrentY = gy + 61;
    c.Print(QStringLiteral("← ■ →"));
    c.CurrentX = gx + gw - 58;
    c.CurrentY = gy + 31;
    c.Print(QStringLiteral("↑"));
    c.CurrentX = gx + gw - 58;
    c.CurrentY = gy + 89;
    c.Print(QStringLiteral("↓"));
    // Only the colour is put back; the font name and size set above stay on Picture5.
    c.ForeColor = fore;
}

}  // namespace render
