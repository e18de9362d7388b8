/*
 * Carries out the card-wide commands of menus, toolbox and title strip on the command list in
 * store::card, then redraws the canvas from that list. Erasing and restoring share the undo copy
 * and state.EraseModeFlag, which decides whether a restore brings back one line or swaps the two
 * lists. Commands that change the list first end an open re-edit, so that they work on a settled
 * list. Region work is a mode: TakeCanvasForRegions enters it and Command10_Click leaves it.
 */
#include "editor/edit.h"

#include "drawing/feedback.h"
#include "drawing/hooks.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/canvas.h"
#include "editor/form2.h"
#include "editor/hooks.h"
#include "editor/reedit.h"
#include "editor/state.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "shell/menus.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

namespace editor {

namespace {
const QString kForm1 = QStringLiteral("Form1");

void FocusCanvas() {
    if (drawing::drawingHooks.FocusCanvas) drawing::drawingHooks.FocusCanvas();
}
}  // namespace

// The copy must follow the drawing, or Picture11 would keep the card as it was before the change.
void RedrawCard() {
    drawing::SuspendToolFeedback();
    render::DrawCard();
    render::CopyPicture5ToPicture11();
}

void EraseLastLine() {
    EndOpenReedit();
    auto& c = store::card;
    // Only the first erase of a series takes the copy; a second copy would lose the line just
    // erased.
    if (state.EraseModeFlag == 0) {
        store::TakeUndoCopy();
        state.EraseModeFlag = 1;
    }
    if (c.CardLineCount > 0) {
        // Lines count from 1, so the count is also the last line's index; the line is cleared
        // before the count drops.
        c.CardLines[c.CardLineCount].clear();
        --c.CardLineCount;
    }
    RedrawCard();
}

void RestoreLines() {
    EndOpenReedit();
    auto& c = store::card;
    if (state.EraseModeFlag == 1) {
        if (c.CardLineCount < c.UndoLineCount) {
            ++c.CardLineCount;
            c.CardLines[c.CardLineCount] = c.UndoLines[c.CardLineCount];
            RedrawCard();
        }
        return;
    }
    // The lists change places through SpareLines. With 3 card lines and 5 undo lines, the card
    // ends with 5 and the copy with 3, and another press swaps them back. The old count is kept
    // here because CardLineCount is overwritten before the copy needs it.
    const int16_t count = c.CardLineCount;
    for (int i = 1; i <= count; ++i) state.SpareLines[i] = c.CardLines[i];
    // Cleared up to the old count first, so a shorter list leaves no stale lines beyond its end.
    for (int i = 1; i <= c.CardLineCount; ++i) c.CardLines[i].clear();
    c.CardLineCount = c.UndoLineCount;
    for (int i = 1; i <= c.CardLineCount; ++i) c.CardLines[i] = c.UndoLines[i];
    for (int i = 1; i <= c.UndoLineCount; ++i) c.UndoLines[i].clear();
    c.UndoLineCount = count;
    for (int i = 1; i <= count; ++i) {
        c.UndoLines[i] = state.SpareLines[i];
        state.SpareLines[i].clear();
    }
    RedrawCard();
}

void DeleteAllLines() {
    EndOpenReedit();
    drawing::SuspendToolFeedback();
    const platform::MsgAnswer a =
        platform::MsgBox(QStringLiteral("すべて　削除します"), platform::MsgButtons::OkCancel,
                         QStringLiteral("カード内容の全削除"));
    if (a == platform::MsgAnswer::Ok) {
        store::ClearCard();
        store::editPoints.PointCount = 0;
        RedrawCard();
    }
    // Reached after either answer, since the tool feedback was taken off before the question.
    drawing::DrawToolStatus();
    ShowToolbox();
}

void mnuback_Click() { EraseLastLine(); }
void mnuundo_Click() { RestoreLines(); }
void mnustepedit_Click() {
    // Step editing refuses itself while an object is out of the card.
    if (editorHooks.StepEditMenu) editorHooks.StepEditMenu();
}
void MNUALLDEL_Click() { DeleteAllLines(); }

void ToggleSnapping() {
    auto& f = drawing::feedback;
    f.GridSnapFlag = f.GridSnapFlag == 1 ? 0 : 1;
    const QString caption = f.GridSnapFlag == 1 ? QStringLiteral("固") : QStringLiteral("自");
    platform::SetControlText(kForm1, QStringLiteral("Command28"), caption);
    // The text bar's button shows the same, once the text bar is there.
    if (platform::ControlDefined(kForm1, QStringLiteral("Command57")))
        platform::SetControlText(kForm1, QStringLiteral("Command57"), caption);
}

void Command28_Click() {
    ToggleSnapping();
    FocusCanvas();
}

void Command33_Click() {
    auto& v = render::view;
    // Each press steps off, 8, 16, off; turning on always starts at 8, whatever pitch was left.
    if (v.GridFlag != 1) {
        v.GridFlag = 1;
        v.GridPitch = 8;
    } else if (v.GridPitch == 8) {
        v.GridPitch = 16;
    } else if (v.GridPitch == 16) {
        v.GridFlag = 0;
    }
    RedrawCard();
    FocusCanvas();
}

void TakeCanvasForRegions(int16_t blockMode) {
    EndOpenReedit();
    drawing::SuspendToolFeedback();
    // A figure left half drawn would be taken for a first corner.
    store::editPoints.PointCount = 0;
    render::view.CurrentEditSubMode = 3;
    state.CurrentBlockMode = blockMode;
    // Nothing may leave the card mid-way: the menus and the title strip with
    // "終" go until "終わり" brings them and the toolbox back.
    shell::SetEditorMenusEnabled(false);
    platform::SetControlVisible(kForm1, QStringLiteral("Command10"), true);
    platform::SetControlVisible(kForm1, QStringLiteral("Picture10"), false);
    HideToolbox();
}

// Mode 999 stands until one of the bar's buttons replaces it with 1, 2 or 3.
void mnubrockedit_Click() {
    TakeCanvasForRegions(999);
    platform::SetControlVisible(kForm1, QStringLiteral("Picture19"), true);
}

namespace {
void ChooseBlockMode(int16_t mode, const QString& message) {
    state.CurrentBlockMode = mode;
    platform::MsgBox(message);
}
}  // namespace

void Command17_Click() { ChooseBlockMode(1, QStringLiteral("けす場所はどこですか。")); }
void Command18_Click() { ChooseBlockMode(2, QStringLiteral("いどうしたい場所はどこですか。")); }
void Command19_Click() { ChooseBlockMode(3, QStringLiteral("コピーしたい場所はどこですか。")); }

// Ends both uses of TakeCanvasForRegions; Picture19 is hidden even after a toolbox deletion, which
// never showed it.
void Command10_Click() {
    // The crosshair, or whatever outline the pointer drew, comes off.
    TakeBlockOutlineOff();
    render::view.SelectedLine = -1;
    state.CurrentBlockMode = 0;
    render::view.CurrentEditSubMode = 0;
    store::editPoints.PointCount = 0;
    shell::SetEditorMenusEnabled(true);
    platform::SetControlVisible(kForm1, QStringLiteral("Command10"), false);
    platform::SetControlVisible(kForm1, QStringLiteral("Picture19"), false);
    platform::SetControlVisible(kForm1, QStringLiteral("Picture10"), true);
    drawing::DrawToolStatus();
    ShowToolbox();
}

}  // namespace editor
