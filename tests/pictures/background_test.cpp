// The background picker.
#include "pictures/background.h"
#include "pictures/picker.h"
#include "pictures_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "store/unsaved.h"
#include "platform/waiting.h"
#include "shell/program.h"
#include "support/heldwait.h"
#include "support/stalledstep.h"

using namespace pictures_test;

namespace {

TEST_F(PicturesTest, SwatchesStoreTheirBuiltInBackgrounds) {
    const std::pair<int, const char*> cases[] = {{0, "back001.PNG"},  {14, "back015.PNG"}, {15, "back017.PNG"},
                                                 {23, "back025.PNG"}, {24, "back051.PNG"}, {28, "back055.PNG"},
                                                 {29, "back100.PNG"}, {30, "back101.PNG"}, {31, "back031.PNG"},
                                                 {36, "back036.PNG"}, {37, "back102.PNG"}, {40, "back105.PNG"},
                                                 {41, "back110.PNG"}, {44, "back113.PNG"}, {45, "back045.PNG"},
                                                 {49, "back049.PNG"}};
    for (const auto& [swatch, name] : cases) {
        store::card.CardBackground.clear();
        pictures::Form29_Picture1_Click(swatch);
        EXPECT_EQ(store::card.CardBackground, QString::fromLatin1(name)) << swatch;
        EXPECT_TRUE(editor::state.ToolboxVisible);
    }
}

TEST_F(PicturesTest, NoBackgroundAndCancel) {
    store::card.CardBackground = QStringLiteral("back003.PNG");
    pictures::Form29_Command2_Click();
    EXPECT_EQ(store::card.CardBackground, QStringLiteral("back003.PNG"));
    pictures::Form29_Command3_Click();
    EXPECT_TRUE(store::card.CardBackground.isEmpty());
    pictures::Form29_Command3_Click();
    EXPECT_TRUE(store::card.CardBackground.isEmpty());
}

// However the window ends, the readout it was opened over gives way to the
// tool strip, and the toolbox comes back.
TEST_F(PicturesTest, EveryEndOfTheBackgroundPickerRedrawsTheToolStrip) {
    struct Case {
        const char* how;
        std::function<void(QDialog&)> end;
    };
    const Case cases[] = {
        {"キャンセル", [](QDialog&) { pictures::Form29_Command2_Click(); }},
        {"背景なし", [](QDialog&) { pictures::Form29_Command3_Click(); }},
        {"a swatch", [](QDialog&) { pictures::Form29_Picture1_Click(3); }},
        {"close box", [](QDialog& d) { d.close(); }},
        {"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    platform::Canvas& strip = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture10"));
    strip.Resize(600, 41);
    const auto readoutShown = [&] {
        for (int y = 2; y < 35; ++y)
            for (int x = 0; x < 258; ++x)
                if (strip.Point(x, y) != 0xFFFFFF) return true;
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        drawing::SetTool(drawing::ToolCode::Select);
        drawing::DrawPointerReadout(264, 264);
        ASSERT_TRUE(readoutShown());
        editor::HideToolbox();
        bool ended = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            c.end(*d);
            ended = true;
        });
        pictures::mnubackcolor_Click();
        EXPECT_TRUE(ended);
        EXPECT_FALSE(readoutShown());
        EXPECT_TRUE(editor::state.ToolboxVisible);
    }
}

TEST_F(PicturesTest, OwnPictureIsCopiedIntoTheSharedFolder) {
    platform::ScriptedDialogs dialogs;
    WritePng(QStringLiteral("C:\\MINE\\sky.png"), Filled(10, 10, qRgb(0, 0, 255)));
    dialogs->inputs = {QStringLiteral("C:\\MINE\\sky.png")};
    pictures::Form29_Command1_Click();
    EXPECT_EQ(store::card.CardBackground, QStringLiteral("sky.png"));
    EXPECT_TRUE(platform::FileExists(kShared + QStringLiteral("sky.png")));
    // Chosen from the shared folder itself: only the name is taken.
    store::card.CardBackground.clear();
    dialogs->inputs = {kShared + QStringLiteral("sky.png")};
    pictures::Form29_Command1_Click();
    EXPECT_EQ(store::card.CardBackground, QStringLiteral("sky.png"));
    EXPECT_EQ(dialogs->unexpected, 0);
    // Cancelled: a beep and no change.
    dialogs->inputs = {QString()};
    pictures::Form29_Command1_Click();
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(store::card.CardBackground, QStringLiteral("sky.png"));
}

// A photo chosen from another folder, copied onto a share that holds one
// call of the copy for seconds (the photo's opening): the window shows that
// it copies and goes on painting, a click made meanwhile is not acted on,
// and the photo is copied and named all the same.
TEST_F(PicturesTest, AStalledCallOfTheBackgroundsCopyShowsTheSignAndDropsTheClicksOfItsTime) {
    platform::ScriptedDialogs dialogs;
    WritePng(QStringLiteral("C:\\MINE\\sky.png"), Filled(10, 10, qRgb(0, 0, 255)));
    dialogs->inputs = {QStringLiteral("C:\\MINE\\sky.png")};
    const testenv::StalledStep seen =
        testenv::RunWithOneStalledCall("/MINE/sky.png", pictures::Form29_Command1_Click);
    testenv::ExpectTheWaitShowed(seen, pictures::kCopyingPicturesHeading);
    EXPECT_EQ(dialogs->unexpected, 0);
    EXPECT_EQ(store::card.CardBackground, QStringLiteral("sky.png"));
    EXPECT_TRUE(platform::FileExists(kShared + QStringLiteral("sky.png")));
}

// The close box of the background picker, pressed while the share holds
// its copy of a photo: the pupil is asked whether to stop waiting and end
// once the wait has lasted long, as in every wait; いいえ lets the copy end.
TEST_F(PicturesTest, TheCloseOfTheBackgroundPickerDuringAHeldCopyIsAsked) {
    shell::InstallWaitSign();
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::No};
    WritePng(QStringLiteral("C:\\MINE\\sky.png"), Filled(10, 10, qRgb(0, 0, 255)));
    dialogs->inputs = {QStringLiteral("C:\\MINE\\sky.png")};
    QTimer::singleShot(0, [&] {
        QWidget* picker = QApplication::activeModalWidget();
        ASSERT_NE(picker, nullptr);
        testenv::HeldWait::RunStepHolding(
            testenv::HeldWait::Held::Look, platform::LocalPath(kShared + QStringLiteral("sky.png")),
            platform::kAskToEndAfterMs, [&] { testenv::QueueClose(picker); }, pictures::Form29_Command1_Click, true,
            [&] { return !dialogs->seen.empty(); });
    });
    pictures::mnubackcolor_Click();
    platform::SetWaitSign({});
    platform::SetEndAskedDuringWait({});
    EXPECT_TRUE(testenv::HeldWait::answeredWhen) << "not asked while the copy held";
    // The file dialog, then the question.
    EXPECT_EQ(dialogs->Texts().mid(1), QStringList{platform::kEndWhileWaitingQuestion});
    EXPECT_EQ(store::card.CardBackground, QStringLiteral("sky.png"));
}

TEST_F(PicturesTest, APictureTheCardCannotNameIsRefusedInTheDialog) {
    // The card names its background in CP932: "?" would stand for 😀.
    platform::ScriptedDialogs dialogs;
    WritePng(QStringLiteral("C:\\MINE\\そら😀.png"), Filled(10, 10, qRgb(0, 0, 255)));
    WritePng(QStringLiteral("C:\\MINE\\sky.png"), Filled(10, 10, qRgb(0, 0, 255)));
    dialogs->inputs = {QStringLiteral("C:\\MINE\\そら😀.png"), QStringLiteral("C:\\MINE\\sky.png")};
    dialogs->answers = {platform::MsgAnswer::Ok};
    pictures::Form29_Command1_Click();
    EXPECT_EQ(dialogs->Texts(), (QStringList{QStringLiteral("背景イメージファイル　選択"),
                                             store::UnsavedCharactersRefusal(QStringLiteral("😀"))}));
    EXPECT_TRUE(dialogs->inputs.empty());
    EXPECT_EQ(store::card.CardBackground, QStringLiteral("sky.png"));
    EXPECT_FALSE(platform::FileExists(kShared + QStringLiteral("そら😀.png")));
}

// A picture whose name the card keeps only as a look-alike is copied under
// that look-alike, the name the card gives back.
TEST_F(PicturesTest, APictureNamedWithALookAlikeIsCopiedUnderTheNameTheCardGivesBack) {
    platform::ScriptedDialogs dialogs;
    WritePng(QStringLiteral("C:\\MINE\\そら〜−.png"), Filled(10, 10, qRgb(0, 0, 255)));
    dialogs->inputs = {QStringLiteral("C:\\MINE\\そら〜−.png")};
    pictures::Form29_Command1_Click();
    EXPECT_EQ(dialogs->unexpected, 0);
    EXPECT_EQ(store::card.CardBackground, QStringLiteral("そら～－.png"));
    EXPECT_EQ(platform::ListFiles(kShared), QStringList{QStringLiteral("そら～－.png")});
}

TEST_F(PicturesTest, OwnPictureDoesNotReplaceAnotherOfTheSameNameUnasked) {
    platform::ScriptedDialogs dialogs;
    WritePng(kShared + QStringLiteral("sky.png"), Filled(10, 10, qRgb(255, 0, 0)));
    WritePng(QStringLiteral("C:\\MINE\\sky.png"), Filled(10, 10, qRgb(0, 0, 255)));
    const QByteArray before = drives->ReadBytes(kShared + QStringLiteral("sky.png"));
    dialogs->inputs = {QStringLiteral("C:\\MINE\\sky.png")};
    dialogs->answers = {platform::MsgAnswer::No};
    pictures::Form29_Command1_Click();
    EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("同じ名前の画像「sky.png」がすでにあります。置きかえますか。"));
    EXPECT_TRUE(store::card.CardBackground.isEmpty());
    EXPECT_EQ(drives->ReadBytes(kShared + QStringLiteral("sky.png")), before);
    dialogs->inputs = {QStringLiteral("C:\\MINE\\sky.png")};
    dialogs->answers = {platform::MsgAnswer::Yes};
    pictures::Form29_Command1_Click();
    EXPECT_EQ(store::card.CardBackground, QStringLiteral("sky.png"));
    EXPECT_NE(drives->ReadBytes(kShared + QStringLiteral("sky.png")), before);
}

TEST_F(PicturesTest, SwatchesAreDrawnWithoutTheBindingPicture) {
    pictures::DrawSwatches();
    const auto& c = platform::CanvasOf(pictures::kForm29, QStringLiteral("Picture1(18)"));
    EXPECT_EQ(c.Point(10, 0), 0xFF0000);    // blue at the top
    EXPECT_EQ(c.Point(10, 85), 0xFFFFFF);   // to white
    const auto& page = platform::CanvasOf(pictures::kForm29, QStringLiteral("Picture1(29)"));
    EXPECT_EQ(page.Point(20, 5), 0xFFFFFF);
    EXPECT_EQ(page.Point(10, 10), 0xC8C8FF);
    const auto& note = platform::CanvasOf(pictures::kForm29, QStringLiteral("Picture1(42)"));
    EXPECT_EQ(note.Point(200, 20), 0xC8FFC8);
}

}  // namespace
