/*
 * Runs the file unattended on two timers: Timer1 advances a tick count or the game walker, and
 * Timer3 counts half seconds on a finished card before moving on. MNUAUTO_Click sets the flag and
 * the pace state before StartRun, and starts Timer3 last.
 */
#include "run/autorun.h"

#include "platform/clock.h"
#include "platform/colour.h"
#include "platform/forms.h"
#include "render/state.h"
#include "run/navigation.h"
#include "run/state.h"
#include "shell/cardpanel.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/state.h"

namespace run {

namespace {

const QString kForm = QStringLiteral("Form1");

platform::FormTimer& Timer3() { return platform::TimerOf(kForm, QStringLiteral("Timer3")); }

}  // namespace

void MNUAUTO_Click() {
    const auto& f = store::openFile;
    if (f.CardCount == 0) return;
    int start = 1;
    for (int p = 1; p <= f.CardCount; ++p) {
        if (f.CardMarks[p] == 1) {
            start = p;
            break;
        }
    }
    platform::SetControlBackColor(kForm, kForm, platform::RGB(208, 208, 255));
    shell::SelectStripButton("Command6");
    shell::state.CurrentPanelMode = static_cast<int16_t>(shell::PanelMode::Run);
    state.AutoRunFlag = 1;
    state.AutoRunPaceTicks = 0;
    // No card has number -1, so the first counted tick starts the pace afresh for the shown card.
    state.AutoRunPaceCard = -1;
    StartRun(start);
    Timer3().SetInterval(kAutoRunTickMs);
}

void Timer1_Timer() {
    if (state.BusyFlag) return;
    if (store::card.GameLineCount != 0) {
        if (gameHooks.WalkerTick) gameHooks.WalkerTick();
        return;
    }
    int32_t& ticks = render::view.AutoRunTickCount;
    // Runs from 0 to 32000 and then starts at 0 again, so a wait on it must allow for the wrap.
    ticks = ticks >= 32000 ? 0 : ticks + 1;
}

void Timer3_Timer() {
    // Clearing the flag or leaving run mode is enough to end auto-run: the next tick stops the
    // timer.
    if (state.AutoRunFlag != 1 || render::view.CurrentRunMode == 0) {
        Timer3().SetInterval(0);
        return;
    }
    if (state.BusyFlag) return;
    // A card still being drawn (its pauses) and a game card keep the run there.
    const auto& card = store::card;
    if (render::rs.CardLineIndex < card.CardLineCount || card.GameLineCount != 0) return;
    if (state.AutoRunPaceCard != render::view.ShownCardNumber) {
        state.AutoRunPaceCard = render::view.ShownCardNumber;
        state.AutoRunPaceTicks = 0;
    }
    // Ten ticks of 500 ms keep a finished card up for about five seconds.
    if (++state.AutoRunPaceTicks < kAutoRunTicksPerCard) return;
    state.AutoRunPaceTicks = 0;
    Command24_Click();
}

}  // namespace run
