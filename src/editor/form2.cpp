#include "editor/form2.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

#include "drawing/feedback.h"
#include "drawing/hooks.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/edit.h"
#include "editor/hooks.h"
#include "editor/reedit.h"
#include "editor/smalldialogs.h"
#include "editor/state.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

namespace editor {

using drawing::ToolCode;

void ShowToolbox() {
    state.ToolboxVisible = true;
    if (QWidget* w = platform::FindForm(kForm2)) {
        w->move(state.ToolboxLeft, state.ToolboxTop);
        w->show();
        w->raise();
    }
}

void HideToolbox() {
    state.ToolboxVisible = false;
    if (QWidget* w = platform::FindBuiltForm(kForm2)) w->hide();
    // The keys of the tool just chosen go to the canvas, not to the hidden toolbox.
    if (drawing::drawingHooks.FocusCanvas) drawing::drawingHooks.FocusCanvas();
}

namespace {

// The lowest top at which the toolbox covers neither the title strip (with
// 固, 点 and 終) nor leaves the screen: on a small screen the toolbox is taller
// than the room the card leaves under a click.
int LowestToolboxTop() {
    QWidget* main = platform::FindForm(QStringLiteral("Form1"));
    QWidget* box = platform::FindBuiltForm(kForm2);
    // A toolbox not shown yet has no frame: it will have the main window's.
    int height = kToolboxHeight;
    if (box && box->frameGeometry().height() > box->height())
        height = box->frameGeometry().height();
    else if (main)
        height += main->frameGeometry().height() - main->height();
    int lowest = std::numeric_limits<int>::max();
    QWidget* strip =
        platform::ControlDefined(QStringLiteral("Form1"), QStringLiteral("Picture10"))
            ? platform::FindControl(QStringLiteral("Form1"), QStringLiteral("Picture10"))
            : nullptr;
    if (strip && strip->isVisible()) lowest = strip->mapToGlobal(QPoint(0, 0)).y() - height;
    if (const QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen())
        lowest = std::min(lowest, screen->availableGeometry().bottom() + 1 - height);
    return lowest;
}

}  // namespace

void ShowToolboxNearClick() {
    int formLeft = 0, formTop = 0;
    if (QWidget* f = platform::FindForm(QStringLiteral("Form1"))) {
        formLeft = f->x();
        formTop = f->y();
    }
    const auto& g = store::geometry;
    int left = formLeft + static_cast<int>(state.PressX) - 100;
    int top = formTop + static_cast<int>(state.PressY) - 50;
    if (left < 10) left = 10;
    if (top < 10) top = 10;
    // The upper limits win when both apply.
    if (left > formLeft + g.CardWidth - 200) left = formLeft + g.CardWidth - 200;
    if (top > formTop + g.CardHeight - 200) top = formTop + g.CardHeight - 200;
    top = std::max(0, std::min(top, LowestToolboxTop()));
    state.ToolboxLeft = left;
    state.ToolboxTop = top;
    ShowToolbox();
}

void ReleaseSelection() {
    auto& v = render::view;
    // An object being re-edited goes back as it was before anything else is chosen.
    EndOpenReedit();
    if (v.SelectedLine > 0) {
        if (render::hooks.ToggleSelectionMarks) render::hooks.ToggleSelectionMarks();
        v.SelectedLine = 0;
    }
}

namespace {

// A plain tool button: the figure in progress comes off first.
void ChooseTool(ToolCode tool) {
    drawing::SuspendToolFeedback();
    ReleaseSelection();
    store::editPoints.PointCount = 0;
    drawing::SetTool(tool);
    HideToolbox();
}

}  // namespace

void Form2_Command1_Click() {
    ChooseTool(ToolCode::Point);
    ShowForm32();
}
void Form2_Command2_Click() { ChooseTool(ToolCode::Line); }
void Form2_Command3_Click() { ChooseTool(ToolCode::Box); }
void Form2_Command6_Click() { ChooseTool(ToolCode::Circle); }
void Form2_Command20_Click() { ChooseTool(ToolCode::Ellipse); }
void Form2_Command21_Click() { ChooseTool(ToolCode::Arc); }
void Form2_Command22_Click() { ChooseTool(ToolCode::HalfEllipseH); }
void Form2_Command23_Click() { ChooseTool(ToolCode::HalfEllipseV); }
void Form2_Command24_Click() { ChooseTool(ToolCode::RoundBox); }
void Form2_Command25_Click() { ChooseTool(ToolCode::FreeLine); }

void Form2_Command26_Click() {
    drawing::SuspendToolFeedback();
    ReleaseSelection();
    store::editPoints.PointCount = 0;
    drawing::SetTool(ToolCode::Fill);
    // Drawn again without the grid dots, which a fill must not stop at.
    RedrawCard();
    HideToolbox();
    ShowForm7(QStringLiteral("中の色設定"));
}

void Form2_Command10_Click() {
    ChooseTool(ToolCode::Arrow);
    render::CopyPicture5ToPicture11();
}

void Form2_Command12_Click() {
    ChooseTool(ToolCode::Grid);
    drawing::feedback.SquarePitch = 32;
}

void Form2_Command8_Click() {
    drawing::SuspendToolFeedback();
    EndOpenReedit();
    drawing::SetTool(ToolCode::Select);
    HideToolbox();
}

void Form2_Command29_Click() { ShowForm23(); }

void Form2_Command4_Click() {
    ReleaseSelection();
    EraseLastLine();
}

void Form2_Command5_Click() {
    ReleaseSelection();
    RestoreLines();
}

void Form2_Command14_Click() { DeleteAllLines(); }

void Form2_Command15_Click() {
    drawing::SuspendToolFeedback();
    ReleaseSelection();
    drawing::SetTool(ToolCode::Select);
    // Rectangles are deleted until "終わり" ends it as it ends block editing.
    TakeCanvasForRegions(1);
    platform::MsgBox(QStringLiteral("消す場所はどこですか。"));
}

void Form2_Command16_Click() {
    if (store::card.LinkButtonCount <= 0) {
        platform::Beep();
        platform::MsgBox(QStringLiteral("リンクボタンがありません。"));
        ShowToolbox();
        return;
    }
    if (editorHooks.LinkEditButton)
        editorHooks.LinkEditButton();
    else
        platform::Beep();
}

namespace {

void Run(const std::function<void()>& hook) {
    if (hook)
        hook();
    else
        platform::Beep();
}

}  // namespace

void Form2_Command28_Click() { Run(editorHooks.SoundButton); }
void Form2_Command7_Click() { Run(editorHooks.VideoButton); }
void Form2_Command13_Click() { Run(editorHooks.TableButton); }
void Form2_Command31_Click() { Run(editorHooks.ProgramButton); }

void Form2_Command19_Click() {
    if (editorHooks.TextBlockButton)
        editorHooks.TextBlockButton();
    else
        platform::Beep();
}

void Form2_NotYet_Click() { platform::Beep(); }

}  // namespace editor
