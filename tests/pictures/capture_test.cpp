// Screen and clipboard capture into the open file's picture folders.
#include "pictures/capture.h"
#include "pictures/cardpictures.h"
#include "platform/folders.h"
#include "platform/imaging.h"
#include "store/card.h"
#include "store/unsaved.h"
#include "pictures_fixture.h"

using namespace pictures_test;

namespace {

// Drives the capture window through its event handlers, as a user's clicks would, and checks the
// PNG files, messages and shared state that result. A picture goes from the clipboard into the
// window, two clicks may choose an area of it, and saving writes it under the typed name in one of
// the open file's picture folders. SetUp leaves the window holding a picture and a name already
// typed, so a test can save at once. Questions the handlers ask are answered from a scripted list,
// which has to be filled before the click that asks.
class CaptureTest : public PicturesTest {
protected:
    void SetUp() override {
        PicturesTest::SetUp();
        QImage picture(200, 100, QImage::Format_RGB32);
        // Red holds the column and green the row, so the colour of a saved pixel tells which place
        // of the picture it came from. Both stay below 256 at this size.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) picture.setPixel(x, y, qRgb(x, y, 50));
        pictures::PutOnClipboard(picture);
        pictures::mnuclip_Click();
        // Saving adds the extension itself: this name ends up as shot.PNG.
        platform::SetControlText(pictures::kForm41, QStringLiteral("Text1"), QStringLiteral("shot"));
    }
    const QString img1 = kFileFolder + QStringLiteral("IMG1\\");
    static void Click(float x, float y, int button = 1) { pictures::Form41_Picture1_MouseDown(button, x, y); }
};

TEST_F(CaptureTest, AnAreaChosenEitherWayIsSavedWithoutItsBoxLine) {
    const std::pair<QPointF, QPointF> ways[] = {{{10, 20}, {60, 50}}, {{60, 50}, {10, 20}}};
    // Both passes save under the same name, so the second one meets the shot.PNG of the first.
    for (const auto& [a, b] : ways) {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Yes};
        Click(a.x(), a.y());
        // A move between the two corners draws a box that is not the final one. Neither it nor the
        // last box may reach the saved file.
        pictures::Form41_Picture1_MouseMove(30, 30);
        Click(b.x(), b.y());
        Click(100, 90);  // a third click changes nothing
        EXPECT_EQ(render::rs.ExtentWidth, 50);
        pictures::Form41_Command2_Click();
        const QImage saved = platform::LoadPicture(img1 + QStringLiteral("shot.PNG"));
        // The corners are 50 columns and 30 rows apart, and the box line runs on them. What is
        // left inside is columns 11 to 59 and rows 21 to 49, so 49 x 29, and its first pixel is
        // the one at 11, 21.
        ASSERT_EQ(saved.size(), QSize(49, 29));
        EXPECT_EQ(saved.pixel(0, 0), qRgb(11, 21, 50));
        // Saving drops the corners. The next pass depends on it, since its first click has to
        // begin a new area.
        EXPECT_EQ(store::editPoints.PointCount, 0);
    }
}

TEST_F(CaptureTest, WithoutAnAreaTheWholePictureIsSavedOnYes) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::No};
    pictures::Form41_Command2_Click();
    EXPECT_FALSE(platform::FileExists(img1 + QStringLiteral("shot.PNG")));
    // The same name is saved again after the No, now with the folder button pressed, so the file
    // has to turn up in IMG2.
    dialogs->answers = {platform::MsgAnswer::Yes};
    pictures::Form41_Command3_Click();  // 専用２
    pictures::Form41_Command2_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList({QStringLiteral("全画面を保存します。"), QStringLiteral("全画面を保存します。")}));
    const QImage saved = platform::LoadPicture(kFileFolder + QStringLiteral("IMG2\\shot.PNG"));
    EXPECT_EQ(saved.size(), QSize(200, 100));
    // The last pixel in both directions shows that the picture was neither cut nor shifted.
    EXPECT_EQ(saved.pixel(199, 99), qRgb(199, 99, 50));
    EXPECT_EQ(pictures::state.PictureSourceFolder, kFileFolder + QStringLiteral("IMG2\\"));
    // A new picture sets the folder back to 専用１.
    pictures::mnuclip_Click();
    EXPECT_EQ(platform::ControlText(pictures::kForm41, QStringLiteral("Command3")), QStringLiteral("専用１"));
}

TEST_F(CaptureTest, RightClickClearsAndTheShownPictureIsRestored) {
    // copy() takes the pixels themselves, so nothing drawn on the canvas later can reach the
    // picture compared at the end.
    const QImage before = platform::CanvasOf(pictures::kForm41, QStringLiteral("Picture1")).image().copy();
    Click(10, 10);
    pictures::Form41_Picture1_MouseMove(40, 40);
    // The second move has to take away the box of the first. A line left behind would show in the
    // comparison at the end.
    pictures::Form41_Picture1_MouseMove(50, 45);
    // Here only one corner is set and the box still follows the mouse; the next right click comes
    // after both corners are set.
    Click(0, 0, 2);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    Click(10, 10);
    Click(70, 70);
    Click(0, 0, 2);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    // With no corner set, a right click must leave the picture as it is.
    Click(0, 0, 2);
    EXPECT_EQ(platform::CanvasOf(pictures::kForm41, QStringLiteral("Picture1")).image(), before);
}

TEST_F(CaptureTest, TypedNamesMustBeOnePlainNameAndExistingFilesAreKeptUnasked) {
    platform::ScriptedDialogs dialogs;
    const QString bad = QStringLiteral("ファイル名に \\ / : * ? \" < > | や .. は使えません。\nほかの名前をタイプしてください。");
    // Each name would lead out of the folder, name a drive or subfolder, or hold a character
    // Windows does not allow in file names.
    for (const char* name : {"..\\x", "a/b", "C:x", "..", "a*b", "a?b", "a|b", "a<b", "a\"b"}) {
        platform::SetControlText(pictures::kForm41, QStringLiteral("Text1"), QString::fromLatin1(name));
        pictures::Form41_Command2_Click();
        EXPECT_EQ(dialogs->Texts().last(), bad) << name;
    }
    // An empty box has its own message, asking for a name instead of another one.
    platform::SetControlText(pictures::kForm41, QStringLiteral("Text1"), QString());
    pictures::Form41_Command2_Click();
    EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("ファイル名をタイプしてください。"));
    EXPECT_TRUE(platform::ListFiles(img1).isEmpty());
    // The folder above is looked at too, because "..\x" taken as a path from IMG1 would land
    // there.
    EXPECT_TRUE(platform::ListFiles(kFileFolder).isEmpty());
    // A 5 x 5 picture differs from the captured one, so any write over it would change the bytes
    // compared below.
    WritePng(img1 + QStringLiteral("old.PNG"), Filled(5, 5, qRgb(1, 1, 1)));
    const QByteArray before = drives->ReadBytes(img1 + QStringLiteral("old.PNG"));
    platform::SetControlText(pictures::kForm41, QStringLiteral("Text1"), QStringLiteral("old"));
    dialogs->answers = {platform::MsgAnswer::No};
    pictures::Form41_Command2_Click();
    EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("「old.PNG」はもうあります。上書きしますか。"));
    EXPECT_EQ(drives->ReadBytes(img1 + QStringLiteral("old.PNG")), before);
}

// The card line that names the picture is CP932: a name it cannot hold is
// refused, naming the characters, and the box keeps it.
TEST_F(CaptureTest, ANameTheCardCannotHoldIsRefusedNamingItsCharacters) {
    // The second field holds just the characters CP932 lacks, in the order they were typed: of
    // "ぱん😀é" the kana pass and "😀é" is named.
    struct Case {
        const char* typed;
        const char* refused;
    };
    // 😀 and 𠮷 each take two UTF-16 units in a QString, so the message has to name them as whole
    // characters and not as halves.
    for (const Case& c : {Case{"ぱん😀é", "😀é"}, Case{"𠮷田", "𠮷"}, Case{"ねこ😀ü", "😀ü"}}) {
        platform::ScriptedDialogs dialogs;
        platform::SetControlText(pictures::kForm41, QStringLiteral("Text1"), QString::fromUtf8(c.typed));
        pictures::Form41_Command2_Click();
        EXPECT_EQ(dialogs->Texts(), QStringList{store::RefusedCharactersLine(QString::fromUtf8(c.refused)) +
                                                QStringLiteral("\nほかの文字で書いてください。")});
        EXPECT_EQ(platform::ControlText(pictures::kForm41, QStringLiteral("Text1")), QString::fromUtf8(c.typed));
        EXPECT_TRUE(platform::ListFiles(img1).isEmpty());
    }
}

// A name typed with a look-alike is saved under the one the card line gives back.
TEST_F(CaptureTest, ANameWithALookAlikeIsSavedAsTheCardGivesItBack) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes};
    platform::SetControlText(pictures::kForm41, QStringLiteral("Text1"), QStringLiteral("さくら〜いろ"));
    pictures::Form41_Command2_Click();
    // CP932 as Windows reads it gives the fullwidth tilde back for this character. A file kept
    // under the typed wave dash would not match the name read from the card.
    EXPECT_EQ(platform::ListFiles(img1), QStringList{QStringLiteral("さくら～いろ.PNG")});
}

// A file opened from a class file has no picture folders: the first picture saved makes its folder.
TEST_F(CaptureTest, TheFirstPictureSavedMakesThePictureFolder) {
    // The fixture provides IMG1, so it is removed first to reach the state of a file without
    // picture folders.
    platform::RemoveFolderTree(kFileFolder + QStringLiteral("IMG1"), {});
    ASSERT_FALSE(platform::FolderExists(img1));
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes};
    pictures::Form41_Command2_Click();
    // The usual question is the only message: the folder is made without asking or telling.
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("全画面を保存します。")});
    EXPECT_EQ(platform::LoadPicture(img1 + QStringLiteral("shot.PNG")).size(), QSize(200, 100));
}

TEST_F(CaptureTest, AnEmptyClipboardShowsNothing) {
    platform::ScriptedDialogs dialogs;
    // SetUp has already shown the window. This click comes first so that the check at the end
    // speaks for the empty clipboard alone.
    pictures::Form41_Command1_Click();
    pictures::PutOnClipboard(QImage());
    pictures::mnuclip_Click();
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_FALSE(platform::ControlVisible(pictures::kForm41, pictures::kForm41));
}

TEST_F(CaptureTest, TheBarHidesTheEditorAndItsEndBringsItBack) {
    pictures::mnucapture_Click();
    // Passing a form's name as the control too asks about the form itself.
    EXPECT_FALSE(platform::ControlVisible(QStringLiteral("Form1"), QStringLiteral("Form1")));
    EXPECT_TRUE(platform::ControlVisible(pictures::kForm34, pictures::kForm34));
    pictures::Form34_Command2_Click();
    EXPECT_TRUE(platform::ControlVisible(pictures::kForm41, pictures::kForm41));
    // Ending the bar has to undo everything at once: the capture window goes, and the editor
    // returns together with its toolbox.
    pictures::Form34_Command3_Click();
    EXPECT_FALSE(platform::ControlVisible(pictures::kForm41, pictures::kForm41));
    EXPECT_TRUE(platform::ControlVisible(QStringLiteral("Form1"), QStringLiteral("Form1")));
    EXPECT_TRUE(editor::state.ToolboxVisible);
}

}  // namespace
