// The dialogs' place in the editor: the toolbox buttons that open them, the
// link-button menu items, the canvas presses of the tools they arm, and the
// card-panel pick of a link target.
#include <QAction>
#include <QObject>

#include "dialogs/linkbuttons.h"
#include "dialogs/placing.h"
#include "dialogs/soundpicker.h"
#include "dialogs/state.h"
#include "dialogs/tableeditor.h"
#include "dialogs/videopicker.h"
#include "drawing/hooks.h"
#include "drawing/toolcodes.h"
#include "editor/hooks.h"
#include "platform/forms.h"
#include "render/state.h"
#include "shell/cardpanel.h"
#include "store/state.h"
#include "store/textblock.h"

namespace dialogs {

namespace {

using drawing::ToolCode;

// Only button 1 places anything. The coordinates go unused, since the press functions take their
// points from store::editPoints. The result is theirs, true once an object is finished.
bool PlacingPress(int button, float, float) {
    if (button != 1) return false;
    switch (static_cast<ToolCode>(render::view.CurrentTool)) {
        case ToolCode::Sound:
            return SoundPress();
        case ToolCode::Video:
            return VideoPress();
        case ToolCode::ProgramButton:
            return ProgramPress();
        case ToolCode::LinkButton:
            return LinkButtonPress();
        default:
            // A tool whose placing is not built keeps nothing of the press.
            store::editPoints.PointCount = 0;
            return false;
    }
}

void OnMenuItem(const char* name, void (*handler)()) {
    // A name the menu does not have is passed over silently. The item is also the connection's
    // context, so the connection ends with it.
    if (QAction* item = platform::FindMenuItem(QStringLiteral("Form1"), QString::fromLatin1(name)))
        QObject::connect(item, &QAction::triggered, item, [handler] { handler(); });
}

}  // namespace

// Meant to run once: the hooks would merely be set again, but each further call connects the menu
// items anew, and one click would then run its handler several times.
void ConnectPlacing() {
    DefineForm11();
    auto& h = editor::editorHooks;
    h.OtherToolPress = PlacingPress;
    h.LinkEditPress = LinkEditPress;
    h.LinkEditMove = LinkEditMove;
    h.PlacingRightPress = PlacingRightPress;
    h.SoundButton = ShowForm8;
    h.VideoButton = ShowForm21;
    h.TableButton = ShowForm30;
    h.ProgramButton = Form2_Command31_Click;
    h.LinkEditButton = Form1_MNUBUTTONHENSYU_Click;
    // Hands out pointers into mediaPicker, not copies, so the editor works on the same values the
    // pickers fill and the presses store.
    h.MediaInHand = [] {
        auto& m = mediaPicker;
        return editor::HeldMedia{&m.PendingMediaCommand, &m.MediaPausedFlag, &m.SoundIcon};
    };
    // SoundIcon is the same field that MediaInHand lends; a change through either is seen by both.
    drawing::drawingHooks.ButtonInHand = [] {
        auto& l = linkButton;
        return drawing::HeldButton{&mediaPicker.SoundIcon, &l.LinkKind, &l.PictureScale,
                                   &l.PictureOrientation};
    };
    // `from` is the code of the tool being left; only leaving the link edit tool has something to
    // put back.
    h.ToolLeaving = [](int16_t from) {
        if (from == drawing::Code(ToolCode::LinkEdit)) RestorePendingLinkEdit();
    };
    shell::cardPanelHooks.PickLinkTarget = PickLinkTarget;
    shell::cardPanelHooks.CancelLinkPick = CancelLinkPick;
    OnMenuItem("MNUBUTTON", Form1_MNUBUTTON_Click);
    OnMenuItem("MNUBUTTONHENSYU", Form1_MNUBUTTONHENSYU_Click);
    OnMenuItem("MNUBUTTONEDIT", Form1_MNUBUTTONEDIT_Click);
}

}  // namespace dialogs
