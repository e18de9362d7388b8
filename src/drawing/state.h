#pragma once
// What the drag feedback keeps between two pointer moves, and the snapping
// switch. The point list itself is store::editPoints; the pen and tool are
// render::view. One instance; tests reset it.
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

namespace drawing {

// Points a free line keeps after its press point. Its stored line (count,
// colour, the points, width and style) must fit the 2003 numbers the field
// reader takes, or the card would not draw it again: 2 n + 6 <= 2003.
constexpr int kMaxFreeLinePoint = 998;

struct FeedbackState {
    float LastX = -1;  // card-relative point the feedback was last drawn for; -1 none
    float LastY = -1;
    float WorkValue = 0;       // radius of the circle, ellipse or arc last computed
    double ArcStartAngle = 0;  // angles of the arc last computed, radians counter-clockwise
    double ArcEndAngle = 0;
    int16_t GridSnapFlag = 1;  // 1 points snap to the grid ("固"), else only clamped ("自")
    int32_t FreeLinePointCount =
        0;  // points of the free line after the press point, at most kMaxFreeLinePoint
    // The free line's points as pairs: point k at 2k (x) and 2k + 1 (y), card-relative.
    std::array<float, 2 * (kMaxFreeLinePoint + 1)> FreeLineValues{};
    float EditRadius = 0;            // radius of the circle or ellipse carried by a move tool
    double EditAspect = 1;           // aspect of the ellipse carried by a move tool
    int16_t SquarePitch = 32;        // side of the grid tool's squares
    int16_t TextBlockLineChars = 0;  // characters per line (column) of the text block being placed
    int16_t TextEntryPendingFlag = 0;  // 1 while the text entry waits for the colour dialog
    bool ReadoutFillsStrip = false;    // the readout with a key hint covers the whole title strip
};

extern FeedbackState feedback;

// The picture, icon or video frame in hand, as the picker, the set-up or the
// re-edit left it. Every drawing of the card overwrites the renderer's
// scratch extent and planes, so what is placed is taken from here.
struct HeldPlanes {
    int16_t Width = 0;  // its unscaled size in pixels; 0 nothing held
    int16_t Height = 0;
    QImage Image;  // the image plane (Form1.Picture6) as loaded
    QImage Mask;   // and its mask (Form1.Picture9)
    QString Path;  // the file it was loaded from, to load it again turned
};

extern HeldPlanes held;

void ResetDrawingState();

// The planes just loaded and the renderer's extent become the picture in hand.
void KeepHeldPicture();
// A frame of this size (a video) is in hand; no picture.
void KeepHeldSize(int width, int height);
// Nothing is in hand: a large picture's whole copy is let go, from the
// loader's planes too while they still hold it.
void LetGoOfHeldPicture();

}  // namespace drawing
