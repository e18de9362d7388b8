#include "platform/colour.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/shapes_detail.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"
#include "support/canvas_dump.h"

#include <gtest/gtest.h>

#include "render/render_reset.h"

#include <cmath>

using namespace render;
using platform::Colour;
using platform::RGB;

namespace {

constexpr Colour kWhite = RGB(255, 255, 255);
constexpr Colour kBlack = RGB(0, 0, 0);
constexpr Colour kBlue = RGB(0, 0, 255);
constexpr Colour kRed = RGB(255, 0, 0);
constexpr Colour kMagenta = RGB(255, 0, 255);
constexpr Colour kMargin = RGB(255, 255, 176);

class ShapesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRenderer();
    }
    // Draws a card made of these command lines.
    static void DrawLines(const QStringList& lines) {
        store::card.CardLineCount = static_cast<int16_t>(lines.size());
        for (int i = 0; i < lines.size(); ++i) store::card.CardLines[i + 1] = lines[i];
        DrawCard();
    }
    // Hands one line to its step, as DrawCard does, without the rest of the card.
    static void Step(const QString& line) {
        store::parser.ParseLine = line;
        switch (static_cast<store::KeywordCode>(store::LineKind(line))) {
            case store::KeywordCode::Shape: DrawShapeLine(); break;
            case store::KeywordCode::LineStyle: DrawLineStyleLine(); break;
            case store::KeywordCode::Arrow: DrawArrowLine(); break;
            default: FAIL() << line.toStdString();
        }
    }
    static Colour At(int x, int y) { return Picture5().Point(x, y); }
    // Pixels of a colour inside a rectangle (both corners included).
    static int Count(Colour colour, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += At(x, y) == colour;
        return n;
    }
};

struct PixelCase {
    const char* line;
    int x, y;  // canvas pixel (card at 8, 8)
    Colour expected;
};

class ShapePixels : public ShapesTest, public ::testing::WithParamInterface<PixelCase> {};

}  // namespace

TEST_P(ShapePixels, DrawsAtTheGivenPixels) {
    const PixelCase& c = GetParam();
    DrawLines({QString::fromUtf8(c.line)});
    EXPECT_EQ(At(c.x, c.y), c.expected) << c.line << " at " << c.x << "," << c.y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapePixels,
    ::testing::Values(
        // A thin solid line is drawn both ways: both end pixels are set.
        PixelCase{"＞座標　 線,10,20,110,20,0;", 18, 28, kBlack}, PixelCase{"＞座標　 線,10,20,110,20,0;", 118, 28, kBlack},
        PixelCase{"＞座標　 線,10,20,110,20,0;", 119, 28, kWhite}, PixelCase{"＞座標　 線,10,20,110,20,0;", 17, 28, kWhite},
        // Points: a pixel, a disc of radius 5, a pixel for a size below 1, nothing with five fields.
        PixelCase{"＞座標点,50,50,2", 58, 58, kRed}, PixelCase{"＞座標点,50,50,2", 59, 58, kWhite},
        PixelCase{"＞座標点,50,50,2,5", 63, 58, kRed}, PixelCase{"＞座標点,50,50,2,5", 60, 61, kRed},
        PixelCase{"＞座標点,50,50,2,5", 64, 58, kWhite}, PixelCase{"＞座標点,50,50,2,0.5", 58, 58, kRed},
        PixelCase{"＞座標点,50,50,2,0.5", 59, 58, kWhite}, PixelCase{"＞座標点,50,50,2,5,1", 58, 58, kWhite},
        // Box outline, corners included.
        PixelCase{"＞座標箱,100,100,150,140,0,-1,0", 108, 108, kBlack},
        PixelCase{"＞座標箱,100,100,150,140,0,-1,0", 158, 148, kBlack},
        PixelCase{"＞座標箱,100,100,150,140,0,-1,0", 130, 130, kWhite},
        // Solid filled box: outline in the line colour, inside in the fill colour.
        PixelCase{"＞座標箱,100,100,150,140,0,2,0", 130, 130, kRed}, PixelCase{"＞座標箱,100,100,150,140,0,2,0", 108, 130, kBlack},
        // Circles: outline only, and filled.
        PixelCase{"＞座標円,200,100,20,1,-1,0", 208, 88, kBlue}, PixelCase{"＞座標円,200,100,20,1,-1,0", 208, 108, kWhite},
        PixelCase{"＞座標円,200,100,20,1,2,0", 208, 108, kRed}, PixelCase{"＞座標円,200,100,20,1,2,0", 228, 108, kBlue},
        // Ellipse of aspect 0.5: the radius is the horizontal semi-axis.
        PixelCase{"＞座標楕円,300,100,40,0,-1,0,0.5", 348, 108, kBlack},
        PixelCase{"＞座標楕円,300,100,40,0,-1,0,0.5", 308, 88, kBlack},
        PixelCase{"＞座標楕円,300,100,40,0,-1,0,0.5", 308, 68, kWhite},
        // Aspect 2: the radius is the vertical semi-axis.
        PixelCase{"＞座標楕円,300,100,40,0,-1,0,2", 308, 68, kBlack},
        PixelCase{"＞座標楕円,300,100,40,0,-1,0,2", 328, 108, kBlack},
        // Arc from 0 to pi: the upper half, no radii.
        PixelCase{"＞座標円弧,400,100,30,0,0,3.1415926535791", 408, 78, kBlack},
        PixelCase{"＞座標円弧,400,100,30,0,0,3.1415926535791", 438, 108, kBlack},
        PixelCase{"＞座標円弧,400,100,30,0,0,3.1415926535791", 378, 108, kBlack},
        PixelCase{"＞座標円弧,400,100,30,0,0,3.1415926535791", 408, 138, kWhite},
        PixelCase{"＞座標円弧,400,100,30,0,0,3.1415926535791", 420, 108, kWhite},
        // Half ellipses: 1 right, 2 left, 3 upper, 4 lower, others nothing.
        PixelCase{"＞座標楕円弧,500,100,30,0,1,1", 538, 108, kBlack},
        PixelCase{"＞座標楕円弧,500,100,30,0,1,1", 478, 108, kWhite},
        PixelCase{"＞座標楕円弧,500,100,30,0,1,2", 478, 108, kBlack},
        PixelCase{"＞座標楕円弧,500,100,30,0,1,2", 538, 108, kWhite},
        PixelCase{"＞座標楕円弧,500,100,30,0,1,3", 508, 78, kBlack},
        PixelCase{"＞座標楕円弧,500,100,30,0,1,3", 508, 138, kWhite},
        PixelCase{"＞座標楕円弧,500,100,30,0,1,4", 508, 138, kBlack},
        PixelCase{"＞座標楕円弧,500,100,30,0,1,4", 508, 78, kWhite},
        PixelCase{"＞座標楕円弧,500,100,30,0,1,5", 538, 108, kWhite},
        // Free line: the last point's pixel is left out.
        PixelCase{"＞座標自由線,2,0,10,10,50,10,50,50", 30, 18, kBlack},
        PixelCase{"＞座標自由線,2,0,10,10,50,10,50,50", 58, 40, kBlack},
        PixelCase{"＞座標自由線,2,0,10,10,50,10,50,50", 58, 58, kWhite},
        // Unknown words and a missing comma draw nothing.
        PixelCase{"＞座標三角,10,20,110,20,0", 50, 28, kWhite}, PixelCase{"＞座標線", 8, 8, kWhite}));

TEST_F(ShapesTest, HatchedBoxAndFillPatternNoneAfterwards) {
    Picture5().FillStyle = 1;
    Step(QStringLiteral("＞座標箱,100,100,150,140,0,3,6"));
    EXPECT_EQ(Picture5().FillStyle, 1);
    const int hatched = Count(kMagenta, 110, 110, 150, 140);
    EXPECT_GT(hatched, 50);
    EXPECT_GT(Count(kWhite, 110, 110, 150, 140), 500);
    // Cross-hatch: both horizontal and vertical runs of the fill colour.
    bool row = false, column = false;
    for (int y = 110; y <= 140; ++y) row |= Count(kMagenta, 110, y, 150, y) == 41;
    for (int x = 110; x <= 150; ++x) column |= Count(kMagenta, x, 110, x, 140) == 31;
    EXPECT_TRUE(row);
    EXPECT_TRUE(column);
}

TEST_F(ShapesTest, FilledCircleAndPointLeaveNoFill) {
    Step(QStringLiteral("＞座標円,200,100,20,1,2,0"));
    EXPECT_EQ(Picture5().FillStyle, 1);
    Step(QStringLiteral("＞座標点,50,50,2,5"));
    EXPECT_EQ(Picture5().FillStyle, 1);
    EXPECT_EQ(Picture5().FillColor, kRed);
}

TEST_F(ShapesTest, ArcEndsReachBeyondTheStoredAngles) {
    const double pi = store::Pi;
    struct Case {
        double start, end, d;
    } cases[] = {
        {0, pi, pi / 300},               // span pi: pi / 300 each end
        {1, 1.1, 0.002},                 // short span: the minimum
        {0, 1.5 * pi, (0.5 * pi) / 300}, // more than half a turn: the rest of the turn decides
        {6, 1, (2 * pi + 1 - 6) / 300},  // wrapping past 0
    };
    for (const Case& c : cases) EXPECT_NEAR(shapes::ArcExtension(c.start, c.end), c.d, 1e-12) << c.start << " " << c.end;
    EXPECT_NEAR(shapes::ArcAngle(-pi / 300), 2 * pi - pi / 300, 1e-12);
    EXPECT_NEAR(shapes::ArcAngle(pi + pi / 300), pi + pi / 300, 1e-12);
    EXPECT_NEAR(shapes::ArcAngle(2 * pi + 0.5), 0.5, 1e-9);
}

TEST_F(ShapesTest, ArcDrawsNoRadiusAtANegativeEnd) {
    Step(QStringLiteral("＞座標円弧,400,100,30,0,0,3.1415926535791"));
    // The extended start lies below 0; no radius runs to the centre.
    EXPECT_EQ(Count(kBlack, 410, 108, 430, 108), 0);
    EXPECT_EQ(At(408, 108), kWhite);
}

TEST_F(ShapesTest, RoundedBoxCornersAreHalfTheShorterSideUpTo60) {
    struct Case {
        const char* line;
        int left, top, right, bottom, r;
    } cases[] = {
        {"＞座標角丸,100,300,300,340,0,-1,0", 108, 308, 308, 348, 20},
        {"＞座標角丸,100,100,400,400,0,-1,0", 108, 108, 408, 408, 60},
        {"＞座標角丸,300,100,100,110.5,1,-1,0", 308, 108, 108, 118, 5},  // h 10.5 -> 10 (half to even), r 5
        {"＞座標角丸,100,100,200,200,0,2,6", 108, 108, 208, 208, 50},
    };
    for (const Case& c : cases) {
        Picture5().Cls();
        Picture5().FillStyle = 1;
        Step(QString::fromUtf8(c.line));
        platform::Canvas expected(800, 600);
        QString line = QString::fromUtf8(c.line);
        const bool filled = !line.contains(QStringLiteral(",-1,"));
        expected.ForeColor = line.contains(QStringLiteral(",1,-1,")) ? kBlue : kBlack;
        if (filled) {
            expected.FillColor = kRed;
            expected.FillStyle = 6;
        }
        platform::RoundRect(expected, c.left, c.top, c.right, c.bottom, c.r, c.r);
        EXPECT_EQ(Picture5().image(), expected.image()) << c.line;
        EXPECT_EQ(Picture5().FillStyle, 1);
        EXPECT_EQ(Picture5().ForeColor, expected.ForeColor);  // the rounded box leaves its colour
    }
}

TEST_F(ShapesTest, FillStaysInsideItsBorderAndTheCard) {
    DrawLines({QStringLiteral("＞座標箱,100,100,150,140,1,-1,0"), QStringLiteral("＞座標塗,120,120,2,1,0")});
    EXPECT_EQ(At(128, 128), kRed);
    EXPECT_EQ(At(108, 128), kBlue);
    EXPECT_EQ(At(170, 170), kWhite);
    // The card's outermost ring took the border colour; the frame is drawn again over the outside.
    EXPECT_EQ(At(8, 300), kBlue);
    EXPECT_EQ(At(7, 300), kBlack);

    // A fill in the open card stops at the card's edge.
    DrawLines({QStringLiteral("＞座標塗,300,300,4,0,0")});
    EXPECT_EQ(At(400, 400), RGB(0, 255, 0));
    EXPECT_EQ(At(9, 9), RGB(0, 255, 0));
    EXPECT_EQ(At(3, 3), kMargin);
    EXPECT_EQ(At(790, 300), kMargin);
}

TEST_F(ShapesTest, FillPutsBackTheCardPen) {
    rs.CardDrawStyle = 2;
    rs.CardDrawWidth = 1;
    Picture5().DrawWidth = 5;
    Step(QStringLiteral("＞座標塗,300,300,4,0,0"));
    EXPECT_EQ(Picture5().DrawStyle, 2);
    EXPECT_EQ(Picture5().DrawWidth, 1);
    EXPECT_EQ(Picture5().FillStyle, 1);
}

TEST_F(ShapesTest, FreeLineKeepsItsPoints) {
    Step(QStringLiteral("＞座標自由線,2,0,10,10,50.5,10,51.5,50"));
    EXPECT_EQ(rs.FreeLinePointCount, 3);
    EXPECT_EQ(rs.FreeLinePoints[0].x(), 18);
    EXPECT_EQ(rs.FreeLinePoints[0].y(), 18);
    EXPECT_EQ(rs.FreeLinePoints[1].x(), 58);  // 58.5 -> 58
    EXPECT_EQ(rs.FreeLinePoints[2].x(), 60);  // 59.5 -> 60
    EXPECT_EQ(rs.FreeLinePoints[2].y(), 58);
    EXPECT_EQ(Picture5().ForeColor, kBlack);
}

TEST_F(ShapesTest, FreeLineWithItsOwnPenThenTheMarginPutsBackTheCardPen) {
    Step(QStringLiteral("＞座標自由線,1,0,10,100,200,100,5,0"));
    EXPECT_EQ(At(100, 108 + 2), kBlack);  // 5 pixels wide
    EXPECT_EQ(Picture5().DrawWidth, 1);
}

TEST_F(ShapesTest, LineStyleSetsTheCardPenForTheRestOfTheCard) {
    DrawLines({QStringLiteral("＞線種2,1"), QStringLiteral("＞座標線,10,300,200,300,0")});
    EXPECT_EQ(rs.CardDrawStyle, 2);
    EXPECT_EQ(rs.CardDrawWidth, 1);
    EXPECT_EQ(Picture5().DrawStyle, 2);  // survives the margins
    const int dots = Count(kBlack, 18, 308, 207, 308);
    EXPECT_GT(dots, 20);
    EXPECT_LT(dots, 150);  // dotted, not solid
}

TEST_F(ShapesTest, LineWidthCarriesOverAndThePointRestoresIt) {
    DrawLines({QStringLiteral("＞座標線,10,200,200,200,0,6,0"), QStringLiteral("＞座標箱,300,300,400,400,0,-1,0"),
               QStringLiteral("＞座標点,500,300,0")});
    EXPECT_EQ(rs.CardDrawWidth, 6);
    EXPECT_EQ(rs.CardDrawStyle, 0);
    EXPECT_EQ(At(308 + 2, 350), kBlack);  // the box edge is wide
    EXPECT_EQ(At(508, 308), kBlack);      // the point is one pixel
    EXPECT_EQ(At(509, 308), kWhite);
    EXPECT_EQ(At(508, 310), kWhite);
    Picture5().DrawWidth = 1;
    Step(QStringLiteral("＞座標点,500,300,0"));
    EXPECT_EQ(Picture5().DrawWidth, 6);
}

TEST_F(ShapesTest, ShapePenFieldsLeaveTheCardPen) {
    Step(QStringLiteral("＞座標箱,100,100,150,140,0,-1,0,3,0"));
    EXPECT_EQ(Picture5().DrawWidth, 3);
    EXPECT_EQ(rs.CardDrawWidth, 1);
    Step(QStringLiteral("＞矢印10,10,50,10,0,4,0"));
    EXPECT_EQ(Picture5().DrawWidth, 4);
    EXPECT_EQ(rs.CardDrawWidth, 1);
}

TEST_F(ShapesTest, ArrowHeadStrokesEndEightPixelsBack) {
    struct Case {
        double x1, y1, x2, y2, ex1, ey1, ex2, ey2;
    } cases[] = {
        {100, 100, 200, 100, 200 - 7.3685, 100 + 3.1153, 200 - 7.3685, 100 - 3.1153},  // right
        {200, 100, 100, 100, 100 + 7.3685, 100 - 3.1153, 100 + 7.3685, 100 + 3.1153},  // left
        {100, 200, 100, 100, 100 + 3.1153, 100 + 7.3685, 100 - 3.1153, 100 + 7.3685},  // up
        {100, 100, 100, 200, 100 - 3.1153, 200 - 7.3685, 100 + 3.1153, 200 - 7.3685},  // down
    };
    for (const Case& c : cases) {
        const shapes::ArrowHead h = shapes::ArrowHeadOf(c.x1, c.y1, c.x2, c.y2);
        // The two strokes in either order.
        const bool same = std::abs(h.x1 - c.ex1) < 1e-3 && std::abs(h.y1 - c.ey1) < 1e-3;
        const double ax = same ? h.x1 : h.x2, ay = same ? h.y1 : h.y2, bx = same ? h.x2 : h.x1, by = same ? h.y2 : h.y1;
        EXPECT_NEAR(ax, c.ex1, 1e-3);
        EXPECT_NEAR(ay, c.ey1, 1e-3);
        EXPECT_NEAR(bx, c.ex2, 1e-3);
        EXPECT_NEAR(by, c.ey2, 1e-3);
    }
    // Diagonals: each stroke is 8 long and lies 0.4 radian off the shaft, on the start's side.
    const double diag[][4] = {{0, 0, 100, 100}, {100, 0, 0, 100}, {0, 100, 100, 0}, {100, 100, 0, 0}, {0, 0, 100, 30}};
    for (const auto& d : diag) {
        const shapes::ArrowHead h = shapes::ArrowHeadOf(d[0], d[1], d[2], d[3]);
        const double back = std::atan2(d[1] - d[3], d[0] - d[2]);
        for (auto [x, y] : {std::pair{h.x1, h.y1}, std::pair{h.x2, h.y2}}) {
            EXPECT_NEAR(std::hypot(x - d[2], y - d[3]), 8, 1e-9);
            double off = std::remainder(std::atan2(y - d[3], x - d[2]) - back, 2 * M_PI);
            EXPECT_NEAR(std::abs(off), 0.4, 1e-6);
        }
    }
}

TEST_F(ShapesTest, ArrowDrawsShaftAndHead) {
    DrawLines({QStringLiteral("＞矢印100,100,200,100,2")});
    EXPECT_EQ(At(108, 108), kRed);
    EXPECT_EQ(At(208, 108), kRed);  // the head strokes start on the tip
    EXPECT_EQ(At(204, 106), kRed);
    EXPECT_EQ(At(204, 110), kRed);
    EXPECT_EQ(At(201, 105), kWhite);  // stroke ends are left out
    EXPECT_EQ(At(204, 103), kWhite);
}

// A line that cannot be drawn is left out; the next line draws as if it were not there.
TEST_F(ShapesTest, UndrawableLinesAreLeftOut) {
    const QString good = QStringLiteral("＞座標箱,100,100,150,140,0,2,0");
    DrawLines({good});
    const QImage reference = Picture5().image();
    const char* bad[] = {
        "＞座標線,10,20,110,20,129",           // colour beyond the palette
        "＞座標線,10,20,110,20,-1",            // a line colour of -1 is no colour
        "＞座標線,10,20,110,20,1E+30",         // no integer holds it
        "＞座標線,10,20,110,20,0,0,0",         // pen width 0
        "＞座標線,10,20,110,20,0,2,7",         // no such dash style
        "＞座標線,10,20,110",                  // fields missing
        "＞座標点,50,50",                      // fields missing
        "＞座標点,50,50,200,5",                // colour beyond the palette
        "＞座標箱,10,10,50,50,0,130,0",        // fill colour beyond the palette
        "＞座標箱,10,10,50,50,0,2,8",          // no such fill pattern
        "＞座標円,50,50,1E+9,0,-1,0",          // no card holds that circle
        "＞座標楕円,50,50,20,0,-1,0",          // aspect missing
        "＞座標円弧,50,50,20,-3,0,1",          // negative colour
        "＞座標角丸,10,10,50,50,300,-1,0",     // colour beyond the palette
        "＞座標塗,50,50,2,500,0",              // border colour beyond the palette
        "＞座標塗,50,50,2,0,9",                // no such fill pattern
        "＞座標自由線,1001,0,1,1,2,2",         // more than 1001 points
        "＞座標自由線,3,0,1,1,2,2",            // points missing
        "＞座標自由線,1.5,0,1,1,2,2,3,3",      // not a point index
        "＞座標自由線,1,200,1,1,2,2",          // colour beyond the palette
        "＞矢印10,10,50,10,129",               // colour beyond the palette
        "＞線種0,0",                            // width 0
        "＞線種9,1",                            // no such dash style
        "＞線種0,65",                           // wider than any pen (a box of it took seconds)
        "＞座標箱,100,100,150,140,0,-1,0,630,0",  // the same on a box
        "＞座標円,50,50,4097,0,-1,0,1,2",      // four cards wide: no card's circle
        "＞座標箱,-5000,10,50,50,0,-1,0",      // a corner that far off
    };
    for (const char* line : bad) {
        DrawLines({QString::fromUtf8(line), good});
        EXPECT_EQ(Picture5().image(), reference) << line;
        EXPECT_EQ(rs.CardDrawWidth, 1) << line;
        EXPECT_EQ(rs.CardDrawStyle, 0) << line;
    }
}

TEST_F(ShapesTest, FreeLineOfTheLargestSize) {
    // 1000 points fill 2002 fields; width and style would go beyond the 2003 the parser holds.
    QString line = QStringLiteral("＞座標自由線,999,0");
    for (int i = 0; i <= 999; ++i) line += QStringLiteral(",%1,%2").arg(10 + i % 500).arg(10 + i / 500);
    Step(line);
    EXPECT_EQ(rs.FreeLinePointCount, 1000);
    EXPECT_EQ(At(18, 18), kBlack);
    rs.FreeLinePointCount = 0;
    Step(line + QStringLiteral(",3,0"));
    EXPECT_EQ(rs.FreeLinePointCount, 0);  // left out
}

TEST_F(ShapesTest, ACardOfEveryShape) {
    DrawLines({QStringLiteral("＞座標線,10,20,110,20,0"), QStringLiteral("＞座標点,130,20,2,5"),
               QStringLiteral("＞座標箱,150,10,250,60,0,3,6"), QStringLiteral("＞座標円,300,40,30,1,5,0"),
               QStringLiteral("＞座標楕円,400,40,40,0,6,4,0.5"), QStringLiteral("＞座標円弧,500,40,30,2,0.5,2.5"),
               QStringLiteral("＞座標楕円弧,600,40,30,0,0.5,4"), QStringLiteral("＞座標角丸,10,100,210,140,0,11,0"),
               QStringLiteral("＞座標箱,250,100,350,180,1,-1,0"), QStringLiteral("＞座標塗,300,140,12,1,7"),
               QStringLiteral("＞座標自由線,3,2,400,100,450,150,500,100,550,150,3,0"),
               QStringLiteral("＞矢印600,120,700,180,0,2,0"), QStringLiteral("＞線種3,1"),
               QStringLiteral("＞座標線,10,200,300,200,0"), QStringLiteral("＞座標円,100,300,60,0,-1,0,1,2")});
    testenv::DumpCanvas(Picture5(), QStringLiteral("every_shape"));
    EXPECT_EQ(At(308, 48), RGB(0, 255, 255));        // filled circle
    EXPECT_EQ(At(258 + 1, 108 + 1), kWhite);         // outside the fill's border
    EXPECT_GT(Count(RGB(32, 128, 32), 260, 110, 356, 186), 500);  // hatched inside the blue box
    EXPECT_EQ(rs.CardDrawStyle, 3);
}
