// Picture moves: a picture that travels over the card while it is drawn, in
// 20 steps along a line ("＞画像移動") or over a list of points
// ("＞画像自由移動"). In run mode each step is shown on the run canvas; in
// editing only the end state is drawn.
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/loader.h"
#include "render/moves_detail.h"
#include "render/pictures.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/parser.h"
#include "store/state.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// A shown step lasts at least one display frame, which also spans a tick
// of the 10 ms run timer.
constexpr int kStepMs = 16;
constexpr int kMoveSteps = 20;

struct Placement {
    double x = 0, y = 0, w = 0, h = 0;
};

Placement Place(double x, double y, double scale) {
    return {double(platform::RoundHalfEven(x)), double(platform::RoundHalfEven(y)),
            double(platform::RoundHalfEven(rs.ExtentWidth * scale)), double(platform::RoundHalfEven(rs.ExtentHeight * scale))};
}

// Draws the loaded picture; a step whose numbers leave the canvas's range is
// not drawn.
void Draw(const Placement& p, float orientation, bool masked) {
    using moves::Fits16;
    if (!Fits16(p.x) || !Fits16(p.y) || !Fits16(p.w) || !Fits16(p.h) || !Fits16(p.x + p.w) || !Fits16(p.y + p.h))
        return;
    PastePlanes(int(p.x), int(p.y), int(p.w), int(p.h), orientation, masked);
}

// In run mode: the card so far goes to the run canvas and the run timer
// starts. False when that began a newer drawing.
bool BeginRunModeMove(unsigned generation) {
    if (view.CurrentRunMode == 0) return true;
    hooks.ShowCardWithEffect();
    if (!DrawingIsCurrent(generation)) return false;
    platform::TimerOf(QStringLiteral("Form1"), QStringLiteral("Timer1")).SetInterval(10);
    return true;
}

// Shows a step on the run canvas and waits for it, handling events; the wait
// ends early when the run stops or another drawing begins. False when a
// newer drawing began: it owns the canvas now.
bool ShowStep(unsigned generation) {
    DrawCardMargin();
    CopyPicture5ToPicture11();
    view.AutoRunTickCount = 0;
    platform::Wait(kStepMs, [generation] { return view.CurrentRunMode == 0 || !DrawingIsCurrent(generation); });
    return DrawingIsCurrent(generation);
}

}  // namespace

void DrawPictureMoveLine() {
    const unsigned generation = DrawingGeneration();
    if (!BeginRunModeMove(generation)) return;
    if (view.CurrentRunMode != 0) platform::Sleep(1000);

    QString name;
    // A move needs its two corners and a scale; a shorter line is left out.
    if (!moves::ReadMovingPictureLine(name) || store::parser.ParsedCount < 5) return;
    const int count = store::parser.ParsedCount;
    const auto& v = store::parser.ParsedValues;
    // Each number has its place in the longest form; shorter forms stop early.
    const float startScale = v[5];
    const float endScale = count >= 6 ? v[6] : startScale;
    const float orientation = count >= 7 ? v[7] : 0.0f;
    const float paste = count >= 8 ? v[8] : 999.0f;
    const float endFlag = count >= 9 ? v[9] : 0.0f;
    rs.PicturePath = PicturePathOf(name);
    rs.PictureLoadPath = rs.PicturePath;
    rs.PictureOrientation = platform::CInt(orientation);
    rs.CutShape = count >= 10 ? platform::CInt(v[10]) : int16_t(0);
    rs.LastCutShape = -1;
    // A picture that cannot be read has nothing to move.
    if (!LoadSpritePicture()) return;

    const auto& g = store::geometry;
    const double x1 = platform::RoundHalfEven(v[1]);
    const double y1 = platform::RoundHalfEven(v[2]);
    const double x2 = v[3];
    const double y2 = v[4];
    const bool masked = paste != 999.0f;
    DrawCardMargin();
    CopyPicture5ToPicture17();
    for (int i = 1; i <= kMoveSteps; ++i) {
        if (view.CurrentRunMode == 0) {
            i = kMoveSteps;
            if (endFlag == 1.0f) break;
        }
        CopyPicture17ToPicture5();
        const double scale = startScale + i * (double(endScale) - startScale) / kMoveSteps;
        Draw(Place(x1 + i * (x2 - x1) / kMoveSteps + g.CardLeft, y1 + i * (y2 - y1) / kMoveSteps + g.CardTop, scale),
             orientation, masked);
        if (view.CurrentRunMode == 1 && !ShowStep(generation)) return;
    }
    if (view.CurrentRunMode != 0) CopyPicture17ToPicture5();
    if (endFlag != 1.0f) Draw(Place(g.CardLeft + x2, g.CardTop + y2, endScale), orientation, masked);
    DrawCardMargin();
}

void DrawPictureFreeMoveLine() {
    const unsigned generation = DrawingGeneration();
    if (!BeginRunModeMove(generation)) return;

    QString name;
    if (!moves::ReadMovingPictureLine(name) || store::parser.ParsedCount < 7) return;
    const int count = store::parser.ParsedCount;
    const auto& v = store::parser.ParsedValues;
    const float endFlag = v[1];
    const float startScale = v[2];
    const float endScale = v[3];
    const float orientation = v[4];
    // The last point is the one the line names, but never past the points it
    // actually holds (nor past the parser's capacity).
    const int held = (count - 5) / 2 - 1;
    const int n = int(std::clamp<double>(std::floor(v[5]), -1, held));
    if (n < 0) return;
    const auto& g = store::geometry;
    auto point = [](double value) { return platform::CLng(std::clamp(value, -2147483647.0, 2147483647.0)); };
    for (int k = 0; k <= n; ++k) {
        rs.FreeLinePoints[k] =
            QPoint(point(g.CardLeft + double(v[6 + 2 * k])), point(g.CardTop + double(v[7 + 2 * k])));
    }
    rs.PicturePath = PicturePathOf(name);
    rs.PictureLoadPath = rs.PicturePath;
    rs.PictureOrientation = platform::CInt(orientation);
    rs.CutShape = 0;
    if (!LoadSpritePicture()) return;
    // The line gives no paste mode: a picture with its own transparency is
    // drawn masked, any other opaque.
    const bool masked = rs.TransparentPictureFlag == 1;

    const double x0 = rs.FreeLinePoints[0].x();
    const double y0 = rs.FreeLinePoints[0].y();
    DrawCardMargin();
    CopyPicture5ToPicture17();
    Placement last;
    bool drawn = false;
    for (int i = 0; i <= n; ++i) {
        if (view.CurrentRunMode == 0) {
            i = n;
            if (endFlag == 1.0f) break;
        }
        CopyPicture17ToPicture5();
        // The divisor is the picture move's 20 whatever the number of points:
        // a move over fewer points stops short of its last one.
        const double scale = startScale + i * (double(endScale) - startScale) / kMoveSteps;
        last = Place(x0 + i * (rs.FreeLinePoints[i].x() - x0) / kMoveSteps,
                     y0 + i * (rs.FreeLinePoints[i].y() - y0) / kMoveSteps, scale);
        drawn = true;
        Draw(last, orientation, masked);
        if (view.CurrentRunMode == 1 && !ShowStep(generation)) return;
    }
    if (view.CurrentRunMode != 0) {
        CopyPicture17ToPicture5();
        if (endFlag != 1.0f && drawn) Draw(last, orientation, masked);
    }
    DrawCardMargin();
}

}  // namespace render
