// Still pictures and stamps on the card ("＞イメージ部品" lines).
#include "render/pictures.h"

#include <cmath>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/gdi.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"

namespace render {

namespace {

// Positions and sizes the canvas calls take are 16-bit.
bool Fits16(double v) { return std::abs(v) <= 32767; }

// The picture of a line: its name, numbers and whether it already carries
// the size suffix.
struct PictureLine {
    QString name;
    int count = 0;  // numbers on the line
    bool hasSuffix = false;
};

// Reads ParseLine (cut before its size suffix) into ParsedValues; false when
// the line holds no quoted name or fewer than three numbers.
bool ReadPictureLine(PictureLine& out) {
    store::Parser& p = store::parser;
    const qsizetype lt = p.ParseLine.indexOf(u'<');
    out.hasSuffix = lt >= 0;
    if (out.hasSuffix) p.ParseLine.truncate(lt);
    const qsizetype q1 = p.ParseLine.indexOf(u'\'');
    const qsizetype q2 = q1 < 0 ? -1 : p.ParseLine.indexOf(u'\'', q1 + 1);
    if (q2 < 0) return false;
    out.name = p.ParseLine.mid(q1 + 1, q2 - q1 - 1);
    const qsizetype comma = p.ParseLine.indexOf(u',', q2 + 1);
    if (comma < 0) return false;
    p.ParsePosition = int16_t(comma + 2);  // one past the comma, counted from 1
    store::ParseFields();
    out.count = p.ParsedCount;
    return out.count >= 3;
}

// The planes pasted as PastePlanes does, stretched from sw by sh.
void PasteFrom(int x, int y, int w, int h, float orientation, bool transparent, int sw, int sh) {
    int dx = x, dy = y, dw = w, dh = h;
    if (orientation == 0 || orientation == 4) {
    } else if (orientation == 1 || orientation == 5) {
        dx = x + w - 1;
        dw = -w;
    } else if (orientation == 2 || orientation == 6) {
        dx = x + w - 1;
        dy = y + h - 1;
        dw = -w;
        dh = -h;
    } else if (orientation == 3 || orientation == 7) {
        dy = y + h - 1;
        dh = -h;
    } else {
        return;
    }
    platform::Canvas& canvas = Picture5();
    if (transparent) {
        platform::StretchBlt(canvas, dx, dy, dw, dh, Picture9().image(), 0, 0, sw, sh, platform::SRCAND);
        platform::StretchBlt(canvas, dx, dy, dw, dh, Picture6().image(), 0, 0, sw, sh, platform::SRCPAINT);
    } else {
        platform::StretchBlt(canvas, dx, dy, dw, dh, Picture6().image(), 0, 0, sw, sh, platform::SRCCOPY);
    }
}

}  // namespace

void PastePlanes(int x, int y, int w, int h, float orientation, bool transparent) {
    PasteFrom(x, y, w, h, orientation, transparent, rs.ExtentWidth, rs.ExtentHeight);
}

void DrawPicturePartLine() {
    platform::Canvas& canvas = Picture5();
    canvas.DrawWidth = 1;
    PictureLine line;
    if (!ReadPictureLine(line)) {
        canvas.DrawWidth = rs.CardDrawWidth;
        return;
    }
    const auto& v = store::parser.ParsedValues;
    const double x = platform::RoundHalfEven(store::geometry.CardLeft + double(v[1]));
    const double y = platform::RoundHalfEven(store::geometry.CardTop + double(v[2]));
    const float scale = v[3];
    float paste = line.count >= 4 ? v[4] : 999.0f;
    const float orientation = line.count >= 5 ? v[5] : 0.0f;

    rs.PicturePath = PicturePathOf(line.name);
    rs.PictureOrientation = platform::CInt(orientation);
    rs.CutShape = line.count == 6 ? platform::CInt(v[6]) : int16_t(0);
    rs.PictureLoadPath = rs.PicturePath;
    const bool loaded = LoadSpritePictureDrawn(scale);

    // Old cards name converted pictures without a paste mode; they show masked.
    if (line.count <= 4 && rs.ConvertedPictureFlag == 1) paste = 998;
    if (paste == -1 && rs.TransparentPictureFlag == 1) paste = 998;
    const int W = rs.ExtentWidth;
    const int H = rs.ExtentHeight;
    const double w = platform::RoundHalfEven(float(W) * scale);
    const double h = platform::RoundHalfEven(float(H) * scale);

    // The editor reads the picture's size from the line; a picture that could
    // not be loaded has no size to record.
    if (!line.hasSuffix && loaded) {
        store::card.CardLines[rs.CardLineIndex] += QStringLiteral(" <") + platform::Str(W) + u',' + platform::Str(H);
    }

    // A large picture drawn smaller is held at about that size: the planes'
    // own size is what they stretch from.
    const int sw = Picture6().image().width();
    const int sh = Picture6().image().height();
    if (loaded && Fits16(x) && Fits16(y) && Fits16(w) && Fits16(h) && Fits16(x + w) && Fits16(y + h)) {
        if (paste == 998) {
            PasteFrom(int(x), int(y), int(w), int(h), orientation, true, sw, sh);
        } else if (paste == 999 || paste == -1) {
            PasteFrom(int(x), int(y), int(w), int(h), orientation, false, sw, sh);
        } else if (paste > -1) {
            // Any other mode: a plain copy, without mirroring or half turn.
            platform::StretchBlt(canvas, int(x), int(y), int(w), int(h), Picture6().image(), 0, 0, sw, sh,
                                 platform::SRCCOPY);
        }
    }
    canvas.DrawWidth = rs.CardDrawWidth;
}

}  // namespace render
