// A click on the card panel: where it fell, the steps every click takes, and
// the hand-over to the operation of the panel mode.
#include <algorithm>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/hooks.h"
#include "render/state.h"
#include "shell/cardgrid.h"
#include "shell/cardmarks.h"
#include "shell/cardpanel.h"
#include "shell/state.h"
#include "store/order.h"
#include "store/state.h"

namespace shell {

CardPanelHooks cardPanelHooks;

namespace {

const QString kForm = QStringLiteral("Form1");

int Rounded(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

void Run(const std::function<void()>& operation) {
    if (operation) operation();
}

bool PicksLinkTarget(int mode) {
    return mode == static_cast<int>(PanelMode::LinkTarget) || mode == static_cast<int>(PanelMode::GameLinkTarget);
}

// The position now of what a click picked on the grid as it was drawn: the
// new-card slot stays the new-card slot and a card stays that card, wherever
// the order read since puts it; 0 when that card is no longer in the file.
int PositionNow(int drawnPosition, int drawnCount, int16_t drawnCard) {
    const auto& f = store::openFile;
    if (drawnPosition > drawnCount) return f.CardCount + 1;
    for (int p = 1; p <= f.CardCount; ++p) {
        if (f.CardOrder[p] == drawnCard) return p;
    }
    return 0;
}

void ResetForTheCard() {
    platform::SetControlFontSize(kForm, QStringLiteral("Text18"), 14);
    platform::Canvas& canvas = render::Picture5();
    canvas.DrawStyle = 0;
    canvas.DrawWidth = 1;
    platform::SetControlText(kForm, QStringLiteral("Text3"), QString());
    platform::SetControlText(kForm, QStringLiteral("Label6"), QString());
    render::view.LineStyle = 0;
    render::view.LineWidth = 1;
    render::view.ShownCardNumber = 0;
}

void RunOperation(int button) {
    switch (static_cast<PanelMode>(state.CurrentPanelMode)) {
        case PanelMode::LinkTarget:
        case PanelMode::GameLinkTarget: Run(cardPanelHooks.PickLinkTarget); return;
        case PanelMode::ScrapStore: Run(cardPanelHooks.RecordIntoScrapbook); return;
        case PanelMode::ScrapInsert: Run(cardPanelHooks.PickScrapbookCard); return;
        case PanelMode::ScrapDelete: Run(cardPanelHooks.DeleteScrapbookCard); return;
        case PanelMode::Run: StartRunFromPanel(); return;
        case PanelMode::Insert: Run(cardPanelHooks.InsertCard); return;
        case PanelMode::Move:
        case PanelMode::Copy: Run(cardPanelHooks.PickCardToMoveOrCopy); return;
        case PanelMode::Delete: Run(cardPanelHooks.DeleteCard); return;
        case PanelMode::MoveTarget: Run(cardPanelHooks.MoveCardHere); return;
        case PanelMode::CopyTarget: Run(cardPanelHooks.CopyCardHere); return;
        case PanelMode::ScrapTarget: Run(cardPanelHooks.InsertScrapbookCardHere); return;
        default: break;
    }
    if (button == 2) {
        ToggleCardMark();
    } else {
        OpenCardForEditing();
    }
}

}  // namespace

GridCell GridCellAt(double x, double y) {
    const int count = store::openFile.CardCount;
    int c = (Rounded(x) - 26) / 81;
    int r = (Rounded(y) - 60) / 82;
    // Past the new-card slot the click lands on that slot, the cell the hover
    // band lights there; with no cards every click reaches position 1.
    if (8 * (state.GridTopRow + r) + c > count) {
        c = count % 8;
        r = (count - 8 * state.GridTopRow) / 8;
    }
    return {std::clamp(c, 0, 7), std::clamp(r, 0, 3)};
}

int GridPositionAt(double x, double y) {
    const GridCell cell = GridCellAt(x, y);
    return 8 * (state.GridTopRow + cell.row) + cell.column + 1;
}

int ScrapSlotAt(double x) {
    int s = (Rounded(x) - 16) / 81 + 1;
    if (s < 1) s = 1;
    if (s > state.ScrapCount) s = state.ScrapCount;
    return s;
}

void Picture2_MouseDown(int button, int shift, double x, double y) {
    const int mode = state.CurrentPanelMode;
    const bool picksScrapSlot =
        mode == static_cast<int>(PanelMode::ScrapInsert) || mode == static_cast<int>(PanelMode::ScrapDelete);
    if (y < 54) {
        platform::Beep();
        return;
    }
    if (picksScrapSlot && y <= 390) {
        platform::Beep();
        return;
    }
    render::rs.LastPictureName.clear();
    if (y > 390) {
        if (!picksScrapSlot) {
            platform::Beep();
            return;
        }
        state.ScrapSlot = static_cast<int16_t>(ScrapSlotAt(x));
        RunOperation(button);
        return;
    }

    if (render::hooks.CloseMedia) render::hooks.CloseMedia();
    platform::SetControlVisible(kForm, QStringLiteral("Label13"), false);
    auto& f = store::openFile;
    // What the pupil clicked, as the grid shows it.
    int position = GridPositionAt(x, y);
    const int drawnCount = f.CardCount;
    const int16_t drawnCard = position <= drawnCount ? f.CardOrder[position] : 0;
    // Another machine may have changed the order on the class share: the grid
    // then shows the order read, and the click keeps to what it showed.
    if (state.NetworkModeText == QStringLiteral("ネットワーク") &&
        store::ReadOpenFileOrderAgain()) {
        DrawCardGrid();
        position = PositionNow(position, drawnCount, drawnCard);
        if (position == 0) {
            platform::Beep();
            return;
        }
    }
    // A link target's pick returns to the card being edited: its title and pen stay.
    if (!PicksLinkTarget(mode)) ResetForTheCard();

    if (button == 2 && PicksLinkTarget(mode)) {
        Run(cardPanelHooks.CancelLinkPick);
        return;
    }
    if (PicksLinkTarget(mode)) {
        state.LinkTargetPosition = static_cast<int16_t>(position);
    } else {
        f.CardPosition = static_cast<int16_t>(position);
    }
    render::view.GridFlag = 1;
    if (f.FileTypeCode == QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ") && !PicksLinkTarget(mode) && f.CardPosition <= f.CardCount &&
        f.CardHitFlags[f.CardPosition] == 0) {
        platform::Beep();
        return;
    }
    RunOperation(button);
}

}  // namespace shell
