/*
 * Pins the exact pixels a Canvas gives for lines, boxes, circles, text, fills, drawing modes and
 * resizes, along with the colour and font helpers beside it. The drawing tests start from a small
 * white canvas, set properties such as DrawWidth or FillStyle before the call they affect, and
 * read the result through Point or by counting pixels of one colour. The last tests concern pixels
 * that are made late: image() forces them to exist, and the outcome must match a canvas painted at
 * once.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <functional>

#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/fonts.h"
#include "support/canvas_dump.h"

using platform::Canvas;
using platform::LineKind;
using platform::RGB;

namespace {

constexpr platform::Colour kWhite = 0xFFFFFF;
// Colours are packed with red in the low byte and blue in the high one, so kRed is 0x0000FF and
// kBlue is 0xFF0000.
constexpr platform::Colour kRed = RGB(255, 0, 0);
constexpr platform::Colour kBlue = RGB(0, 0, 255);

// Counts exact matches over the whole canvas, so a test can also prove that no stray pixel was
// drawn away from the places it probes.
int CountColour(const Canvas& c, platform::Colour colour) {
    int n = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) n += c.Point(x, y) == colour;
    return n;
}

// Alpha is held at FF and only the colour bits vary. The fixed seed keeps a failing case
// repeatable.
void Noise(Canvas& c, quint32 seed) {
    QRandomGenerator rng(seed);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) c.image().setPixel(x, y, 0xFF000000u | (rng.generate() & 0xFFFFFF));
}

}  // namespace

TEST(Colour, PackedBgrRoundTrips) {
    EXPECT_EQ(RGB(255, 0, 0), 0x0000FF);
    EXPECT_EQ(RGB(0, 0, 255), 0xFF0000);
    EXPECT_EQ(RGB(255, 255, 176), 0xB0FFFF);
    // Red and blue change places and alpha becomes opaque: B0 is the high, blue byte here and ends
    // up as the low byte of the QRgb.
    EXPECT_EQ(platform::ToQRgb(0xB0FFFF), 0xFFFFFFB0u);
    EXPECT_EQ(platform::FromQRgb(qRgb(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(platform::ToQColor(RGB(10, 20, 30)), QColor(10, 20, 30));
}

TEST(Canvas, PlainLineLeavesOutItsEndPixel) {
    struct Case { int x1, y1, x2, y2; };
    // Both horizontal directions, a vertical, two slopes and an exact diagonal, since leaving out
    // the end pixel must not depend on the direction drawn.
    const Case cases[] = {{2, 2, 12, 2}, {12, 2, 2, 2}, {3, 3, 3, 20}, {2, 2, 17, 9}, {20, 20, 4, 11}, {5, 5, 15, 15}};
    for (const Case& k : cases) {
        Canvas c(32, 32);
        c.Line(k.x1, k.y1, k.x2, k.y2, kRed);
        SCOPED_TRACE(testing::Message() << k.x1 << "," << k.y1 << "-" << k.x2 << "," << k.y2);
        EXPECT_EQ(c.Point(k.x1, k.y1), kRed);
        EXPECT_EQ(c.Point(k.x2, k.y2), kWhite);
        // One pixel for each step along the longer axis, the end left out: 2,2 to 17,9 gives
        // max(15, 7) = 15.
        EXPECT_EQ(CountColour(c, kRed), std::max(std::abs(k.x2 - k.x1), std::abs(k.y2 - k.y1)));
        // The position moves to the end point although that pixel is not drawn, so a following
        // line can start there without a gap or a doubled pixel.
        EXPECT_EQ(c.CurrentX, k.x2);
        EXPECT_EQ(c.CurrentY, k.y2);
    }
}

TEST(Canvas, ZeroLengthLineDrawsNothingWithAThinPen) {
    Canvas c(8, 8);
    // Start and end are the same pixel, and the end is left out, so nothing remains. The wider pen
    // below still marks the point.
    c.Line(3, 3, 3, 3, kRed);
    EXPECT_EQ(CountColour(c, kRed), 0);
    c.DrawWidth = 3;
    c.Line(3, 3, 3, 3, kRed);
    EXPECT_EQ(c.Point(3, 3), kRed);
}

TEST(Canvas, BoxCornersAreIncluded) {
    Canvas c(40, 40);
    // The corners are given bottom right first, so the box must not depend on their order.
    c.Line(20, 15, 10, 10, kRed, LineKind::Box);
    for (auto [x, y] : {std::pair{10, 10}, {20, 10}, {10, 15}, {20, 15}, {15, 10}, {10, 12}}) EXPECT_EQ(c.Point(x, y), kRed);
    EXPECT_EQ(c.Point(21, 15), kWhite);
    EXPECT_EQ(c.Point(15, 12), kWhite);  // FillStyle 1: no fill
    // Columns 10 to 20 make two rows of 11, and the four rows between them add two side pixels
    // each: 30 in all.
    EXPECT_EQ(CountColour(c, kRed), 2 * 11 + 2 * 4);
}

TEST(Canvas, FilledBoxUsesTheLineColourWhateverTheFill) {
    Canvas c(40, 40);
    c.FillStyle = 0;
    c.FillColor = kBlue;
    c.Line(5, 6, 14, 9, kRed, LineKind::FilledBox);
    // Both corners belong to the box: columns 5 to 14 and rows 6 to 9.
    EXPECT_EQ(CountColour(c, kRed), 10 * 4);
    EXPECT_EQ(CountColour(c, kBlue), 0);
}

TEST(Canvas, BoxWithFillStyleFillsInsideWithFillColour) {
    Canvas c(40, 40);
    c.FillStyle = 0;
    c.FillColor = kBlue;
    c.Line(5, 5, 15, 15, kRed, LineKind::Box);
    EXPECT_EQ(c.Point(5, 5), kRed);
    EXPECT_EQ(c.Point(10, 10), kBlue);
    // The border takes columns and rows 5 and 15, which leaves 6 to 14, nine each way.
    EXPECT_EQ(CountColour(c, kBlue), 9 * 9);
}

TEST(Canvas, HatchFillsFollowTheCanvasOrigin) {
    struct Case { int style; int x, y; bool on; };
    // The box starts at 2,2, so a pattern counted from its corner would miss these pixels. For
    // style 4 at 15,8 the sum is 23, which is 7 mod 8. Style 6 joins the lines of 2 and 3, and
    // style 7 those of 4 and 5, so each has a point from both parts and one from neither.
    const Case cases[] = {
        {2, 10, 12, true},  {2, 10, 13, false},            // horizontal: rows 4 mod 8
        {3, 12, 10, true},  {3, 13, 10, false},            // vertical: columns 4 mod 8
        {4, 15, 8, true},   {4, 8, 8, false},              // "/" : x + y = 7 mod 8
        {5, 9, 9, true},    {5, 15, 8, false},             // "\" : x = y mod 8
        {6, 12, 9, true},   {6, 9, 12, true}, {6, 9, 9, false},
        {7, 9, 9, true},    {7, 15, 8, true}, {7, 10, 9, false},
    };
    for (const Case& k : cases) {
        Canvas c(32, 32);
        c.FillStyle = k.style;
        c.FillColor = kBlue;
        c.Line(2, 2, 29, 29, kRed, LineKind::Box);
        SCOPED_TRACE(testing::Message() << "style " << k.style << " at " << k.x << "," << k.y);
        EXPECT_EQ(c.Point(k.x, k.y), k.on ? kBlue : kWhite);
    }
}

TEST(Canvas, InvertModeInvertsAndXorModeXors) {
    Canvas c(20, 20);
    c.DrawMode = 6;
    c.Line(0, 0, 9, 9, kRed, LineKind::FilledBox);
    // The red given to the call plays no part in mode 6: white simply inverts to black.
    EXPECT_EQ(c.Point(4, 4), 0x000000);
    c.DrawMode = 7;
    c.Line(0, 0, 19, 19, RGB(255, 255, 0), LineKind::FilledBox);
    // Black XOR yellow is yellow. At 15,15 the canvas was still white, and white XOR yellow leaves
    // blue.
    EXPECT_EQ(c.Point(4, 4), RGB(255, 255, 0));
    EXPECT_EQ(c.Point(15, 15), RGB(0, 0, 255));
}

TEST(Canvas, XorTwiceRestoresEveryPixel) {
    struct Case { const char* name; std::function<void(Canvas&)> draw; };
    const Case cases[] = {
        {"box", [](Canvas& c) { c.Line(10, 10, 50, 40, kWhite, LineKind::Box); }},
        {"filled box", [](Canvas& c) { c.Line(10, 10, 50, 40, kWhite, LineKind::FilledBox); }},
        {"solid-filled box", [](Canvas& c) { c.FillStyle = 0; c.FillColor = kBlue; c.Line(50, 40, 10, 10, kWhite, LineKind::Box); }},
        {"wide filled box", [](Canvas& c) { c.DrawWidth = 4; c.Line(10, 10, 50, 40, kWhite, LineKind::FilledBox); }},
        {"hatched box", [](Canvas& c) { c.FillStyle = 7; c.FillColor = kRed; c.Line(10, 10, 50, 40, kWhite, LineKind::Box); }},
        {"wide line", [](Canvas& c) { c.DrawWidth = 3; c.Line(5, 5, 60, 33, kWhite); }},
        {"wide box", [](Canvas& c) { c.DrawWidth = 5; c.Line(8, 8, 40, 40, kWhite, LineKind::Box); }},
        {"dashed line", [](Canvas& c) { c.DrawStyle = 3; c.Line(1, 50, 63, 2, kWhite); }},
        {"wide point", [](Canvas& c) { c.DrawWidth = 4; c.PSet(30, 30, kWhite); }},
        {"circle", [](Canvas& c) { c.Circle(32, 32, 20, kWhite); }},
        {"filled ellipse", [](Canvas& c) { c.FillStyle = 0; c.FillColor = kBlue; c.Circle(32, 32, 25, kWhite, {}, {}, 0.5); }},
        {"wide circle", [](Canvas& c) { c.DrawWidth = 3; c.Circle(32, 32, 12, kWhite); }},
        {"pie", [](Canvas& c) { c.FillStyle = 0; c.Circle(32, 32, 20, kWhite, -0.5, -2.5); }},
    };
    // XOR undoes itself, so the same drawing done twice must bring back the noise exactly. A
    // blended edge pixel, or a second pass that covers other pixels than the first, would leave a
    // trace.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(64, 64);
        Noise(c, 7);
        const QImage before = c.image().copy();
        c.DrawMode = 7;
        k.draw(c);
        // Without this check a drawing that did nothing at all would pass.
        EXPECT_NE(c.image(), before);
        k.draw(c);
        EXPECT_EQ(c.image(), before);
    }
}

TEST(Canvas, PSetAndPoint) {
    Canvas c(10, 10);
    c.PSet(3, 4, kRed);
    EXPECT_EQ(c.Point(3, 4), kRed);
    EXPECT_EQ(CountColour(c, kRed), 1);
    // Outside the canvas Point gives -1, which no packed 24-bit colour can equal.
    EXPECT_EQ(c.Point(-1, 0), -1);
    EXPECT_EQ(c.Point(10, 0), -1);
    c.DrawWidth = 3;
    c.PSet(6, 6, kBlue);
    // A pen of width 3 marks a square of 3 by 3 pixels.
    EXPECT_EQ(CountColour(c, kBlue), 9);
}

TEST(Canvas, ClsClearsToBackColourAndResetsPosition) {
    Canvas c(10, 10);
    c.Line(0, 0, 9, 9, kRed, LineKind::FilledBox);
    c.BackColor = RGB(1, 2, 3);
    c.CurrentX = 5;
    c.CurrentY = 6;
    c.Cls();
    EXPECT_EQ(CountColour(c, RGB(1, 2, 3)), 100);
    EXPECT_EQ(c.CurrentX, 0);
    EXPECT_EQ(c.CurrentY, 0);
}

TEST(Canvas, ResizeKeepsTheDrawing) {
    Canvas c(10, 10);
    c.PSet(2, 2, kRed);
    c.BackColor = kBlue;
    c.Resize(20, 12);
    EXPECT_EQ(c.Width(), 20);
    EXPECT_EQ(c.Point(2, 2), kRed);
    // Only the area added by the resize takes the new back colour. The old 10 by 10 pixels stay as
    // they were until a Cls.
    EXPECT_EQ(c.Point(15, 11), kBlue);
}

// A canvas nothing was drawn on yet holds its colours as if it had been filled at once.
TEST(Canvas, UntouchedCanvasShowsTheColoursItWasMadeAndResizedWith) {
    Canvas made(8, 8);
    made.BackColor = kBlue;  // later colours need a Cls
    made.Resize(16, 8);
    EXPECT_EQ(made.Point(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(made.Point(12, 2), kBlue);

    Canvas cleared(4, 4);
    cleared.Resize(30, 20);
    cleared.BackColor = kRed;
    cleared.Cls();
    cleared.Resize(40, 20);
    // The back colour is still red at the second resize, so the added columns are red too and all
    // 40 by 20 pixels match.
    EXPECT_EQ(CountColour(cleared, kRed), 800);
    cleared.BackColor = kBlue;
    cleared.Cls();
    EXPECT_EQ(cleared.image().pixel(39, 19), QColor(0, 0, 255).rgb());

    Canvas drawn(6, 6);
    drawn.Resize(10, 10);
    drawn.PSet(9, 9, kRed);
    // Drawing one pixel must first bring the other 99 into being as white, including those the
    // resize added.
    EXPECT_EQ(CountColour(drawn, RGB(255, 255, 255)), 99);
}

TEST(Fonts, NamesMapToIpaFaces) {
    struct Case { const char* name; const char* family; bool vertical; };
    // A leading @ only switches on vertical, and the family is the same as without it. Arial,
    // which has no face of its own here, ends up as IPAGothic.
    const Case cases[] = {
        {"ＭＳ 明朝", "IPAMincho", false},       {"ＭＳ ゴシック", "IPAGothic", false},
        {"ＭＳ Ｐ明朝", "IPAPMincho", false},    {"ＭＳ Ｐゴシック", "IPAPGothic", false},
        {"@ＭＳ 明朝", "IPAMincho", true},       {"@ＭＳ ゴシック", "IPAGothic", true},
        {"MS Mincho", "IPAMincho", false},       {"Arial", "IPAGothic", false},
    };
    for (const Case& k : cases) {
        const platform::FontFace f = platform::MapFontName(QString::fromUtf8(k.name));
        EXPECT_EQ(f.family, k.family) << k.name;
        EXPECT_EQ(f.vertical, k.vertical) << k.name;
    }
}

TEST(Fonts, PointsBecomePixelsAt96Dpi) {
    // Pixels are points times 96 / 72, rounded to the nearest: 10 gives 13.33 and so 13, while 11
    // gives 14.67 and so 15.
    const std::pair<double, int> cases[] = {{12, 16}, {9, 12}, {10, 13}, {10.5, 14}, {11, 15}, {20, 27}, {36, 48}};
    for (auto [pt, px] : cases) EXPECT_EQ(platform::PointsToPixels(pt), px) << pt;
}

// Sizes from damaged cards: fonts stop at 2000 points, however the size is
// given (the font engine could not make a face 400000 pixels high, and the
// program then fell over turning a glyph upright).
TEST(Fonts, SizesStopAt2000Points) {
    // The limit in pixels is 2000 * 96 / 72 = 2666.67, rounded to 2667. At the other end a
    // negative size is raised to 1.
    EXPECT_EQ(platform::PointsToPixels(300300), 2667);
    EXPECT_EQ(platform::FontForPixels(QStringLiteral("ＭＳ 明朝"), 400400, false).pixels(), 2667);
    EXPECT_EQ(platform::FontForPixels(QStringLiteral("ＭＳ 明朝"), -5, false).pixels(), 1);
    platform::Canvas c(200, 200);
    // Nothing is compared afterwards; the test is that this call returns.
    c.VerticalTextOut(10, 10, QStringLiteral("さ"), QStringLiteral("@ＭＳ 明朝"), 400400);
}

TEST(CanvasText, MetricsAtTwelvePoints) {
    struct Case { const char* face; const char* text; int width; int height; };
    // At 12 points a full-width character is 16 pixels wide and a half-width one 8. The width is
    // that of the longest line, so "ab" over "abcd" gives 32. Height counts lines of 16: empty
    // text still has one, and a closing line break opens another, which makes 48 in the last case.
    const Case cases[] = {
        {"ＭＳ 明朝", "　", 16, 16},         {"ＭＳ ゴシック", "あいう", 48, 16},
        {"ＭＳ 明朝", "AB", 16, 16},         {"ＭＳ ゴシック", "ab\r\nabcd", 32, 32},
        {"ＭＳ 明朝", "", 0, 16},            {"ＭＳ ゴシック", "漢字\r\nA\r\n", 32, 48},
    };
    Canvas c(10, 10);
    c.FontSize = 12;
    for (const Case& k : cases) {
        c.FontName = QString::fromUtf8(k.face);
        EXPECT_EQ(c.TextWidth(QString::fromUtf8(k.text)), k.width) << k.text;
        EXPECT_EQ(c.TextHeight(QString::fromUtf8(k.text)), k.height) << k.text;
    }
}

TEST(CanvasText, PrintDrawsInForeColourWithoutAntialiasing) {
    Canvas c(120, 60);
    c.FontName = QStringLiteral("ＭＳ 明朝");
    c.FontSize = 12;
    c.ForeColor = kRed;
    c.CurrentX = 10;
    c.CurrentY = 5;
    c.Print(QStringLiteral("日本語Ab\r\n二行"));
    testenv::DumpCanvas(c, "print");
    // Print ends by moving to the start of the next line: X returns to 0, not to the 10 it began
    // at, and Y grows by two lines of 16.
    EXPECT_EQ(c.CurrentX, 0);
    EXPECT_EQ(c.CurrentY, 5 + 32);
    int red = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const auto p = c.Point(x, y);
            // Any third colour would be a smoothed glyph edge. ASSERT stops at the first one
            // instead of reporting each pixel.
            ASSERT_TRUE(p == kRed || p == kWhite) << x << "," << y;
            if (p == kRed) {
                ++red;
                EXPECT_GE(y, 5);
                EXPECT_LT(y, 5 + 32 + 4);
            }
        }
    EXPECT_GT(red, 100);
    // The second line starts at the left edge.
    bool leftInk = false;
    // Rows 21 to 36 hold the second line, and columns below 10 lie left of where the first line
    // began.
    for (int y = 21; y < 37; ++y)
        for (int x = 0; x < 10; ++x) leftInk |= c.Point(x, y) == kRed;
    EXPECT_TRUE(leftInk);
}

TEST(CanvasText, OpaqueTextFillsItsCells) {
    Canvas c(60, 30);
    c.FontSize = 12;
    c.FontTransparent = false;
    c.BackColor = kBlue;
    c.Print(QStringLiteral("ab"));
    EXPECT_EQ(c.Point(0, 0), kBlue);
    // Two half-width cells of 8 by 16 reach to column 15 and row 15. Column 16 stays white because
    // setting BackColor does not repaint the canvas.
    EXPECT_EQ(c.Point(15, 15), kBlue);
    EXPECT_EQ(c.Point(16, 0), kWhite);
}

TEST(Canvas, DashStylesRepeatTheirPatternsOnThinPens) {
    struct Case { int style; int width; const char* pattern; };  // pixels 0..23 of a line
    // The runs are multiples of three pixels. Style 3, for example, is 9 on, 6 off, 3 on and 6
    // off, which is 24 in all and the reason for comparing that many.
    const Case cases[] = {
        {0, 1, "XXXXXXXXXXXXXXXXXXXXXXXX"},
        {1, 1, "XXXXXXXXXXXXXXXXXX......"},
        {2, 1, "XXX...XXX...XXX...XXX..."},
        {3, 1, "XXXXXXXXX......XXX......"},
        {4, 1, "XXXXXXXXX...XXX...XXX..."},
        {2, 2, "XXXXXXXXXXXXXXXXXXXXXXXX"},  // wide pens are solid
        {5, 1, "........................"},  // invisible pen
    };
    for (const Case& k : cases) {
        Canvas c(40, 10);
        c.DrawStyle = k.style;
        c.DrawWidth = k.width;
        // Starting at column 0 makes the column number equal to the place in the pattern. The line
        // runs on to 30, so its left-out end pixel stays clear of the comparison.
        c.Line(0, 4, 30, 4, kRed);
        std::string got;
        for (int x = 0; x < 24; ++x) got += c.Point(x, 4) == kRed ? 'X' : '.';
        EXPECT_EQ(got, k.pattern) << "style " << k.style << " width " << k.width;
    }
}

TEST(Canvas, CircleCoversItsRadiusEachWay) {
    struct Case { double aspect; int rx; int ry; };
    // The radius belongs to the longer axis and the aspect shortens the other: 0.5 halves the
    // height, 2.0 halves the width.
    const Case cases[] = {{1.0, 10, 10}, {0.5, 10, 5}, {2.0, 5, 10}};
    for (const Case& k : cases) {
        Canvas c(40, 40);
        c.Circle(20, 20, 10, kRed, {}, {}, k.aspect);
        SCOPED_TRACE(k.aspect);
        EXPECT_EQ(c.Point(20 + k.rx, 20), kRed);
        EXPECT_EQ(c.Point(20 - k.rx, 20), kRed);
        EXPECT_EQ(c.Point(20, 20 + k.ry), kRed);
        EXPECT_EQ(c.Point(20, 20 - k.ry), kRed);
        // One pixel further out must be white, so the radius is met exactly and not just reached.
        EXPECT_EQ(c.Point(21 + k.rx, 20), kWhite);
        EXPECT_EQ(c.Point(20, 21 + k.ry), kWhite);
        EXPECT_EQ(c.Point(20, 20), kWhite);
        EXPECT_EQ(c.CurrentX, 20);
    }
}

TEST(Canvas, ArcsRunCounterClockwiseAndNegativeAnglesDrawRadii) {
    struct Case { double start, end; bool east, north, west, south, radiusEast, radiusNorth; };
    const double q = M_PI / 2;
    // Angles are in radians from east, and north is the smaller y. A minus sign asks for a radius
    // line at that end, and the angle is its absolute value; zero cannot carry the sign, hence
    // -0.0001. Where the end is below the start, as from 3q to q, the arc passes through east.
    const Case cases[] = {
        {0.01, q - 0.01, false, false, false, false, false, false},  // a short arc between the axes
        {-0.0001, -q, true, true, false, false, true, true},          // pie from east to north (east radius kept)
        {q, 3 * q, false, true, true, true, false, false},           // north over west to south
        {3 * q, q, true, true, false, true, false, false},            // south over east to north
        {0.3, -2.0, false, true, false, false, false, false},
    };
    for (const Case& k : cases) {
        Canvas c(60, 60);
        c.Circle(30, 30, 20, kRed, k.start, k.end);
        testenv::DumpCanvas(c, "arc");
        SCOPED_TRACE(testing::Message() << k.start << " to " << k.end);
        EXPECT_EQ(c.Point(50, 30) == kRed, k.east);
        EXPECT_EQ(c.Point(30, 10) == kRed, k.north);
        EXPECT_EQ(c.Point(10, 30) == kRed, k.west);
        EXPECT_EQ(c.Point(30, 50) == kRed, k.south);
        // Ten pixels from the centre is halfway along a radius of 20, where no arc pixel can be
        // mistaken for a radius line.
        EXPECT_EQ(c.Point(40, 30) == kRed, k.radiusEast);
        EXPECT_EQ(c.Point(30, 20) == kRed, k.radiusNorth);
    }
    // A short arc lies in the upper right quarter only.
    Canvas c(60, 60);
    c.Circle(30, 30, 20, kRed, 0.01, q - 0.01);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (c.Point(x, y) == kRed) {
                EXPECT_GT(x, 30);
                EXPECT_LT(y, 30);
            }
    // The loop above would also pass on a blank canvas, so the arc must be shown to exist.
    EXPECT_GT(CountColour(c, kRed), 20);
    // With one radius drawn, the other end has none.
    Canvas d(60, 60);
    d.Circle(30, 30, 20, kRed, 0.3, -2.0);
    // A radius line starts at the centre, so one negative angle is enough to colour it.
    EXPECT_EQ(d.Point(30, 30), kRed);
}

TEST(Canvas, PieFillsOnlyItsSector) {
    Canvas c(60, 60);
    c.FillStyle = 0;
    c.FillColor = kBlue;
    c.Circle(30, 30, 20, kRed, -0.0001, -M_PI / 2);
    // Seven right and seven up lies about 9.9 from the centre, well inside the sector. The next
    // point is its mirror image in the opposite quarter.
    EXPECT_EQ(c.Point(37, 23), kBlue);
    EXPECT_EQ(c.Point(23, 37), kWhite);
    Canvas arc(60, 60);
    arc.FillStyle = 0;
    arc.FillColor = kBlue;
    arc.Circle(30, 30, 20, kRed, 0.0, M_PI / 2);  // an open arc is not filled
    EXPECT_EQ(CountColour(arc, kBlue), 0);
}

TEST(Canvas, PictureShowsAgainAfterCls) {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(platform::ToQRgb(kBlue));
    Canvas c(10, 10);
    c.SetPicture(picture);
    c.Line(0, 0, 9, 9, kRed, LineKind::FilledBox);
    c.Cls();
    // The picture is 4 by 4, so 3,3 is its last pixel and 5,5 shows the back colour.
    EXPECT_EQ(c.Point(3, 3), kBlue);
    EXPECT_EQ(c.Point(5, 5), kWhite);
    c.SetPicture(QImage());
    c.Cls();
    EXPECT_EQ(c.Point(3, 3), kWhite);
}

namespace {

// Colour changes and resizes of a canvas nothing was drawn on: the lazy fills
// must leave the pixels a canvas filled at every step leaves.
TEST(Canvas, ResizedBeforeAnyDrawingHasThePixelsOfOneFilledAtEveryStep) {
    struct Step {
        platform::Colour back;
        int w, h;
    };
    const std::vector<std::vector<Step>> cases = {
        {{RGB(1, 2, 3), 40, 30}},                                           // new colour, first size
        {{RGB(1, 2, 3), 40, 30}, {RGB(9, 9, 9), 60, 20}},                   // wider, shorter
        {{RGB(1, 2, 3), 40, 30}, {RGB(9, 9, 9), 20, 50}, {RGB(7, 0, 7), 70, 70}},
        {{0xFFFFFF, 40, 30}, {RGB(5, 5, 5), 10, 10}, {RGB(6, 6, 6), 30, 30}, {RGB(8, 8, 8), 45, 45},
         {RGB(4, 4, 4), 50, 12}},                                           // past the kept fills
    };
    for (const auto& steps : cases) {
        // Both canvases get the same colours and sizes; only the moment when their pixels are made
        // differs.
        Canvas lazy, eager;
        for (const Step& s : steps) {
            lazy.BackColor = eager.BackColor = s.back;
            lazy.Resize(s.w, s.h);
            // Called for its effect, not its result. Without these calls eager would put off its
            // fills as well, and the comparison would prove nothing.
            eager.image();  // the pixels made at once
            eager.Resize(s.w, s.h);
            eager.image();
        }
        EXPECT_EQ(lazy.image(), eager.image()) << steps.size() << " steps";
    }
}

TEST(Canvas, APaintingLeftForLaterRunsOnceWhenThePixelsAreNeededWithItsOwnState) {
    Canvas c(20, 10);
    int runs = 0;
    c.ForeColor = RGB(255, 0, 0);
    c.PaintWhenNeeded([&runs](Canvas& k) {
        ++runs;
        // With no colour given the line uses ForeColor, which shows whose state the painting sees:
        // the red set before PaintWhenNeeded, not the later blue.
        k.Line(0, 0, 5, 5, std::nullopt, LineKind::FilledBox);
    });
    c.ForeColor = RGB(0, 0, 255);  // set after the call: not what the painting uses
    EXPECT_EQ(runs, 0);
    // QRgb keeps red in the high colour byte, so 0xFF0000 is red here, unlike in a packed Colour.
    // The mask drops alpha.
    EXPECT_EQ(c.image().pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
    // The late run must put back the caller's state, or the blue set in between would be lost.
    EXPECT_EQ(c.ForeColor, RGB(0, 0, 255));
    c.image();
    EXPECT_EQ(runs, 1);

    // A clear, a resize or a picture after the call comes after the painting.
    for (int which = 0; which < 3; ++which) {
        Canvas d(20, 10);
        d.PaintWhenNeeded([](Canvas& k) { k.Line(0, 0, 19, 9, RGB(0, 255, 0), LineKind::FilledBox); });
        if (which == 0) d.Cls();
        if (which == 1) d.Resize(30, 10);
        if (which == 2) d.SetPicture(QImage());
        // Cls and an empty picture wipe the green painting to white, while a resize keeps it and
        // adds white columns from 20 on. If the painting ran after the step instead, green would
        // show in all three cases.
        EXPECT_EQ(d.image().pixel(5, 5) & 0xFFFFFF, which == 1 ? 0x00FF00u : 0xFFFFFFu) << which;
        if (which == 1) EXPECT_EQ(d.image().pixel(25, 5) & 0xFFFFFF, 0xFFFFFFu);
    }

    // On a canvas drawn on already the painting is done at once.
    Canvas e(5, 5);
    // This line gives the canvas real pixels, so there is nothing left to put off, and the flag
    // must be set without any call to image().
    e.Line(0, 0, 1, 1);
    bool now = false;
    e.PaintWhenNeeded([&now](Canvas&) { now = true; });
    EXPECT_TRUE(now);
}

}  // namespace
