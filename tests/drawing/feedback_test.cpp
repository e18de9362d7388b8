/*
 * Checks what is drawn on the canvas while a shape is being placed, and the strip of samples for
 * line and fill. A test chooses a tool, stores the first point in the shared edit points and
 * reports pointer positions; each report takes the old outline off and draws the new one. Most
 * tools invert pixels, so a second drawing restores them, while the grid and arrow tests first
 * prepare Picture11 as the saved canvas to be put back. Pixel checks add 8 to card coordinates,
 * because the card starts at (8, 8) on the canvas.
 */
#include "drawing/feedback.h"

#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "drawing_fixture.h"
#include "render/drawcard.h"

using drawing::ToolCode;

namespace {

// The strip is looked up by its form and control names at each call, so no reference outlives the
// reset of the forms between tests.
platform::Canvas& Strip() {
    return platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture10"));
}

// Compares the whole image, so a single pixel left behind by any tool or pen width fails.
TEST_F(DrawingTest, RubberBandIsTakenOffExactlyForEveryShapeTool) {
    // Something under the band, so inverting twice has pixels to restore.
    platform::Canvas& c = render::Picture5();
    c.FillStyle = 0;
    c.FillColor = platform::RGB(10, 200, 30);
    c.Line(50, 50, 400, 300, platform::RGB(200, 0, 0), platform::LineKind::Box);
    // Back to no filling before the snapshot, so that the bands are drawn as outlines.
    c.FillStyle = 1;
    const QImage before = c.image().copy();
    for (ToolCode tool :
         {ToolCode::Line, ToolCode::Box, ToolCode::Circle, ToolCode::Ellipse,
          ToolCode::HalfEllipseH, ToolCode::HalfEllipseV, ToolCode::RoundBox, ToolCode::PartSave}) {
        for (int width : {1, 3, 10}) {
            c.DrawWidth = width;
            drawing::SetTool(tool);
            auto& e = store::editPoints;
            e.PointCount = 1;
            e.PointsX[1] = 100;
            e.PointsY[1] = 120;
            // Forgets the last position of the round before, whose band is already off.
            drawing::feedback.LastX = -1;
            // The path runs from (10, 120) to (322, 288) and jumps up and down, so the band lies
            // on different sides of the start (100, 120). It steps from x = 88 to 101 and so never
            // meets x = 100, where the ellipse would beep.
            for (int i = 0; i < 25; ++i)
                drawing::TrackToolFeedback(100 + 13 * i - 90, 120 + 7 * i - (i % 3) * 40);
            drawing::EraseToolFeedback();
            EXPECT_EQ(c.image(), before) << int(tool) << " width " << width;
            // The inverting mode must not stay set, or later drawing on this canvas would invert
            // too.
            EXPECT_EQ(c.DrawMode, 13);
        }
    }
}

// Drawing the band again at the same place would invert it away, so a repeated position has to be
// ignored.
TEST_F(DrawingTest, AMoveToTheSamePointDrawsNothing) {
    drawing::SetTool(ToolCode::Line);
    store::editPoints.PointCount = 1;
    drawing::TrackToolFeedback(50, 50);
    const QImage once = render::Picture5().image().copy();
    drawing::TrackToolFeedback(50, 50);
    EXPECT_EQ(render::Picture5().image(), once);
}

TEST_F(DrawingTest, EllipseStraightAboveTheCentreBeepsAndDrawsNothing) {
    platform::ScriptedDialogs dialogs;
    drawing::SetTool(ToolCode::Ellipse);
    store::editPoints.PointCount = 1;
    store::editPoints.PointsX[1] = 100;
    store::editPoints.PointsY[1] = 100;
    const QImage before = render::Picture5().image().copy();
    drawing::TrackToolFeedback(130, 110);
    // The larger of the two distances from the centre: 30 across against 10 down. At the end it is
    // 60 down against 10 across.
    EXPECT_NEAR(drawing::feedback.WorkValue, 30, 1e-6);
    drawing::TrackToolFeedback(100, 140);
    EXPECT_EQ(render::Picture5().image(), before);
    EXPECT_EQ(dialogs->beeps, 1);
    drawing::TrackToolFeedback(110, 160);
    // Moving on from the point in line with the centre beeps once more, though the new point gives
    // a proper ellipse.
    EXPECT_EQ(dialogs->beeps, 2);
    EXPECT_NEAR(drawing::feedback.WorkValue, 60, 1e-6);
}

TEST_F(DrawingTest, StatusBarSamples) {
    Strip().Resize(795, 41);
    // Both the width 0 and the fill style 9 are out of range; drawing the strip corrects the
    // stored values to 1 and 7.
    render::view.LineWidth = 0;
    render::view.FillColour = 2;
    render::view.FillStyle = 9;
    store::editPoints.LineColour = 4;
    drawing::DrawToolStatus();
    EXPECT_EQ(render::view.LineWidth, 1);
    EXPECT_EQ(render::view.FillStyle, 7);
    EXPECT_EQ(Strip().Point(350, 20), static_cast<int>(store::PaletteColour(4)));
    EXPECT_EQ(Strip().Point(304, 18), 0);  // the line sample
    EXPECT_EQ(Strip().Point(401, 7), static_cast<int>(store::PaletteColour(2)));
    // Without a fill colour the sample shows white.
    render::view.FillColour = -1;
    drawing::DrawFillSample();
    EXPECT_EQ(Strip().Point(401, 7), 0xFFFFFF);
}

// Each pair of positions holds the first and last pixel tested for one area: 281 to 327 line
// style, 331 to 369 line colour, 399 to 437 fill colour. The gaps between them just give the focus
// back to the canvas.
TEST_F(DrawingTest, PressesOnTheStatusBarOpenTheirDialogs) {
    QStringList opened;
    drawing::drawingHooks.ShowLineStyleDialog = [&] { opened << "Form4"; };
    drawing::drawingHooks.ShowColourDialog = [&](const QString& caption) { opened << caption; };
    drawing::drawingHooks.FocusCanvas = [&] { opened << "canvas"; };
    for (int x : {281, 327, 328, 330, 331, 369, 370, 398, 399, 437})
        drawing::Picture10_MouseDown(1, 0, x, 10);
    EXPECT_EQ(opened,
              (QStringList{"Form4", "Form4", "canvas", "canvas", "線や縁の色設定", "線や縁の色設定",
                           "canvas", "canvas", "中の色設定", "中の色設定"}));
}

TEST_F(DrawingTest, PointerReadoutText) {
    EXPECT_EQ(drawing::RightAligned("5", 4), QStringLiteral("   5"));
    EXPECT_EQ(drawing::RightAligned("12", 3), QStringLiteral(" 12"));
    // Text longer than the width loses characters on its left, here the minus sign.
    EXPECT_EQ(drawing::RightAligned("-1234", 4), QStringLiteral("1234"));
}

TEST_F(DrawingTest, RendererHooksDrawTheSamplesAndTheGrid) {
    // The fixture installs the renderer's default hooks, so this call must come before DrawCard
    // for the grid and the samples to appear.
    drawing::InstallRenderHooks();
    Strip().Resize(795, 41);
    render::view.GridFlag = 1;
    render::view.GridPitch = 8;
    render::view.LineWidth = 1;
    render::DrawCard();
    EXPECT_EQ(render::Picture5().Point(8 + 16, 8 + 16), platform::RGB(128, 128, 128));
    EXPECT_EQ(Strip().Point(304, 18), 0);
}

}  // namespace

namespace {

TEST_F(DrawingTest, GridFeedbackKeepsWholeSquares) {
    // Made the same size and colour as the canvas, since its content is put back when the feedback
    // is taken off.
    render::Picture11().Resize(800, 600);
    render::Picture11().BackColor = 0xFFFFFF;
    render::Picture11().Cls();
    drawing::SetTool(ToolCode::Grid);
    auto& e = store::editPoints;
    e.PointCount = 1;
    e.PointsX[1] = 40;
    e.PointsY[1] = 40;
    drawing::TrackToolFeedback(140, 105);
    // Squares are 32 pixels wide: the drag of 100 by 65 shrinks to 96 by 64, giving 40 + 96 = 136
    // and 40 + 64 = 104.
    EXPECT_EQ(e.PointsX[2], 136);
    EXPECT_EQ(e.PointsY[2], 104);
    platform::Canvas& c = render::Picture5();
    for (int x : {40, 72, 104, 136}) EXPECT_EQ(c.Point(8 + x, 8 + 60), 0) << x;  // white inverted
    EXPECT_EQ(c.Point(8 + 56, 8 + 60), 0xFFFFFF);
    e.PointsX[1] = 200;
    drawing::TrackToolFeedback(100, 105);
    // A drag to the left is shortened the same way, 200 - 96 = 104.
    EXPECT_EQ(e.PointsX[2], 104);
    EXPECT_EQ(e.PointsY[2], 104);
    EXPECT_EQ(c.Point(8 + 150, 8 + 72), 0);
    EXPECT_EQ(c.Point(8 + 104, 8 + 60), 0xFFFFFF);  // no vertical line
    // Taking it off puts the saved canvas back.
    drawing::EraseToolFeedback();
    EXPECT_EQ(c.image(), render::Picture11().image());
}

TEST_F(DrawingTest, ArrowFeedbackDrawsItsHead) {
    render::Picture11().Resize(800, 600);
    render::Picture11().BackColor = 0xFFFFFF;
    render::Picture11().Cls();
    drawing::SetTool(ToolCode::Arrow);
    auto& e = store::editPoints;
    e.PointCount = 1;
    e.PointsX[1] = 50;
    e.PointsY[1] = 100;
    drawing::TrackToolFeedback(50, 20);
    platform::Canvas& c = render::Picture5();
    EXPECT_EQ(c.Point(8 + 50, 8 + 60), 0);
    // The stroke starts at the tip (50, 20) and runs about 3.12 across and 7.37 down, so 5 pixels
    // down it is about 2.1 to the right, at x = 52.
    EXPECT_EQ(c.Point(8 + 52, 8 + 25), 0);  // a stroke towards (53.12, 27.37)
    drawing::TrackToolFeedback(90, 20);
    // The new shaft crosses y = 60 at x = 70, so it cannot cover the pixel tested here.
    EXPECT_EQ(c.Point(8 + 50, 8 + 60), 0xFFFFFF);  // the old arrow is gone
}

}  // namespace
