/*
 * Brings pointer positions into the card and onto its grid, and draws that grid. Both jobs count
 * from the card's top-left corner with the same pitch, so the dots mark the places where points
 * snap.
 */
#include "drawing/snap.h"

#include <cmath>

#include "drawing/state.h"
#include "platform/gdi.h"
#include "render/canvases.h"
#include "render/state.h"
#include "store/state.h"

namespace drawing {

namespace {
int16_t Pitch() {
    // Zero is replaced in the view state itself, because the pitch is both a divisor and a loop
    // step; a step of 0 would never end.
    if (render::view.GridPitch == 0) render::view.GridPitch = 8;
    return render::view.GridPitch;
}
}  // namespace

void ClampAndSnapPoint(float& x, float& y) {
    const auto& g = store::geometry;
    if (x < g.CardLeft) x = g.CardLeft;
    if (y < g.CardTop) y = g.CardTop;
    const int right = g.CardLeft + g.CardWidth - 1, bottom = g.CardTop + g.CardHeight - 1;
    // Clamping here skips snapping for both coordinates: in a card 100 wide the point stays at
    // offset 99, which a pitch of 8 would pull back to 96.
    if (x > right) {
        x = static_cast<float>(right);
        if (y > bottom) y = static_cast<float>(bottom);
        return;
    }
    if (y > bottom) {
        y = static_cast<float>(bottom);
        return;
    }
    if (feedback.GridSnapFlag != 1) return;
    const int pitch = Pitch();
    // Halves go to the even grid line, as the runtime rounds.
    x = static_cast<float>(g.CardLeft +
                           pitch * std::nearbyint((x - g.CardLeft) / static_cast<double>(pitch)));
    // With a pitch of 8, offset 12 is 1.5 steps and goes to 16, while offset 4 is 0.5 and goes to
    // 0.
    y = static_cast<float>(g.CardTop +
                           pitch * std::nearbyint((y - g.CardTop) / static_cast<double>(pitch)));
}

void DrawSnapGrid() {
    const auto& g = store::geometry;
    const int pitch = Pitch();
    platform::Canvas& c = render::Picture5();
    c.FillStyle = 1;
    c.DrawStyle = 0;
    c.DrawWidth = 1;
    const platform::Colour grey = platform::RGB(128, 128, 128);
    for (int x = 0; x <= g.CardWidth; x += pitch) {
        for (int y = 0; y <= g.CardHeight; y += pitch)
            platform::SetPixel(c, g.CardLeft + x, g.CardTop + y, grey);
    }
    // One pixel more than the card each way, as the loops include the far edges.
    c.Damage(QRect(g.CardLeft, g.CardTop, g.CardWidth + 1, g.CardHeight + 1));
    c.Line(g.CardLeft - 1, g.CardTop - 1, g.CardLeft + g.CardWidth, g.CardTop + g.CardHeight,
           platform::RGB(0, 0, 0), platform::LineKind::Box);
    // Gives the canvas back the card's own pen after the thin one used here.
    c.DrawStyle = render::rs.CardDrawStyle;
    c.DrawWidth = render::rs.CardDrawWidth;
}

}  // namespace drawing
