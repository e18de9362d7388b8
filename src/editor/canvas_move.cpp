// Pointer moves over the editing canvas (the readout, the rubber band, the
// outlines of block editing) and the release that records a free line.
#include "drawing/feedback.h"
#include "drawing/hooks.h"
#include "drawing/snap.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/canvas.h"
#include "editor/hooks.h"
#include "editor/state.h"
#include "render/canvases.h"
#include "render/state.h"
#include "shell/state.h"
#include "store/state.h"
#include "store/textblock.h"

namespace editor {

using drawing::Code;
using drawing::ToolCode;

void Picture5_MouseMove(int button, int shift, float x, float y) {
    const auto& g = store::geometry;
    const bool freeLine = drawing::ToolIs(ToolCode::FreeLine);
    // A free line whose release never came (a dialog took it) ends as the release would.
    if (freeLine && store::editPoints.PointCount == 1 && (button & 1) == 0) {
        Picture5_MouseUp(1, shift, x, y);
        return;
    }
    if (!freeLine) drawing::ClampAndSnapPoint(x, y);
    x -= g.CardLeft;
    y -= g.CardTop;
    if (state.CurrentBlockMode >= 1) {
        BlockPointerMove(x, y);
        return;
    }
    if (drawing::ToolIs(ToolCode::LinkEdit)) {
        drawing::DrawPointerReadout(x, y);
        if (editorHooks.LinkEditMove) editorHooks.LinkEditMove(x, y);
        return;
    }
    // A link button other than a transparent area follows the pointer before any press.
    auto& e = store::editPoints;
    if (drawing::ToolIs(ToolCode::LinkButton) && e.PointCount == 0 &&
        shell::state.CurrentPanelMode == static_cast<int16_t>(shell::PanelMode::LinkTarget) &&
        drawing::drawingHooks.ButtonInHand) {
        const drawing::HeldButton held = drawing::drawingHooks.ButtonInHand();
        if (held.LinkKind && *held.LinkKind != 2) {
            e.PointCount = 1;
            drawing::feedback.LastX = -1;
            drawing::feedback.LastY = -1;
        }
    }
    drawing::DrawPointerReadout(x, y);
    drawing::TrackToolFeedback(x, y);
}

void Picture5_MouseUp(int, int, float, float) {
    auto& v = render::view;
    if (v.CurrentRunPen == 2) {
        v.CurrentRunPen = 1;
        return;
    }
    if (v.CurrentRunPen != 0) return;
    if (!drawing::ToolIs(ToolCode::FreeLine)) return;
    // Only a line still in progress is written: one dropped by the right button is gone.
    if (store::editPoints.PointCount != 1) return;
    FinishFreeLine();
}

}  // namespace editor
