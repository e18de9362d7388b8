// Placing pictures, stamps, moving stamps, picture moves and picture
// windows, and saving a part of the card: the stored lines, what the canvas
// shows, and the preview that follows the pointer.
#include <QFile>

#include "drawing/feedback.h"
#include "drawing/picture.h"
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/reedit.h"
#include "pictures/capture.h"
#include "placing_fixture.h"
#include "shell/state.h"
#include "support/bigpicture.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

// Drives the placing tools through pointer moves, clicks and keys, and checks three results
// together: the stored card lines, the pixels on the canvas and the state left in the tool. Hold
// puts a picture in hand, Move draws its preview over the saved card, and Click stores a line or
// takes a corner. Card coordinates lie 8 pixels inside the canvas, hence the 8 added in pixel
// checks. Dialog answers are queued in a script before the click that opens the dialogs. The
// part-saving tests use the same clicks but write a PNG and leave the card without a new line.
const QString kStill = QStringLiteral("＞イメージ部品 '1:P.PNG'");

class PlacingLinesTest : public PlacingTest {};

// The corner is the pointer less half the scaled size: 100 - 15 / 2 = 92.5 and 100 - 10 / 2 = 95.
// At 0.4 the picture is 6 by 4, so a click at 30, 3 gives 27, 1. The tool stays armed with no
// point taken, and a scale or paste mode chosen for one copy carries over to the next.
TEST_F(PlacingLinesTest, EachClickPlacesOneStillPicture) {
    Hold(ToolCode::Picture, kStill);
    Move(100, 100);
    Click(100, 100);
    Move(30, 3);
    editor::Picture5_KeyDown(49 + 1, 0);  // scale 0.4
    Click(30, 3);
    paste = 998;
    Click(200, 201);
    EXPECT_EQ(Lines(),
              (QStringList{
                  QStringLiteral("＞イメージ部品 '1:P.PNG', 92.5, 95,1, 999, 0,0 < 15, 10"),
                  QStringLiteral("＞イメージ部品 '1:P.PNG', 27, 1,.4, 999, 0,0 < 15, 10"),
                  QStringLiteral("＞イメージ部品 '1:P.PNG', 197, 199,.4, 998, 0,0 < 15, 10"),
              }));
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Picture));
    EXPECT_EQ(store::editPoints.PointCount, 0);
    // The first copy stands at its corner rounded half to even: 8 + 92.5 gives 100.
    EXPECT_EQ(At(100, 103), PixelOf(0, 0));
    EXPECT_EQ(At(99, 103), White());
    EXPECT_EQ(At(114, 112), PixelOf(14, 9));
    // The card draws what the editor showed.
    const QImage shown = Shown();
    // Drawing from the stored lines must give the same pixels as the placing did, or a card would
    // change its look when it is next drawn.
    render::DrawCard();
    EXPECT_EQ(Shown(), shown);
}

TEST_F(PlacingLinesTest, APictureNearTheEdgeGetsANegativeCorner) {
    Hold(ToolCode::Picture, QStringLiteral("＞イメージ部品 'STP:CAT.PNG'"));
    // At 0, 0 the corner is -7.5, -5. The minus sign takes the place of the blank that a positive
    // corner has before it, which is why the expected text has no space there.
    Click(0, 0);
    EXPECT_EQ(
        Lines(),
        QStringList{QStringLiteral("＞イメージ部品 'STP:CAT.PNG',-7.5,-5,1, 999, 0,0 < 15, 10")});
}

// A moving stamp's line gives scale, orientation, paste, so the mirrored copy differs in the
// number before 999. It also ends without the size that a still picture's line carries after its
// "<".
TEST_F(PlacingLinesTest, MovingStampsKeepOrientationBeforePaste) {
    Hold(ToolCode::MovingStamp, QStringLiteral("＞動くスタンプ 'STP:CAT.PNG'"));
    Click(100, 100);
    editor::Picture5_KeyDown(90, 0);  // mirrored
    Click(50, 40);
    EXPECT_EQ(Lines(), (QStringList{
                           QStringLiteral("＞動くスタンプ 'STP:CAT.PNG', 92.5, 95,1,0,999,0"),
                           QStringLiteral("＞動くスタンプ 'STP:CAT.PNG', 42.5, 35,1,1,999,0"),
                       }));
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::MovingStamp));
    // Mirrored left to right: the first column of the picture is the last drawn.
    EXPECT_EQ(At(8 + 42 + 14, 8 + 35), PixelOf(0, 0));
}

TEST_F(PlacingLinesTest, APictureMoveTakesTwoClicksAndAsksAboutTheEnd) {
    struct Case {
        platform::MsgAnswer answer;
        QString line;
    };
    // Only the answer differs between the cases: Yes stores 0 and No stores 1 in the last field
    // but one. The end corner comes from the picture at 0.8, which is 12 by 8: 200 - 6 = 194 and
    // 150 - 4 = 146.
    const Case cases[] = {
        {platform::MsgAnswer::Yes,
         QStringLiteral("＞画像移動 '1:P.PNG', 92.5, 95, 194, 146,1,.8,0,999,0,0")},
        {platform::MsgAnswer::No,
         QStringLiteral("＞画像移動 '1:P.PNG', 92.5, 95, 194, 146,1,.8,0,999,1,0")},
    };
    for (const Case& c : cases) {
        // Each pass starts from an empty card drawn again, because the line and pixels of the pass
        // before would otherwise still be there when Hold copies the canvas.
        store::ClearCard();
        editor::RedrawCard();
        Hold(ToolCode::PictureMove, QStringLiteral("＞画像移動 '1:P.PNG'"));
        platform::ScriptedDialogs script;
        script->answers = {c.answer};
        Click(100, 100);
        // The first click only takes the start point; one line holding both ends is written at the
        // second.
        EXPECT_EQ(store::card.CardLineCount, 0);
        // The start stays shown while the end is chosen.
        EXPECT_EQ(At(100, 103), PixelOf(0, 0));
        editor::Picture5_KeyDown(49 + 3, 0);  // the end at 0.8
        Move(200, 150);
        Click(200, 150);
        EXPECT_EQ(Lines(), QStringList{c.line});
        EXPECT_EQ(script->Texts(), QStringList{QStringLiteral("最後を表示しますか？")});
        EXPECT_EQ(script->seen.at(0).title, QString());
        EXPECT_EQ(render::view.CurrentTool, 0);
    }
}

TEST_F(PlacingLinesTest, ARightPressEndsAPictureMoveAndTakesItsStartOff) {
    const QImage card = Shown();
    Hold(ToolCode::PictureMove, QStringLiteral("＞画像移動 '1:P.PNG'"));
    Click(100, 100);
    Move(150, 150);
    // The third argument 2 is the right button. By now both the start picture and the moving
    // preview are on the canvas, and both must go.
    Click(150, 150, 2);
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_EQ(store::card.CardLineCount, 0);
    EXPECT_EQ(Shown(), card);
}

TEST_F(PlacingLinesTest, APictureWindowIsStoredWithOrderedCorners) {
    Hold(ToolCode::PictureWindow, QStringLiteral("＞ウィンド 'P.PNG','あ<BR>い',"));
    // The second corner lies above and to the left of the first, so the stored line shows the
    // corners sorted, not in the order of clicking.
    Click(50, 60);
    Move(10, 20);
    Click(10, 20);
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("＞ウィンド 'P.PNG','あ<BR>い',10,20,50,60")});
    EXPECT_EQ(render::view.CurrentTool, 0);
    // Row 30 crosses the window's left side: the pixel at x 10 is the frame in palette colour 1,
    // and the next one is the inside in colour 2.
    EXPECT_EQ(At(8 + 10, 8 + 30), platform::ToQRgb(store::PaletteColour(1)) | 0xFF000000u);
    EXPECT_EQ(At(8 + 11, 8 + 30), platform::ToQRgb(store::PaletteColour(2)) | 0xFF000000u);
}

// The head lacks the quoted text field that the window line needs. The second click then beeps,
// stores nothing, drops the corner and restores the card.
TEST_F(PlacingLinesTest, AWindowWithoutItsTextIsNotWritten) {
    Hold(ToolCode::PictureWindow, QStringLiteral("＞ウィンド 'P.PNG'"));
    const QImage card = Shown();
    platform::ScriptedDialogs script;
    Click(50, 60);
    Move(10, 20);
    Click(10, 20);
    EXPECT_EQ(store::card.CardLineCount, 0);
    EXPECT_EQ(script->beeps, 1);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_EQ(Shown(), card);
}

TEST_F(PlacingLinesTest, AFullCardTakesNoPicture) {
    const std::pair<ToolCode, QString> tools[] = {
        {ToolCode::Picture, kStill},
        {ToolCode::MovingStamp, QStringLiteral("＞動くスタンプ '1:P.PNG'")},
    };
    for (const auto& [tool, head] : tools) {
        FillCard(1000);
        Hold(tool, head);
        const QImage before = Shown();
        platform::ScriptedDialogs script;
        script->answers = {platform::MsgAnswer::Ok};
        Click(100, 100);
        EXPECT_EQ(store::card.CardLineCount, 1000);
        EXPECT_EQ(store::card.CardLines[1000], QStringLiteral("＞座標点,1,1,0,0"));
        EXPECT_EQ(script->beeps, 1);
        EXPECT_EQ(script->unexpected, 0);
        EXPECT_EQ(Shown(), before);
    }
}

// Nor is one beyond the program's limits (lowered here), which is told as too large.
TEST_F(PlacingLinesTest, APictureThatCannotBeReadIsNotPlaced) {
    const QString unreadable =
        QStringLiteral("この画像は読みこめませんでした。\nほかの画像をえらんでください。");
    const QString tooLarge =
        QStringLiteral("この画像は大きすぎて使えません。\nほかの画像をえらんでください。");
    // The limit is 50 * 40 * 4 = 8000 bytes, and a 60 by 40 picture at four bytes a pixel needs
    // 9600, so the last file is refused for its size although its bytes are a PNG.
    const struct {
        QString path;
        QByteArray bytes;
        const QString& message;
    } files[] = {
        {kFileFolder + QStringLiteral("IMG1\\BAD.PNG"),
         QByteArray("\x89PNG\r\n\x1a\nnot a picture"), unreadable},
        {kFileFolder + QStringLiteral("IMG1\\EMPTY.PNG"), QByteArray(), unreadable},
        {kFileFolder + QStringLiteral("IMG1\\LARGE.PNG"), testenv::PngOfSize(60, 40), tooLarge},
    };
    const testenv::LargestPictureForTest limit(50 * 40 * 4);
    for (const auto& f : files) {
        SCOPED_TRACE(f.path.toStdString());
        drives->WriteBytes(f.path, f.bytes);
        // HoldFile is used directly because Hold would write a good picture of its own first.
        HoldFile(ToolCode::Picture, QStringLiteral("＞イメージ部品 '1:X.PNG'"), f.path);
        const QImage before = Shown();
        Move(100, 100);
        // The script starts after the move, so the text it records comes from the click. The
        // unchanged canvas shows that neither the preview nor the click drew anything.
        platform::ScriptedDialogs script;
        script->answers = {platform::MsgAnswer::Ok};
        Click(100, 100);
        EXPECT_EQ(store::card.CardLineCount, 0);
        EXPECT_EQ(script->Texts(), QStringList{f.message});
        EXPECT_EQ(Shown(), before);
    }
}

TEST_F(PlacingLinesTest, CardLinesNamingOtherFoldersDrawNothing) {
    const QImage empty = Shown();
    for (const char* name :
         {"..\\P.PNG", "1:..\\..\\P.PNG", "C:\\DATA\\KIPO_1\\IMG1\\P.PNG", "STP:C:P.PNG"}) {
        // Hold writes a good P.PNG into IMG1 and leaves it loaded, so an empty canvas means that
        // the name was refused, not that there was no picture about.
        Hold(ToolCode::Picture, kStill);
        store::ClearCard();
        store::card.CardLines[1] =
            QStringLiteral("＞イメージ部品 '%1', 92.5, 95,1, 999, 0,0 < 15, 10")
                .arg(QString::fromUtf8(name));
        store::card.CardLineCount = 1;
        render::DrawCard();
        EXPECT_EQ(Shown(), empty) << name;
    }
}

class PreviewTest : public PlacingTest {};

TEST_F(PreviewTest, ThePictureFollowsThePointerCentred) {
    Hold(ToolCode::Picture, kStill);
    Move(100, 100);
    EXPECT_FLOAT_EQ(drawing::feedback.LastX, 92.5f);
    EXPECT_EQ(At(100, 103), PixelOf(0, 0));
    Move(101, 100);
    // One step of the pointer can move the drawn picture by two pixels: 8 + 92.5 rounds to 100,
    // but 8 + 93.5 rounds to 102, as halves go to the even number. Column 101 is therefore white.
    EXPECT_FLOAT_EQ(drawing::feedback.LastX, 93.5f);
    EXPECT_EQ(At(102, 103), PixelOf(0, 0));
    EXPECT_EQ(At(101, 103), White());
    // The scale is kept within its bounds as the pointer moves.
    scale = 0.05f;
    Move(120, 100);
    EXPECT_FLOAT_EQ(scale, 0.1f);
    scale = 5;
    Move(130, 100);
    EXPECT_FLOAT_EQ(scale, 4.0f);
}

TEST_F(PreviewTest, AStillPictureShowsCutAtTheCardFrameAMovingOneRunsOver) {
    const std::pair<ToolCode, bool> tools[] = {{ToolCode::Picture, false},
                                               {ToolCode::MovingStamp, true}};
    for (const auto& [tool, over] : tools) {
        Hold(tool, kStill);
        Move(0, 100);
        // The corner is -7.5, drawn at canvas x 0, so canvas column 2 would show picture column 2.
        // That column lies left of the card's edge at 8, where only the moving stamp may draw.
        EXPECT_EQ(At(2, 108) == PixelOf(2, 5), over) << int(tool);
        // The next Hold copies the canvas as the saved card, so the preview has to be off it by
        // then.
        drawing::EraseToolFeedback();
    }
}

// The point count is set by hand. A still picture with a point taken shows no preview, while a
// picture move needs one then, to show where its end will be.
TEST_F(PreviewTest, OnlyThePictureMoveShowsItsPreviewWithAPointTaken) {
    Hold(ToolCode::Picture, kStill);
    store::editPoints.PointCount = 1;
    const QImage before = Shown();
    Move(100, 100);
    EXPECT_EQ(Shown(), before);
    Hold(ToolCode::PictureMove, QStringLiteral("＞画像移動 '1:P.PNG'"));
    store::editPoints.PointCount = 1;
    Move(100, 100);
    EXPECT_EQ(At(100, 103), PixelOf(0, 0));
}

TEST_F(PreviewTest, MirroredAndTurnedPicturesCoverTheSamePixels) {
    // An even width puts the corner at a whole number, 100 - 8 = 92, so no rounding blurs which
    // pixel is checked.
    Hold(ToolCode::Picture, kStill, 16, 10);
    const struct {
        int orientation;
        int px, py;  // picture pixel drawn at the corner's canvas pixel
    } cases[] = {{0, 0, 0}, {1, 15, 0}, {2, 15, 9}, {3, 0, 9}};
    // The corner pixel tells the orientations apart: 0 is upright, 1 mirrored left to right, 2
    // turned half round, and 3 mirrored top to bottom.
    for (const auto& c : cases) {
        render::rs.PictureOrientation = static_cast<int16_t>(c.orientation);
        drawing::feedback.LastX = -1;
        Move(100, 100);
        EXPECT_EQ(At(8 + 92, 8 + 95), PixelOf(c.px, c.py)) << c.orientation;
    }
    // A right press takes the preview off and ends the tool.
    Click(100, 100, 2);
    EXPECT_EQ(At(8 + 92, 8 + 95), White());
    EXPECT_EQ(render::view.CurrentTool, 0);
}

TEST_F(PreviewTest, AMirroredHalfSizePictureEndsWhereItsUnroundedSizeSays) {
    Hold(ToolCode::Picture, kStill, 101, 4);
    // Corner at canvas x 100: left = R(100 + 50.5 - 1) = 150, width R(-50.5) = -50.
    drawing::DrawPictureAt(92, 0, 0.5f, 1, false);
    EXPECT_NE(At(150, 8), White());
    EXPECT_NE(At(101, 8), White());
    EXPECT_EQ(At(100, 8), White());
    EXPECT_EQ(At(151, 8), White());
}

class PartSaveTest : public PlacingTest {
protected:
    void SetUp() override {
        PlacingTest::SetUp();
        editor::editorHooks.BadFileNameReason = pictures::BadFileNameReason;
        platform::MakeFolder(kFileFolder + QStringLiteral("IMG1"));
        // Something to save: a filled box.
        platform::Canvas& c = render::Picture5();
        // The box is drawn on the canvas alone, with no card line behind it. The copy that follows
        // makes it part of the saved card, which is what comes back when the drag's outline is
        // taken off. The colour has red in its low byte, so 0x0000FF is read back as qRgb(255, 0,
        // 0).
        c.Line(8 + 10, 8 + 10, 8 + 40, 8 + 30, 0x0000FF, platform::LineKind::FilledBox);
        render::CopyPicture5ToPicture11();
        Tool(ToolCode::PartSave);
    }
    // A file that is missing or cannot be read gives a null image, which the cancel test relies
    // on.
    static QImage Saved(const QString& name) {
        return QImage(platform::LocalPath(kFileFolder + QStringLiteral("IMG1\\") + name));
    }
};

TEST_F(PartSaveTest, ADraggedPartIsSavedAsAPng) {
    const QImage card = Shown();
    // Both directions of the drag must save the same part. The names also differ: "B" gets .PNG
    // added, while "A.png" keeps the ending it was given.
    for (bool reversed : {false, true}) {
        platform::ScriptedDialogs script;
        shell::state.PickerSelection = 3;
        const QString name = reversed ? QStringLiteral("B") : QStringLiteral("A.png");
        script->inputs = {kFileFolder + QStringLiteral("IMG1\\") + name};
        script->answers = {platform::MsgAnswer::Ok};
        Click(reversed ? 45 : 5, reversed ? 35 : 5);
        Move(reversed ? 5 : 45, reversed ? 5 : 35);
        Click(reversed ? 5 : 45, reversed ? 5 : 35);
        EXPECT_EQ(script->Texts(), (QStringList{QStringLiteral("イメージファイル　選択"),
                                                QStringLiteral("保存しますか")}));
        EXPECT_EQ(script->seen.at(1).title, QStringLiteral("ファイル保存メッセージ"));
        const QImage saved = Saved(reversed ? QStringLiteral("B.PNG") : QStringLiteral("A.png"));
        // Both corners belong to the part: 5 to 45 is 41 pixels, and 5 to 35 is 31. The box begins
        // at 10, 10, which is pixel 5, 5 of the saved picture.
        ASSERT_EQ(saved.size(), QSize(41, 31));
        EXPECT_EQ(saved.pixel(0, 0) | 0xFF000000u, White());
        EXPECT_EQ(saved.pixel(5, 5) | 0xFF000000u, qRgb(255, 0, 0));
        EXPECT_EQ(render::rs.ExtentWidth, 41);
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::PartSave));
        EXPECT_EQ(store::card.CardLineCount, 0);
        EXPECT_EQ(Shown(), card);
        // The picker lists the folder with the new part at its next opening.
        EXPECT_EQ(shell::state.PickerSelection, -1);
    }
}

TEST_F(PartSaveTest, OnePixelClickedTwiceIsSaved) {
    platform::ScriptedDialogs script;
    script->inputs = {kFileFolder + QStringLiteral("IMG1\\ONE")};
    script->answers = {platform::MsgAnswer::Ok};
    Click(20, 20);
    Click(20, 20);
    EXPECT_EQ(Saved(QStringLiteral("ONE.PNG")).size(), QSize(1, 1));
}

TEST_F(PartSaveTest, NamesThatAreNotOnePlainNameAreRefused) {
    for (const char* name : {"A:B", "A*B", "A?B", "A<B", "A|B", "..", "A\"B"}) {
        platform::ScriptedDialogs script;
        script->inputs = {kFileFolder + QStringLiteral("IMG1\\") + QString::fromUtf8(name)};
        script->answers = {platform::MsgAnswer::Ok};
        Click(5, 5);
        Click(20, 20);
        // The first dialog asks for the name and the second gives the reason. Stopping here if the
        // second is absent keeps the next line from indexing past the end.
        ASSERT_EQ(script->seen.size(), 2u) << name;
        EXPECT_EQ(script->seen[1].text, pictures::BadFileNameReason(QString::fromUtf8(name)));
        EXPECT_EQ(platform::ListFiles(kFileFolder + QStringLiteral("IMG1\\")), QStringList{})
            << name;
    }
}

TEST_F(PartSaveTest, AnExistingFileIsNotReplacedUnasked) {
    const QImage old(3, 3, QImage::Format_RGB32);
    platform::SavePicture(old, kFileFolder + QStringLiteral("IMG1\\KEEP.BMP.PNG"));
    platform::ScriptedDialogs script;
    // .BMP does not count as a picture ending here, so .PNG is added, and the question about
    // replacing must name the file that results.
    script->inputs = {kFileFolder + QStringLiteral("IMG1\\KEEP.BMP")};
    script->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::No};
    Click(5, 5);
    Click(20, 20);
    EXPECT_EQ(script->Texts().last(),
              QStringLiteral("「KEEP.BMP.PNG」はもうあります。上書きしますか。"));
    // The drag from 5 to 20 would have saved 16 by 16 pixels, so a size of 3 by 3 shows that the
    // old file was kept.
    EXPECT_EQ(Saved(QStringLiteral("KEEP.BMP.PNG")).size(), QSize(3, 3));
}

TEST_F(PartSaveTest, CancelsSaveNothingAndAFailedSaveIsTold) {
    {
        platform::ScriptedDialogs script;
        // An empty answer is how the script cancels the name dialog; no question about saving may
        // follow it.
        script->inputs = {QString()};
        Click(5, 5);
        Click(20, 20);
        EXPECT_EQ(script->Texts(), QStringList{QStringLiteral("イメージファイル　選択")});
    }
    {
        platform::ScriptedDialogs script;
        script->inputs = {kFileFolder + QStringLiteral("IMG1\\C")};
        script->answers = {platform::MsgAnswer::Cancel};
        Click(5, 5);
        Click(20, 20);
        EXPECT_TRUE(Saved(QStringLiteral("C.PNG")).isNull());
    }
    {
        platform::ScriptedDialogs script;
        script->inputs = {QStringLiteral("C:\\NOWHERE\\D")};
        // The first Ok agrees to the save and the second closes the message about the failure.
        script->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
        Click(5, 5);
        Click(20, 20);
        EXPECT_EQ(script->Texts().last(), QStringLiteral("画像ファイルを保存できませんでした。"));
        EXPECT_EQ(script->unexpected, 0);
    }
}

TEST_F(PartSaveTest, RightPressesDropTheCornerThenEndTheTool) {
    // Set after SetUp armed the tool, so that the 0 at the end can only come from the presses.
    // Dropping a corner keeps the tool, and the next right press, with no corner taken, ends it.
    render::view.CurrentPrintMode = 1;
    const QImage card = Shown();
    Click(5, 5);
    Move(30, 30);
    Click(30, 30, 2);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::PartSave));
    EXPECT_EQ(Shown(), card);
    Click(30, 30, 2);
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(render::view.CurrentPrintMode, 0);
}

// The picture in hand keeps its own size and look: the renderer's scratch
// extent and planes, which every drawing of the card (another picture, a
// game's area) overwrites, never reach the placed line.
TEST_F(PlacingLinesTest, TheHeldPictureKeepsItsSizeWhateverTheCardDraws) {
    QImage other(30, 20, QImage::Format_RGB32);
    other.fill(qRgb(0, 200, 0));
    Hold(ToolCode::Picture, kStill);
    ASSERT_EQ(platform::SavePicture(other, kFileFolder + QStringLiteral("IMG1\\Q.PNG")),
              platform::WriteResult::Ok);
    const QString drawn = QStringLiteral("＞イメージ部品 '1:Q.PNG', 400, 400,1, 999, 0,0 < 30, 20");
    store::card.CardLines[1] = drawn;
    store::card.CardLineCount = 1;
    editor::Command33_Click();  // "点": the card drawn again, its picture through the planes
    // A width of 30 proves that the other picture really went through the shared planes; without
    // that, the checks below would show nothing.
    ASSERT_EQ(render::rs.ExtentWidth, 30);
    Move(100, 100);
    render::rs.ExtentWidth = 740;  // as a game's area leaves the scratch after a pointer move
    render::rs.ExtentHeight = 490;
    Move(101, 100);
    Click(100, 100);
    EXPECT_EQ(Lines(),
              (QStringList{drawn, QStringLiteral(
                                      "＞イメージ部品 '1:P.PNG', 92.5, 95,1, 999, 0,0 < 15, 10")}));
    // The placed copy covers columns 100 to 114 in its own colours, so column 115 is white. With
    // the other picture's 30 by 20 size it would have begun further left and run past that column.
    EXPECT_EQ(At(100, 103), PixelOf(0, 0));
    EXPECT_EQ(At(114, 112), PixelOf(14, 9));
    EXPECT_EQ(At(115, 112), White());
}

}  // namespace

// The picture in hand, whole, is let go once its tool ends: the card draws
// what was placed from its file. A re-edit arming the tool keeps it.
TEST_F(PlacingTest, ThePictureInHandGoesWithItsTool) {
    for (ToolCode tool : {ToolCode::Picture, ToolCode::MovingStamp, ToolCode::PictureMove, ToolCode::PictureWindow}) {
        SCOPED_TRACE(drawing::Code(tool));
        Hold(tool, kStill);
        ASSERT_FALSE(drawing::held.Image.isNull());
        // Choosing another tool must empty both held images and the loader's plane, so a whole
        // picture does not stay in memory after its tool.
        drawing::SetTool(ToolCode::Select);
        EXPECT_TRUE(drawing::held.Image.isNull());
        EXPECT_TRUE(drawing::held.Mask.isNull());
        EXPECT_TRUE(render::Picture6().image().isNull());  // nor the loader's plane
    }
    Hold(ToolCode::Picture, kStill);
    // Arming the tool for a re-edit goes another way than choosing it, and the picture loaded
    // beforehand must still be there to be placed.
    editor::ArmReeditTool(ToolCode::Picture);
    EXPECT_FALSE(drawing::held.Image.isNull());
}
