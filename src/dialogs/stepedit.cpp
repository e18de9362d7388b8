#include "dialogs/stepedit.h"

#include <algorithm>

#include "dialogs/editmenu.h"
#include "dialogs/entry.h"
#include "dialogs/state.h"
#include "drawing/objects.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/modal.h"
#include "editor/state.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "store/card.h"
#include "store/textblock.h"

class QDialog;

namespace dialogs {

QDialog* MakeForm5Window();

namespace {

const QString kForm1 = QStringLiteral("Form1");

auto& Card() { return store::card; }
int16_t& Total() { return stepEdit.LineTotal; }
int16_t Step() { return Card().CardLineCount; }

// The scroll bar goes to step s of the list's T lines; its change shows that step.
void FollowStep(int s) {
    stepEdit.SettingStep = true;
    platform::SetControlRange(kForm5, QStringLiteral("HScroll1"), 0, Total());
    platform::SetControlValue(kForm5, QStringLiteral("HScroll1"), s);
    stepEdit.SettingStep = false;
    Form5_HScroll1_Change(s);
}

// The dialog closes on the whole card again.
void CloseSteps(drawing::ToolCode tool) {
    render::view.SelectedLine = 0;
    editor::RedrawCard();
    editor::CloseModalForm(kForm5);
    store::editPoints.PointCount = 0;
    drawing::SetTool(tool);
    platform::SetControlVisible(kForm1, QStringLiteral("Label7"), false);
    platform::SetControlVisible(kForm1, QStringLiteral("Picture10"), true);
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

}  // namespace

void Form1_mnustepedit_Click() {
    auto& v = render::view;
    // An object taken out for re-editing, or a block operation under way,
    // would lose its line to the list edited here.
    if (v.CurrentEditSubMode != 0 || editor::state.CurrentBlockMode > 0) {
        platform::Beep();
        return;
    }
    // The card is drawn step by step: a text block's frame goes with the old drawing.
    drawing::objects.TextBlockSelectedFlag = 0;
    v.CurrentEditSubMode = -1;
    platform::SetControlVisible(kForm1, QStringLiteral("Picture10"), false);
    Form5_Activate();
    editor::ShowModalForm(kForm5, MakeForm5Window);
}

void Form5_Activate() {
    const int n = Card().CardLineCount;
    Total() = static_cast<int16_t>(n);
    // The backup is the undo copy, and no erase series: もどす exchanges the lists.
    KeepUndoCopy();
    FollowStep(n);
}

void Form5_HScroll1_Change(int value) {
    const int n = std::clamp(value, 0, static_cast<int>(Total()));
    Card().CardLineCount = static_cast<int16_t>(n);
    platform::SetControlText(kForm5, QStringLiteral("Text1"), QString::number(n));
    render::view.SelectedLine = static_cast<int16_t>(n);
    render::DrawCard();
}

void Form5_Command1_Click() {
    auto& lines = Card().CardLines;
    const int t = Total();
    if (t == 0) return;
    if (t == 1) {
        lines[1].clear();
        Total() = 0;
        FollowStep(0);
        return;
    }
    // At step 0 no line is current: the first one goes.
    for (int i = std::max<int>(Step(), 1); i < t; ++i) lines[i] = lines[i + 1];
    lines[t].clear();
    Total() = static_cast<int16_t>(t - 1);
    FollowStep(std::min<int>(Step(), Total()));
}

void Form5_Command2_Click() {
    for (int i = 1; i <= Total(); ++i) Card().CardLines[i].clear();
    Total() = 0;
    FollowStep(0);
}

void Form5_Command5_Click() {
    auto& lines = Card().CardLines;
    const int n = Step();
    // At step 0 there is no line to move.
    if (Total() == 0 || n < 1) return;
    const QString moved = lines[n];
    for (int i = n; i >= 2; --i) lines[i] = lines[i - 1];
    lines[1] = moved;
    render::DrawCard();
}

void Form5_Command6_Click() {
    auto& lines = Card().CardLines;
    const int n = Step(), t = Total();
    if (t == 0 || n < 1) return;
    const QString moved = lines[n];
    for (int i = n; i < t; ++i) lines[i] = lines[i + 1];
    lines[t] = moved;
    render::DrawCard();
}

void Form5_Command7_Click() {
    auto& lines = Card().CardLines;
    const int n = Step(), t = Total();
    if (n <= 1) return;
    const int gone = n - 1;
    for (int i = n; i <= t; ++i) lines[i - gone] = lines[i];
    for (int i = t - gone + 1; i <= t; ++i) lines[i].clear();
    Total() = static_cast<int16_t>(t - gone);
    FollowStep(Total());
}

void Form5_Command8_Click() {
    const int n = Step(), t = Total();
    if (n >= t) return;
    for (int i = n + 1; i <= t; ++i) Card().CardLines[i].clear();
    Total() = static_cast<int16_t>(n);
    FollowStep(n);
}

void Form5_Command4_Click() {
    auto& c = Card();
    c.CardLineCount = Total();
    // The list the dialog opened on stays the undo copy, with its own count,
    // so that もどす gives back the card as it was before the step editing.
    render::view.CurrentEditSubMode = 0;
    for (int i = c.CardLineCount + 1; i <= store::kMaxCardLines; ++i) c.CardLines[i].clear();
    CloseSteps(drawing::ToolCode::Select);
}

void Form5_Command3_Click() {
    auto& c = Card();
    const int t = c.UndoLineCount;
    render::view.CurrentEditSubMode = 0;
    for (int i = 1; i <= t; ++i) c.CardLines[i] = c.UndoLines[i];
    Total() = static_cast<int16_t>(t);
    c.CardLineCount = static_cast<int16_t>(t);
    platform::SetControlText(kForm5, QStringLiteral("Text1"), QString::number(t));
    // The horizontal half-ellipse tool, where ＯＫ gives the select tool: kept as it always was.
    CloseSteps(drawing::ToolCode::HalfEllipseH);
}

}  // namespace dialogs
