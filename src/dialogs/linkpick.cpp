// The target card of a link button (mode 999) or of a game cell (mode 1999)
// picked on the card panel, or the pick cancelled.
#include "dialogs/linkbuttons.h"
#include "dialogs/placing.h"
#include "dialogs/state.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "editor/state.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/loader.h"
#include "render/state.h"
#include "shell/cardpanel.h"
#include "shell/menus.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

namespace dialogs {

namespace {

const QString kForm1 = QStringLiteral("Form1");

void Show(const char* control, bool visible) {
    platform::SetControlVisible(kForm1, QString::fromLatin1(control), visible);
}

// The canvas in place of the panel, with the panel's strip buttons back for later.
void BackToCanvas() {
    Show("Picture2", false);
    Show("Picture5", true);
    Show("Picture10", true);
    const bool editable = shell::IsEditableFile();
    Show("Command5", editable);
    Show("Command21", editable);
    Show("Command6", true);
    Show("Command16", true);
    store::editPoints.PointCount = 0;
    Show("Label13", false);
}

// The two menus the game-cell pick hid and the menus it disabled.
void ShowGameSetUpMenus() {
    EnableEditorMenus();
    shell::SetMenuVisible("mnuq_a", true);
    shell::SetMenuVisible("mnubackcolor", true);
}

}  // namespace

void EnableEditorMenus() { shell::SetEditorMenusEnabled(true); }

void PickLinkTarget() {
    auto& f = store::openFile;
    auto& position = shell::state.LinkTargetPosition;
    if (position > f.CardCount) position = f.CardCount;
    if (position < 1) position = 1;
    auto& l = linkButton;
    l.LinkTargetCard = f.CardOrder[position];
    BackToCanvas();
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
    shell::state.CurrentScreen = static_cast<int16_t>(shell::ScreenCode::Canvas);
    if (shell::state.CurrentPanelMode == static_cast<int16_t>(shell::PanelMode::GameLinkTarget)) {
        auto& card = store::card;
        // The game section is full: the cell keeps no link rather than overflowing it.
        if (card.GameLineCount >= store::kMaxGameLines) {
            platform::Beep();
            return;
        }
        ++card.GameLineCount;
        card.GameLines[card.GameLineCount] =
            editor::state.PendingGameLine + u',' + QString::number(l.LinkTargetCard);
        // The menus the pick took away come back, or the editor could not be left.
        ShowGameSetUpMenus();
        return;
    }
    if (l.LinkKind == 2)
        platform::MsgBox(kTransparentButtonMessage, platform::MsgButtons::Ok,
                         QStringLiteral("透明ボタンメッセージ"));
    if (l.LinkKind == 5) {
        // The panel's thumbnails passed through the image plane: the picture comes back.
        render::rs.PicturePath = l.PickedPicturePath;
        render::rs.PictureLoadPath = l.PickedPicturePath;
        render::rs.LastPictureName.clear();
        if (render::LoadSpritePicture()) drawing::KeepHeldPicture();
    }
}

void CancelLinkPick() {
    ShowGameSetUpMenus();
    BackToCanvas();
    shell::state.CurrentScreen = static_cast<int16_t>(shell::ScreenCode::Canvas);
    shell::state.CurrentPanelMode = static_cast<int16_t>(shell::PanelMode::Edit);
    drawing::SetTool(drawing::ToolCode::Select);
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

}  // namespace dialogs
