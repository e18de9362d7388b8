/*
 * Moves a run through the open file's cards and takes the window back to the card panel when the
 * run ends. A step in either direction clears the answer and media controls, sets CardPosition,
 * loads the card, shows its mark, logs the position and draws, in that order, so what is drawn
 * belongs to the new position. Database files step to cards whose hit flag is 1, other files to
 * the neighbouring card. Stepping past the end asks the same closing question as Command23_Click.
 */
#include "shell/runbar.h"

#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/state.h"
#include "shell/cardgrid.h"
#include "shell/cardmarks.h"
#include "shell/cardpanel.h"
#include "shell/menus.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "store/tables.h"

#include <QWidget>

namespace shell {

namespace {

const QString kForm = QStringLiteral("Form1");

void Show(const char* control, bool visible) {
    platform::SetControlVisible(kForm, QString::fromLatin1(control), visible);
}

bool IsDatabase() { return store::openFile.FileTypeCode == QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ"); }

void HideAnswerControls() {
    for (const char* c : {"Command63(0)", "Command63(1)", "Picture8", "Picture21", "Command8", "Command60"}) Show(c, false);
}

// The hook is optional; Picture12 is hidden whether or not one is installed.
void CloseMedia() {
    if (render::hooks.CloseMedia) render::hooks.CloseMedia();
    Show("Picture12", false);
}

void ClearRunTimeControls() {
    HideAnswerControls();
    CloseMedia();
}

// The count goes up before the write, so the first position lands in RunHistory[1]. Once the count
// reaches kMaxRunHistory, later positions are dropped.
void RecordShownPosition() {
    if (state.RunHistoryCount >= kMaxRunHistory) return;
    ++state.RunHistoryCount;
    state.RunHistory[state.RunHistoryCount] = store::openFile.CardPosition;
}

void DrawAndPresent() {
    render::view.GridFlag = 0;
    render::DrawCard();
    if (IsDatabase()) store::ShowCardInfo();
    if (store::openFile.FileTypeCode == QStringLiteral("ノート")) {
        platform::SetControlText(kForm, QStringLiteral("Text18"), store::card.CardMemo);
    }
    if (render::hooks.ShowCardWithEffect) render::hooks.ShowCardWithEffect();
}

void FocusRunCanvas() {
    if (QWidget* canvas = platform::FindControl(kForm, QStringLiteral("Picture11"))) canvas->setFocus();
}

}  // namespace

void DrawPenSwatch() {
    platform::Canvas& bar = platform::CanvasOf(kForm, QStringLiteral("Picture7"));
    // The swatch reaches x = 760 and y = 27, so a smaller bar is enlarged and cleared first. A bar
    // already large enough keeps what it shows.
    if (bar.Width() < 770 || bar.Height() < 30) {
        bar.BackColor = platform::RGB(255, 255, 192);
        bar.Resize(770, 30);
        bar.Cls();
    }
    bar.DrawMode = 13;
    bar.Line(720, 3, 760, 27, static_cast<int>(store::PaletteColour(state.RunPenColour)), platform::LineKind::FilledBox);
    bar.Line(720, 3, 760, 27, platform::RGB(0, 0, 0), platform::LineKind::Box);
}

void Command24_Click() {
    ClearRunTimeControls();
    auto& f = store::openFile;
    if (f.CardPosition >= f.CardCount) {
        Command23_Click();
        return;
    }
    if (IsDatabase()) {
        // Searches without touching CardPosition, so when no hit is left the closing question
        // comes with the position unchanged. At card 3 of 10 with the next flag at 5, next goes 4,
        // 5 and stops.
        int next = f.CardPosition + 1;
        while (next <= f.CardCount && f.CardHitFlags[next] != 1) ++next;
        if (next > f.CardCount) {
            Command23_Click();
            return;
        }
        f.CardPosition = static_cast<int16_t>(next);
    } else {
        ++f.CardPosition;
    }
    render::view.LastNavigation = 1;
    store::LoadCard();
    ShowMarkOfShownCard();
    RecordShownPosition();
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
    if (IsDatabase()) {
        // If no earlier card is a hit, CardPosition stays and the same card is loaded and drawn
        // again.
        for (int p = f.CardPosition - 1; p >= 1; --p) {
            if (f.CardHitFlags[p] == 1) {
                f.CardPosition = static_cast<int16_t>(p);
                break;
            }
        }
    } else {
        --f.CardPosition;
    }
    render::view.LastNavigation = -1;
    store::LoadCard();
    ShowMarkOfShownCard();
    RecordShownPosition();
    DrawAndPresent();
    FocusRunCanvas();
}

void Command23_Click() {
    HideAnswerControls();
    // Any answer but OK leaves run mode on, with the timer and the run canvas untouched.
    if (platform::MsgBox(QStringLiteral("実行モードを終了します。"), platform::MsgButtons::OkCancel,
                         QStringLiteral("実行終了")) != platform::MsgAnswer::Ok) {
        return;
    }
    platform::TimerOf(kForm, QStringLiteral("Timer1")).SetInterval(0);
    for (const char* c : {"Picture14", "Text18", "Text20"}) Show(c, false);
    platform::SetControlBackColor(kForm, kForm, platform::RGB(192, 255, 192));
    SetMenuVisible("mnumark", false);
    SetMenuVisible("mnuback2", false);
    SetMenuEnabled("MNUFILE2", true);
    CloseMedia();

    for (const char* c : {"Picture4", "Picture5", "Picture10", "Picture11"}) Show(c, false);
    ShowCardPanel();
    DrawCardGrid();
    Show("Picture7", false);
    render::view.CurrentRunMode = 0;
    if (state.HomeTab > 0) return;
    SelectStripButton("Command5");
    const auto& cat = store::catalogue;
    // A row outside ListRowMap, such as -1, leaves SelectedCatalogueRow as it was.
    if (cat.SelectedListRow >= 0 && cat.SelectedListRow < static_cast<int>(cat.ListRowMap.size())) {
        state.SelectedCatalogueRow = cat.ListRowMap[cat.SelectedListRow];
    }
    state.CurrentPanelMode = static_cast<int16_t>(PanelMode::Edit);
    Show("Command5", true);
}

}  // namespace shell
