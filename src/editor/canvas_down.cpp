// Every press on the editing canvas: the checks before any tool, the right
// button, clamping and snapping, the point list, the one dispatch on the tool
// code and the common ending.
#include "drawing/feedback.h"
#include "drawing/objects.h"
#include "drawing/snap.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/canvas.h"
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/hooks.h"
#include "editor/reedit.h"
#include "editor/smalldialogs.h"
#include "editor/state.h"
#include "editor/textbar.h"
#include "platform/dialogs.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

namespace editor {

EditorHooks editorHooks;

using drawing::Code;
using drawing::ToolCode;

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;

int16_t Tool() { return render::view.CurrentTool; }
bool Is(ToolCode t) { return Tool() == Code(t); }

void SetCanvasPen() {
    platform::Canvas& c = render::Picture5();
    c.DrawWidth = render::view.LineWidth;
    c.DrawStyle = render::view.LineStyle;
}

void ForgetFeedback() {
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
}

void CommonEnding() {
    auto& v = render::view;
    if (v.SelectedLine > 0) {
        // A re-edited object is finished: the whole card again, which takes a moment.
        drawing::ShowWaitBanner();
        v.SelectedLine = 0;
        RedrawCard();
        v.CurrentEditSubMode = 0;
        store::editPoints.PointCount = 0;
        drawing::SetTool(ToolCode::Select);
        drawing::DrawToolStatus();
        render::CopyPicture5ToPicture11();
        ShowToolboxNearClick();
        return;
    }
    render::DrawVideoFrames();
    render::DrawTextBlocks();
    render::DrawCardMargin();
    render::CopyPicture5ToPicture11();
    SetCanvasPen();
    render::Picture5().Refresh();
}

// Steps of a right press; true when the press ends there.
bool RightButtonSteps() {
    auto& e = store::editPoints;
    if (Is(ToolCode::Fill)) {
        e.PointCount = 0;
        ShowForm7(QStringLiteral("中の色設定"));
        return true;
    }
    if (Is(ToolCode::PartSave)) {
        RightPressPartSave();
        return true;
    }
    if (Is(ToolCode::PictureMove)) {
        RightPressPictureMove();
        return true;
    }
    if (Is(ToolCode::TextBlockMove)) {
        CancelTextBlockMove();
        e.PointCount = 0;
        drawing::SetTool(ToolCode::Select);
        drawing::DrawToolStatus();
        ShowToolboxNearClick();
    }
    if (ReeditOpen()) {
        PutReeditedLineBack();
        RedrawCard();
        e.PointCount = 0;
        drawing::SetTool(ToolCode::Select);
        drawing::DrawToolStatus();
        ShowToolboxNearClick();
    }
    if ((Is(ToolCode::Sound) || Is(ToolCode::LinkButton)) && editorHooks.PlacingRightPress)
        editorHooks.PlacingRightPress();
    if (e.PointCount >= 1) {
        DropFigure();
        return true;
    }
    if (Is(ToolCode::Picture) || Is(ToolCode::Sound) || Is(ToolCode::Video) ||
        Is(ToolCode::MovingStamp))
        drawing::EraseToolFeedback();
    drawing::SetTool(ToolCode::Select);
    e.PointCount = 0;
    drawing::DrawToolStatus();
    ShowToolboxNearClick();
    return false;
}

// The text block placed with "位置指定": the press after the settings fixes its
// place, then the text entry opens; a line of 32 pixels or less is refused.
Branch TextBlockPress() {
    auto& e = store::editPoints;
    if (e.PointCount == 1) {
        ForgetFeedback();
        return Branch::Ended;
    }
    if (e.PointCount != 2) return Branch::Finished;
    if (store::textBlock.TextBlockLength > 32) {
        drawing::EraseToolFeedback();
        if (editorHooks.ShowTextEntry) editorHooks.ShowTextEntry();
        return Branch::Ended;
    }
    e.PointCount = 1;
    platform::Beep();
    return Branch::Finished;
}

}  // namespace

void DropFigure() {
    if (Is(ToolCode::FreeLine)) {
        RedrawCard();
    } else {
        drawing::EraseToolFeedback();
    }
    store::editPoints.PointCount = 0;
    ForgetFeedback();
}

void Picture5_MouseDown(int button, int, float x, float y) {
    auto& e = store::editPoints;
    auto& v = render::view;
    const auto& g = store::geometry;
    // A re-edit that has ended, whichever way, no longer owns the undo copy.
    if (v.CurrentEditSubMode != 2) state.ReeditUndoSaved = false;

    if (button == kRight &&
        (Is(ToolCode::AnswerLines) || Is(ToolCode::AnswerRegions) || Is(ToolCode::AnswerFields))) {
        if (e.PointCount != 0) drawing::EraseToolFeedback();
        e.PointCount = 0;
        v.SelectedLine = 0;
        ForgetFeedback();
        return;
    }
    // The game set-up's presses come before everything else and end there.
    if (button == kLeft && Is(ToolCode::GameArea)) {
        GameAreaPress(x, y);
        return;
    }
    if (Is(ToolCode::GameLinks)) {
        GameLinksPress(button, x, y);
        return;
    }
    if (state.CurrentBlockMode > 0) {
        RegionPress(button, x, y);
        return;
    }

    if (Is(ToolCode::Select) && e.PointCount > 0) e.PointCount = 0;
    if (e.PointCount > 4) e.PointCount = 4;
    if (v.LineWidth <= 0) v.LineWidth = 1;
    SetCanvasPen();
    state.PressX = x;
    state.PressY = y;

    if (Is(ToolCode::Select) && (button == kLeft || button == kRight) && editorHooks.SelectPress) {
        editorHooks.SelectPress(button, x, y);
        return;
    }
    if (Is(ToolCode::Select)) {
        // Without the select tool's picking installed, a right press on the
        // canvas redraws the card and brings the toolbox.
        if (button == kRight) {
            RedrawCard();
            ShowToolboxNearClick();
        }
        if (button == kLeft || button == kRight) return;
    }
    if (button == kRight && Is(ToolCode::TextBlock)) {
        // The ruled sheet following the pointer comes off with the tool; the toolbox stays away.
        drawing::SuspendToolFeedback();
        drawing::SetTool(ToolCode::Select);
        drawing::DrawToolStatus();
        return;
    }
    if (Is(ToolCode::LinkEdit)) {
        if (editorHooks.LinkEditPress) editorHooks.LinkEditPress(button, x, y);
        return;
    }

    if (!Is(ToolCode::Fill) && !Is(ToolCode::FreeLine)) drawing::ClampAndSnapPoint(x, y);
    x -= g.CardLeft;
    y -= g.CardTop;

    // The characters being typed, with any button: picked up, then put down.
    if (Is(ToolCode::Text) && (v.CurrentEditSubMode == 0 || v.CurrentEditSubMode == 999)) {
        TypedTextPress(x, y);
        return;
    }

    if (button == kRight) {
        if (RightButtonSteps()) return;
        CommonEnding();
        return;
    }

    // Another button while a free line is drawn does not start a second one.
    if (Is(ToolCode::FreeLine) && e.PointCount >= 1) return;

    const int16_t tool = Tool();
    const bool freshBand = tool < 10 || tool == Code(ToolCode::LinkButton) ||
                           tool == Code(ToolCode::Arrow) || tool == Code(ToolCode::AnswerLines);
    // The rubber band comes off before the figure is drawn, so no trace of it stays.
    if (freshBand) drawing::SuspendToolFeedback();
    state.EraseModeFlag = 0;
    ++e.PointCount;
    e.PointsX[e.PointCount] = x;
    e.PointsY[e.PointCount] = y;
    if (freshBand) ForgetFeedback();

    Branch branch = Branch::Finished;
    switch (static_cast<ToolCode>(tool)) {
        case ToolCode::Point:
        case ToolCode::Line:
        case ToolCode::Box:
        case ToolCode::Circle:
        case ToolCode::Ellipse:
        case ToolCode::Arc:
        case ToolCode::HalfEllipseH:
        case ToolCode::HalfEllipseV:
        case ToolCode::RoundBox:
        case ToolCode::Fill:
        case ToolCode::FreeLine:
        case ToolCode::Arrow:
        case ToolCode::ArrowStartEdit:
        case ToolCode::ArrowMove:
        case ToolCode::Grid:
        case ToolCode::LineEdit:
        case ToolCode::BoxEdit:
        case ToolCode::CircleEdit:
        case ToolCode::EllipseEdit:
        case ToolCode::RoundBoxEdit:
            branch = ShapeToolPress(x, y);
            break;
        case ToolCode::TextBlock:
            branch = TextBlockPress();
            break;
        case ToolCode::Picture:
        case ToolCode::PictureWindow:
        case ToolCode::MovingStamp:
        case ToolCode::PictureMove:
        case ToolCode::PartSave:
            branch = PicturePlacingPress();
            break;
        case ToolCode::Text:
            branch = CharactersPress();
            break;
        case ToolCode::TextBlockMove:
            branch = TextBlockMovePress(x, y);
            break;
        case ToolCode::AnswerLines:
            branch = AnswerLinesPress();
            break;
        case ToolCode::AnswerRegions:
            branch = AnswerRegionsPress();
            break;
        case ToolCode::AnswerFields:
            branch = AnswerFieldsPress();
            break;
        default:
            if (editorHooks.OtherToolPress) {
                if (editorHooks.OtherToolPress(button, x, y)) CommonEnding();
                return;
            }
            // A tool whose placing is not built here keeps nothing of the press.
            e.PointCount = 0;
            break;
    }
    if (branch == Branch::Finished) CommonEnding();
}

}  // namespace editor
