// The thumbnail's shrink on its own, at the canvas sizes the editor has and
// at odd and small ones: a thin line keeps its colour wherever it lies in its
// block, over white, a coloured card or a photo; a photo keeps its lightness.
#include "editor/thumbshrink.h"

#include <gtest/gtest.h>

#include <QImage>

#include "thumb_fixture.h"

namespace {

using editor_test::AreaAverage;
using editor_test::GreyApart;
using editor_test::MeanGrey;
using editor_test::PaintPhoto;

constexpr int kW = 80, kH = 50;

enum class Back { White, Yellow, Photo };
enum class Lines { Crossing, GameGrid };

struct LineCase {
    const char* what;
    QSize size;
    Back back;
    Lines lines;
    QRgb ink;
};

void Paint(QImage& image, Back back) {
    if (back == Back::Photo)
        PaintPhoto(image, image.rect());
    else
        image.fill(back == Back::White ? qRgb(255, 255, 255) : qRgb(255, 255, 192));
}

// Lines one pixel wide right across the picture, 23 and 17 apart, so that
// they fall on every column and row of the blocks; or a game's grid, whose
// lines down begin on its top line.
void Draw(QImage& image, Lines lines, QRgb ink) {
    const int w = image.width(), h = image.height();
    const int start = lines == Lines::GameGrid ? 28 : 3, stepX = lines == Lines::GameGrid ? 32 : 23,
              stepY = lines == Lines::GameGrid ? 32 : 17;
    for (int x = start; x < w - start; x += stepX)
        for (int y = start; y < h - start; ++y) image.setPixel(x, y, ink);
    for (int y = start; y < h - start; y += stepY)
        for (int x = start; x < w - start; ++x) image.setPixel(x, y, ink);
}

// Whether a whole row or a whole column of the block is of `ink`.
bool LineThrough(const QImage& image, QRect block, QRgb ink) {
    auto all = [&](int x, int y, int dx, int dy, int n) {
        for (int i = 0; i < n; ++i)
            if (image.pixel(x + i * dx, y + i * dy) != ink) return false;
        return true;
    };
    for (int y = block.top(); y <= block.bottom(); ++y)
        if (all(block.left(), y, 1, 0, block.width())) return true;
    for (int x = block.left(); x <= block.right(); ++x)
        if (all(x, block.top(), 0, 1, block.height())) return true;
    return false;
}

QRect BlockOf(QSize size, int x, int y) {
    const int x0 = x * size.width() / kW, y0 = y * size.height() / kH;
    return QRect(x0, y0, std::max(1, (x + 1) * size.width() / kW - x0),
                 std::max(1, (y + 1) * size.height() / kH - y0));
}

QImage Shrunk(const QImage& image) {
    QImage thumb(84, 54, QImage::Format_RGB32);
    thumb.fill(qRgb(255, 255, 255));
    editor::ShrinkForThumbnail(image, thumb, kW, kH);
    return thumb;
}

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

class ThinLinesTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ThinLinesTest, EveryBlockALineRunsThroughShowsIt) {
    const LineCase& c = GetParam();
    QImage image(c.size, QImage::Format_RGB32);
    Paint(image, c.back);
    Draw(image, c.lines, c.ink);
    const QImage thumb = Shrunk(image);
    int withLine = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!LineThrough(image, BlockOf(c.size, x, y), c.ink)) continue;
            ++withLine;
            ASSERT_EQ(thumb.pixel(x, y), c.ink) << "block " << x << "," << y;
        }
    EXPECT_GT(withLine, 200);
}

const QRgb kBlack = qRgb(0, 0, 0), kRed = qRgb(220, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Sizes, ThinLinesTest,
    ::testing::Values(
        LineCase{"800", QSize(800, 600), Back::White, Lines::Crossing, kBlack},
        LineCase{"800_yellow", QSize(800, 600), Back::Yellow, Lines::Crossing, kBlack},
        LineCase{"800_photo", QSize(800, 600), Back::Photo, Lines::Crossing, kBlack},
        LineCase{"800_red", QSize(800, 600), Back::White, Lines::Crossing, kRed},
        LineCase{"800_grid", QSize(800, 600), Back::White, Lines::GameGrid, kBlack},
        LineCase{"1024", QSize(1024, 768), Back::White, Lines::Crossing, kBlack},
        LineCase{"1024_photo", QSize(1024, 768), Back::Photo, Lines::Crossing, kBlack},
        LineCase{"1024_grid", QSize(1024, 768), Back::Yellow, Lines::GameGrid, kBlack},
        LineCase{"odd", QSize(803, 601), Back::White, Lines::Crossing, kBlack},
        LineCase{"small", QSize(200, 150), Back::Yellow, Lines::Crossing, kBlack}),
    [](const auto& info) { return std::string(info.param.what); });

// A photo is as light in the thumbnail as in a plain area average of it,
// block by block give or take its grain.
TEST(ThumbnailShrinkTest, APhotoKeepsItsLightness) {
    for (const QSize size : {QSize(800, 600), QSize(1024, 768), QSize(803, 601)}) {
        SCOPED_TRACE(size.width());
        QImage image(size, QImage::Format_RGB32);
        PaintPhoto(image, image.rect());
        const QImage thumb = Shrunk(image), expected = AreaAverage(image, kW, kH);
        const QRect all(0, 0, kW, kH);
        EXPECT_NEAR(MeanGrey(thumb, all), MeanGrey(expected, all), 2);
        EXPECT_LT(GreyApart(thumb, expected, all), 6);
    }
}

}  // namespace
