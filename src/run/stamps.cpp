/*
 * Lets moving stamps be carried about a shown card or seen enlarged. A press finds the stamp it
 * hits and either lifts it or grows it in five steps to fill a large box; a later press ends this
 * through PutDownCarriedStamp or EndEnlargedStamp. render::rs.CarriedStamp links the calls: a
 * stamp's number while it is carried, -999 while one is enlarged, 0 afterwards. Picture17 supplies
 * the card without these stamps, Picture5 takes them on top, and Picture18 keeps the ground for
 * the frames drawn on Picture11.
 */
#include "run/stamps.h"

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/gdi.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/state.h"
#include "render/steps.h"
#include "run/presentation.h"
#include "run/state.h"
#include "store/card.h"
#include "store/state.h"

namespace run {

namespace {

int Round(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

// The stamp's picture in the planes, turned and cut as the card draws it.
void LoadStampPlanes(int i) {
    auto& rs = render::rs;
    rs.PicturePath = rs.MovingStampFiles[i];
    rs.PictureLoadPath = rs.MovingStampFiles[i];
    rs.PictureOrientation = rs.MovingStampValues[i][7];
    rs.CutShape = rs.MovingStampValues[i][9];
    // The loader takes no arguments, so path, orientation and cut shape must be in the render
    // state before this call.
    render::LoadSpritePicture();
}

// The card with every moving stamp but `skip`, kept in Picture18 as the ground.
void GroundWithout(int skip) {
    render::CopyPicture17ToPicture5();
    render::DrawMovingStamps(skip);
    render::CopyPicture5ToPicture18();
}

void PresentAgain() {
    render::view.LastNavigation = 0;
    Present();
}

// The first four values bound the enlarged picture. The last two add equal margins on both sides,
// as in 28 + 580 + 28 = 636, and serve to centre the side that does not fill the box.
struct Box {
    int left, top, width, height, centreWidth, centreHeight;
};

Box EnlargementBox() {
    switch (store::geometry.ScreenWidth) {
        case 640:
            return {28, 20, 580, 360, 636, 400};
        case 1024:
            return {59, 40, 900, 610, 1018, 690};
        default:
            return {47, 30, 700, 420, 794, 480};
    }
}

void Enlarge(int i) {
    auto& rs = render::rs;
    const auto& v = rs.MovingStampValues[i];
    GroundWithout(i);
    // The planes come from the card's own loader, in memory, with the
    // picture's own mask: no work files are written.
    rs.LastPictureName.clear();
    LoadStampPlanes(i);
    rs.LastPictureName.clear();
    const int w = v[3], h = v[4];
    // A size of 0 would be a divisor below. The mark -999 is still set, so this ends like an
    // enlarged view.
    if (w <= 0 || h <= 0) {
        rs.CarriedStamp = -999;
        return;
    }
    const Box box = EnlargementBox();
    double finalW, finalH, finalL, finalT;
    // Wide pictures fill the box's width, others its height. At screen width 800, a stamp and
    // picture of 100 by 100 become 420 by 420 at (187, 30); 200 by 50 become 700 by 175 at (47,
    // 152).
    if (rs.ExtentHeight * 1.7 >= rs.ExtentWidth) {
        finalH = box.height;
        finalW = w * (static_cast<double>(box.height) / h);
        finalL = Round((box.centreWidth - finalW) / 2);
        finalT = box.top;
    } else {
        finalW = box.width;
        finalH = h * (static_cast<double>(box.width) / w);
        finalL = box.left;
        finalT = Round((box.centreHeight - finalH) / 2);
    }
    for (int s = 1; s <= 5; ++s) {
        render::CopyPicture18ToPicture11();
        // A left edge going from 87 to 187 passes through 107, 127, 147 and 167.
        const int l = s == 5 ? Round(finalL) : Round((5 - s) * ((v[1] - finalL) / 5) + finalL);
        const int t = s == 5 ? Round(finalT) : Round((5 - s) * ((v[2] - finalT) / 5) + finalT);
        const int fw = Round(w + s * ((finalW - w) / 5));
        const int fh = Round(h + s * ((finalH - h) / 5));
        DrawPlanesOnRunCanvas(l, t, fw, fh, v[5], v[6], v[7], v[8]);
        render::Picture11().Refresh();
    }
    rs.CarriedStamp = -999;
}

}  // namespace

// Mirroring uses a negative size that starts from the far edge: l = 10 and w = 100 give x = 109
// and dw = -100, covering columns 109 down to 10. Codes 4 to 7 act as 0 to 3; another code draws
// nothing.
void DrawPlanesOnRunCanvas(int l, int t, int w, int h, int sw, int sh, int orientation,
                           int pasteMode) {
    int x = l, y = t, dw = w, dh = h;
    switch (orientation) {
        case 0:
        case 4:
            break;
        case 1:
        case 5:
            x = l + w - 1;
            dw = -w;
            break;
        case 2:
        case 6:
            x = l + w - 1;
            dw = -w;
            y = t + h - 1;
            dh = -h;
            break;
        case 3:
        case 7:
            y = t + h - 1;
            dh = -h;
            break;
        default:
            return;
    }
    platform::Canvas& r = render::Picture11();
    if (pasteMode == 999) {
        platform::StretchBlt(r, x, y, dw, dh, render::Picture6(), 0, 0, sw, sh, platform::SRCCOPY);
    } else {
        // The mask must come first: AND blackens the stamp's shape and keeps the ground round it,
        // then OR lays the picture into the black.
        platform::StretchBlt(r, x, y, dw, dh, render::Picture9(), 0, 0, sw, sh, platform::SRCAND);
        platform::StretchBlt(r, x, y, dw, dh, render::Picture6(), 0, 0, sw, sh, platform::SRCPAINT);
    }
}

bool MovingStampMouseDown(int button, double x, double y) {
    auto& rs = render::rs;
    for (int i = std::min<int>(store::card.MovingStampCount, 10); i >= 1; --i) {
        const auto& v = rs.MovingStampValues[i];
        // The edges are no hit: left 100 and width 50 take whole x from 101 to 148.
        if (!(v[1] < x && x < v[1] + v[3] - 1 && v[2] < y && y < v[2] + v[4] - 1)) continue;
        if (button == 1) {
            rs.CarriedStamp = static_cast<int16_t>(i);
            GroundWithout(i);
            // Corner minus pointer: a stamp at 100 pressed at 130 gives -30, so putting it down at
            // 250 moves its corner to 220.
            state.CarriedOffsetX = static_cast<int16_t>(Round(v[1] - x));
            state.CarriedOffsetY = static_cast<int16_t>(Round(v[2] - y));
            LoadStampPlanes(i);
            PresentAgain();
        } else {
            Enlarge(i);
        }
        return true;
    }
    return false;
}

// Needs a stamp being carried, since CarriedStamp indexes the table. The new corner is stored
// before DrawMovingStamps, where 999 matches no stamp number and so leaves none out.
void PutDownCarriedStamp(double x, double y) {
    auto& rs = render::rs;
    const int c = rs.CarriedStamp;
    render::CopyPicture17ToPicture5();
    rs.MovingStampValues[c][1] = static_cast<int16_t>(Round(state.CarriedOffsetX + x));
    rs.MovingStampValues[c][2] = static_cast<int16_t>(Round(state.CarriedOffsetY + y));
    render::DrawMovingStamps(999);
    PresentAgain();
    rs.CarriedStamp = 0;
}

void EndEnlargedStamp() {
    render::CopyPicture17ToPicture5();
    render::DrawMovingStamps(999);
    PresentAgain();
    render::rs.CarriedStamp = 0;
}

}  // namespace run
