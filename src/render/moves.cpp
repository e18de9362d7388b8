// Moving stamps: recorded while the lines are walked, drawn over the finished
// card afterwards so that run mode can drag them over a copy of the card
// without them. Also the frames of the video areas.
#include "platform/basic.h"
#include "platform/canvas.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/moves_detail.h"
#include "render/pictures.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"

#include <algorithm>

namespace render {

namespace moves {

bool ReadMovingPictureLine(QString& name) {
    store::Parser& p = store::parser;
    const qsizetype q1 = p.ParseLine.indexOf(u'\'');
    const qsizetype q2 = q1 < 0 ? -1 : p.ParseLine.indexOf(u'\'', q1 + 1);
    if (q2 < 0) return false;
    name = p.ParseLine.mid(q1 + 1, q2 - q1 - 1);
    const qsizetype comma = p.ParseLine.indexOf(u',', q2 + 1);
    if (comma < 0) return false;
    p.ParsePosition = static_cast<int16_t>(comma + 2);  // one past the comma, counted from 1
    store::ParseFields();
    return true;
}

}  // namespace moves

namespace {

constexpr int kMaxMovingStamps = 10;

bool OldFormatPicture(const QString& path) {
    const QString ending = path.right(3).toUpper();
    return ending == QStringLiteral("PCK") || ending == QStringLiteral("HGR");
}

}  // namespace

void DrawMovingStampLine() {
    store::CurrentCard& card = store::card;
    // An eleventh stamp has no row: it is neither recorded nor drawn.
    if (card.MovingStampCount >= kMaxMovingStamps) return;
    QString name;
    // A line without its name, position and scale cannot be placed.
    if (!moves::ReadMovingPictureLine(name) || store::parser.ParsedCount < 3) return;
    const int count = store::parser.ParsedCount;
    const auto& v = store::parser.ParsedValues;
    const QString path = PicturePathOf(name);
    const int16_t oldFormat = OldFormatPicture(path) ? -1 : 0;
    const double x = platform::RoundHalfEven(store::geometry.CardLeft + double(v[1]));
    const double y = platform::RoundHalfEven(store::geometry.CardTop + double(v[2]));
    const float scale = v[3];
    float orientation = 0;
    float paste = oldFormat == -1 ? 998 : 999;
    if (count > 3) {
        orientation = v[4];
        paste = count >= 5 ? v[5] : 999;
    }
    rs.PicturePath = path;
    rs.PictureLoadPath = path;
    rs.LastCutShape = -1;
    rs.CutShape = count == 6 ? platform::CInt(v[6]) : int16_t(0);
    rs.PictureOrientation = platform::CInt(orientation);
    LoadSpritePicture();
    const int W = rs.ExtentWidth;
    const int H = rs.ExtentHeight;
    const double w = platform::RoundHalfEven(float(W) * scale);
    const double h = platform::RoundHalfEven(float(H) * scale);
    // The row holds 16-bit values: a stamp that does not fit is left out
    // rather than recorded with wrapped numbers.
    if (!moves::Fits16(x) || !moves::Fits16(y) || !moves::Fits16(w) || !moves::Fits16(h) ||
        !moves::Fits16(std::nearbyint(paste))) {
        return;
    }
    const int i = ++card.MovingStampCount;
    rs.MovingStampFiles[i] = path;
    auto& row = rs.MovingStampValues[i];
    row[0] = oldFormat;
    row[1] = static_cast<int16_t>(x);
    row[2] = static_cast<int16_t>(y);
    row[3] = static_cast<int16_t>(w);
    row[4] = static_cast<int16_t>(h);
    row[5] = static_cast<int16_t>(W);
    row[6] = static_cast<int16_t>(H);
    row[7] = platform::CInt(orientation);
    row[8] = platform::CInt(paste);
    row[9] = rs.CutShape;
}

void DrawMovingStamps(int skip) {
    const int count = std::min<int>(store::card.MovingStampCount, kMaxMovingStamps);
    if (count <= 0) return;
    for (int i = 1; i <= count; ++i) {
        if (i == skip) continue;
        const auto& row = rs.MovingStampValues[i];
        rs.PicturePath = rs.MovingStampFiles[i];
        rs.PictureLoadPath = rs.MovingStampFiles[i];
        rs.PictureOrientation = row[7];
        rs.CutShape = row[9];
        rs.LastCutShape = -1;
        // A stamp whose picture cannot be read is left out; the others are drawn.
        if (!LoadSpritePicture()) continue;
        PastePlanes(row[1], row[2], row[3], row[4], row[7], row[8] != 999);
    }
    Picture5().Refresh();
}

void DrawVideoFrames() {
    const int count = std::min<int>(store::card.VideoCount, 10);
    if (count <= 0) return;
    platform::Canvas& c = Picture5();
    // A frame, never a filled box, whatever fill the canvas was left with.
    const int fill = c.FillStyle;
    c.FillStyle = 1;
    for (int i = 1; i <= count; ++i) {
        const auto& r = rs.VideoRects[i];
        c.Line(r[0], r[1], r[0] + r[3], r[1] + r[4], platform::RGB(0, 0, 0), platform::LineKind::Box);
    }
    c.FillStyle = fill;
}

}  // namespace render
