#include "editor/form2.h"

#include <QGuiApplication>
#include <QRect>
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

// The toolbox's outer height: a toolbox not shown yet has no frame; it will
// have the main window's.
int ToolboxFrameHeight() {
    QWidget* main = platform::FindForm(QStringLiteral("Form1"));
    QWidget* box = platform::FindBuiltForm(kForm2);
    if (box && box->frameGeometry().height() > box->height()) return box->frameGeometry().height();
    return kToolboxHeight + (main ? main->frameGeometry().height() - main->height() : 0);
}

int ToolboxFrameWidth() {
    QWidget* main = platform::FindForm(QStringLiteral("Form1"));
    QWidget* box = platform::FindBuiltForm(kForm2);
    if (box && box->frameGeometry().width() > box->width()) return box->frameGeometry().width();
    return kToolboxWidth + (main ? main->frameGeometry().width() - main->width() : 0);
}

const QScreen* MainScreen() {
    QWidget* main = platform::FindForm(QStringLiteral("Form1"));
    return main ? main->screen() : QGuiApplication::primaryScreen();
}

// The lowest top at which the toolbox covers neither the title strip (with
// 固, 点 and 終) nor leaves the screen: on a small screen the toolbox is taller
// than the room the card leaves under a click.
int LowestToolboxTop() {
    const int height = ToolboxFrameHeight();
    int lowest = std::numeric_limits<int>::max();
    QWidget* strip =
        platform::ControlDefined(QStringLiteral("Form1"), QStringLiteral("Picture10"))
            ? platform::FindControl(QStringLiteral("Form1"), QStringLiteral("Picture10"))
            : nullptr;
    if (strip && strip->isVisible()) lowest = strip->mapToGlobal(QPoint(0, 0)).y() - height;
    if (const QScreen* screen = MainScreen())
        lowest = std::min(lowest, screen->availableGeometry().bottom() + 1 - height);
    return lowest;
}

// A rectangle of the editing canvas on the screen.
QRect CanvasOnScreen(const QRect& onCanvas, int formLeft, int formTop) {
    if (platform::ControlDefined(QStringLiteral("Form1"), QStringLiteral("Picture5")))
        if (QWidget* canvas = platform::FindControl(QStringLiteral("Form1"), QStringLiteral("Picture5"));
            canvas && canvas->isVisible())
            return onCanvas.translated(canvas->mapToGlobal(QPoint(0, 0)));
    return onCanvas.translated(formLeft, formTop);
}

// The toolbox moved the least it takes to leave `placed` (on the screen)
// clear: below it, above it, right or left of it, within the room it may
// take. Where no side has room it stays where it was put.
QPoint BesidePlaced(QPoint at, const QRect& placed) {
    constexpr int kGap = 4;
    const int w = ToolboxFrameWidth(), h = ToolboxFrameHeight();
    if (!QRect(at, QSize(w, h)).intersects(placed)) return at;
    int right = std::numeric_limits<int>::max();
    if (const QScreen* screen = MainScreen()) right = screen->availableGeometry().right() + 1 - w;
    const int lowest = LowestToolboxTop();
    const QPoint sides[] = {
        {at.x(), placed.bottom() + 1 + kGap},
        {at.x(), placed.top() - h - kGap},
        {placed.right() + 1 + kGap, at.y()},
        {placed.left() - w - kGap, at.y()},
    };
    QPoint best = at;
    int bestMove = std::numeric_limits<int>::max();
    for (const QPoint& p : sides) {
        if (p.x() < 0 || p.x() > right || p.y() < 0 || p.y() > lowest) continue;
        if (QRect(p, QSize(w, h)).intersects(placed)) continue;
        const int move = (p - at).manhattanLength();
        if (move < bestMove) {
            best = p;
            bestMove = move;
        }
    }
    return best;
}

}  // namespace

void ShowToolboxNearClick(const QRect& placed) {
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
    // What the press has just placed stays in sight.
    if (!placed.isEmpty()) {
        const QPoint at = BesidePlaced({left, top}, CanvasOnScreen(placed, formLeft, formTop));
        left = at.x();
        top = at.y();
    }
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
