// Link buttons: the set-up Form16, the caption editor Form15 and the deletes
// of Form10 and Form22, compared as the records the card stores.
#include <QImage>

#include "dialogs/hooks.h"
#include "caption_size.h"
#include "dialogs/linkbuttons.h"
#include "dialogs/state.h"
#include "dialogs/textentry.h"
#include "editor/editor_fixture.h"
#include "platform/basic.h"
#include "platform/imaging.h"
#include "render/buttons.h"
#include "shell/state.h"

using namespace editor_test;
using dialogs_test::Measure;
using platform::MsgAnswer;

namespace {

// Each test answers the modal forms through a hook and then compares the stored records, the
// shared link button state and the controls of Form1.
class LinkTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        dialogs::ResetDialogsState();
        // Tests replace PickLinkPicture with lambdas that refer to their own locals, and the hooks
        // are shared by the whole program. They are reset here before the dialogs are connected
        // again.
        dialogs::dialogHooks = dialogs::DialogHooks{};
        dialogs::ConnectDialogs();
        // Known starting values that differ from the panel mode 999 and the screen 2 which the
        // tests look for later.
        shell::state.CurrentPanelMode = 0;
        shell::state.CurrentScreen = 5;
    }
    // The set-up with `work` answering Form16.
    void SetUpButton(std::function<void()> work) {
        // `work` is copied because the hook stays installed after this function returns. It runs
        // while Form16 is open and has to press the closing button itself; other forms are just
        // recorded.
        editor::modalForms.answer = [this, work](const QString& form) {
            forms << form;
            if (form == dialogs::kForm16) work();
        };
        dialogs::Form1_MNUBUTTON_Click();
    }
    static void Choose(std::initializer_list<const char*> options) {
        // All ten options are switched off first, so a default of the form cannot stay checked
        // beside the chosen ones. Tests name one option for the kind of button and one for its
        // target.
        for (const char* o : {"Option1", "Option10", "Option9", "Option2", "Option3", "Option4", "Option5", "Option6",
                              "Option7", "Option8"})
            platform::SetControlChecked("Form16", o, false);
        for (const char* o : options) platform::SetControlChecked("Form16", o, true);
    }
    // Records count from 1. The corners are 100 apart and the buttons 80 wide, so they do not
    // overlap: the first starts at x = 10, the second at 110.
    static void Buttons(const QStringList& captions) {
        store::card.LinkButtonCount = static_cast<int16_t>(captions.size());
        for (int i = 0; i < captions.size(); ++i)
            store::card.LinkButtons[i + 1] =
                dialogs::LinkButtonRecord(captions[i], 1, -2, 10 + 100 * i, 20, 80, 40, 1);
    }
    static QStringList Captions() {
        QStringList out;
        // Takes the text between the first and second apostrophe. This holds as long as the
        // caption itself contains none, which is why the dialogs replace a typed ' with ’.
        for (int i = 1; i <= store::card.LinkButtonCount; ++i) out << store::card.LinkButtons[i].section(u'\'', 1, 1);
        return out;
    }
    QStringList forms;
};

TEST_F(LinkTest, TheRecordHasTheStoredForm) {
    // The target is written with a place for its sign, so 12 becomes " 12" while -1 has no blank.
    // The closing 0 is added by the function and is not an argument.
    EXPECT_EQ(dialogs::LinkButtonRecord(QStringLiteral("つぎ"), 1, 12, 100, 200, 80, 40, 2),
              QStringLiteral("'つぎ',1, 12,100,200,80,40,2,0"));
    EXPECT_EQ(dialogs::LinkButtonRecord(QStringLiteral("前"), 3, -1, 10.5f, 0, 8, 9, 1),
              QStringLiteral("'前',3,-1,10.5,0,8,9,1,0"));
    // An empty caption keeps its two apostrophes, so the fields after it stay in position.
    EXPECT_EQ(dialogs::LinkButtonRecord(QString(), 4, -999, 1, 2, 3, 4, 1), QStringLiteral("'',4,-999,1,2,3,4,1,0"));
}

TEST_F(LinkTest, ALargeCaptionToTheNextCardIsMeasuredAtTwentyEightPoints) {
    // No option is chosen, so this checks the form as it opens: a large caption that leads to the
    // next card, target -2.
    SetUpButton([] { dialogs::Form16_Command1_Click(); });
    const auto& l = dialogs::linkButton;
    EXPECT_EQ(l.LinkKind, 1);
    EXPECT_EQ(l.LinkTarget, -2);
    EXPECT_EQ(l.LinkButtonCaption, QStringLiteral("次へ"));
    EXPECT_EQ(l.LinkTextSize, 2);
    EXPECT_EQ(render::rs.ExtentWidth, Measure(QStringLiteral("次へ"), 28, false));
    EXPECT_EQ(render::rs.ExtentHeight, Measure(QStringLiteral("次へ"), 28, true));
    // After the set-up the editor waits for the button to be placed: the link tool is active, the
    // panel mode is 999 and the menu entry is disabled, so a second set-up cannot begin meanwhile.
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(drawing::ToolCode::LinkButton));
    EXPECT_EQ(shell::state.CurrentPanelMode, 999);
    EXPECT_FALSE(platform::ControlEnabled("Form1", "MNUBUTTON0"));
    EXPECT_EQ(drawing::feedback.LastX, -1);
    // The card was stored and its thumbnails made.
    const QImage small = platform::LoadPicture(kFileFolder + "N_1.BMP");
    const QImage large = platform::LoadPicture(kFileFolder + "N_M1.BMP");
    EXPECT_EQ(small.size(), QSize(84, 54));
    EXPECT_EQ(large.size(), QSize(164, 104));
    EXPECT_TRUE(platform::FileExists(store::CardFilePath(1)));
}

TEST_F(LinkTest, CaptionsKindsAndTargets) {
    struct Case {
        std::initializer_list<const char*> options;
        QString typed;
        int kind, target;
        QString caption;
        int textSize;
    };
    // Option5 gives target -2, Option6 -1 and Option8 -999. With nothing typed, Option8 supplies
    // 終わり as the caption, while the kind 3 button gets one full-width blank. In the last case the
    // typed ' turns into ’, because a plain apostrophe would end the caption inside the record.
    const Case cases[] = {
        {{"Option3", "Option5"}, QString(), 3, -2, QStringLiteral("　"), 1},
        {{"Option10", "Option8"}, QString(), 1, -999, QStringLiteral("終わり"), 1},
        {{"Option4", "Option6"}, QStringLiteral("ちがう"), 4, -1, QStringLiteral("ちがう"), 1},
        {{"Option1", "Option6"}, QStringLiteral("Tom's"), 1, -1, QStringLiteral("Tom’s"), 2},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the size found afterwards was set in this round.
        dialogs::linkButton.LinkTextSize = 0;
        SetUpButton([&] {
            Choose(c.options);
            platform::SetControlText("Form16", "Text1", c.typed);
            dialogs::Form16_Command1_Click();
        });
        const auto& l = dialogs::linkButton;
        EXPECT_EQ(l.LinkKind, c.kind) << qPrintable(c.typed);
        EXPECT_EQ(l.LinkTarget, c.target);
        EXPECT_EQ(l.LinkButtonCaption, c.caption);
        EXPECT_EQ(l.LinkTextSize, c.textSize);
    }
}

TEST_F(LinkTest, ATransparentButtonAsksForItsArea) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    // A transparent button measures no caption, so this marker must still be 5 at the end. The
    // typed text is dropped too.
    render::rs.ExtentWidth = 5;
    SetUpButton([] {
        Choose({"Option2", "Option6"});
        platform::SetControlText("Form16", "Text1", QStringLiteral("無視"));
        dialogs::Form16_Command1_Click();
    });
    EXPECT_EQ(dialogs->Texts(), QStringList{dialogs::kTransparentButtonMessage});
    EXPECT_EQ(dialogs->seen[0].title, QStringLiteral("透明ボタンメッセージ"));
    EXPECT_EQ(dialogs::linkButton.LinkButtonCaption, QString());
    EXPECT_EQ(render::rs.ExtentWidth, 5);
}

TEST_F(LinkTest, AChosenCardOpensTheCardPanel) {
    SetUpButton([] {
        Choose({"Option1", "Option7"});
        dialogs::Form16_Command1_Click();
    });
    // The target stays 0 until a card is picked. For that the drawing area makes way for the card
    // panel and the prompt.
    EXPECT_EQ(dialogs::linkButton.LinkTarget, 0);
    EXPECT_EQ(platform::ControlText("Form1", "Label13"), dialogs::kLinkPickPrompt);
    EXPECT_TRUE(platform::ControlVisible("Form1", "Label13"));
    EXPECT_FALSE(platform::ControlVisible("Form1", "Picture5"));
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture2"));
    EXPECT_EQ(shell::state.CurrentScreen, 2);
    EXPECT_EQ(shell::state.CurrentPanelMode, 999);
}

TEST_F(LinkTest, APictureButtonWithoutAPictureIsAbandoned) {
    // An empty name stands for no picture picked. A name with an apostrophe is refused as well,
    // since it would break the quoting of the record. Both must leave the editor as if the set-up
    // had not begun.
    for (const QString& picked : {QString(), QStringLiteral("it's.bmp")}) {
        platform::ScriptedDialogs dialogs;
        dialogs->fallback = MsgAnswer::Ok;
        bool asked = false;
        // Refers to this round's locals, so it is replaced in the next round and again after the
        // loop before another set-up runs.
        dialogs::dialogHooks.PickLinkPicture = [&] {
            asked = true;
            return picked;
        };
        SetUpButton([] {
            Choose({"Option9", "Option5"});
            dialogs::Form16_Command1_Click();
        });
        EXPECT_TRUE(asked);
        EXPECT_EQ(render::view.CurrentTool, 0);
        EXPECT_TRUE(editor::state.ToolboxVisible);
        EXPECT_NE(shell::state.CurrentPanelMode, 999);
        EXPECT_TRUE(platform::ControlEnabled("Form1", "MNUBUTTON0"));
    }
    // The picker reports the picture's size through the shared extent. The set-up must keep 120 by
    // 90 and not measure the file name as if it were a caption.
    dialogs::dialogHooks.PickLinkPicture = [] {
        render::rs.ExtentWidth = 120;
        render::rs.ExtentHeight = 90;
        return QStringLiteral("1:hana.bmp");
    };
    SetUpButton([] {
        Choose({"Option9", "Option5"});
        dialogs::Form16_Command1_Click();
    });
    // A picture button is stored as kind 5, with the picture's name in the place of the caption.
    EXPECT_EQ(dialogs::linkButton.LinkKind, 5);
    EXPECT_EQ(dialogs::linkButton.LinkButtonCaption, QStringLiteral("1:hana.bmp"));
    EXPECT_EQ(dialogs::linkButton.PictureScale, 1);
    EXPECT_EQ(render::rs.ExtentWidth, 120);
    EXPECT_EQ(shell::state.CurrentPanelMode, 999);
}

TEST_F(LinkTest, TheHundredAndFirstButtonIsRefused) {
    QStringList captions;
    // One hundred buttons fill the card. The limit is checked before Form16 opens, so the answer
    // given to SetUpButton fails the test if it runs at all.
    for (int i = 1; i <= 100; ++i) captions << QString::number(i);
    Buttons(captions);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    SetUpButton([] { ADD_FAILURE() << "Form16 opened"; });
    EXPECT_EQ(dialogs->Texts(), QStringList{dialogs::kLinkButtonsFullMessage});
    EXPECT_EQ(store::card.LinkButtonCount, 100);
    EXPECT_TRUE(forms.isEmpty());
}

TEST_F(LinkTest, ACardThatCannotBeStoredGetsNoThumbnails) {
    platform::ScriptedDialogs dialogs;
    dialogs->fallback = MsgAnswer::Ok;
    // Makes writes fail until the hook is removed. It is taken out again right after the set-up,
    // because it is shared and would otherwise break writes in later tests.
    platform::SetWriteFaultHook([](const QString&) { return platform::WriteResult::Failed; });
    SetUpButton([] { dialogs::Form16_Command2_Click(); });
    platform::SetWriteFaultHook({});
    EXPECT_FALSE(platform::FileExists(kFileFolder + "N_1.BMP"));
    EXPECT_FALSE(platform::FileExists(kFileFolder + "N_M1.BMP"));
    EXPECT_EQ(render::view.CurrentTool, 0);
}

// Form15 rewrites the record with the new caption and size, the old kind, target and corner.
TEST_F(LinkTest, TheCaptionEditorRewritesTheRecord) {
    // Buttons stores "b" with target -2 and its corner at 110,20. The state below says target 7
    // and corner 40,60, so the result shows that the editor builds the record from that state and
    // not from the old record.
    Buttons({QStringLiteral("a"), QStringLiteral("b")});
    auto& l = dialogs::linkButton;
    l.SelectedLinkButton = 2;
    l.LinkKind = 1;
    l.LinkTarget = 7;
    l.LinkTextSize = 1;
    l.LinkButtonCaption = QStringLiteral("b");
    store::editPoints.PointsX[1] = 40;
    store::editPoints.PointsY[1] = 60;
    // Form10 opens Form15 from its own button handler, so this hook is entered a second time
    // before the first call has returned.
    editor::modalForms.answer = [this](const QString& form) {
        forms << form;
        if (form == dialogs::kForm10) dialogs::Form10_Command1_Click();
        if (form == dialogs::kForm15) {
            EXPECT_EQ(platform::ControlText("Form15", "Text1"), QStringLiteral("b"));
            // Option2 stands for text size 1 and Option1 for size 2. Option2 is switched off
            // explicitly before the other is set.
            EXPECT_TRUE(platform::ControlChecked("Form15", "Option2"));
            platform::SetControlText("Form15", "Text1", QStringLiteral("It's 7"));
            platform::SetControlChecked("Form15", "Option2", false);
            platform::SetControlChecked("Form15", "Option1", true);
            dialogs::Form15_Command1_Click();
        }
    };
    dialogs::ShowForm10();
    EXPECT_EQ(forms, (QStringList{"Form10", "Form15"}));
    const QString caption = QStringLiteral("It’s 7");
    // Size 2 is measured at 28 points, so width and height follow the new caption and replace the
    // old 80 by 40.
    EXPECT_EQ(store::card.LinkButtons[2],
              QStringLiteral("'It’s 7',1, 7,40,60,%1,%2,2,0")
                  .arg(Measure(caption, 28, false))
                  .arg(Measure(caption, 28, true)));
    // Stored and read back, the caption and the fields after it stay in place.
    ASSERT_EQ(store::WriteCard(), 0);
    ASSERT_FALSE(store::ReadCardFile(store::CardFilePath(1)).damaged);
    EXPECT_EQ(Captions(), (QStringList{"a", caption}));
    int16_t hit = 0;
    // The point 41,61 lies one pixel inside the corner 40,60. A hit shows that the position fields
    // were read correctly after the caption.
    render::HitTestLinkButton(2, 41, 61, hit);
    EXPECT_EQ(hit, 1);
    EXPECT_EQ(render::rs.LinkButtonCaption, caption);
}

TEST_F(LinkTest, TransparentAndPictureButtonsHaveNoCaptionToEdit) {
    platform::ScriptedDialogs dialogs;
    dialogs::linkButton.LinkKind = 5;
    editor::modalForms.answer = [this](const QString& form) {
        forms << form;
        dialogs::Form10_Command1_Click();
    };
    dialogs::ShowForm10();
    EXPECT_EQ(forms, QStringList{"Form10"});
    // The beep takes the place of Form15, which does not appear among the opened forms.
    EXPECT_EQ(dialogs->beeps, 1);
}

TEST_F(LinkTest, DeletingOneButtonRenumbersTheRest) {
    struct Case {
        int selected;
        MsgAnswer answer;
        QStringList left;
    };
    // A button from the middle, the last and the first are deleted in turn; the answer No keeps
    // all three.
    const Case cases[] = {{2, MsgAnswer::Yes, {"1", "3"}},
                          {3, MsgAnswer::Yes, {"1", "2"}},
                          {1, MsgAnswer::Yes, {"2", "3"}},
                          {2, MsgAnswer::No, {"1", "2", "3"}}};
    for (const Case& c : cases) {
        Buttons({"1", "2", "3"});
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {c.answer};
        dialogs::linkButton.SelectedLinkButton = static_cast<int16_t>(c.selected);
        editor::modalForms.answer = [](const QString&) { dialogs::Form10_Command2_Click(); };
        dialogs::ShowForm10();
        EXPECT_EQ(dialogs->Texts(), QStringList{dialogs::kDeleteLinkButtonQuestion});
        EXPECT_EQ(Captions(), c.left) << c.selected;
        // After a delete the freed last slot must be emptied, so that no copy of the moved record
        // stays behind the new count.
        EXPECT_TRUE(store::card.LinkButtons[3].isEmpty() || c.answer == MsgAnswer::No);
    }
}

TEST_F(LinkTest, TheDeleteDialogShrinksRestoresAndCancels) {
    Buttons({"1", "2", "3", "4", "5"});
    editor::modalForms.answer = [](const QString& form) {
        // A failed ASSERT leaves just this lambda, not the test, so the comparisons after the menu
        // call still run.
        ASSERT_EQ(form, dialogs::kForm22);
        EXPECT_EQ(platform::ControlText("Form22", "Text1"), QStringLiteral("5"));
        // Moving the bar to 3 lowers the count the card shows but keeps records 4 and 5, so the
        // delete that follows can still move them up.
        dialogs::Form22_HScroll1_Change(3);
        EXPECT_EQ(store::card.LinkButtonCount, 3);
        dialogs::Form22_Command4_Click();  // 削除: button 3 goes, 4 and 5 move up
        EXPECT_EQ(platform::ControlText("Form22", "Text1"), QStringLiteral("3"));
        EXPECT_EQ(dialogs::linkButton.LinkButtonRemainCount, 4);
        EXPECT_EQ(store::card.LinkButtons[3].section(u'\'', 1, 1), QStringLiteral("4"));
        dialogs::Form22_HScroll1_Change(4);
        dialogs::Form22_Command4_Click();  // the last one: the count drops
        // Deleting the last of the four has nothing to move up. The remaining count falls to 3 and
        // the bar follows it.
        EXPECT_EQ(dialogs::linkButton.LinkButtonRemainCount, 3);
        EXPECT_EQ(platform::ControlValue("Form22", "HScroll1"), 3);
        dialogs::Form22_Command3_Click();  // 全削除
        EXPECT_EQ(store::card.LinkButtonCount, 0);
        // Brings back all five, including those deleted one by one before 全削除.
        dialogs::Form22_Command5_Click();  // 戻す
        EXPECT_EQ(store::card.LinkButtonCount, 5);
        // From five again: the bar at 3 picks the third button, and its delete leaves 1, 2, 4 and
        // 5. ＯＫ then stores the four that remain, although the bar stood at 3.
        dialogs::Form22_HScroll1_Change(3);
        dialogs::Form22_Command4_Click();
        dialogs::Form22_Command1_Click();  // ＯＫ keeps four
    };
    dialogs::Form1_MNUBUTTONEDIT_Click();
    EXPECT_EQ(Captions(), (QStringList{"1", "2", "4", "5"}));
    EXPECT_TRUE(editor::state.ToolboxVisible);

    Buttons({"1", "2", "3", "4", "5"});
    editor::modalForms.answer = [](const QString&) {
        dialogs::Form22_Command3_Click();
        dialogs::Form22_Command2_Click();  // ｷｬﾝｾﾙ: the five as they were
    };
    // ｷｬﾝｾﾙ has to undo the count of 0 that 全削除 had already written to the card.
    dialogs::Form1_MNUBUTTONEDIT_Click();
    EXPECT_EQ(Captions(), (QStringList{"1", "2", "3", "4", "5"}));
}

TEST_F(LinkTest, NoButtonsNoEditing) {
    platform::ScriptedDialogs dialogs;
    // One answer for each of the two menu calls, as both show the message before giving up.
    dialogs->answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    dialogs::Form1_MNUBUTTONEDIT_Click();
    dialogs::Form1_MNUBUTTONHENSYU_Click();
    EXPECT_EQ(dialogs->Texts(), (QStringList{dialogs::kNoLinkButtonsMessage, dialogs::kNoLinkButtonsMessage}));
    EXPECT_EQ(render::view.CurrentTool, 0);
}

TEST_F(LinkTest, LinkEditingStartsWithItsMessage) {
    Buttons({"1"});
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    dialogs::Form1_MNUBUTTONHENSYU_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{dialogs::kLinkEditOnlyMessage});
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(drawing::ToolCode::LinkEdit));
    // Link editing keeps the toolbox and Picture10 hidden for as long as its tool is active.
    EXPECT_FALSE(editor::state.ToolboxVisible);
    EXPECT_FALSE(platform::ControlVisible("Form1", "Picture10"));
}

}  // namespace
