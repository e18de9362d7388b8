// The card's table item: a ruled table, or a bar or line chart of its values.
#include "platform/basic.h"
#include "render/canvases.h"
#include "render/chartaxis.h"
#include "render/linefields.h"
#include "render/state.h"
#include "render/steps.h"
#include "render/textlayout.h"
#include "store/state.h"
#include "store/tables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace render {

namespace {

constexpr platform::Colour kBlack = platform::RGB(0, 0, 0);
constexpr platform::Colour kBackground = platform::RGB(255, 240, 245);
constexpr platform::Colour kHeading = platform::RGB(230, 230, 255);
constexpr platform::Colour kMajorGrid = platform::RGB(230, 128, 128);
constexpr platform::Colour kMinorGrid = platform::RGB(230, 230, 230);
// Plot height in pixels. The category names in DrawChart are placed with a literal 503 that
// belongs to this height, so the two have to change together.
constexpr int kPlotHeight = 500;

const QString kGothic = QStringLiteral("ＭＳ ゴシック");

void PrintAt(platform::Canvas& c, double x, double y, const QString& text) {
    c.CurrentX = x;
    c.CurrentY = y;
    c.Print(text);
}

// A black frame without filling its inside, whatever fill the canvas holds.
void Frame(platform::Canvas& c, double x1, double y1, double x2, double y2) {
    const int fill = c.FillStyle;
    c.FillStyle = 1;
    c.Line(x1, y1, x2, y2, kBlack, platform::LineKind::Box);
    c.FillStyle = fill;
}

// Turns a float last index into a loop bound: the fraction is cut off (2.7 gives 2), and zero,
// negative or NaN gives 0, so the loops do not run.
int Count(float v) { return v > 0 ? static_cast<int>(v) : 0; }

// Centre and half-width of a bar within its category, in series widths.
struct BarSlot {
    double centre;
    double half;
};

// `series` counts from 1. Beyond five series the five-series row is used and later ones share its
// last slot. With two series in an 80-pixel category a series width is 40, so the first bar runs
// from 30 to 2 pixels left of the centre.
BarSlot BarSlotOf(int series, int seriesCount) {
    static const std::array<std::array<double, 5>, 5> centres{{
        {0, 0, 0, 0, 0},
        {-0.4, 0.4, 0, 0, 0},
        {-0.8, 0, 0.8, 0, 0},
        {-1.25, -0.4, 0.4, 1.25, 0},
        {-1.62, -0.77, 0, 0.77, 1.62},
    }};
    static const std::array<double, 5> halves{0.42, 0.35, 0.35, 0.3, 0.3};
    const int row = std::clamp(seriesCount, 1, 5) - 1;
    const int slot = std::min(series, 5) - 1;
    return {centres[row][slot], halves[row]};
}

// Narrows the categories as they grow in number, which keeps the plot at most 600 pixels wide up
// to 60 categories (15 at 40, 40 at 15); past that it widens by 10 for each.
int CategoryWidth(int categories) {
    if (categories < 6) return 80;
    if (categories < 11) return 50;
    if (categories < 16) return 40;
    if (categories < 21) return 30;
    if (categories < 31) return 20;
    if (categories < 41) return 15;
    return 10;
}

}  // namespace

// Measures the cells first, then paints background, rules and text in that order, since each
// covers what lies below it. Column 0 holds the row names and row 0 the headings; cell [0][0] is
// neither measured nor drawn.
void DrawTable() {
    platform::Canvas& c = Picture5();
    const store::Geometry& g = store::geometry;
    const int fs = rs.TableFontSize;
    const int lastX = Count(rs.LastX);
    const int lastY = Count(rs.LastY);
    c.FontName = kGothic;
    c.ForeColor = kBlack;
    c.FontSize = fs;

    // Widths depend on the current font, so the font name and size must be set before this point.
    int lw = 0;
    for (int r = 1; r <= lastY; ++r) lw = std::max(lw, c.TextWidth(rs.TableCells[0][r]));
    lw += 5;
    // The value columns share one width, that of the widest heading or value plus 5 pixels.
    int cw = 0;
    for (int col = 1; col <= lastX; ++col) {
        for (int r = 0; r <= lastY; ++r) cw = std::max(cw, c.TextWidth(rs.TableCells[col][r]));
    }
    cw += 5;
    const int rh = c.TextHeight(QStringLiteral("テスト"));
    rs.ExtentWidth = static_cast<int16_t>(cw);
    rs.ExtentHeight = static_cast<int16_t>(rh);

    const double tx = g.CardLeft + rs.TableOffsetX;
    // The title stands above the table in a strip of 1.3 times the font size: at size 20 the table
    // begins 26 pixels below the title's top.
    const double ty = g.CardTop + fs * 1.3 + rs.TableRowSpacing;
    const double w = lw + static_cast<double>(rs.LastX) * cw;
    // One row more than LastY, for the headings.
    const double h = (static_cast<double>(rs.LastY) + 1) * rh;

    c.Line(tx, ty, tx + w, ty + h, kBackground, platform::LineKind::FilledBox);
    c.Line(tx, ty, tx + w, ty + rh, kHeading, platform::LineKind::FilledBox);
    Frame(c, tx, ty, tx + w, ty + h);
    for (int r = 1; r <= lastY; ++r) c.Line(tx, ty + r * rh, tx + w, ty + r * rh, kBlack);
    // The first rule parts the row names from the values; the last column needs none because the
    // frame closes it.
    for (int col = 0; col <= lastX - 1; ++col) c.Line(tx + lw + col * cw, ty, tx + lw + col * cw, ty + h, kBlack);

    // The title's size is set before its width is taken for centring: 24 gives 20, while 20 or
    // less gives 10. The cell size must come back afterwards, as the columns were measured with
    // it.
    c.FontSize = fs > 20 ? fs - 4 : 10;
    PrintAt(c, tx + (w - c.TextWidth(rs.TableTitle)) / 2, g.CardTop + rs.TableRowSpacing, rs.TableTitle);
    c.FontSize = fs;

    for (int col = 1; col <= lastX; ++col) {
        const QString& heading = rs.TableCells[col][0];
        PrintAt(c, tx + lw + (col - 1) * cw + 2 + (cw - c.TextWidth(heading)) / 2.0, ty + 2, heading);
    }
    for (int r = 1; r <= lastY; ++r) PrintAt(c, tx + 2, ty + r * rh + 2, rs.TableCells[0][r]);
    for (int col = 1; col <= lastX; ++col) {
        for (int r = 1; r <= lastY; ++r) {
            const QString& cell = rs.TableCells[col][r];
            // A cell counts as text when its value is 0 and it is not exactly "0", so "0.0" is
            // aligned left like a word, while "0" and "12" end at the column's right edge.
            const bool text = platform::Val(cell) == 0 && cell != QStringLiteral("0");
            const double x = text ? tx + lw + (col - 1) * cw : tx + lw + col * cw - c.TextWidth(cell);
            PrintAt(c, x, ty + r * rh + 2, cell);
        }
    }
    c.Refresh();
}

// Columns are the series and rows the categories. The largest value fixes the axis text, from
// which the label margin, the grid and the height of each point follow.
void DrawChart(int kind) {
    platform::Canvas& c = Picture5();
    const store::Geometry& g = store::geometry;
    const int fs = rs.TableFontSize;
    const int series = Count(rs.LastX);
    const int categories = Count(rs.LastY);
    c.FontName = kGothic;
    c.ForeColor = kBlack;
    c.FontSize = 12;

    double largest = 0;
    for (int r = 1; r <= categories; ++r) {
        for (int col = 1; col <= series; ++col) largest = std::max(largest, platform::Val(rs.TableCells[col][r]));
    }
    // Without a positive value there is no scale: the plot stays empty.
    const QString axis = ChartAxisText(largest);
    const bool scaled = largest > 0;
    // Taken while the font size is 12, the size the axis labels are printed in; the title changes
    // the size in between.
    const int lw = c.TextWidth(axis);
    const int ew = CategoryWidth(categories);
    rs.ExtentWidth = static_cast<int16_t>(ew);

    const double left = g.CardLeft + rs.TableOffsetX;
    c.FontSize = fs;
    PrintAt(c, left, g.CardTop + rs.TableRowSpacing, rs.TableTitle);

    const double t0 = fs * 1.3 + rs.TableRowSpacing;
    const double px = left + lw;
    // The plot starts 8 pixels below the top label's upper edge, and grid lines get the same 8, so
    // that labels sit beside their lines.
    const double py = g.CardTop + t0 + 8;
    const double pw = static_cast<double>(ew) * categories;
    c.Line(px, py, px + pw, py + kPlotHeight, kBackground, platform::LineKind::FilledBox);
    Frame(c, px, py, px + pw, py + kPlotHeight);

    c.FontSize = 12;
    const double axisValue = platform::Val(axis);
    if (scaled) {
        // The first two characters give the number of grid steps. An axis text of "600" would give
        // 60 steps and, below, a label step of "1" plus "00", that is 100: labels 500, 400 and so
        // on down to 0.
        const int ticks = static_cast<int>(platform::Val(axis.left(2)));
        const double step = static_cast<double>(kPlotHeight) / ticks;
        PrintAt(c, left, g.CardTop + t0, axis);
        const double labelStep = platform::Val(u'1' + axis.mid(1));
        int k = 0;
        int m = 1;
        for (int t = 1; t <= ticks; ++t) {
            ++k;
            const double yt = g.CardTop + t0 + t * step;
            // `k` counts within each group of ten steps: the fifth and tenth lines are darker, and
            // the tenth also gets a label.
            c.Line(px, yt + 8, px + pw, yt + 8, (k == 5 || k == 10) ? kMajorGrid : kMinorGrid);
            if (k == 10) {
                const double value = axisValue - m * labelStep;
                // Zero is padded with blanks to the length of the axis text, which lines it up
                // with the right end of the top label.
                const QString label =
                    value == 0 ? QStringLiteral("                0").right(axis.size()) : platform::NumText(value);
                PrintAt(c, left, yt, label);
                k = 0;
                ++m;
            }
        }
    }
    // Drawn again because the grid lines run over the frame's sides and the last one lies on its
    // bottom edge.
    Frame(c, px, py, px + pw, py + kPlotHeight);

    auto centreOf = [&](int r) { return px + (r - 1) * ew + ew / 2.0; };
    if (kind == 2) {
        for (int r = 1; r <= categories; ++r) c.Line(centreOf(r), py, centreOf(r), py + kPlotHeight, kBlack);
    }
    // The text layout adds the card origin to these canvas positions once
    // more: each name's column ends 8 pixels right of its category centre.
    for (int r = 1; r <= categories; ++r) {
        DrawWrappedText(rs.TableCells[0][r], centreOf(r), g.CardTop + t0 + 503, 0, 100, 12, 1);
    }

    if (scaled && series > 0) {
        const double w = static_cast<double>(ew) / series;
        const double base = py + kPlotHeight;
        // The previous point of each series; kept here, not in the editor's point list.
        std::array<double, 12> lastPx{}, lastPy{};
        for (int r = 1; r <= categories; ++r) {
            const double cx = centreOf(r);
            for (int col = 1; col <= series; ++col) {
                // With an axis value of 600, a value of 150 ends 125 pixels above the base; a
                // negative one ends below it.
                const double v = platform::Val(rs.TableCells[col][r]);
                // Far below the base a bar only needs to reach past the canvas.
                const double top = std::clamp(base - v / axisValue * kPlotHeight, -kMaxCoordinate, kMaxCoordinate);
                const platform::Colour colour = static_cast<platform::Colour>(store::PaletteColour(col));
                if (kind == 1) {
                    const BarSlot slot = BarSlotOf(col, series);
                    const double x1 = cx + (slot.centre - slot.half) * w;
                    const double x2 = cx + (slot.centre + slot.half) * w;
                    c.Line(x1, top, x2, base, colour, platform::LineKind::FilledBox);
                    Frame(c, x1, top, x2, base);
                } else {
                    c.FillStyle = 0;
                    c.FillColor = colour;
                    c.Circle(cx, top, 2, colour);
                    c.FillStyle = 1;
                    // Joins this point to the same series' point in the previous category; the
                    // first category has nothing to join.
                    if (r > 1) c.Line(cx, top, lastPx[col], lastPy[col], colour);
                    lastPx[col] = cx;
                    lastPy[col] = top;
                }
            }
        }
    }
    c.Refresh();
}

}  // namespace render
