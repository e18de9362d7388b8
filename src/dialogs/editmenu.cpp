#include "dialogs/editmenu.h"

#include "dialogs/selecttool.h"
#include "dialogs/stepedit.h"
#include "drawing/hooks.h"
#include "drawing/objects.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/hooks.h"
#include "editor/modal.h"
#include "editor/state.h"
#include "platform/forms.h"
#include "render/state.h"
#include "store/card.h"
#include "store/textblock.h"

class QDialog;

namespace dialogs {

QDialog* MakeForm25Window();

namespace {

auto& Card() { return store::card; }

// "削　除", "先頭へ", "後尾へ" and "キャンセル" end alike: the card drawn
// again (the handles go with it), the menu closed, the select tool and the toolbox.
void CommonEnding() {
    editor::RedrawCard();
    editor::CloseModalForm(kForm25);
    drawing::SetTool(drawing::ToolCode::Select);
    store::editPoints.PointCount = 0;
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

// The drawn object picked, when the menu was opened on one.
int PickedLine() {
    const int k = render::view.SelectedLine;
    if (drawing::objects.TextBlockSelectedFlag > 0 || k < 1 || k > Card().CardLineCount) return 0;
    return k;
}

// Line k moves to place `to`; the lines between close up behind it.
void MoveLine(int k, int to) {
    auto& lines = Card().CardLines;
    const QString moved = lines[k];
    if (to < k)
        for (int i = k; i > to; --i) lines[i] = lines[i - 1];
    else
        for (int i = k; i < to; ++i) lines[i] = lines[i + 1];
    lines[to] = moved;
}

}  // namespace

void ShowForm25() { editor::ShowModalForm(kForm25, MakeForm25Window); }

void EnableCorrectButton(bool enabled) {
    platform::SetControlEnabled(kForm25, QStringLiteral("Command2"), enabled);
}

void KeepUndoCopy() {
    store::TakeUndoCopy();
    // A whole copy ends an erase series: もどす exchanges the lists again.
    editor::state.EraseModeFlag = 0;
}

void Form25_Command1_Click() {
    auto& c = Card();
    auto& objects = drawing::objects;
    if (objects.TextBlockSelectedFlag > 0) {
        store::textBlock.TextBlockIndex = objects.TextBlockSelectedFlag;
        store::TakeTextBlock();
        objects.TextBlockSelectedFlag = 0;
    } else if (const int k = PickedLine()) {
        KeepUndoCopy();
        const int n = c.CardLineCount;
        for (int i = k; i < n; ++i) c.CardLines[i] = c.CardLines[i + 1];
        c.CardLines[n].clear();
        --c.CardLineCount;
    }
    render::view.SelectedLine = 0;
    CommonEnding();
}

void Form25_Command3_Click() {
    render::view.SelectedLine = 0;
    drawing::objects.TextBlockSelectedFlag = 0;
    CommonEnding();
}

// A text block has no place among the command lines: the reorderings leave
// the lines as they are and end as "キャンセル" does.
void Form25_Command4_Click() {
    const int k = PickedLine();
    if (k == 0) {
        Form25_Command3_Click();
        return;
    }
    KeepUndoCopy();
    MoveLine(k, 1);
    render::view.SelectedLine = 0;
    CommonEnding();
}

void Form25_Command5_Click() {
    const int k = PickedLine();
    if (k == 0) {
        Form25_Command3_Click();
        return;
    }
    KeepUndoCopy();
    MoveLine(k, Card().CardLineCount);
    render::view.SelectedLine = 0;
    CommonEnding();
}

void ConnectEditing() {
    DefineForm25();
    DefineForm5();
    drawing::drawingHooks.EnableCorrectButton = EnableCorrectButton;
    editor::editorHooks.SelectPress = SelectPress;
    editor::editorHooks.StepEditMenu = Form1_mnustepedit_Click;
}

}  // namespace dialogs
