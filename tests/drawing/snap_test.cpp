/*
 * Checks the geometry behind the drawing tools: keeping a point on the card and on the grid,
 * drawing the grid's dots, finding the arc through three points, and the half ellipse that follows
 * the pointer. The functions take much of their input from shared state, namely the grid pitch in
 * render::view, the snap flag in drawing::feedback, the card's size in store::geometry and the
 * points already pressed in store::editPoints. Each test therefore sets these before it calls.
 */
#include "drawing/snap.h"

#include "drawing/arc.h"
#include "drawing/feedback.h"
#include "drawing/toolcodes.h"
#include "drawing_fixture.h"

namespace {

struct SnapCase {
    float x, y;
    int snap;
    float wantX, wantY;
};

TEST_F(DrawingTest, ClampAndSnapPoint) {
    // Steps count from the card's corner at 8, and halves go to the even step: x 12 is 0.5 steps
    // and becomes 8, x 28 is 2.5 steps and becomes 24, x 36 is 3.5 steps and becomes 40. The far
    // limits are 8 + 776 - 1 = 783 and 8 + 492 - 1 = 499. Beyond a far limit neither coordinate is
    // snapped, so y 50 stays 50 beside x 900. A point within the limits may snap to 784.
    const SnapCase cases[] = {
        {12, 100, 1, 8, 104},    {20, 8, 1, 24, 8},       {28, 8, 1, 24, 8},
        {36, 8, 1, 40, 8},       {3, 50, 1, 8, 48},       {900, 50, 1, 783, 50},
        {402, 700, 1, 402, 499}, {783, 100, 1, 784, 104}, {12, 100, 0, 12, 100},
        {900, 700, 0, 783, 499},
    };
    for (const SnapCase& c : cases) {
        drawing::feedback.GridSnapFlag = static_cast<int16_t>(c.snap);
        render::view.GridPitch = 8;
        float x = c.x, y = c.y;
        drawing::ClampAndSnapPoint(x, y);
        EXPECT_EQ(x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.wantY) << c.x << "," << c.y;
    }
    render::view.GridPitch = 0;
    drawing::feedback.GridSnapFlag = 1;
    float x = 13, y = 13;
    drawing::ClampAndSnapPoint(x, y);
    // A pitch of 0 is replaced by 8 in the shared state, not just for this call. Then 13 is 0.625
    // steps from the corner and goes to 16.
    EXPECT_EQ(render::view.GridPitch, 8);
    EXPECT_EQ(x, 16);
}

TEST_F(DrawingTest, SnapGridDots) {
    render::view.GridPitch = 16;
    drawing::DrawSnapGrid();
    platform::Canvas& c = render::Picture5();
    const int grey = platform::RGB(128, 128, 128);
    EXPECT_EQ(c.Point(8 + 16, 8 + 16), grey);
    EXPECT_EQ(c.Point(8 + 17, 8 + 16), 0xFFFFFF);
    // 768 is 48 steps of 16 and 480 is 30, the last ones that fit on a card of 776 by 492.
    EXPECT_EQ(c.Point(8 + 768, 8 + 480), grey);
    // The card frame one pixel outside the card covers dots on its lines.
    EXPECT_EQ(c.Point(7, 100), 0);
    EXPECT_EQ(c.Point(8 + 776, 100), 0);
}

struct ArcCase {
    float x1, y1, x2, y2, px, py;
    bool error;
    int beeps;
    double cx, cy, radius, start, end;
};

TEST_F(DrawingTest, ArcThroughThreePoints) {
    const double pi = store::Pi;
    // In the first row half the chord is 50 and its height 40, so the radius is (2500 + 1600) / 80
    // = 51.25 and the centre's y is 60 + 51.25. Angles run counter-clockwise as seen on the
    // screen, and start and end are chosen so that the arc passes the third point. The last row
    // bulges downward, so it runs from pi to 0 through 3 * pi / 2. Points in one line beep; a
    // third point equal to the first fails silently.
    const ArcCase cases[] = {
        {16, 100, 116, 100, 66, 60, false, 0, 66, 111.25, 51.25, 0.22131, 2.92028},
        {0, 0, 100, 100, 0, 100, false, 0, 50, 50, 70.7107, 3 * pi / 4, 7 * pi / 4},
        {0, 0, 100, 100, 50, 50, true, 1, 0, 0, 0, 0, 0},
        {10, 0, 10, 50, 10, 100, true, 1, 0, 0, 0, 0, 0},
        {0, 0, 30, 40, 0, 0, true, 0, 0, 0, 0, 0, 0},
        {0, 0, 100, 0, 50, 50, false, 0, 50, 0, 50, pi, 0},
    };
    for (const ArcCase& c : cases) {
        // Made anew for each row, so the count of beeps starts from zero.
        platform::ScriptedDialogs dialogs;
        auto& e = store::editPoints;
        e.PointsX[1] = c.x1;
        e.PointsY[1] = c.y1;
        e.PointsX[2] = c.x2;
        e.PointsY[2] = c.y2;
        const drawing::ArcResult r = drawing::CalcArcThroughPoints(c.px, c.py);
        EXPECT_EQ(r.error, c.error) << c.px << "," << c.py;
        EXPECT_EQ(dialogs->beeps, c.beeps);
        if (c.error) continue;
        EXPECT_NEAR(r.cx, c.cx, 1e-4);
        EXPECT_NEAR(r.cy, c.cy, 1e-4);
        EXPECT_NEAR(r.radius, c.radius, 1e-4);
        EXPECT_NEAR(r.start, c.start, 1e-5);
        EXPECT_NEAR(r.end, c.end, 1e-5);
    }
}

}  // namespace

namespace {

TEST_F(DrawingTest, SnapGridOnTheLargeCard) {
    auto& g = store::geometry;
    g.CardWidth = 1000;
    g.CardHeight = 650;
    // The canvas has to grow with the card, or the points read below would lie outside it.
    render::Picture5().Resize(1024, 768);
    render::Picture5().Cls();
    render::view.GridPitch = 16;
    drawing::DrawSnapGrid();
    const platform::Canvas& c = render::Picture5();
    const int grey = platform::RGB(128, 128, 128);
    EXPECT_EQ(c.Point(8 + 992, 8 + 640), grey);
    EXPECT_EQ(c.Point(8 + 0, 8 + 0), grey);
    EXPECT_EQ(c.Point(8 + 1000, 8 + 320), 0);  // the frame, not a dot at 1008
}

TEST_F(DrawingTest, HalfEllipseFeedbackRadiusAndAspect) {
    platform::Canvas& c = render::Picture5();
    const QImage before = c.image().copy();
    auto& e = store::editPoints;
    e.PointCount = 1;
    e.PointsX[1] = 100;
    e.PointsY[1] = 100;
    drawing::SetTool(drawing::ToolCode::HalfEllipseH);
    drawing::TrackToolFeedback(150, 120);
    // The radius is the horizontal distance from the first point, 150 - 100. The half drawn is the
    // one on the pointer's side.
    EXPECT_NEAR(drawing::feedback.WorkValue, 50, 1e-6);
    EXPECT_EQ(c.Point(8 + 150, 8 + 100), 0);        // the right half's far point
    EXPECT_EQ(c.Point(8 + 50, 8 + 100), 0xFFFFFF);  // no left half
    drawing::TrackToolFeedback(60, 120);
    EXPECT_EQ(c.Point(8 + 60, 8 + 100), 0);
    // Moving to the other side has also erased the half drawn by the call before.
    EXPECT_EQ(c.Point(8 + 150, 8 + 100), 0xFFFFFF);
    drawing::EraseToolFeedback();
    EXPECT_EQ(c.image(), before);
    drawing::SetTool(drawing::ToolCode::HalfEllipseV);
    drawing::feedback.LastX = -1;
    drawing::TrackToolFeedback(120, 60);
    // The vertical tool measures along y instead: 100 - 60.
    EXPECT_NEAR(drawing::feedback.WorkValue, 40, 1e-6);
    EXPECT_EQ(c.Point(8 + 100, 8 + 60), 0);  // the upper half's top
    EXPECT_EQ(c.Point(8 + 100, 8 + 140), 0xFFFFFF);
}

}  // namespace
