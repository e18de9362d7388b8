/*
 * Draws tables, bar charts and line charts from lines of text and checks the picture by probing
 * single pixels and text positions. SetTable puts the definition into the shared store::card,
 * DrawTableSection paints it on the shared canvas, and the expectations recompute the layout from
 * measured text widths. Measuring changes the canvas font, so it matters where Width is called
 * between drawing and checking. Coordinates add up from a card origin at (8, 8), the position
 * given in the table and, below the title, 1.3 times the font size.
 */
#include "card_fixture.h"

#include "render/chartaxis.h"
#include "render/drawcard.h"
#include "render/steps.h"
#include "support/canvas_dump.h"

#include <cmath>

using namespace render;
using platform::RGB;

namespace {

// A probe that reads kWhite lies outside the table or plot; kBackground is the fill inside it.
// Tests use the pair to pin an edge to one pixel.
constexpr platform::Colour kWhite = RGB(255, 255, 255);
constexpr platform::Colour kBackground = RGB(255, 240, 245);
constexpr platform::Colour kHeading = RGB(230, 230, 255);
constexpr platform::Colour kMajor = RGB(230, 128, 128);
constexpr platform::Colour kMinor = RGB(230, 230, 230);

class TableTest : public CardFixture {
protected:
    // title, kind, position and rows as the table editor writes them.
    void SetTable(const QString& kind, int ox, int oy, int size, const QStringList& rows) {
        QStringList lines{QStringLiteral("タイトル,'くだもの'"), kind, QStringLiteral("位置,%1,%2,%3").arg(ox).arg(oy).arg(size)};
        lines += rows;
        // The lines are stored from index 1. Only this many are rewritten, so lines of an earlier,
        // longer table stay behind the count.
        store::card.TableLineCount = static_cast<int16_t>(lines.size());
        for (int i = 0; i < lines.size(); ++i) store::card.TableLines[i + 1] = lines[i];
    }
    // Sets the face and size on the shared canvas and leaves them there. A check of the font that
    // drawing leaves behind has to come before the next call.
    static int Width(const QString& text, double size) {
        platform::Canvas& c = Canvas();
        c.FontName = QStringLiteral("ＭＳ ゴシック");
        c.FontSize = size;
        return c.TextWidth(text);
    }
    // Rounds to the nearest pixel, with halves going to the even one by default: 33.6 gives 34,
    // 2.5 gives 2.
    static int Px(double v) { return static_cast<int>(std::nearbyint(v)); }
    // Whether a colour shows within one pixel of (x, y).
    static bool Near(double x, double y, platform::Colour colour) {
        // Slanted lines may land a pixel off the computed place, so one match among the nine
        // pixels is enough.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(Px(x) + dx, Px(y) + dy) == colour) return true;
        return false;
    }
};

}  // namespace

TEST_F(TableTest, TableColumnsFollowTheWidestTexts) {
    SetTable(QStringLiteral("表"), 20, 10, 12,
             {QStringLiteral(",重さ,ねだん"), QStringLiteral("りんご,120,0"), QStringLiteral("みかん,8,abc"),
              QStringLiteral("バナナ,1050,")});
    // Each width is the widest text plus 5 pixels. The label column is measured by itself, while
    // both value columns share one width, set here by a heading and not by a number.
    const int lw = 5 + Width(QStringLiteral("りんご"), 12);
    const int cw = 5 + Width(QStringLiteral("ねだん"), 12);  // the widest value or heading
    const int rh = Canvas().TextHeight(QStringLiteral("テスト"));
    DrawTableSection();
    testenv::DumpCanvas(Canvas(), QStringLiteral("table"));
    platform::Canvas& c = Canvas();
    // Checked before Width runs again, as that would overwrite the size the drawing left.
    EXPECT_EQ(c.FontSize, 12);
    const int tx = 8 + 20;
    const int ty = Px(8 + 12 * 1.3 + 10);
    // Four rows: the heading and three rows of data, each one text height high.
    const int w = lw + 2 * cw, h = 4 * rh;
    // Frame, row and column lines.
    EXPECT_EQ(At(tx, ty + h / 2), 0);
    EXPECT_EQ(At(tx + w, ty + h / 2), 0);
    EXPECT_EQ(At(tx + w / 2, ty + h), 0);
    EXPECT_EQ(At(tx + w + 1, ty + h / 2), kWhite);
    EXPECT_EQ(At(tx + lw, ty + 1), 0);
    EXPECT_EQ(At(tx + lw + cw, ty + h - 1), 0);
    EXPECT_EQ(At(tx + 1, ty + rh), 0);
    EXPECT_EQ(At(tx + 1, ty + 3 * rh), 0);
    // Heading band and body.
    EXPECT_EQ(At(tx + 1, ty + 1), kHeading);
    EXPECT_EQ(At(tx + 1, ty + rh + 1), kBackground);
    // Numbers end at their column's right line; text and empty cells start at the left one.
    EXPECT_TRUE(TextShownAt(QStringLiteral("120"), tx + lw + cw - Width(QStringLiteral("120"), 12), ty + rh + 2));
    EXPECT_TRUE(TextShownAt(QStringLiteral("1050"), tx + lw + cw - Width(QStringLiteral("1050"), 12), ty + 3 * rh + 2));
    // A value of zero is printed like other numbers, not left blank.
    EXPECT_TRUE(TextShownAt(QStringLiteral("0"), tx + lw + 2 * cw - Width(QStringLiteral("0"), 12), ty + rh + 2));
    EXPECT_TRUE(TextShownAt(QStringLiteral("abc"), tx + lw + cw, ty + 2 * rh + 2));
    EXPECT_TRUE(TextShownAt(QStringLiteral("バナナ"), tx + 2, ty + 3 * rh + 2));
    const int headingWidth = Width(QStringLiteral("重さ"), 12);
    EXPECT_TRUE(TextShownAt(QStringLiteral("重さ"), Px(tx + lw + 2 + (cw - headingWidth) / 2.0), ty + 2));
    // The title is centred over the table at 10 points.
    const int titleWidth = Width(QStringLiteral("くだもの"), 10);
    EXPECT_TRUE(TextShownAt(QStringLiteral("くだもの"), Px(tx + (w - titleWidth) / 2.0), 8 + 10));
}

TEST_F(TableTest, TitleSizeFollowsTheFontSize) {
    for (int size : {16, 24}) {
        SCOPED_TRACE(size);
        // Clears the first size's picture, so its title cannot satisfy the check for the second.
        Canvas().Cls();
        SetTable(QStringLiteral("表"), 0, 0, size, {QStringLiteral(",a"), QStringLiteral("x,1")});
        const int lw = 5 + Width(QStringLiteral("x"), size);
        const int cw = 5 + Width(QStringLiteral("a"), size);
        // Size 16 keeps the title at 10 points; size 24 gives 24 - 4 = 20.
        const double titleSize = size > 20 ? size - 4 : 10;
        const int titleWidth = Width(QStringLiteral("くだもの"), titleSize);
        DrawTableSection();
        Canvas().FontSize = titleSize;
        EXPECT_TRUE(TextShownAt(QStringLiteral("くだもの"), Px(8 + (lw + cw - titleWidth) / 2.0), 8));
    }
}

// The top is the largest value rounded up in its leading digit: 345 becomes 400 and 120 becomes
// 200, while 300 stays. Fractions go up to a whole number, 3.5 to 4, and zero or less gives 0.
TEST_F(TableTest, AxisTopFromTheLargestValue) {
    const struct {
        double largest;
        const char* axis;
    } cases[] = {
        {345, "400"}, {300, "300"}, {7, "7"}, {95, "100"}, {120, "200"}, {9, "9"}, {1000, "1000"},
        {3.5, "4"},   {0.5, "1"},   {0, "0"}, {-5, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChartAxisText(c.largest), QLatin1String(c.axis)) << c.largest;
}

TEST_F(TableTest, BarChartScaleTicksAndBars) {
    SetTable(QStringLiteral("棒グラフ"), 20, 10, 12,
             {QStringLiteral(",人"), QStringLiteral("一組,120"), QStringLiteral("二組,345"), QStringLiteral("三組,80")});
    // The room left of the plot is as wide as the axis text, which is 400 for a largest value of
    // 345.
    const int lw = Width(QStringLiteral("400"), 12);
    DrawTableSection();
    testenv::DumpCanvas(Canvas(), QStringLiteral("bar_chart"));
    const double px = 8 + 20 + lw;
    const double top = 8 + 12 * 1.3 + 10;  // T0 measured from the card's top
    // The plot starts 8 pixels below the top axis text, so each axis text starts 8 pixels above
    // its tick.
    const double py = top + 8;
    // Plot frame: three categories of 80 pixels, 500 high.
    EXPECT_EQ(At(Px(px), 300), 0);
    EXPECT_EQ(At(Px(px + 240), 300), 0);
    EXPECT_EQ(At(Px(px + 240) + 1, 300), kWhite);
    EXPECT_EQ(At(Px(px) + 80, Px(py)), 0);
    EXPECT_EQ(At(Px(px) + 80, Px(py + 500)), 0);
    // 40 ticks of 12.5 pixels: pink at every fifth, grey between.
    for (int t : {1, 4, 6, 39}) EXPECT_EQ(At(Px(px) + 2, Px(py + t * 12.5)), kMinor) << t;
    // Probing 2 pixels inside the frame stays clear of the first bar, which starts 40 - 33.6 = 6.4
    // pixels into its category.
    for (int t : {5, 10, 35}) EXPECT_EQ(At(Px(px) + 2, Px(py + t * 12.5)), kMajor) << t;
    EXPECT_EQ(At(Px(px) + 2, Px(py + 2.5 * 12.5)), kBackground);
    // Axis text and labels at every tenth tick, the zero padded to end where the axis text ends.
    EXPECT_TRUE(TextShownAt(QStringLiteral("400"), 28, Px(top)));
    // Ten ticks down is 125 of 500 pixels, a quarter of the scale, so the text reads 300.
    EXPECT_TRUE(TextShownAt(QStringLiteral("300"), 28, Px(top + 10 * 12.5)));
    EXPECT_TRUE(TextShownAt(QStringLiteral("100"), 28, Px(top + 30 * 12.5)));
    EXPECT_TRUE(TextShownAt(QStringLiteral("  0"), 28, Px(top + 40 * 12.5)));
    // One series: bars 0.84 of the category wide around its centre, in palette colour 1.
    const platform::Colour blue = static_cast<platform::Colour>(store::PaletteColour(1));
    const double cx = px + 80 + 40;
    // 345 of 400 is 431.25 of the 500 pixels, which puts the bar's top at 541.6 - 431.25 = 110.35.
    // At y = 300 only this bar is present, since its neighbours are 150 and 100 pixels high.
    const double barTop = py + 500 - 345.0 / 400 * 500;
    EXPECT_EQ(At(Px(cx), 300), blue);
    // Half of 0.84 is 0.42, so the black outline stands 33.6 pixels either side of the centre.
    EXPECT_EQ(At(Px(cx - 0.42 * 80), 300), 0);
    EXPECT_EQ(At(Px(cx + 0.42 * 80), 300), 0);
    EXPECT_EQ(At(Px(cx + 0.42 * 80) + 1, 300), kBackground);
    EXPECT_EQ(At(Px(cx), Px(barTop)), 0);
    EXPECT_EQ(At(Px(cx), Px(barTop) - 2), kBackground);
}

TEST_F(TableTest, SmallMaximumHasOneTickPerUnit) {
    SetTable(QStringLiteral("棒グラフ"), 0, 0, 12, {QStringLiteral(",a"), QStringLiteral("x,7")});
    DrawTableSection();
    const double px = 8 + Width(QStringLiteral("7"), 12);
    const double py = 8 + 12 * 1.3 + 8;
    for (int t = 1; t <= 6; ++t) EXPECT_EQ(At(Px(px) + 2, Px(py + t * 500.0 / 7)), t == 5 ? kMajor : kMinor) << t;
    // The single bar reaches the top of the plot.
    EXPECT_EQ(At(Px(px + 40), Px(py) + 1), static_cast<platform::Colour>(store::PaletteColour(1)));
}

TEST_F(TableTest, CategoryWidthByCategoryCount) {
    // Counts 5 and 6 lie either side of a change in width; the others test one count for each
    // narrower width.
    for (const auto& [count, width] : {std::pair{5, 80}, {6, 50}, {11, 40}, {16, 30}, {21, 20}, {31, 15}, {41, 10}}) {
        SCOPED_TRACE(count);
        Canvas().Cls();
        QStringList rows{QStringLiteral(",a")};
        for (int i = 0; i < count; ++i) rows << QStringLiteral("c,1");
        SetTable(QStringLiteral("折れ線グラフ"), 0, 0, 12, rows);
        DrawTableSection();
        // Text measuring writes its cell width to this same field, so it must hold the category
        // width when drawing ends.
        EXPECT_EQ(rs.ExtentWidth, width);
        const double px = 8 + Width(QStringLiteral("1"), 12);
        EXPECT_EQ(At(Px(px + count * width), 300), 0);
        EXPECT_EQ(At(Px(px + count * width) + 1, 300), kWhite);
    }
}

TEST_F(TableTest, SixthSeriesSharesTheFifthPlace) {
    // Equal values that match the axis top make each bar full height, so one probe row at y = 400
    // crosses them all.
    SetTable(QStringLiteral("棒グラフ"), 0, 0, 12, {QStringLiteral(",1,2,3,4,5,6"), QStringLiteral("x,10,10,10,10,10,10")});
    DrawTableSection();
    const double px = 8 + Width(QStringLiteral("10"), 12);
    const double w = 80.0 / 6;
    const double cx = px + 40;
    for (int s = 1; s <= 4; ++s) {
        // Centres are in units of w, a sixth of the category: -1.62 * 13.33 is 21.6 pixels left of
        // the middle.
        const double centre = std::array{-1.62, -0.77, 0.0, 0.77}[s - 1];
        EXPECT_EQ(At(Px(cx + centre * w), 400), static_cast<platform::Colour>(store::PaletteColour(s))) << s;
    }
    // The fifth and sixth bars have the same centre, and the later one is what shows.
    EXPECT_EQ(At(Px(cx + 1.62 * w), 400), static_cast<platform::Colour>(store::PaletteColour(6)));
}

TEST_F(TableTest, LineChartJoinsEachSeriesFromCategoryToCategory) {
    SetTable(QStringLiteral("折れ線グラフ"), 0, 0, 12,
             {QStringLiteral(",a,b"), QStringLiteral("x,100,0"), QStringLiteral("y,100,50"), QStringLiteral("z,0,")});
    DrawTableSection();
    testenv::DumpCanvas(Canvas(), QStringLiteral("line_chart"));
    const double px = 8 + Width(QStringLiteral("100"), 12);
    const double py = 8 + 12 * 1.3 + 8;
    const platform::Colour blue = static_cast<platform::Colour>(store::PaletteColour(1));
    const platform::Colour red = static_cast<platform::Colour>(store::PaletteColour(2));
    // Black category lines; the series points and joins in their colours.
    EXPECT_EQ(At(Px(px + 40), Px(py) + 100), 0);
    EXPECT_EQ(At(Px(px + 120), Px(py) + 300), 0);
    EXPECT_EQ(At(Px(px + 80), Px(py)), blue);                    // series a joins x and y along the top
    // Halfway between the points the value is 25 of 100, so the line is 125 pixels above the base,
    // at 375.
    EXPECT_TRUE(Near(px + 80, py + 375, red));                   // b rises from 0 at x to 50 at y
    // One pixel up and left avoids the black category line and the frame.
    EXPECT_EQ(At(Px(px + 40) - 1, Px(py + 500) - 1), red);       // b's first point, no line before it
    EXPECT_EQ(At(Px(px + 20), Px(py + 500) - 1), kBackground);
    EXPECT_TRUE(Near(px + 160, py + 250, blue));                 // a falls from y to z
    EXPECT_FALSE(Near(px + 160, py + 150, blue));
}

TEST_F(TableTest, ChartWithoutPositiveValuesShowsAnEmptyPlot) {
    // A negative number and a text leave the axis top at 0, against which no bar can be scaled.
    SetTable(QStringLiteral("棒グラフ"), 0, 0, 12, {QStringLiteral(",a"), QStringLiteral("x,-3"), QStringLiteral("y,abc")});
    DrawTableSection();
    const double px = 8 + Width(QStringLiteral("0"), 12);
    const double py = 8 + 12 * 1.3 + 8;
    EXPECT_EQ(At(Px(px), 300), 0);
    EXPECT_EQ(At(Px(px + 160), 300), 0);
    // Runs down the middle of the first category, where a bar would stand, and stops at the first
    // wrong pixel.
    for (int y = Px(py) + 1; y < Px(py + 500); y += 7) ASSERT_EQ(At(Px(px) + 40, y), kBackground) << y;
    EXPECT_TRUE(TextShownAt(QStringLiteral("くだもの"), 8, 8));
}

TEST_F(TableTest, PieChartDrawsNothing) {
    SetTable(QStringLiteral("円グラフ"), 0, 0, 12, {QStringLiteral(",a"), QStringLiteral("x,5")});
    // A deep copy, so later drawing cannot change the picture compared against.
    const QImage before = Canvas().image().copy();
    DrawTableSection();
    EXPECT_EQ(Canvas().image(), before);
}

TEST_F(TableTest, CategoryNamesRunDownBelowThePlot) {
    SetTable(QStringLiteral("棒グラフ"), 0, 0, 12, {QStringLiteral(",a"), QStringLiteral("あいう,5")});
    DrawTableSection();
    const double px = 8 + Width(QStringLiteral("5"), 12);
    const double py = 8 + 12 * 1.3 + 8;
    // The 16-pixel column is centred under the category, so its right edge is 8 pixels past the
    // middle, and it starts 3 pixels below the plot.
    const int right = Px(px + 40) + 8, top = Px(py + 500) + 3;
    // Counts black pixels; x2 and y2 are not included.
    auto inkIn = [&](int x1, int x2, int y1, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += At(x, y) == 0;
        return n;
    };
    // Three cells of 16 pixels make 48. The low threshold only asks for some ink, whatever the
    // shape of the glyphs.
    EXPECT_GT(inkIn(right - 16, right, top, top + 48), 20);   // one column of three characters
    EXPECT_EQ(inkIn(right - 40, right - 17, top, 600), 0);
    EXPECT_EQ(inkIn(right + 1, right + 20, top, 600), 0);
    EXPECT_EQ(inkIn(right - 16, right, top + 49, 600), 0);
}

TEST_F(TableTest, HugeNegativeValueDrawsItsBarToTheCanvasEdge) {
    // Scaled against a top of 10, the value lies 5e31 pixels below the base, far beyond what an
    // int holds, so the bar has to be cut off at the canvas.
    SetTable(QStringLiteral("棒グラフ"), 0, 0, 12, {QStringLiteral(",a,b"), QStringLiteral("x,10,-1e30")});
    DrawTableSection();
    const double px = 8 + Width(QStringLiteral("10"), 12);
    // Series b sits right of the centre and reaches below the plot to the bottom row of the canvas.
    EXPECT_EQ(At(Px(px + 40 + 0.4 * 40), 599), static_cast<platform::Colour>(store::PaletteColour(2)));
}
