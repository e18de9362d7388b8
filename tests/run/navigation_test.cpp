/*
 * Starts runs from the card list or directly at a card, steps through them with the run bar's
 * handlers and ends them, checking the shared state, menus, panels and canvas pixels after each
 * stage. A run keeps the current position in the open file and a history of visited positions in
 * the run state. Stepping past the last visible card leads to the same end question as the end
 * button, and the answer decides whether the card list returns.
 */
#include "run/navigation.h"

#include "platform/basic.h"
#include "platform/dialogs.h"
#include "render/canvases.h"
#include "render/hooks.h"
#include "run_fixture.h"
#include "shell/menus.h"
#include "store/tables.h"

using namespace shell;
using namespace run_test;

namespace {

// Tests begin on the card list in edit mode. Those that start a run through ClickCard therefore
// set CurrentPanelMode to 2 first.
class RunNavigationTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        state.CurrentPanelMode = static_cast<int16_t>(PanelMode::Edit);
        state.CurrentScreen = static_cast<int16_t>(ScreenCode::CardList);
    }
};

}  // namespace

TEST_F(RunNavigationTest, RunStartsFromTheClickedCard) {
    MakeCards({4, 2, 9});
    // Set before the click, because the start of the run puts the card's mark into the menu
    // caption checked below.
    store::openFile.CardMarks[2] = 1;
    state.CurrentPanelMode = 2;
    platform::ScriptedDialogs dialogs;
    ClickCard(2, 2);
    EXPECT_EQ(store::openFile.CardPosition, 2);
    EXPECT_EQ(store::openFile.CurrentCardNumber, 2);
    EXPECT_EQ(MenuCaption("mnumark"), QStringLiteral("マーク あり"));
    EXPECT_TRUE(MenuVisible("mnumark"));
    EXPECT_TRUE(MenuVisible("mnuback2"));
    EXPECT_FALSE(MenuEnabled("MNUFILE2"));
    // The starting card is itself the first history entry, and entries count from 1.
    EXPECT_EQ(run::state.RunHistoryCount, 1);
    EXPECT_EQ(run::state.RunHistory[1], 2);
    EXPECT_EQ(state.CurrentScreen, 5);
    EXPECT_EQ(render::view.CurrentRunMode, 1);
    EXPECT_EQ(render::view.LastNavigation, 1);
    EXPECT_EQ(render::view.GridFlag, 0);
    EXPECT_EQ(run::state.RunPenColour, 2);
    EXPECT_TRUE(Visible("Picture11"));
    EXPECT_TRUE(Visible("Picture7"));
    EXPECT_FALSE(Visible("Picture2"));
    EXPECT_FALSE(Visible("Picture5"));
    // The card is copied onto the run canvas.
    EXPECT_EQ(render::Picture11().Point(400, 300), render::Picture5().Point(400, 300));
    EXPECT_EQ(render::Picture11().Point(4, 4), platform::RGB(255, 255, 176));
    EXPECT_GT(render::rs.ExtentWidth, 100);
    // The run bar shows the current pen: its swatch has palette colour 2, the same number as
    // RunPenColour.
    EXPECT_EQ(platform::CanvasOf("Form1", "Picture7").Point(740, 15),
              static_cast<int>(store::PaletteColour(2)));
    EXPECT_EQ(platform::CanvasOf("Form1", "Picture7").Point(720, 3), platform::RGB(0, 0, 0));
    EXPECT_TRUE(dialogs->seen.empty());
}

TEST_F(RunNavigationTest, RunFrameAndBarFollowTheScreen) {
    MakeCardCount(1);
    state.CurrentPanelMode = 2;
    // Without this empty hook the card would be drawn over the ground, and the pixels checked
    // below would be lost.
    render::hooks.ShowCardWithEffect = [] {};  // leave the ground as the run start draws it
    const platform::Colour ground = platform::RGB(236, 230, 32), frame = platform::RGB(236, 0, 0);
    struct Case {
        int16_t width, height, cardWidth, cardHeight;
        QPoint corner, bar;  // the frame's lower right corner, the run bar's place
    } cases[] = {
        {800, 600, 776, 462, {784, 470}, {12, 490}},
        {800, 600, 776, 492, {784, 500}, {12, 513}},
        {800, 600, 776, 480, {784, 470}, {12, 513}},
        {640, 480, 616, 380, {626, 390}, {0, 399}},
        {1024, 745, 1000, 640, {1008, 650}, {100, 665}},
    };
    // Each case twice: a second run draws the same ground.
    for (const Case& c : cases) {
        for (int run = 0; run < 2; ++run) {
            // The size of the form, the card's offset of 8, 8 and the card's size. They must be
            // set before the click, since the run start lays out the canvas from them.
            store::geometry = {c.width, c.height, 8, 8, c.cardWidth, c.cardHeight};
            ClickCard(1, 1);
            const platform::Canvas& canvas = render::Picture11();
            // A margin of 8 on both sides: a card 776 wide needs a canvas 792 wide.
            EXPECT_EQ(canvas.Width(), c.cardWidth + 16) << c.width;
            EXPECT_EQ(canvas.Point(5, 300), ground) << c.width;
            EXPECT_EQ(canvas.Point(10, 10), frame) << c.width;
            // The corner does not simply follow the card: a height of 462 gives 8 + 462 = 470, but
            // 480 also gives 470 and not 488. Hence the table of fixed places.
            EXPECT_EQ(canvas.Point(c.corner.x(), c.corner.y()), frame)
                << c.width << " " << c.cardHeight;
            // One pixel further in is ground again, so the frame is a thin line and the area
            // inside it is not filled.
            EXPECT_EQ(canvas.Point(c.corner.x() - 1, c.corner.y() - 1), ground)
                << c.width << " run " << run;
            EXPECT_EQ(canvas.Point(300, 300), ground) << c.width << " run " << run;
            EXPECT_NE(canvas.Point(8 + 15, 8 + 30 + 5), ground);  // the title banner
            EXPECT_EQ(platform::ControlGeometry("Form1", "Picture7").topLeft(), c.bar) << c.width;
        }
    }
    // The banner: a rounded box in palette 61 framed in palette 12 around the title.
    EXPECT_EQ(render::rs.TypedText, QStringLiteral("「きぽりん」"));
    // The title's measured height sets the padding: the box begins a sixth of it to the left of
    // the text at x = 23. Its edge is probed at half height, clear of the rounded corners.
    const int h = render::rs.ExtentHeight;
    const int left = platform::CInt(8 + 15 - h / 6.0), middle = 8 + 30 + h / 2;
    EXPECT_EQ(render::Picture11().Point(left, middle), static_cast<int>(store::PaletteColour(12)));
    EXPECT_EQ(render::Picture11().Point(left + 2, middle),
              static_cast<int>(store::PaletteColour(61)));
    // One pixel outside the edge is ground, which fixes the exact place of the left side.
    EXPECT_EQ(render::Picture11().Point(left - 1, middle), ground);
}

TEST_F(RunNavigationTest, RunOfAnEmptyFileDoesNothingAndPastTheEndRunsTheLast) {
    state.CurrentPanelMode = 2;
    // No cards exist yet, so the click must leave the list screen, the run mode and the menus as
    // they were.
    ClickCard(1, 1);
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_EQ(render::view.CurrentRunMode, 0);
    EXPECT_TRUE(MenuEnabled("MNUFILE2"));
    EXPECT_FALSE(MenuVisible("mnumark"));
    MakeCardCount(5);
    // Position 6 in a file of five cards is brought back to 5 instead of being refused.
    ClickCard(1, 6);
    EXPECT_EQ(store::openFile.CardPosition, 5);
    EXPECT_EQ(state.CurrentScreen, 5);
}

TEST_F(RunNavigationTest, RunBarStepsAndEnds) {
    // Numbers differ from positions here, so a mix-up of the two shows: position 2 holds card
    // number 1.
    MakeCards({3, 1, 2});
    state.CurrentPanelMode = 2;
    ClickCard(1, 1);
    run::Command24_Click();
    EXPECT_EQ(store::openFile.CardPosition, 2);
    EXPECT_EQ(store::openFile.CurrentCardNumber, 1);
    // The label joins the position and the card's title, here position 2 and the title of card
    // number 1.
    EXPECT_EQ(platform::ControlText("Form1", "Label6"), QStringLiteral("2 カード1"));
    run::Command22_Click();
    EXPECT_EQ(store::openFile.CardPosition, 1);
    // -1 records a step back; a run start leaves 1.
    EXPECT_EQ(render::view.LastNavigation, -1);
    {
        platform::ScriptedDialogs dialogs;
        run::Command22_Click();  // the first card: only a beep
        EXPECT_EQ(dialogs->beeps, 1);
        EXPECT_EQ(store::openFile.CardPosition, 1);
    }
    run::Command24_Click();
    run::Command24_Click();
    // The positions visited are 1, 2, 1, 2, 3, which makes five entries. The refused step back at
    // the first card added none, and the last entry is position 3, not card number 2.
    EXPECT_EQ(run::state.RunHistoryCount, 5);
    EXPECT_EQ(run::state.RunHistory[5], 3);
    {
        // Past the last card the run asks to end; Cancel goes on.
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Cancel};
        run::Command24_Click();
        EXPECT_EQ(dialogs->Texts(), QStringList{"実行モードを終了します。"});
        EXPECT_EQ(dialogs->seen[0].title, QStringLiteral("実行終了"));
        EXPECT_EQ(dialogs->seen[0].buttons, platform::MsgButtons::OkCancel);
        // After Cancel the run screen stays, so the run can still be ended below.
        EXPECT_EQ(state.CurrentScreen, 5);
    }
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    // The end button asks as well, which is why an Ok is queued for it.
    run::Command23_Click();
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_EQ(render::view.CurrentRunMode, 0);
    // Ending the run also leaves run mode for this file; the search test below shows a case where
    // the mode is kept.
    EXPECT_EQ(state.CurrentPanelMode, 1);
    EXPECT_TRUE(Visible("Picture2"));
    EXPECT_FALSE(Visible("Picture11"));
    EXPECT_FALSE(Visible("Picture7"));
    EXPECT_FALSE(MenuVisible("mnumark"));
    EXPECT_TRUE(MenuEnabled("MNUFILE2"));
    // The form and its button get their list colours back.
    EXPECT_EQ(platform::ControlBackColor("Form1", "Form1"), platform::RGB(192, 255, 192));
    EXPECT_EQ(platform::ControlBackColor("Form1", "Command5"), 0xC0C0FF);
}

TEST_F(RunNavigationTest, RunSkipsCardsHiddenBySearch) {
    MakeCardCount(5);
    // The hit flags belong to a database search; a flag of 0 hides the card at that position.
    store::openFile.FileTypeCode = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ");
    store::openFile.CardHitFlags[2] = 0;
    store::openFile.CardHitFlags[3] = 0;
    state.CurrentPanelMode = 2;
    state.HomeTab = 1;
    ClickCard(1, 1);
    run::Command24_Click();
    // Positions 2 and 3 are passed over in one step, and the step back from 4 passes over them
    // again.
    EXPECT_EQ(store::openFile.CardPosition, 4);
    run::Command22_Click();
    EXPECT_EQ(store::openFile.CardPosition, 1);
    // With 5 hidden too, position 4 becomes the last visible card although the file has five.
    store::openFile.CardHitFlags[5] = 0;
    run::Command24_Click();
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    run::Command24_Click();  // nothing visible after 4: the end question
    EXPECT_EQ(dialogs->Texts(), QStringList{"実行モードを終了します。"});
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_EQ(state.CurrentPanelMode, 2);  // a file of another tab stays in its run mode
}

TEST_F(RunNavigationTest, NotesAndDatabasesShowTheirPanelsWhileRunning) {
    MakeCardCount(2);
    WriteCard(1, QString());
    // A card 600 wide leaves room on the right of a form 1024 wide, and the note's text box goes
    // there, from x = 622 to 1010.
    store::geometry = {1024, 745, 8, 8, 600, 650};
    store::openFile.FileTypeCode = QStringLiteral("ノート");
    StartAt(1);
    EXPECT_EQ(platform::ControlGeometry("Form1", "Text18"), QRect(622, 42, 388, 625));
    EXPECT_EQ(platform::ControlGeometry("Form1", "Text20").topLeft(), QPoint(622, 4));
    EXPECT_EQ(platform::ControlText("Form1", "Text20"), QStringLiteral("カード1"));
    EXPECT_TRUE(Visible("Text18"));
    EXPECT_TRUE(Visible("Text20"));
    EXPECT_EQ(platform::ControlFontSize("Form1", "Text18"), 14);

    // The second run starts without ending the first, so the panels must be laid out anew for the
    // other file type.
    store::geometry = {800, 600, 8, 8, 530, 400};
    store::openFile.FileTypeCode = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ");
    StartAt(2);
    // For a database the text box lies below the card, at y = 420 under a card that ends at 408,
    // and Picture14 takes the right side.
    EXPECT_EQ(platform::ControlGeometry("Form1", "Text18"), QRect(0, 420, 545, 90));
    EXPECT_EQ(platform::ControlGeometry("Form1", "Picture14").topLeft(), QPoint(550, 0));
    EXPECT_TRUE(Visible("Picture14"));
    EXPECT_EQ(platform::ControlText("Form1", "Text4"), store::card.CardAuthor);
    {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        run::Command23_Click();
    }
    // Ending the run must hide the panels of both file types, including Text20, which the note
    // showed.
    EXPECT_FALSE(Visible("Picture14"));
    EXPECT_FALSE(Visible("Text18"));
    EXPECT_FALSE(Visible("Text20"));
}
