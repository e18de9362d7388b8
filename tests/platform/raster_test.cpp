// Wide pens: the row-wise sweep marks exactly the pixels that stamping the
// round dot on every point marks, and stays quick for pens of any width.
#include "platform/raster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>

using namespace platform;

namespace {

// The dot stamped pixel by pixel, as the pen is defined.
void StampByPixel(Figure& f, int x, int y, int width) {
    // The centre of the dot within its square of width x width pixels, and the squared radius. For
    // width 4 the centre is 1.5 and r2 is 4: a corner lies 1.5² + 1.5² = 4.5 away and drops out,
    // which leaves 12 of 16 pixels. For width 3 a corner is 2 away against 2.25, so the whole
    // square is marked.
    const double c = (width - 1) / 2.0;
    const double r2 = (width / 2.0) * (width / 2.0);
    // The division rounds toward zero, so an even pen reaches one pixel further right and down
    // than left and up: width 4 covers x - 1 to x + 2, width 3 covers x - 1 to x + 1.
    const int lo = -(width - 1) / 2;
    for (int dy = 0; dy < width; ++dy)
        for (int dx = 0; dx < width; ++dx)
            if ((dx - c) * (dx - c) + (dy - c) * (dy - c) <= r2) f.Mark(x + lo + dx, y + lo + dy, Figure::Pen);
}

// A line: the dot on every pixel, then each row filled from its first to its last pixel.
void LineByPixel(Figure& f, QPoint a, QPoint b, int width) {
    // The dots go to a scratch figure, so the row fill joins only the dots of this line and not
    // marks that f already holds.
    Figure dots(f.area(), f.area());
    WalkLine(a, b, true, [&](int x, int y) { StampByPixel(dots, x, y, width); });
    const QRect r = f.area();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // Starting with first above last lets a row without a dot fail the test below and stay
        // empty.
        int first = INT32_MAX, last = INT32_MIN;
        for (int x = r.left(); x <= r.right(); ++x)
            if (dots.At(x, y)) first = std::min(first, x), last = std::max(last, x);
        if (first <= last) f.Span(first, last, y, Figure::Pen);
    }
}

// Walks only the area of a, so both figures must be built over the same area; a mark that b holds
// elsewhere would go unnoticed.
bool SameMarks(const Figure& a, const Figure& b) {
    const QRect r = a.area();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.At(x, y) != b.At(x, y)) return false;
    return true;
}

}  // namespace

TEST(Raster, WidePensMarkWhatStampingMarks) {
    // The fixed seed brings a failing round back on the next run, and the trace below names its
    // pen and end points.
    std::mt19937 random(7);
    auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const QRect clip(0, 0, 60, 50);
    for (int round = 0; round < 300; ++round) {
        const int width = any(2, 14);
        const QPoint a(any(-10, 70), any(-10, 60)), b(any(-10, 70), any(-10, 60));
        SCOPED_TRACE(testing::Message() << "width " << width << " from " << a.x() << "," << a.y() << " to " << b.x()
                                        << "," << b.y());
        // One dot.
        Figure dot(QRect(-20, -20, 100, 90), clip), dotRef(QRect(-20, -20, 100, 90), clip);
        StampPen(dot, a.x(), a.y(), width);
        StampByPixel(dotRef, a.x(), a.y(), width);
        EXPECT_TRUE(SameMarks(dot, dotRef));
        // A line.
        Figure line(QRect(-20, -20, 100, 90), clip), lineRef(QRect(-20, -20, 100, 90), clip);
        int pos = 0;
        PenLine(line, a, b, PenSpec{width, 0}, pos);
        LineByPixel(lineRef, a, b, width);
        EXPECT_TRUE(SameMarks(line, lineRef));
        // The outlines of a box and an ellipse, all of it or the pixels an arc keeps.
        const RowShape shapes[] = {BoxShape(a.x(), a.y(), b.x(), b.y()),
                                   EllipseShape(a.x(), a.y(), std::abs(b.x() - a.x()) / 2, std::abs(b.y() - a.y()) / 2)};
        for (const RowShape& shape : shapes) {
            for (bool arc : {false, true}) {
                // With arc set, one pixel in five of each row is dropped, shifted from row to row:
                // (0, 0), (5, 0) and (3, 1) go. No horizontal run of the outline is then longer
                // than 4 pixels, which a sweep joining neighbours must not bridge.
                auto keep = [&](int x, int y) { return !arc || (x + 2 * y) % 5 != 0; };
                Figure outline(QRect(-20, -20, 100, 90), clip), outlineRef(QRect(-20, -20, 100, 90), clip);
                // Fill style 1 has to leave the inside unmarked here: the reference holds pen dots
                // alone, so a single Fill mark would count as a difference.
                MarkShape(outline, shape, 1, PenSpec{width, 0}, {}, keep);
                for (const QPoint& p : shape.Outline(false))
                    if (keep(p.x(), p.y())) StampByPixel(outlineRef, p.x(), p.y(), width);
                EXPECT_TRUE(SameMarks(outline, outlineRef)) << "arc " << arc;
            }
        }
    }
}

// A thin line far longer than the figure walks only its visible steps, and
// the dash pattern runs on as if every step had been walked.
TEST(Raster, LongThinLinesKeepTheirDashes) {
    std::mt19937 random(11);
    auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const QRect clip(0, 0, 60, 50);
    for (int round = 0; round < 230; ++round) {
        // 200 rounds stay near the figure, 20 start up to 2000 away and only 10 up to 200000,
        // because the reference really walks every step.
        const int far = round < 200 ? 80 : round < 220 ? 2000 : 200000;
        const QPoint a(any(-far, far), any(-far, far)), b(any(-10, 70), any(-10, 60));
        for (int style : {0, 1, 2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "style " << style << " from " << a.x() << "," << a.y() << " to "
                                            << b.x() << "," << b.y());
            const PenSpec pen{1, style};
            Figure line(clip, clip), lineRef(clip, clip);
            // Both counters start at 5 rather than 0, so a dash pattern that restarts with each
            // line instead of going on from pos is caught.
            int pos = 5, posRef = 5;
            PenLine(line, a, b, pen, pos);
            // The counter moves on at every step, also where the pen is off or the point lies
            // outside the clip. That makes this walk the measure for the steps PenLine skips.
            WalkLine(a, b, false, [&](int x, int y) {
                if (pen.On(posRef++)) lineRef.Mark(x, y, Figure::Pen);
            });
            EXPECT_EQ(pos, posRef);
            EXPECT_TRUE(SameMarks(line, lineRef));
            // The stamped reference draws solid lines only, hence style 0. It tests 49 pixels per
            // step, nearly 10 million for a line of 200000 steps, so the longest lines are left
            // out.
            if (style == 0 && far < 5000) {
                Figure wide(clip, clip), wideRef(clip, clip);
                PenLine(wide, a, b, PenSpec{7, 0}, pos);
                LineByPixel(wideRef, a, b, 7);
                EXPECT_TRUE(SameMarks(wide, wideRef));
            }
        }
    }
}

// A pen as wide as a 16-bit number allows, on shapes as large as a card line
// may give, is drawn in a small fraction of a second rather than minutes.
TEST(Raster, HugePensStayCheap) {
    const QRect clip(0, 0, 800, 600);
    for (int width : {630, 32767}) {
        Figure box(QRect(-40000, -40000, 80000, 80000), clip);
        MarkShape(box, BoxShape(108, 108, 158, 148), 1, PenSpec{width, 0});
        // The pen of 630 reaches about 315 pixels past the box's edge at 158, to about column 473,
        // and leaves the far corner unmarked. The pen of 32767 reaches over 16000 pixels and
        // covers it.
        EXPECT_EQ(box.At(799, 599) != Figure::None, width == 32767);
        Figure ring(QRect(-40000, -40000, 80000, 80000), clip);
        // Even the widest pen reaches only about 16384 pixels inward from the radius of 30000, so
        // some 13600 around the centre remain free.
        MarkShape(ring, EllipseShape(400, 300, 30000, 30000), 1, PenSpec{width, 0});
        EXPECT_EQ(ring.At(400, 300), Figure::None);  // the middle stays clear of a ring this large
        Figure line(QRect(-40000, -40000, 80000, 80000), clip);
        int pos = 0;
        // Short segments make the pen's full size count again for each one. Stamped pixel by
        // pixel, a dot 32767 wide takes about a billion tests, so 200 segments would take over 200
        // billion.
        for (int i = 0; i < 200; ++i) PenLine(line, QPoint(i, 0), QPoint(i + 1, 1), PenSpec{width, 0}, pos);
        Figure dot(QRect(-40000, -40000, 80000, 80000), clip);
        StampPen(dot, 400, 300, width);
        // The corner is exactly 500 pixels from (400, 300), beyond the radius of 315 but well
        // within 16383.
        EXPECT_EQ(dot.At(0, 0) != Figure::None, width == 32767);
    }
}

TEST(Raster, ThinOutlinesAndFillsMarkTheirPixels) {
    struct Case { const char* name; RowShape shape; int fillStyle; };
    const Case cases[] = {
        {"circle", EllipseShape(30, 30, 20, 20), 1},
        {"ellipse", EllipseShape(25, 40, 40, 9), 4},
        {"dot", EllipseShape(10, 10, 0, 0), 0},
        {"box", BoxShape(5, 6, 50, 30), 6},
        {"rounded", RoundRectShape(3, 4, 70, 50, 20, 14), 7},
        {"thin box", BoxShape(5, 6, 5, 30), 2},
        {"solid", EllipseShape(60, 50, 33, 21), 0},
        {"vertical hatch", EllipseShape(60, 50, 33, 21), 3},
        {"diagonal hatch", RoundRectShape(-9, -4, 90, 70, 30, 30), 5},
    };
    // The small clip, columns 12 to 36 and rows 9 to 25, cuts through the larger shapes, while the
    // dot at (10, 10) falls just outside it.
    const QRect clips[] = {QRect(0, 0, 120, 120), QRect(12, 9, 25, 17)};
    for (const Case& k : cases) {
        for (const QRect& clip : clips) {
            Figure marked(k.shape.Bounds().adjusted(-2, -2, 2, 2), clip);
            MarkShape(marked, k.shape, k.fillStyle, PenSpec{1, 0});
            Figure expected(marked.area(), marked.area());
            const QRect area = expected.area();
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (k.shape.Contains(x, y) && HatchOn(k.fillStyle, x, y)) expected.Mark(x, y, Figure::Fill);
            // The outline goes on after the fill, since the pen outranks the fill where both claim
            // a pixel.
            for (const QPoint& p : k.shape.Outline(false)) expected.Mark(p.x(), p.y(), Figure::Pen);
            EXPECT_TRUE(SameMarks(marked, expected)) << k.name;
            // Applied, only marked pixels change.
            QImage image(120, 120, QImage::Format_RGB32);
            // On a black ground XOR and plain copying would give the same result. Here they
            // differ: a source of 0x00FF00 turns 0x102030 into 0x10DF30.
            image.fill(0xFF102030u);
            QImage byPixel = image.copy();
            marked.Apply(image, 7, 0x0000FF, 0x00FF00);
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const Figure::Kind kind = expected.At(x, y);
                    if (kind == Figure::None) continue;
                    const QRgb src = ToQRgb(kind == Figure::Pen ? 0x0000FF : 0x00FF00) & 0xFFFFFF;
                    // Only the 24 colour bits are XORed and the top byte is set again, because XOR
                    // of two opaque values would clear it and RGB32 keeps it at 0xFF.
                    byPixel.setPixel(x, y, 0xFF000000u | ((src ^ byPixel.pixel(x, y)) & 0xFFFFFF));
                }
            EXPECT_TRUE(image == byPixel) << k.name;
        }
    }
}

TEST(Raster, FillSpansLeaveThePenWhereItIs) {
    Figure f(QRect(0, 0, 40, 2), QRect(0, 0, 40, 2));
    // Columns 0 and 39 lie just outside the fill span below, 8 and 9 touch each other, and the
    // rest stand alone, so the span has to break and resume around each kind.
    for (int x : {0, 3, 8, 9, 17, 30, 39}) f.Mark(x, 0, Figure::Pen);
    f.Mark(5, 0, Figure::Fill);
    f.Span(1, 38, 0, Figure::Fill);
    // Runs past both ends of the row and must be cut to columns 0 to 39.
    f.Span(-5, 50, 1, Figure::Fill);
    for (int x = 0; x < 40; ++x) {
        const bool pen = x == 0 || x == 3 || x == 8 || x == 9 || x == 17 || x == 30 || x == 39;
        EXPECT_EQ(f.At(x, 0), pen ? Figure::Pen : Figure::Fill) << x;
        EXPECT_EQ(f.At(x, 1), Figure::Fill) << x;
    }
    // The other way round the pen does replace the fill, and both ends of a span are included: 2
    // and 20 change, 1 and 21 do not.
    f.Span(2, 20, 1, Figure::Pen);
    EXPECT_EQ(f.At(1, 1), Figure::Fill);
    EXPECT_EQ(f.At(2, 1), Figure::Pen);
    EXPECT_EQ(f.At(20, 1), Figure::Pen);
    EXPECT_EQ(f.At(21, 1), Figure::Fill);
}

TEST(Raster, ShapesPaintedDirectlyMatchTheirMasks) {
    // Several shapes hang over the edge of the 100 x 80 image, such as the box from 70 to 130, so
    // the clipping of both ways is compared too.
    const RowShape shapes[] = {EllipseShape(30, 30, 20, 20), EllipseShape(-5, 40, 40, 9),  EllipseShape(10, 10, 0, 0),
                               BoxShape(5, 6, 50, 30),        RoundRectShape(3, 4, 70, 50, 20, 14),
                               BoxShape(70, 60, 130, 90),     RoundRectShape(-20, -9, 40, 130, 30, 30)};
    // Width 3 qualifies for direct painting with style 5, though with style 0 it does not, as the
    // last check of this test shows.
    const PenSpec pens[] = {PenSpec{1, 0}, PenSpec{1, 6}, PenSpec{1, 5}, PenSpec{3, 5}};
    std::mt19937 rng(11);
    for (const RowShape& shape : shapes)
        for (const PenSpec& pen : pens)
            for (int fillStyle : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
                QImage image(100, 80, QImage::Format_RGB32);
                for (int y = 0; y < 80; ++y)
                    for (int x = 0; x < 100; ++x) image.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
                QImage masked = image.copy();
                // PaintShape is compared only where PaintsDirectly allows it; 13 is also the mode
                // Apply gets for the masked copy.
                ASSERT_TRUE(PaintsDirectly(image, pen, 13));
                const QRect direct = PaintShape(image, shape, fillStyle, pen, 0x0000FF, 0x00FF00);
                // Two pixels of margin are enough for the widest pen here, which reaches one pixel
                // past its point.
                Figure f(shape.Bounds().adjusted(-2, -2, 2, 2), masked.rect());
                MarkShape(f, shape, fillStyle, pen);
                const QRect applied = f.Apply(masked, 13, 0x0000FF, 0x00FF00);
                EXPECT_TRUE(image == masked) << fillStyle << " " << pen.style;
                EXPECT_EQ(direct, applied) << fillStyle << " " << pen.style;
            }
    QImage image(4, 4, QImage::Format_RGB32);
    EXPECT_FALSE(PaintsDirectly(image, PenSpec{1, 0}, 7));   // XOR needs the mask
    EXPECT_FALSE(PaintsDirectly(image, PenSpec{1, 2}, 13));  // a dotted outline too
    EXPECT_FALSE(PaintsDirectly(image, PenSpec{3, 0}, 13));  // and a wide pen
}

TEST(Raster, LinesPaintedDirectlyMatchTheirMasks) {
    // The first two pairs are one line in both directions, and (50, 50) twice is a single point.
    // From (-500, 40) to (40, -500) x + y stays near -460, so that line misses the image and both
    // ways must report the same rectangle for nothing painted.
    const std::pair<QPoint, QPoint> lines[] = {
        {{5, 5}, {60, 25}},   {{60, 25}, {5, 5}},     {{10, 70}, {12, 2}},  {{-30, -10}, {130, 90}},
        {{50, 50}, {50, 50}}, {{99, 0}, {0, 79}},     {{-500, 40}, {40, -500}}, {{20, 30}, {21, 31}},
    };
    std::mt19937 rng(5);
    for (const auto& [a, b] : lines) {
        QImage image(100, 80, QImage::Format_RGB32);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) image.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
        QImage masked = image.copy();
        const QRect direct = PaintLine(image, a, b, 0x123456);
        // End points come in either order: (60, 25) to (5, 5) would give a rectangle of negative
        // width if it were not normalized before it grows.
        Figure f(QRect(a, b).normalized().adjusted(-2, -2, 2, 2), masked.rect());
        int pos = 0;
        PenLine(f, a, b, PenSpec{1, 0}, pos);
        // A line has no fill, so the same colour is passed for both kinds of mark.
        const QRect applied = f.Apply(masked, 13, 0x123456, 0x123456);
        EXPECT_TRUE(image == masked) << a.x() << "," << a.y();
        EXPECT_EQ(direct, applied) << a.x() << "," << a.y();
    }
}
