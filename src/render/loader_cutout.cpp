// Cut-out shapes of JPEG and BMP pictures: drawn into the mask plane, then
// the image is blackened wherever the mask lets the card show through.
#include <algorithm>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/waiting.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/loader_detail.h"
#include "render/state.h"

namespace render {

namespace {

constexpr platform::Colour kWhite = 0xFFFFFF;
constexpr platform::Colour kBlack = 0x000000;

int Round(double v) { return int(platform::RoundHalfEven(v)); }

// A black rounded rectangle (right and bottom edges exclusive) with a
// one-pixel outline in the window-text colour.
void DarkRoundRect(platform::Canvas& mask, int left, int top, int right, int bottom, int corner) {
    corner = std::min(corner, 60);
    mask.ForeColor = kBlack;
    mask.FillColor = kBlack;
    mask.FillStyle = 0;
    platform::RoundRect(mask, left, top, right, bottom, corner, corner);
    mask.FillStyle = 1;
}

}  // namespace

void CutOut(Planes& planes) {
    const int w = planes.image.width();
    const int h = planes.image.height();
    rs.TransparentPictureFlag = 1;
    platform::Canvas& mask = Picture9();
    SetPlane(mask, planes.mask);
    mask.DrawMode = 13;
    mask.DrawWidth = 1;
    mask.DrawStyle = 0;
    mask.FillStyle = 1;
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    switch (rs.CutShape) {
        case 1: {
            const double r = (w < h ? cx : cy) - 2;
            if (r >= 0) mask.Circle(cx, cy, r, kWhite);
            break;
        }
        case 2: {
            if (w == 0 || h == 0) {
                planes.mask = mask.image();
                return;
            }
            const double r = std::max(cx, cy) - 2;
            // The radius runs along the longer side; the aspect gives the other.
            if (r >= 0) mask.Circle(cx, cy, r, kWhite, {}, {}, double(h) / double(w));
            break;
        }
        case 3:
            if (w < h) {
                DarkRoundRect(mask, 1, Round((h - w) / 2.0 + 1), w - 1, Round(h - (h - w) / 2.0), Round(w / 2.0));
            } else {
                DarkRoundRect(mask, Round((w - h) / 2.0 + 1), 1, Round(w - (w - h) / 2.0 + 1), h - 1, Round(h / 2.0));
            }
            break;
        case 4:
            DarkRoundRect(mask, 1, 1, w - 1, h - 1, Round(std::min(w, h) / 2.0));
            break;
        default:
            break;
    }
    // A large photo's cut takes its time: inside the wait of its load the
    // window paints between the cut's parts, and shows the sign.
    platform::KeepWindowPainting();
    if (rs.CutShape == 1 || rs.CutShape == 2) {
        // Everything outside the outline becomes transparent.
        mask.FillStyle = 0;
        mask.FillColor = kWhite;
        platform::FloodFill(mask, 2, 2, kWhite);
        mask.FillStyle = 1;
    }
    planes.mask = mask.image();
    platform::KeepWindowPainting();
    platform::SavePicture(planes.mask, WorkPath("touka.bmb"));
    platform::SavePicture(planes.image, WorkPath("touka.bmf"));
    platform::KeepWindowPainting();
    platform::touka(WorkPath("touka"));
    platform::KeepWindowPainting();
    const QImage cut = platform::LoadPicture(WorkPath("touka.bmf"));
    if (!cut.isNull()) planes.image = cut;
}

}  // namespace render
