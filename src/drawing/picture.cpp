/*
 * Takes the picture in hand from the planes kept in `held`, centres it on a point and paints it on
 * the editing canvas. A caller gets the scale through TakeHeldPicture, limits it, derives the
 * corner from the centre and passes that corner to DrawPictureAt.
 */
#include "drawing/picture.h"

#include <cmath>

#include "drawing/state.h"
#include "platform/basic.h"
#include "platform/gdi.h"
#include "render/canvases.h"
#include "render/state.h"
#include "store/state.h"

namespace drawing {

namespace {
int Round(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }
bool Fits16(double v) { return std::fabs(v) <= 32767; }
}  // namespace

bool TakeHeldPicture(HeldPicture& held) {
    if (!drawingHooks.PictureInHand) return false;
    held = drawingHooks.PictureInHand();
    return held.PendingCommand && held.PictureScale && held.PictureTransparency;
}

float ClampPictureScale(float& scale) {
    // Written as a negated test so that NaN also becomes 0.1; the limited value is stored back
    // through the reference.
    if (!(scale >= 0.1f)) scale = 0.1f;
    if (scale > 4.0f) scale = 4.0f;
    return scale;
}

float PictureCornerX(float centreX, float scale) {
    // With a width of 100, a scale of 0.5 and a centre at 200, the corner is 175.
    return centreX - static_cast<float>(held.Width) / 2 * scale;
}

float PictureCornerY(float centreY, float scale) {
    return centreY - static_cast<float>(held.Height) / 2 * scale;
}

void DrawPictureAt(float x, float y, float scale, int orientation, bool transparent) {
    const auto& g = store::geometry;
    const int W = held.Width, H = held.Height;
    if (W <= 0 || H <= 0 || held.Image.isNull()) return;
    const double xd = platform::RoundHalfEven(g.CardLeft + double(x));
    const double yd = platform::RoundHalfEven(g.CardTop + double(y));
    // Single precision, as the sizes are kept.
    const float ws = static_cast<float>(W) * scale, hs = static_cast<float>(H) * scale;
    const int w = Round(ws), h = Round(hs);
    double left = xd, top = yd;
    int dw = w, dh = h;
    // A mirrored side starts on the far edge, one pixel inside, rounded from
    // the unrounded scaled size (the card's own drawing rounds the size first).
    switch (orientation) {
        case 0:
        case 4:
            break;
        case 1:
        case 5:
            // With xd = 50 and ws = 20 the blit starts at 69 and runs 20 pixels leftward, covering
            // 69 down to 50, the same pixels as unmirrored.
            left = Round(xd + ws - 1);
            dw = -w;
            break;
        case 2:
        case 6:
            left = Round(xd + ws - 1);
            top = Round(yd + hs - 1);
            dw = -w;
            dh = -h;
            break;
        case 3:
        case 7:
            top = Round(yd + hs - 1);
            dh = -h;
            break;
        default:
            return;
    }
    // Both ends are tested, since a start within range can still end outside it.
    if (!Fits16(left) || !Fits16(top) || !Fits16(left + dw) || !Fits16(top + dh)) return;
    platform::Canvas& c = render::Picture5();
    const int l = static_cast<int>(left), t = static_cast<int>(top);
    if (transparent) {
        // The mask must go first: AND blackens the canvas where the mask is black, then OR adds
        // the picture there. Reversed, the mask would wipe out the picture.
        platform::StretchBlt(c, l, t, dw, dh, held.Mask, 0, 0, W, H, platform::SRCAND);
        platform::StretchBlt(c, l, t, dw, dh, held.Image, 0, 0, W, H, platform::SRCPAINT);
    } else {
        platform::StretchBlt(c, l, t, dw, dh, held.Image, 0, 0, W, H, platform::SRCCOPY);
    }
}

}  // namespace drawing
