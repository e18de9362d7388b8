// The picture picker: options, selection, cut-out preview, OK and Cancel.
#include "pictures/picker.h"

#include "drawing/picture.h"
#include "editor/form2.h"
#include "pictures/browser.h"
#include "pictures/stamppicker.h"
#include "pictures_fixture.h"
#include "platform/imaging.h"
#include "render/loader.h"
#include "support/bigpicture.h"
#include "support/callseam.h"

#include <atomic>
#include "support/metafile.h"

using namespace pictures_test;
using drawing::ToolCode;
using pictures::state;

namespace {

class PickerTest : public PicturesTest {
protected:
    void SetUp() override {
        PicturesTest::SetUp();
        for (const QString& folder : {kFileFolder + QStringLiteral("IMG1\\"), kFileFolder + QStringLiteral("IMG2\\"), kShared})
            for (const char* n : {"abc.png", "def.png"})
                WritePng(folder + QString::fromLatin1(n), Filled(40, 20, qRgb(200, 100, 0)));
    }
};

TEST_F(PickerTest, PictureButtonPreparesThePickerOnFirstUse) {
    pictures::PictureButton_Click();
    EXPECT_EQ(state.PickerPrefix, QStringLiteral("1:"));
    EXPECT_EQ(state.PictureSourceFolder, kFileFolder + QStringLiteral("IMG1\\"));
    EXPECT_EQ(state.PickerFolder, state.PictureSourceFolder);
    EXPECT_EQ(state.PickerFileCount, 2);
    EXPECT_EQ(shell::state.PickerSelection, 1);
    EXPECT_EQ(platform::ControlValue(pictures::kForm3, QStringLiteral("Option9")), 1);
    EXPECT_EQ(platform::ControlValue(pictures::kForm3, QStringLiteral("Option3(0)")), 1);
    EXPECT_EQ(platform::ControlValue(pictures::kForm3, QStringLiteral("Option7(5)")), 1);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Picture));
    EXPECT_EQ(store::editPoints.PointCount, 1);
    EXPECT_TRUE(platform::ControlVisible(pictures::kForm3, pictures::kForm3));
    EXPECT_FALSE(editor::state.ToolboxVisible);
    // A later use keeps the folder and the selection.
    pictures::Form3_FolderOption_Click(1);
    shell::state.PickerSelection = 2;
    pictures::PictureButton_Click();
    EXPECT_EQ(state.PickerPrefix, QStringLiteral("2:"));
    EXPECT_EQ(shell::state.PickerSelection, 2);
}

TEST_F(PickerTest, OkLeavesTheHeadOfTheChosenDisplayTypeAndFolder) {
    struct Case {
        int folder;
        std::vector<int> displayTypes;
        int cell;
        QString head;
    };
    const Case cases[] = {
        {1, {2}, 1, QStringLiteral("＞動くスタンプ '2:abc.png'")},
        {2, {0}, 1, QStringLiteral("＞イメージ部品 'abc.png'")},
        {0, {3, 4}, 2, QStringLiteral("＞画像移動 '1:def.png'")},
        {0, {1}, 1, QStringLiteral("＞ウィンド '1:abc.png'")},
    };
    for (const Case& c : cases) {
        pictures::PictureButton_Click();
        pictures::SelectFolderOption(c.folder);
        for (int t : c.displayTypes) pictures::Form3_Option3_Click(t);
        pictures::Form3_Picture2_MouseDown(1, 100.0f * (c.cell - 1) + 50, 50);
        state.PendingCommand.clear();
        store::editPoints.PointCount = 1;
        pictures::Form3_Command1_Click();
        EXPECT_EQ(state.PendingCommand, c.head);
        EXPECT_EQ(store::editPoints.PointCount, 0);
        EXPECT_EQ(drawing::feedback.LastX, -1);
        EXPECT_EQ(render::rs.ExtentWidth, 40);
        EXPECT_FALSE(platform::ControlVisible(pictures::kForm3, pictures::kForm3));
    }
}

TEST_F(PickerTest, OkTakesTheFileNowShownInTheSelectedCell) {
    const QString img1 = kFileFolder + QStringLiteral("IMG1\\");
    for (int i = 0; i < 10; ++i) WritePng(img1 + QStringLiteral("p%1.png").arg(i), Filled(10, 10, qRgb(0, 0, 0)));
    pictures::PictureButton_Click();  // abc, def, p0 .. p9
    pictures::Form3_Picture2_MouseDown(1, 150, 50);
    pictures::Form3_VScroll1_Change(1);
    pictures::Form3_Command1_Click();
    EXPECT_EQ(state.PendingCommand, QStringLiteral("＞イメージ部品 '1:p5.png'"));
}

TEST_F(PickerTest, OkOnAnEmptyCellBeepsAndLeavesNoHead) {
    platform::ScriptedDialogs dialogs;
    pictures::PictureButton_Click();
    pictures::Form3_Picture2_MouseDown(1, 450, 350);
    state.LinkButtonCaption = QStringLiteral("old");
    pictures::Form3_Command1_Click();
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_TRUE(state.PendingCommand.isEmpty());
    EXPECT_TRUE(state.LinkButtonCaption.isEmpty());
    // No selection since the file was opened counts alike.
    shell::state.PickerSelection = -1;
    render::view.CurrentTool = drawing::Code(ToolCode::LinkButton);
    pictures::Form3_Command1_Click();
    EXPECT_EQ(dialogs->beeps, 2);
}

// OK on a picture that cannot be used tells why at once and keeps the picker
// for another choice: the pupil is not left placing nothing. A picture beyond
// the program's limits is told as too large, not as unreadable.
TEST_F(PickerTest, OkOnAPictureThatCannotBeUsedIsToldWhyAtOnceAndThePickerStays) {
    QByteArray damaged = Encoded(Filled(40, 20, qRgb(200, 100, 0)), "png");
    damaged.truncate(damaged.size() / 2);
    const struct {
        const char* what;
        QByteArray bytes;
        const QString& message;
    } cases[] = {{"damaged", damaged, render::kUnreadablePictureMessage},
                 {"too large", Encoded(Filled(60, 40, qRgb(200, 100, 0)), "png"),
                  render::kTooLargePictureMessage}};
    const testenv::LargestPictureForTest limit(50 * 40 * 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(kFileFolder + QStringLiteral("IMG1\\0bad.png"), c.bytes);
        shell::state.PickerSelection = -1;
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        pictures::PictureButton_Click();  // 0bad, abc, def
        pictures::Form3_Picture2_MouseDown(1, 50, 50);
        state.PendingCommand.clear();
        pictures::Form3_Command1_Click();
        EXPECT_EQ(dialogs->Texts(), QStringList{c.message});
        EXPECT_EQ(dialogs->beeps, 1);
        EXPECT_TRUE(state.PendingCommand.isEmpty());
        EXPECT_EQ(store::editPoints.PointCount, 1);
        EXPECT_TRUE(platform::ControlVisible(pictures::kForm3, pictures::kForm3));
        // The next picture is taken as ever.
        pictures::Form3_Picture2_MouseDown(1, 150, 50);
        pictures::Form3_Command1_Click();
        EXPECT_EQ(state.PendingCommand, QStringLiteral("＞イメージ部品 '1:abc.png'"));
        EXPECT_FALSE(platform::ControlVisible(pictures::kForm3, pictures::kForm3));
        EXPECT_EQ(dialogs->unexpected, 0);
    }
}

TEST_F(PickerTest, LinkButtonAndGameCallersGetTheNameOrTheCharacterLine) {
    pictures::PictureButton_Click();
    pictures::Form3_Picture2_MouseDown(1, 50, 50);
    render::view.CurrentTool = drawing::Code(ToolCode::LinkButton);
    pictures::Form3_Command1_Click();
    EXPECT_EQ(state.LinkButtonCaption, QStringLiteral("abc.png"));
    EXPECT_EQ(state.PickedPicturePath, kFileFolder + QStringLiteral("IMG1\\abc.png"));
    render::view.CurrentTool = drawing::Code(ToolCode::GameCharacter);
    pictures::Form3_Command1_Click();
    EXPECT_EQ(store::card.GameLineCount, 2);
    EXPECT_EQ(store::card.GameLines[2], QStringLiteral("キャラクタファイル '1:abc.png'"));
}

TEST_F(PickerTest, TheLinkButtonSetUpWaitsForThePickedPictureOrNone) {
    render::view.CurrentTool = drawing::Code(ToolCode::LinkButton);
    const auto ok = [](const QString& form) {
        EXPECT_EQ(form, pictures::kForm3);
        EXPECT_TRUE(platform::ControlVisible(pictures::kForm3, pictures::kForm3));
        pictures::Form3_Picture2_MouseDown(1, 150, 50);
        pictures::Form3_Command1_Click();
    };
    editor::modalForms.answer = ok;
    // The button's record names the picture with its folder's prefix, as the renderer finds it.
    EXPECT_EQ(pictures::PickLinkButtonPicture(), QStringLiteral("1:def.png"));
    EXPECT_EQ(render::rs.PicturePath, kFileFolder + QStringLiteral("IMG1\\def.png"));
    editor::modalForms.answer = [](const QString&) { pictures::Form3_Command2_Click(); };
    EXPECT_EQ(pictures::PickLinkButtonPicture(), QString());
    EXPECT_FALSE(platform::ControlVisible(pictures::kForm3, pictures::kForm3));
    editor::modalForms.answer = {};
}

TEST_F(PickerTest, CancelShowsTheToolboxAndKeepsTheHead) {
    pictures::PictureButton_Click();
    state.PendingCommand = QStringLiteral("kept");
    pictures::Form3_Command2_Click();
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_TRUE(editor::state.ToolboxVisible);
    EXPECT_EQ(state.PendingCommand, QStringLiteral("kept"));
}

TEST_F(PickerTest, CutOutPreviewFitsThePicture) {
    struct Case {
        int w, h;
        QRect drawn;
    };
    const Case cases[] = {
        {400, 200, QRect(0, 40, 156, 78)},
        {100, 50, QRect(28, 54, 100, 50)},
        {50, 300, QRect(66, 0, 26, 156)},
    };
    pictures::PictureButton_Click();
    platform::Canvas& box = platform::CanvasOf(pictures::kForm3, QStringLiteral("Picture1"));
    for (const Case& c : cases) {
        render::SetPlane(render::Picture6(), Filled(c.w, c.h, qRgb(0, 0, 255)));
        render::rs.ExtentWidth = int16_t(c.w);
        render::rs.ExtentHeight = int16_t(c.h);
        render::rs.CutShape = 0;
        pictures::DrawCutOutPreview();
        const QRect& r = c.drawn;
        EXPECT_EQ(box.Point(r.left(), r.top()), 0xFF0000) << c.w;
        EXPECT_EQ(box.Point(r.right(), r.bottom()), 0xFF0000) << c.w;
        if (r.top() > 0) EXPECT_EQ(box.Point(r.left(), r.top() - 1), 0xFFFFFF) << c.w;
        if (r.left() > 0) EXPECT_EQ(box.Point(r.left() - 1, r.top()), 0xFFFFFF) << c.w;
        // A circle keeps the corners white and the middle the picture.
        render::rs.CutShape = 1;
        pictures::DrawCutOutPreview();
        EXPECT_EQ(box.Point(r.left(), r.top()), 0xFFFFFF) << c.w;
        EXPECT_EQ(box.Point(r.center().x(), r.center().y()), 0xFF0000) << c.w;
    }
}

// The preview shows the picture of the framed cell whatever the image plane
// held before: at the picker's opening (from the toolbox or the stamp picker), after a cell was
// clicked, and after 画像コピー, also when the page's last picture is a photo
// or a metafile whose whole picture comes from a worker after the page.
TEST_F(PicturesTest, ThePreviewShowsTheFramedCellsPicture) {
    const QString img1 = kFileFolder + QStringLiteral("IMG1\\");
    const QString photos = QStringLiteral("C:\\DATA\\IMG\\");
    constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 160, 0), kBlue = qRgb(0, 0, 255);
    constexpr QRgb kCopied = qRgb(250, 250, 0);  // 2a.png, which the browser copies: then the one chosen
    // Colours as the canvas reports them: blue, green, red from the top byte.
    auto bgr = [](QRgb c) { return qBlue(c) << 16 | qGreen(c) << 8 | qRed(c); };
    auto near = [&](int got, QRgb want) {
        const int d = std::abs((got & 0xFF) - qRed(want)) + std::abs(((got >> 8) & 0xFF) - qGreen(want)) +
                      std::abs(((got >> 16) & 0xFF) - qBlue(want));
        return d <= 24;
    };
    QByteArray photo = Encoded(Filled(1200, 900, kBlue), "jpeg");
    struct Case {
        const char* what;
        const char* last;  // the page's last picture
        std::function<void()> steps;
        QRgb framed;
    };
    auto openBrowserAndCopy = [&](void (*close)()) {
        // The pupil looks at the first picture, then opens 他フォルダ.
        pictures::Form3_Picture2_MouseDown(1, 50, 50);
        pictures::Form3_Command3_Click();
        const std::vector<pictures::BrowsePlace> places = pictures::BrowsePlaces();
        for (int i = 0; i < int(places.size()); ++i)
            if (places[i].caption == QStringLiteral("C:")) pictures::Form40_Drive1_Change(i);
        ASSERT_EQ(state.BrowseFolder, QStringLiteral("C:\\"));
        pictures::Form40_Dir1_Change(QStringLiteral("DATA"));
        pictures::Form40_Dir1_Change(QStringLiteral("IMG"));
        ASSERT_EQ(state.BrowseFileNames[1], QStringLiteral("2a.png"));
        pictures::Form40_Picture1_MouseDown(1, 50, 50);
        close();
    };
    const Case cases[] = {
        {"first opening", "3last.jpg", [] { pictures::PictureButton_Click(); }, kRed},
        {"first opening, metafile last", "3last.wmf", [] { pictures::PictureButton_Click(); }, kRed},
        {"from the stamp picker", "3last.jpg", [] { pictures::Form33_Command3_Click(); }, kRed},
        {"a cell clicked", "3last.jpg",
         [] {
             pictures::PictureButton_Click();
             pictures::Form3_Picture2_MouseDown(1, 150, 50);
             pictures::Form3_VScroll1_Change(0);
             pictures::Form3_Picture2_MouseDown(1, 150, 50);
         },
         kGreen},
        {"画像コピー and close", "3last.jpg",
         [&] {
             pictures::PictureButton_Click();
             pictures::WaitForThumbnails();
             openBrowserAndCopy(pictures::Form40_Command1_Click);
         },
         kCopied},
        {"画像コピー, metafile last", "3last.wmf",
         [&] {
             pictures::PictureButton_Click();
             pictures::WaitForThumbnails();
             openBrowserAndCopy(pictures::Form40_Command1_Click);
         },
         kCopied},
        {"marks copied on leaving", "3last.jpg",
         [&] {
             pictures::PictureButton_Click();
             pictures::WaitForThumbnails();
             openBrowserAndCopy(pictures::Form40_Command2_Click);
         },
         kCopied},
    };
    test_wmf::Metafile blueSquare;
    blueSquare.WindowExtent(100, 100);
    blueSquare.Select(blueSquare.Brush(kBlue));
    blueSquare.Rectangle(0, 0, 100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Yes};
        pictures::ResetPicturesState();
        pictures::ForgetThumbnails();
        render::ForgetLoadedPictures();
        shell::state.PickerSelection = -1;
        for (const QString& folder : {img1, photos})
            for (const QString& n : platform::ListFiles(folder)) platform::RemoveFile(folder + n);
        WritePng(img1 + QStringLiteral("1red.png"), Filled(40, 40, kRed));
        WritePng(img1 + QStringLiteral("2green.png"), Filled(40, 40, kGreen));
        const bool metafile = QByteArray(c.last).endsWith(".wmf");
        Write(img1 + QString::fromLatin1(c.last), metafile ? blueSquare.Placeable(0, 0, 100, 100, 96) : photo);
        // What the browser copies comes before the last picture; the
        // browser's own last picture is a photo too.
        WritePng(photos + QStringLiteral("2a.png"), Filled(40, 40, kCopied));
        Write(photos + QStringLiteral("9photo.jpg"), Encoded(Filled(1200, 900, qRgb(0, 200, 200)), "jpeg"));
        // The plane as another window left it.
        render::SetPlane(render::Picture6(), Filled(30, 30, qRgb(255, 0, 255)));
        c.steps();
        pictures::WaitForThumbnails();
        const platform::Canvas& preview = platform::CanvasOf(pictures::kForm3, QStringLiteral("Picture1"));
        EXPECT_TRUE(near(preview.Point(78, 78), c.framed)) << preview.Point(78, 78) << " " << bgr(c.framed);
        // Drawn again from the image plane, as a press on the preview draws it.
        pictures::DrawCutOutPreview();
        EXPECT_TRUE(near(preview.Point(78, 78), c.framed)) << preview.Point(78, 78) << " " << bgr(c.framed);
    }
}

// A folder without pictures previews nothing, whatever the image plane was
// last given (here a stamp strip's yellow, sized by another picture).
TEST_F(PicturesTest, AnEmptyPickerShowsAnEmptyPreview) {
    render::SetPlane(render::Picture6(), Filled(640, 80, qRgb(255, 255, 0)));
    render::rs.ExtentWidth = 300;
    render::rs.ExtentHeight = 40;
    pictures::PictureButton_Click();
    ASSERT_EQ(state.PickerFileCount, 0);
    const platform::Canvas& box = platform::CanvasOf(pictures::kForm3, QStringLiteral("Picture1"));
    for (int y = 0; y < 157; ++y)
        for (int x = 0; x < 157; ++x) ASSERT_EQ(box.Point(x, y), 0xFFFFFF) << x << "," << y;
    for (int cut : {0, 1, 2, 3, 5}) {
        pictures::SelectCutOut(cut);
        EXPECT_EQ(box.Point(78, 78), 0xFFFFFF) << cut;
        EXPECT_EQ(box.Point(2, 60), 0xFFFFFF) << cut;
    }
}

}  // namespace

// A large photo is previewed from a copy of the preview's size; placing
// still takes it whole.
TEST_F(PickerTest, ALargePictureIsPreviewedAtThePreviewsSize) {
    WritePng(kFileFolder + QStringLiteral("IMG1\\big.png"), Filled(1600, 1200, qRgb(0, 0, 255)));
    pictures::PictureButton_Click();  // abc, big, def
    pictures::Form3_Picture2_MouseDown(1, 150, 50);
    EXPECT_LE(render::Picture6().image().width(), 156);
    EXPECT_LE(render::Picture6().image().height(), 156);
    EXPECT_LE(render::Picture9().image().width(), 156);
    EXPECT_EQ(render::rs.ExtentWidth, 1600);
    platform::Canvas& box = platform::CanvasOf(pictures::kForm3, QStringLiteral("Picture1"));
    EXPECT_EQ(box.Point(0, 20), 0xFF0000);
    EXPECT_EQ(box.Point(155, 135), 0xFF0000);
    pictures::Form3_Command1_Click();
    EXPECT_EQ(state.PendingCommand, QStringLiteral("＞イメージ部品 '1:big.png'"));
    EXPECT_EQ(drawing::held.Image.size(), QSize(1600, 1200));
    EXPECT_EQ(drawing::held.Width, 1600);
}

// A large photo placed from the picker is held once: the picture whole (it
// may be drawn at its own size and beyond), and no work picture of its size
// beside its planes, so that letting them go lets it go. A JPEG's or BMP's mask, white throughout, is not held
// at its size; pasted either way, plain or mirrored, it draws as a whole
// white mask would.
TEST_F(PickerTest, ALargePhotoPlacedIsHeldOnceWithoutAMaskOfItsSize) {
    QImage photo(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x % 256, y % 256, (x / 40 + y / 30) % 2 ? 40 : 220));
    const QString img1 = kFileFolder + QStringLiteral("IMG1\\");
    Write(img1 + QStringLiteral("big.bmp"), Encoded(photo, "bmp"));
    Write(img1 + QStringLiteral("big.jpg"), Encoded(photo, "jpeg"));
    Write(img1 + QStringLiteral("big.png"), Encoded(photo, "png"));
    const qint64 pixels = 1600 * 1200;
    auto area = [](const QImage& img) { return qint64(img.width()) * img.height(); };
    for (const char* name : {"big.bmp", "big.jpg", "big.png"}) {
        SCOPED_TRACE(name);
        render::ForgetLoadedPictures();
        pictures::PictureButton_Click();
        ASSERT_TRUE(pictures::SelectPickerPicture(QLatin1String(name)));
        pictures::PreviewSelectedCell();
        pictures::Form3_Command1_Click();
        ASSERT_EQ(drawing::held.Image.size(), QSize(1600, 1200));
        EXPECT_EQ(drawing::held.Width, 1600);
        // A PNG's planes pass through the work pictures, which keep nothing of them.
        for (const char* work : {"test.bmp", "TEST.BMF", "TEST.BMB", "TEST.BMF2", "TEST.BMB2"})
            if (const auto picture = platform::FindWorkPicture(kProgram + QLatin1String(work)))
                EXPECT_LT(area(*picture), pixels / 100) << work;
        if (QLatin1String(name).endsWith(QLatin1String(".png"))) continue;
        EXPECT_LT(area(drawing::held.Mask), pixels / 100);

        for (int orientation : {0, 2}) {
            for (bool transparent : {false, true}) {
                auto drawn = [&] {
                    render::Picture5().Resize(400, 300);
                    render::Picture5().image().fill(qRgb(10, 120, 30));
                    drawing::DrawPictureAt(-60, -45, 0.3f, orientation, transparent);
                    return render::Picture5().image().copy();
                };
                const QImage held = drawn();
                const QImage mask = drawing::held.Mask;
                drawing::held.Mask = Filled(1600, 1200, qRgb(255, 255, 255)).convertToFormat(QImage::Format_RGB32);
                EXPECT_TRUE(drawn() == held) << orientation << transparent;
                drawing::held.Mask = mask;
            }
        }
    }
}

// OK on another picture lets go of the one in hand before the chosen one is
// read: the two are never held whole side by side.
TEST_F(PickerTest, OkLetsGoOfThePictureInHandBeforeTheChosenOneIsRead) {
    const QString img1 = kFileFolder + QStringLiteral("IMG1\\");
    Write(img1 + QStringLiteral("big1.jpg"), Encoded(Filled(1600, 1200, qRgb(0, 0, 255)), "jpeg"));
    Write(img1 + QStringLiteral("big2.jpg"), Encoded(Filled(1600, 1200, qRgb(255, 0, 0)), "jpeg"));
    pictures::PictureButton_Click();
    ASSERT_TRUE(pictures::SelectPickerPicture(QStringLiteral("big1.jpg")));
    pictures::PreviewSelectedCell();
    pictures::Form3_Command1_Click();
    ASSERT_EQ(drawing::held.Image.size(), QSize(1600, 1200));
    ASSERT_TRUE(pictures::SelectPickerPicture(QStringLiteral("big2.jpg")));
    pictures::PreviewSelectedCell();
    std::atomic<int> opened{0}, heldThen{0};
    {
        testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
            if (call == testenv::Call::Open && path && QString::fromUtf8(path).endsWith(QLatin1String("big2.jpg"))) {
                ++opened;
                if (!drawing::held.Image.isNull()) ++heldThen;
            }
            return 0;
        });
        pictures::Form3_Command1_Click();
    }
    EXPECT_GT(opened.load(), 0);
    EXPECT_EQ(heldThen.load(), 0);
    const QRgb taken = drawing::held.Image.pixel(5, 5);
    EXPECT_TRUE(qRed(taken) > 200 && qBlue(taken) < 50);  // the chosen picture is the one in hand
}
