// The one place every tool change passes through (drawing::SetTool): what
// the tool in use left half done goes back to the card before another tool,
// a menu or "終" takes over, so no tool can forget it.
#include "drawing/feedback.h"
#include "drawing/hooks.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/canvas.h"
#include "editor/edit.h"
#include "editor/hooks.h"
#include "editor/reedit.h"
#include "editor/textbar.h"
#include "render/canvases.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

namespace editor {

using drawing::ToolCode;

void ToolLeaving(int16_t from) {
    // The typed characters' preview lives only on the canvas: the saved card
    // comes back under it before the next tool draws or keeps the canvas, and
    // the text bar goes, so its "決定" cannot write into another tool's work.
    if (from == drawing::Code(ToolCode::Text)) {
        drawing::SuspendToolFeedback();
        render::CopyPicture11ToPicture5();
        render::Picture5().Refresh();
        HideTextBar();
        drawing::DrawToolStatus();  // the strip shows again, without an old readout
    }
    // An object out of the card for its re-edit goes back as it was.
    if (ReeditOpen() && !ReeditArming()) {
        drawing::SuspendToolFeedback();
        PutReeditedLineBack();
        store::editPoints.PointCount = 0;
        RedrawCard();
    }
    // A text block picked up to be moved goes back where it was.
    if (from == drawing::Code(ToolCode::TextBlockMove) && !store::card.PendingText.isEmpty()) {
        drawing::SuspendToolFeedback();
        CancelTextBlockMove();
        store::editPoints.PointCount = 0;
    }
    // A picture placed is on the card, which draws it from its file: the one
    // in hand, whole, goes with its tool (a re-edit arming the tool keeps it).
    const auto placing = [&](ToolCode t) { return from == drawing::Code(t); };
    if ((placing(ToolCode::Picture) || placing(ToolCode::PictureWindow) || placing(ToolCode::MovingStamp) ||
         placing(ToolCode::PictureMove)) &&
        !ReeditArming())
        drawing::LetGoOfHeldPicture();
    if (editorHooks.ToolLeaving) editorHooks.ToolLeaving(from);
}

void InstallToolLeaving() { drawing::drawingHooks.ToolLeaving = ToolLeaving; }

}  // namespace editor
