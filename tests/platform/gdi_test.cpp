/*
 * Checks GDI-style drawing on a Canvas pixel by pixel: block copies with raster operations,
 * mirrored stretching, rounded rectangles, flood fill, single pixels and polylines. The tests draw
 * known colours or seeded noise, then compare single pixels, rows or whole images, with care for
 * edges where an error of one pixel would show. They rely on a new canvas being white, so white
 * also means untouched. Pen, fill and mix mode are fields of the canvas and must be set before the
 * drawing call.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "platform/canvas.h"
#include "platform/gdi.h"
#include "support/canvas_dump.h"

using namespace platform;

namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kRed = RGB(255, 0, 0);
constexpr Colour kBlue = RGB(0, 0, 255);

QImage Row(std::initializer_list<Colour> colours) {
    QImage img(int(colours.size()), 1, QImage::Format_RGB32);
    int x = 0;
    for (Colour c : colours) img.setPixel(x++, 0, ToQRgb(c));
    return img;
}

// Both ends are included: x1 = 8 and x2 = 15 give eight values.
std::vector<Colour> RowOf(const Canvas& c, int y, int x1, int x2) {
    std::vector<Colour> out;
    for (int x = x1; x <= x2; ++x) out.push_back(GetPixel(c, x, y));
    return out;
}

// The fixed seed gives the same picture on each run. The top byte is forced to opaque and only the
// 24 colour bits are random.
void Noise(Canvas& c, quint32 seed) {
    QRandomGenerator rng(seed);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) c.image().setPixel(x, y, 0xFF000000u | (rng.generate() & 0xFFFFFF));
}

}  // namespace

TEST(Gdi, StretchBltScalesAndMirrorsWithinTheSameRectangle) {
    const Colour a = 0x000001, b = 0x000002, c = 0x000003, d = 0x000004;
    const QImage src = Row({a, b, c, d});
    struct Case { int x, w, sx, sw; std::vector<Colour> expect; };  // destination pixels 8..15
    // With a negative width, x is the rightmost pixel: x 13 and w -4 cover 10..13, the same pixels
    // as x 10 and w 4. A source start of 3 with width -4 likewise reads 3 down to 0. Shrinking
    // four pixels to two keeps source pixels 0 and 2, a and c, without blending.
    const Case cases[] = {
        {10, 4, 0, 4, {kWhite, kWhite, a, b, c, d, kWhite, kWhite}},
        {13, -4, 0, 4, {kWhite, kWhite, d, c, b, a, kWhite, kWhite}},   // origin x + w - 1
        {10, 4, 3, -4, {kWhite, kWhite, d, c, b, a, kWhite, kWhite}},   // mirrored source
        {13, -4, 3, -4, {kWhite, kWhite, a, b, c, d, kWhite, kWhite}},  // both: upright
        {8, 8, 0, 4, {a, a, b, b, c, c, d, d}},
        {15, -8, 0, 4, {d, d, c, c, b, b, a, a}},
        {10, 2, 0, 4, {kWhite, kWhite, a, c, kWhite, kWhite, kWhite, kWhite}},
    };
    for (const Case& k : cases) {
        Canvas canvas(24, 3);
        StretchBlt(canvas, k.x, 1, k.w, 1, src, k.sx, 0, k.sw, 1, SRCCOPY);
        EXPECT_EQ(RowOf(canvas, 1, 8, 15), k.expect) << "x " << k.x << " w " << k.w << " sx " << k.sx << " sw " << k.sw;
        // The copy is one row high at y = 1, so row 0 must stay untouched.
        EXPECT_EQ(GetPixel(canvas, 10, 0), kWhite);
    }
}

TEST(Gdi, VerticalMirrorCoversTheSameRows) {
    QImage src(1, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) src.setPixel(0, y, ToQRgb(y + 1));
    Canvas canvas(3, 8);
    // Height -3 from row 4 covers rows 2..4: source row 0, value 1, lands on row 4, and source row
    // 2, value 3, on row 2.
    StretchBlt(canvas, 1, 4, 1, -3, src, 0, 0, 1, 3, SRCCOPY);
    EXPECT_EQ(GetPixel(canvas, 1, 1), kWhite);
    EXPECT_EQ(GetPixel(canvas, 1, 2), 3);
    EXPECT_EQ(GetPixel(canvas, 1, 3), 2);
    EXPECT_EQ(GetPixel(canvas, 1, 4), 1);
    EXPECT_EQ(GetPixel(canvas, 1, 5), kWhite);
}

TEST(Gdi, MaskAndThenImageOrPastesTransparently) {
    // Sprite: a red centre pixel on a key background. Mask: black where the
    // sprite is, white elsewhere; image: black where transparent.
    QImage mask = Row({kWhite, 0, kWhite});
    QImage image = Row({0, kRed, 0});
    Canvas canvas(3, 1);
    // Each pixel gets its own shade, so a result shifted sideways would be noticed.
    for (int x = 0; x < 3; ++x) SetPixel(canvas, x, 0, kBlue + x);
    // AND with white keeps a pixel and with black clears it, leaving kBlue, 0, kBlue + 2. The OR
    // then adds red to the cleared pixel and 0 to the others. Without the AND first, red would mix
    // with the blue beneath and give magenta.
    BitBlt(canvas, 0, 0, 3, 1, mask, 0, 0, SRCAND);
    BitBlt(canvas, 0, 0, 3, 1, image, 0, 0, SRCPAINT);
    EXPECT_EQ(RowOf(canvas, 0, 0, 2), (std::vector<Colour>{kBlue, kRed, kBlue + 2}));
}

TEST(Gdi, SourceInvertTwiceRestores) {
    Canvas canvas(16, 16), other(16, 16);
    Noise(canvas, 1);
    Noise(other, 2);
    const QImage before = canvas.image().copy();
    // XOR with the same source at the same place cancels out: (d ^ s) ^ s = d. The check in
    // between proves that the first call drew something.
    BitBlt(canvas, 2, 3, 10, 9, other, 1, 1, SRCINVERT);
    EXPECT_NE(canvas.image(), before);
    BitBlt(canvas, 2, 3, 10, 9, other, 1, 1, SRCINVERT);
    EXPECT_EQ(canvas.image(), before);
}

TEST(Gdi, BitBltWithinOneCanvasReadsTheOldPixels) {
    Canvas canvas(6, 1);
    for (int x = 0; x < 6; ++x) SetPixel(canvas, x, 0, x + 1);
    // Source and target overlap by four pixels. Copying in place from left to right would read
    // pixels already written and fill the row with 1.
    BitBlt(canvas, 1, 0, 5, 1, canvas, 0, 0, SRCCOPY);
    EXPECT_EQ(RowOf(canvas, 0, 0, 5), (std::vector<Colour>{1, 1, 2, 3, 4, 5}));
}

TEST(Gdi, RoundRectLeavesOutRightAndBottomEdges) {
    Canvas canvas(40, 40);
    canvas.ForeColor = kRed;
    canvas.FillStyle = 0;
    canvas.FillColor = kBlue;
    // The corners (10, 10) and (30, 25) give drawn pixels 10..29 across and 10..24 down.
    RoundRect(canvas, 10, 10, 30, 25, 6, 6);
    testenv::DumpCanvas(canvas, "roundrect");
    EXPECT_EQ(GetPixel(canvas, 20, 10), kRed);   // top edge
    EXPECT_EQ(GetPixel(canvas, 29, 17), kRed);   // right edge is right - 1
    EXPECT_EQ(GetPixel(canvas, 20, 24), kRed);   // bottom edge is bottom - 1
    EXPECT_EQ(GetPixel(canvas, 30, 17), kWhite);
    EXPECT_EQ(GetPixel(canvas, 20, 25), kWhite);
    EXPECT_EQ(GetPixel(canvas, 10, 10), kWhite);  // rounded corner
    EXPECT_EQ(GetPixel(canvas, 20, 17), kBlue);
}

TEST(Gdi, XorRoundRectTwiceRestores) {
    for (int fill : {0, 1, 5}) {
        Canvas canvas(50, 50);
        Noise(canvas, 3);
        const QImage before = canvas.image().copy();
        // In mode 7 drawing is XORed into the canvas, so the same shape drawn twice must cancel
        // out, for the outline as well as each fill style.
        canvas.DrawMode = 7;
        canvas.ForeColor = kWhite;
        canvas.FillStyle = fill;
        canvas.FillColor = kRed;
        canvas.DrawWidth = 2;
        RoundRect(canvas, 5, 5, 45, 40, 12, 12);
        EXPECT_NE(canvas.image(), before);
        RoundRect(canvas, 5, 5, 45, 40, 12, 12);
        EXPECT_EQ(canvas.image(), before) << "fill " << fill;
    }
}

TEST(Gdi, FloodFillStopsOnlyAtTheExactBorderColour) {
    struct Case { Colour gap; bool leaks; };
    // The gap colour replaces one border pixel. Even a red of 254 instead of 255 opens the box,
    // since no tolerance applies.
    const Case cases[] = {{kRed, false}, {RGB(254, 0, 0), true}, {kBlue, true}};
    for (const Case& k : cases) {
        Canvas canvas(30, 30);
        canvas.Line(5, 5, 20, 20, kRed, LineKind::Box);
        SetPixel(canvas, 12, 5, k.gap);      // a pixel of the border
        SetPixel(canvas, 10, 10, RGB(9, 9, 9));  // an inner pixel of another colour is filled too
        canvas.FillStyle = 0;
        canvas.FillColor = RGB(0, 255, 0);
        // The fill starts inside the box and spreads over any colour but the border's.
        EXPECT_TRUE(FloodFill(canvas, 12, 12, kRed));
        EXPECT_EQ(GetPixel(canvas, 10, 10), RGB(0, 255, 0));
        EXPECT_EQ(GetPixel(canvas, 5, 5), kRed);
        // The corner (0, 0) lies outside the box, so it turns green only if the fill got out
        // through the gap.
        EXPECT_EQ(GetPixel(canvas, 0, 0) == RGB(0, 255, 0), k.leaks) << std::hex << k.gap;
    }
}

TEST(Gdi, FloodFillStartingOnTheBorderDoesNothing) {
    Canvas canvas(10, 10);
    canvas.FillStyle = 0;
    canvas.FillColor = kBlue;
    // The canvas is white, so with white as the border colour the start itself is border. The next
    // call starts at x = 30, outside the ten columns.
    EXPECT_FALSE(FloodFill(canvas, 3, 3, kWhite));
    EXPECT_FALSE(FloodFill(canvas, 30, 3, kRed));
    EXPECT_EQ(GetPixel(canvas, 3, 3), kWhite);
}

TEST(Gdi, SetAndGetPixel) {
    Canvas canvas(4, 4);
    canvas.DrawMode = 7;  // SetPixel ignores the mix mode
    EXPECT_EQ(SetPixel(canvas, 1, 2, kRed), kRed);
    EXPECT_EQ(GetPixel(canvas, 1, 2), kRed);
    // Column 4 is one past the last. The result -1 lies outside the colours 0 to 0xFFFFFF, so it
    // cannot be mistaken for a pixel.
    EXPECT_EQ(SetPixel(canvas, 4, 0, kRed), -1);
    EXPECT_EQ(GetPixel(canvas, -1, 0), -1);
}

TEST(Gdi, PolylineLeavesOutOnlyTheLastPoint) {
    Canvas canvas(20, 20);
    canvas.ForeColor = kRed;
    // Each segment leaves out its end point, which the next one draws as its start; only (4, 12)
    // has no successor and stays blank.
    Polyline(canvas, {{2, 2}, {12, 2}, {12, 12}, {4, 12}});
    EXPECT_EQ(GetPixel(canvas, 12, 2), kRed);
    EXPECT_EQ(GetPixel(canvas, 12, 12), kRed);
    EXPECT_EQ(GetPixel(canvas, 4, 12), kWhite);
    int n = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) n += GetPixel(canvas, x, y) == kRed;
    // Row 2 has x 2..11, column 12 has y 2..11, and row 12 has x 12 down to 5. Counting the whole
    // canvas also catches stray pixels.
    EXPECT_EQ(n, 10 + 10 + 8);
}
