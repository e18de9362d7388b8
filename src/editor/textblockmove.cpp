// A text block the select tool took out of the card follows the pointer
// (tool 100) until a press puts it down or a right press puts it back.
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/canvas.h"
#include "editor/form2.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/textblock.h"

namespace editor {

Branch TextBlockMovePress(float x, float y) {
    auto& e = store::editPoints;
    auto& tb = store::textBlock;
    e.PointsX[1] = x;
    e.PointsY[1] = y;
    // The block keeps its colour, which becomes the editor's current one.
    e.LineColour = tb.SavedTextBlockColour;
    // Its zoom-in stays with it.
    tb.TextBlockEffect = tb.SavedTextBlockEffect;
    render::CopyPicture11ToPicture5();
    store::PutTextBlock();
    store::card.PendingText.clear();
    render::DrawTextBlocks();
    render::Picture5().Refresh();
    render::CopyPicture5ToPicture11();
    render::view.CurrentEditSubMode = 0;
    e.PointCount = 0;
    drawing::SetTool(drawing::ToolCode::Select);
    drawing::DrawToolStatus();
    ShowToolboxNearClick();
    return Branch::Ended;
}

void CancelTextBlockMove() {
    auto& e = store::editPoints;
    auto& tb = store::textBlock;
    tb.TextBlockFontSize = tb.SavedTextBlockFontSize;
    tb.TextBlockLength = tb.SavedTextBlockLength;
    e.LineColour = tb.SavedTextBlockColour;
    tb.TextBlockVertical = tb.SavedTextBlockVertical;
    tb.TextBlockEffect = tb.SavedTextBlockEffect;
    e.PointsX[2] = e.MarkX;
    e.PointsY[2] = e.MarkY;
    store::PutTextBlock();
    store::card.PendingText.clear();
    render::DrawCard();
    render::CopyPicture5ToPicture11();
}

}  // namespace editor
