/*
 * Checks how auto-run walks through the cards by calling the timer handlers directly, so no real
 * time passes. The tests start it from the menu, feed it ticks and read the shared run, store and
 * render state after each step. Ten ticks on a card make one move, and moving past the last card
 * raises the end question that switches auto-run off.
 */
#include "run/autorun.h"

#include "platform/dialogs.h"
#include "platform/forms.h"
#include "run/navigation.h"
#include "run_fixture.h"

using namespace run_test;

namespace {

class AutoRunTest : public RunTest {
protected:
    static void Ticks(int n) {
        for (int i = 0; i < n; ++i) run::Timer3_Timer();
    }
    static int Position() { return store::openFile.CardPosition; }
    static int Timer3() { return platform::TimerOf("Form1", "Timer3").Interval(); }
};

}  // namespace

TEST_F(AutoRunTest, StartsAtTheFirstMarkedCardAndMovesOnEveryTenthTick) {
    MakeCardCount(8);
    store::openFile.CardMarks[3] = 1;
    store::openFile.CardMarks[7] = 1;
    store::openFile.CardHitFlags[3] = 0;  // a hidden marked card still starts the run
    run::MNUAUTO_Click();
    EXPECT_EQ(Position(), 3);
    EXPECT_EQ(run::state.AutoRunFlag, 1);
    EXPECT_EQ(shell::state.CurrentPanelMode, 2);
    EXPECT_EQ(platform::ControlBackColor("Form1", "Form1"), platform::RGB(208, 208, 255));
    EXPECT_EQ(Timer3(), run::kAutoRunTickMs);
    Ticks(9);
    EXPECT_EQ(Position(), 3);
    Ticks(1);
    EXPECT_EQ(Position(), 4);
    // The user's own steps go on working and the count starts again on the new card.
    Ticks(5);
    // Five ticks are already counted on card 4. If the step kept them, the fifth of the next nine
    // would move on to card 6.
    run::Command24_Click();
    Ticks(9);
    EXPECT_EQ(Position(), 5);
    Ticks(1);
    EXPECT_EQ(Position(), 6);
}

TEST_F(AutoRunTest, OnlyTheEndStopsIt) {
    MakeCardCount(2);
    run::MNUAUTO_Click();
    EXPECT_EQ(Position(), 1);
    Ticks(10);
    EXPECT_EQ(Position(), 2);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Cancel};
    Ticks(10);  // past the last card: the end question; Cancel keeps the card, auto-run off
    EXPECT_EQ(dialogs->Texts(), QStringList{"実行モードを終了します。"});
    EXPECT_EQ(Position(), 2);
    EXPECT_EQ(run::state.AutoRunFlag, 0);
    // The timer's interval is checked only after one further tick, which finds the flag already at
    // 0.
    Ticks(1);
    EXPECT_EQ(Timer3(), 0);
    EXPECT_EQ(render::view.CurrentRunMode, 1);
}

TEST_F(AutoRunTest, AFileWithoutCardsDoesNothing) {
    run::MNUAUTO_Click();
    EXPECT_EQ(run::state.AutoRunFlag, 0);
    EXPECT_EQ(render::view.CurrentRunMode, 0);
}

TEST_F(AutoRunTest, TheRunTimerCountsTicksOnCardsWithoutAGame) {
    MakeCardCount(1);
    StartAt(1);
    // Preset next to the limit: 31999 still counts up to 32000, and the tick after that wraps to
    // 0.
    render::view.AutoRunTickCount = 31999;
    run::Timer1_Timer();
    EXPECT_EQ(render::view.AutoRunTickCount, 32000);
    run::Timer1_Timer();
    EXPECT_EQ(render::view.AutoRunTickCount, 0);
}
