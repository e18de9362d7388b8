// Windows metafiles in the picture picker: listed under its WMF type and
// drawn as thumbnails like any other picture.
#include "pictures/picker.h"
#include "pictures_fixture.h"
#include "support/metafile.h"

using namespace pictures_test;
using pictures::state;

namespace {

// A red rectangle in the top left quarter and a blue ellipse in the bottom right one.
test_wmf::Metafile Drawing() {
    test_wmf::Metafile m;
    m.WindowOrigin(0, 0);
    m.WindowExtent(200, 100);
    m.Select(m.Pen(qRgb(0, 0, 0), 1));
    m.Select(m.Brush(qRgb(255, 0, 0)));
    m.Rectangle(0, 0, 100, 50);
    m.Select(m.Brush(qRgb(0, 0, 255)));
    m.Ellipse(100, 50, 200, 100);
    return m;
}

TEST_F(PicturesTest, MetafilesAreListedUnderTheirTypeAndDrawnAsThumbnails) {
    const QString img1 = kFileFolder + QStringLiteral("IMG1\\");
    Write(img1 + QStringLiteral("1clip.wmf"), Drawing().Placeable(0, 0, 200, 100, 96));
    Write(img1 + QStringLiteral("2plain.WMF"), Drawing().Plain());
    WritePng(img1 + QStringLiteral("3photo.png"), Filled(40, 40, qRgb(0, 255, 0)));
    state.PickerFolder = img1;
    state.PickerTypeFilter = 4;
    pictures::ListPickerImages();
    ASSERT_EQ(state.PickerFileCount, 2);
    EXPECT_EQ(state.PickerFileNames[1], QStringLiteral("1clip.wmf"));
    EXPECT_EQ(state.PickerFileNames[2], QStringLiteral("2plain.WMF"));
    pictures::DrawPickerThumbnails();
    pictures::WaitForThumbnails();
    const platform::Canvas& g =
        platform::CanvasOf(QStringLiteral("Form3"), QStringLiteral("Picture2"));
    // Both are 2 : 1, fitted 95 x 48 from the top 28 of their 100 x 100 cells.
    for (int left : {0, 100}) {
        EXPECT_EQ(g.Point(left + 20, 28 + 10), 0x0000FF) << left;  // red
        EXPECT_EQ(g.Point(left + 70, 28 + 36), 0xFF0000) << left;  // blue
        EXPECT_EQ(g.Point(left + 70, 28 + 10), 0xFFFFFF) << left;  // white where nothing is drawn
    }
    EXPECT_EQ(g.Point(50, 20), pictures::kPickerGridBack);
    // The last one is left in the image plane at its own size.
    EXPECT_NEAR(render::rs.ExtentWidth, 201, 2);
    EXPECT_NEAR(render::rs.ExtentHeight, 101, 2);
}

TEST_F(PicturesTest, MetafileThumbnailsAreDrawnOffTheWindowsThread) {
    const QString img1 = kFileFolder + QStringLiteral("IMG1\\");
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"1placeable.wmf", Drawing().Placeable(0, 0, 200, 100, 96)},
        {"2plain.WMF", Drawing().Plain()},
    };
    for (const Case& c : cases) Write(img1 + QString::fromLatin1(c.name), c.bytes);
    state.PickerFolder = img1;
    state.PickerTypeFilter = 4;
    pictures::ListPickerImages();
    pictures::DrawPickerThumbnails();
    const platform::Canvas& g =
        platform::CanvasOf(QStringLiteral("Form3"), QStringLiteral("Picture2"));
    // The window is free at once: each cell waits under a placeholder.
    EXPECT_TRUE(pictures::ThumbnailsUnderWay());
    for (int cell = 0; cell < 2; ++cell) {
        EXPECT_EQ(g.Point(100 * cell + 20, 38), 0xD8D8D8) << cases[cell].name;
        EXPECT_EQ(g.Point(100 * cell + 70, 90), 0xD8D8D8) << cases[cell].name;
    }
    pictures::WaitForThumbnails();
    for (int cell = 0; cell < 2; ++cell) {
        EXPECT_EQ(g.Point(100 * cell + 20, 38), 0x0000FF) << cases[cell].name;  // red
        EXPECT_EQ(g.Point(100 * cell + 70, 64), 0xFF0000) << cases[cell].name;  // blue
        // Below the picture, where the placeholder's square was.
        EXPECT_EQ(g.Point(100 * cell + 70, 90), pictures::kPickerGridBack) << cases[cell].name;
    }
}

}  // namespace
