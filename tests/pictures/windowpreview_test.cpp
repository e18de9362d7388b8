// The picture window tool: the chosen picture shown beside its text entry.
#include "pictures/picker.h"
#include "pictures/windowpreview.h"
#include "pictures_fixture.h"
#include "run/popupwindow.h"

#include <QWidget>

using namespace pictures_test;
using pictures::state;

namespace {

TEST(WindowPreviewPlace, FitsInto490KeepingProportionsHalvesToEven) {
    struct Case {
        QSize size;
        QRect place;
    };
    // Each picture is scaled to a 490 square whose corner is at (6, 6), and the shorter side is
    // centred. Halves go to the even number, so 128.5 drops to 128 but 87.5 rises to 88. An empty
    // size gives a null rectangle.
    const Case cases[] = {
        {{400, 200}, {6, 128, 490, 245}},  // top 128.5
        {{200, 400}, {128, 6, 245, 490}},
        {{100, 100}, {6, 6, 490, 490}},
        {{3, 2}, {6, 88, 490, 327}},  // height 326.7, top 87.5
        {{0, 0}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(pictures::WindowPreviewPlace(c.size), c.place) << c.size.width();
}

class WindowPreviewTest : public PicturesTest {};

TEST_F(WindowPreviewTest, OkShowsThePictureBesideAnEmptyTextEntry) {
    WritePng(kFileFolder + QStringLiteral("IMG1\\win.png"), Filled(40, 20, qRgb(200, 100, 0)));
    // The hook must return the popup's own picture, since the pixel checks below read that same
    // object.
    pictures::pictureHooks.ShowForm6 = [] {
        run::ShowPopupWindow();
        return &run::PopupPicture();
    };
    pictures::PictureButton_Click();
    pictures::Form3_Option3_Click(1);  // ウィンドウ
    // The click lands in the first grid cell, which holds win.png.
    pictures::Form3_Picture2_MouseDown(1, 50, 50);
    // Text is put in beforehand so that the empty entry checked later proves OK cleared it.
    platform::SetControlText(QStringLiteral("Form6"), QStringLiteral("Text1"), QStringLiteral("old"));
    pictures::Form3_Command1_Click();
    EXPECT_EQ(state.PendingCommand, QStringLiteral("＞ウィンド '1:win.png'"));
    EXPECT_TRUE(platform::FindForm(QStringLiteral("Form6"))->isVisible());
    EXPECT_EQ(platform::ControlText(QStringLiteral("Form6"), QStringLiteral("Text1")), QString());
    // The extent stays the file's own 40 x 20, not the stretched size.
    EXPECT_EQ(render::rs.ExtentWidth, 40);
    EXPECT_EQ(render::rs.ExtentHeight, 20);
    EXPECT_TRUE(render::rs.LastPictureName.isEmpty());
    const QImage square = run::PopupPicture().image();
    EXPECT_EQ(square.pixel(250, 250), qRgb(200, 100, 0));  // stretched to 490 × 245 from (6, 128)
    // Row 120 lies above the picture's top at 128, so the background shows.
    EXPECT_EQ(square.pixel(250, 120), qRgb(255, 255, 255));
    platform::FindForm(QStringLiteral("Form6"))->hide();
}

}  // namespace
