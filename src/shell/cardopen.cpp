// A left click on a card in mode 1: the card opens on the editing canvas.
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/refusals.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "shell/cardpanel.h"
#include "shell/cardsidepanels.h"
#include "shell/menus.h"
#include "shell/state.h"
#include "shell/transitionmenus.h"
#include "store/card.h"
#include "store/linkedfolder.h"
#include "store/order.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

#include <QRect>

namespace shell {

namespace {

const QString kForm = QStringLiteral("Form1");

void Place(const char* control, int x, int y, int w, int h) {
    platform::SetControlGeometry(kForm, QString::fromLatin1(control), QRect(x, y, w, h));
}

// The canvas, the title strip, the block-edit bar and its "終わり" for the screen width.
void PlaceEditingCanvas() {
    const auto& g = store::geometry;
    int stripX = 0, stripY = 0, barX = 0, barY = 0, endX = 0, endY = 0;
    switch (g.ScreenWidth) {
        case 640: stripY = barY = 399; barX = 40; endX = 500; endY = 402; break;
        case 800: {
            const int t = g.CardHeight == 462 ? 490 : 513;
            stripY = barY = endY = t;
            barX = 70;
            endX = 600;
            break;
        }
        case 1024: stripX = 105; stripY = barY = endY = 665; barX = 192; endX = 740; break;
        default: return;
    }
    SizeCardCanvases(false);
    Place("Picture10", stripX, stripY, 795, 41);
    Place("Picture19", barX, barY, 377, 37);
    Place("Command10", endX, endY, 87, 33);
}

// "ちょっと、待って！！！" on the canvas while the card is drawn.
void DrawWaitBanner() {
    const auto& g = store::geometry;
    platform::Canvas& c = render::Picture5();
    const int cx = g.CardLeft + g.CardWidth / 2, cy = g.CardTop + g.CardHeight / 2;
    c.Line(0, 0, 1200, 800, static_cast<int>(store::PaletteColour(7)), platform::LineKind::FilledBox);
    c.Line(cx - 200, cy - 30, cx + 200, cy + 30, static_cast<int>(store::PaletteColour(6)),
           platform::LineKind::FilledBox);
    c.FontSize = 20;
    c.ForeColor = static_cast<int>(store::PaletteColour(2));
    c.CurrentX = cx - 150;
    c.CurrentY = cy - 15;
    c.Print(QStringLiteral("ちょっと、待って！！！"));
}

}  // namespace

void OpenCardForEditing() {
    auto& f = store::openFile;
    // The new-card slot gets its card first: a full file beeps, a card that
    // cannot be written is reported, and the panel stays as it was. A card
    // whose thumbnail could not be written is made all the same.
    if (f.CardPosition > f.CardCount) {
        const bool full = f.CardCount >= store::kMaxCards;
        switch (store::AddNewCard()) {
        case store::kCardAdded:
            break;
        case store::kCardAddedWithoutThumbnail:
            platform::MsgBox(kThumbnailNotWrittenMessage);
            break;
        case store::kCardAddedThumbnailInUse:
            platform::MsgBox(platform::kFileInUseMessage);
            break;
        case store::kOrderFileBusy:
            platform::MsgBox(platform::LockBusyMessage(kCardFileBusyMessage));
            return;
        case store::kOrderFileInUse:
            platform::MsgBox(platform::kFileInUseMessage);
            return;
        default:
            if (!full)
                platform::MsgBox(
                    store::LockRefusedMessage(kCardNotWrittenMessage, store::kCardsNotSavedThere));
            return;
        }
    }

    store::card.CurrentTransition.clear();
    state.CardEditingFlag = 1;
    PlaceEditingCanvas();
    UncheckTransitionMenus();
    SetMenuChecked("MNUNON", true);

    store::LoadCard();
    SetMenuChecked("MNUNON", false);
    CheckTransitionMenu(store::card.CurrentTransition);

    store::editPoints.PointCount = 0;
    store::editPoints.LineColour = 0;
    auto& v = render::view;
    v.FillColour = -1;
    v.FillStyle = 0;
    v.CurrentTool = 0;
    if (cardPanelHooks.ResetEditorState) cardPanelHooks.ResetEditorState();

    for (const char* panel : {"Picture1", "Picture2", "Picture4"}) {
        platform::SetControlVisible(kForm, QString::fromLatin1(panel), false);
    }
    DrawWaitBanner();
    render::DrawCardMargin();
    platform::SetControlVisible(kForm, QStringLiteral("Picture5"), true);
    render::Picture5().Refresh();

    ShowCardSidePanels(false);

    SetMenuVisible("MNUFILE1", false);
    SetMenuVisible("MNUFILE2", false);
    for (const char* menu : {"MNUFILE3", "mnuedit", "MNUTOOL", "mnuq_a", "mnubackcolor", "MNUDISPTYPE", "MNUBUTTON0"}) {
        SetMenuVisible(menu, true);
    }
    platform::SetControlVisible(kForm, QStringLiteral("Picture10"), true);
    // The text bar stands where the title strip does: a card opened while it was open must not keep it.
    if (platform::ControlDefined(kForm, QStringLiteral("Picture15")))
        platform::SetControlVisible(kForm, QStringLiteral("Picture15"), false);

    state.CurrentScreen = static_cast<int16_t>(ScreenCode::Canvas);
    render::DrawCard();

    platform::SetControlText(kForm, QStringLiteral("Command28"), QStringLiteral("固"));
    v.LineWidth = 1;
    v.LineStyle = 0;
    if (cardPanelHooks.EditorReady) cardPanelHooks.EditorReady();
}

}  // namespace shell
