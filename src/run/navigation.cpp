/*
 * Moves the run from card to card and ends it. A move clears the answer controls and media,
 * changes CardPosition, notes the direction in LastNavigation for the transition effect, then
 * calls LoadShownCard and DrawAndPresent in that order. In a database file the next, previous and
 * first steps skip cards whose hit flag is not 1. The run history is a stack whose top is the card
 * on show. Ending the run asks first, then hands the screen back to the card panel.
 */
#include "run/navigation.h"

#include <QWidget>

#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "run/presentation.h"
#include "run/state.h"
#include "shell/cardgrid.h"
#include "shell/cardmarks.h"
#include "shell/cardpanel.h"
#include "shell/menus.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "store/tables.h"

namespace run {

// SteerWalker stays empty until a game part fills it, so it is tested before the call.
GameHooks gameHooks;

namespace {

const QString kForm = QStringLiteral("Form1");

void Show(const char* control, bool visible) {
    platform::SetControlVisible(kForm, QString::fromLatin1(control), visible);
}

bool IsDatabase() { return store::openFile.FileTypeCode == QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ"); }

}  // namespace

void HideAnswerControls() {
    for (const char* c :
         {"Command63(0)", "Command63(1)", "Picture8", "Picture21", "Command8", "Command60"}) {
        Show(c, false);
    }
}

void ClearRunTimeControls() {
    HideAnswerControls();
    CloseMedia();
}

void RecordShownPosition() {
    // Once the history is full the newest positions are dropped and the old ones stay.
    if (state.RunHistoryCount >= kMaxRunHistory) return;
    // The count goes up first, so entries begin at index 1 and RunHistory[RunHistoryCount] is the
    // latest one.
    ++state.RunHistoryCount;
    state.RunHistory[state.RunHistoryCount] = store::openFile.CardPosition;
}

// Going back through the history passes false; recording there would push the card again and undo
// the step back.
void LoadShownCard(bool record) {
    store::LoadCard();
    shell::ShowMarkOfShownCard();
    if (record) RecordShownPosition();
}

// Present comes last because it brings the finished card to the run canvas.
void DrawAndPresent() {
    render::view.GridFlag = 0;
    render::DrawCard();
    if (IsDatabase()) store::ShowCardInfo();
    if (store::openFile.FileTypeCode == QStringLiteral("ノート")) {
        platform::SetControlText(kForm, QStringLiteral("Text18"), store::card.CardMemo);
    }
    Present();
}

// From position 3 of 6 with flags set at 2 and 5 the result is 5. Positions start at 1, so 0 is
// free to mean none.
int NextVisiblePosition() {
    const auto& f = store::openFile;
    for (int p = f.CardPosition + 1; p <= f.CardCount; ++p) {
        if (f.CardHitFlags[p] == 1) return p;
    }
    return 0;
}

bool AdvancePosition() {
    auto& f = store::openFile;
    if (f.CardPosition >= f.CardCount) return false;
    const int next = IsDatabase() ? NextVisiblePosition() : f.CardPosition + 1;
    if (next == 0) return false;
    f.CardPosition = static_cast<int16_t>(next);
    return true;
}

void RetreatPosition() {
    auto& f = store::openFile;
    f.CardPosition =
        static_cast<int16_t>(IsDatabase() ? PreviousVisiblePosition() : f.CardPosition - 1);
}

// Returning the current position instead of 0 lets RetreatPosition store the result without a
// test.
int PreviousVisiblePosition() {
    const auto& f = store::openFile;
    for (int p = f.CardPosition - 1; p >= 1; --p) {
        if (f.CardHitFlags[p] == 1) return p;
    }
    return f.CardPosition;
}

void FocusRunCanvas() {
    if (QWidget* canvas = platform::FindControl(kForm, QStringLiteral("Picture11")))
        canvas->setFocus();
}

void DrawPenSwatch() {
    platform::Canvas& bar = platform::CanvasOf(kForm, QStringLiteral("Picture7"));
    // The swatch reaches to x = 760, so a smaller bar is enlarged and cleared first. A bar that is
    // large enough keeps its content, and just the swatch is painted over.
    if (bar.Width() < 770 || bar.Height() < 30) {
        bar.BackColor = platform::RGB(255, 255, 192);
        bar.Resize(770, 30);
        bar.Cls();
    }
    bar.DrawMode = 13;
    bar.Line(720, 3, 760, 27, static_cast<int>(store::PaletteColour(state.RunPenColour)),
             platform::LineKind::FilledBox);
    bar.Line(720, 3, 760, 27, platform::RGB(0, 0, 0), platform::LineKind::Box);
    bar.Refresh();
}

// Running past the last card ends the run through Command23_Click, which asks for confirmation. By
// then the answer controls and media are already gone, even if the user cancels.
void Command24_Click() {
    ClearRunTimeControls();
    if (!AdvancePosition()) {
        Command23_Click();
        return;
    }
    render::view.LastNavigation = 1;
    LoadShownCard(true);
    render::view.CurrentRunMode = 1;
    DrawAndPresent();
    FocusRunCanvas();
}

void Command22_Click() {
    ClearRunTimeControls();
    auto& f = store::openFile;
    if (f.CardPosition < 2) {
        platform::Beep();
        return;
    }
    RetreatPosition();
    render::view.LastNavigation = -1;
    LoadShownCard(true);
    DrawAndPresent();
    FocusRunCanvas();
}

void Command25_Click() {
    ClearRunTimeControls();
    auto& f = store::openFile;
    // When no card is flagged, the loop leaves CardPosition as it was and the same card is shown
    // again.
    if (IsDatabase()) {
        for (int p = 1; p <= f.CardCount; ++p) {
            if (f.CardHitFlags[p] == 1) {
                f.CardPosition = static_cast<int16_t>(p);
                break;
            }
        }
    } else {
        f.CardPosition = 1;
    }
    LoadShownCard(true);
    DrawAndPresent();
}

// Draws the loaded card again without LoadCard and without a history entry. Direction 0 makes the
// presentation copy a card straight to the canvas instead of playing an effect.
void Command27_Click() {
    Show("Picture8", false);
    Show("Picture21", false);
    render::view.LastNavigation = 0;
    render::DrawCard();
    Present();
}

void Command26_Click() {
    platform::Beep();
    // A reference, so the cases below change the shared pen state itself.
    int16_t& pen = render::view.CurrentRunPen;
    platform::Canvas& canvas = platform::CanvasOf(kForm, QStringLiteral("Picture11"));
    QString caption;
    // The cycle is 0, 1, 10, 20, 30 and back to 0. A pen in the middle of a stroke (2) falls to
    // the default and becomes 0 as well.
    switch (pen) {
        case 0:
            pen = 1;
            caption = QStringLiteral("／");
            break;
        case 1:
            pen = 10;
            caption = QStringLiteral("□");
            break;
        case 10:
            pen = 20;
            caption = QStringLiteral("○");
            break;
        case 20:
            pen = 30;
            caption = QStringLiteral("拡大");
            break;
        default:
            pen = 0;
            caption = QStringLiteral("次へ");
            break;
    }
    // The zoom frame is drawn thin and unfilled; the other pens get a line of width 4.
    if (pen == 30) {
        canvas.DrawStyle = 0;
        canvas.DrawWidth = 1;
        canvas.FillStyle = 1;
    } else {
        canvas.DrawWidth = 4;
    }
    platform::SetControlText(kForm, QStringLiteral("Command26"), caption);
}

void mnuback2_Click() {
    for (const char* c : {"Picture8", "Picture21", "Command8", "Command60"}) Show(c, false);
    // Two entries are needed, as the top one is the card on show. With positions 1, 4, 2 recorded,
    // the count drops to 2 and position 4 is shown.
    if (state.RunHistoryCount < 2) {
        platform::Beep();
        return;
    }
    --state.RunHistoryCount;
    store::openFile.CardPosition = state.RunHistory[state.RunHistoryCount];
    Show("Picture8", false);
    Show("Picture21", false);
    LoadShownCard(false);
    DrawAndPresent();
}

void Command23_Click() {
    HideAnswerControls();
    // Cleared before the question, so auto-run stops even when the user cancels.
    state.AutoRunFlag = 0;
    if (platform::MsgBox(QStringLiteral("実行モードを終了します。"), platform::MsgButtons::OkCancel,
                         QStringLiteral("実行終了")) != platform::MsgAnswer::Ok) {
        return;
    }
    platform::TimerOf(kForm, QStringLiteral("Timer1")).SetInterval(0);
    for (const char* c : {"Picture14", "Text18", "Text20"}) Show(c, false);
    platform::SetControlBackColor(kForm, kForm, platform::RGB(192, 255, 192));
    shell::SetMenuVisible("mnumark", false);
    shell::SetMenuVisible("mnuback2", false);
    shell::SetMenuEnabled("MNUFILE2", true);
    CloseMedia();

    for (const char* c : {"Picture4", "Picture5", "Picture10", "Picture11"}) Show(c, false);
    shell::ShowCardPanel();
    shell::DrawCardGrid();
    Show("Picture7", false);
    // Waits such as WaitFourSecondChanges and HoldFrame watch for this 0 and end early.
    render::view.CurrentRunMode = 0;
    // The steps below restore the edit button and panel mode, and are left out while HomeTab is
    // above 0.
    if (shell::state.HomeTab > 0) return;
    shell::SelectStripButton("Command5");
    const auto& cat = store::catalogue;
    // Without a valid list row the earlier catalogue row stays selected.
    if (cat.SelectedListRow >= 0 && cat.SelectedListRow < static_cast<int>(cat.ListRowMap.size())) {
        shell::state.SelectedCatalogueRow = cat.ListRowMap[cat.SelectedListRow];
    }
    shell::state.CurrentPanelMode = static_cast<int16_t>(shell::PanelMode::Edit);
    Show("Command5", true);
}

// The key codes are those of the arrow keys; the walker's directions run down 0, left 1, right 2,
// up 3. Cards without game lines ignore the keys.
void Picture11_KeyDown(int keyCode, int shift) {
    if (store::card.GameLineCount == 0) return;
    int direction = -1;
    switch (keyCode) {
        case 37:
            direction = 1;
            break;  // left
        case 38:
            direction = 3;
            break;  // up
        case 39:
            direction = 2;
            break;  // right
        case 40:
            direction = 0;
            break;  // down
        default:
            return;
    }
    if (gameHooks.SteerWalker) gameHooks.SteerWalker(direction);
}

// EnableEditMenus holds the same list. A menu added to one must be added to the other, or it stays
// locked or is never locked.
void DisableEditMenus() {
    for (const char* m : {"MNUFILE3", "mnuedit", "MNUDISPTYPE", "MNUBUTTON0", "MNUTOOL", "mnuq_a",
                          "mnubackcolor"}) {
        shell::SetMenuEnabled(m, false);
    }
    Show("Picture10", false);
}

void EnableEditMenus() {
    for (const char* m : {"MNUFILE3", "mnuedit", "MNUDISPTYPE", "MNUBUTTON0", "MNUTOOL", "mnuq_a",
                          "mnubackcolor"}) {
        shell::SetMenuEnabled(m, true);
    }
    Show("Picture10", true);
}

}  // namespace run
