// Changing the link buttons a card has: the caption through Form10 and
// Form15, one button deleted through Form10, and the delete dialog Form22.
#include <algorithm>

#include "dialogs/entry.h"
#include "dialogs/linkbuttons.h"
#include "dialogs/state.h"
#include "drawing/feedback.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "editor/modal.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/buttons.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "store/card.h"
#include "store/textblock.h"

// Edits the 1-based array of button records on the open card. The caption path runs from Form10 to
// Form15, whose OK rebuilds the selected button's record from the shared linkButton fields and the
// newly measured caption. The delete dialog works on the card itself: while it is open,
// LinkButtonCount is the slider position and LinkButtonRemainCount tells how many records are
// left. A backup taken before it opens serves undo and cancel, and both OK and cancel set
// LinkButtonCount again before the card is redrawn.
class QDialog;

namespace dialogs {

QDialog* MakeForm10Window();
QDialog* MakeForm15Window();
QDialog* MakeForm22Window();

namespace {

auto& L() { return linkButton; }
auto& Card() { return store::card; }

// Elements from..to-1 take the place of the one before; `to` is emptied.
void CloseGap(int from, int to) {
    auto& buttons = Card().LinkButtons;
    // With from 2 and to 4, record 3 moves to slot 2 and record 4 to slot 3, then slot 4 is
    // cleared. When from equals to, nothing moves and that slot is just cleared.
    for (int i = from; i < to; ++i) buttons[i] = buttons[i + 1];
    buttons[to].clear();
}

// The range comes from LinkButtonRemainCount, so callers update that first; it is set before the
// value so that the value falls inside it.
void ShowCount(int count) {
    platform::SetControlRange(kForm22, QStringLiteral("HScroll1"), 0, L().LinkButtonRemainCount);
    platform::SetControlValue(kForm22, QStringLiteral("HScroll1"), count);
    platform::SetControlText(kForm22, QStringLiteral("Text1"), QString::number(count));
}

// The card with its first `count` buttons and the last of them marked.
void ShowButtons(int count) {
    // Lowering the count hides the later buttons from the drawing without touching their records,
    // which stay in the slots up to LinkButtonRemainCount.
    Card().LinkButtonCount = static_cast<int16_t>(count);
    render::DrawCard();
    render::ToggleLinkButtonMarks(count);
}

// Deleting in Form22 only shortens the list, so writing slots 1 to the backup count undoes any mix
// of deletions.
void RestoreBackup() {
    auto& l = L();
    for (int i = 1; i <= l.LinkButtonBackupCount; ++i)
        Card().LinkButtons[i] = l.LinkButtonBackup[i];
    Card().LinkButtonCount = l.LinkButtonBackupCount;
    l.LinkButtonRemainCount = l.LinkButtonBackupCount;
}

// The caller sets LinkButtonCount first: the last drawing may have shown just the slider's share
// of the buttons, with one marked.
void CloseForm22() {
    render::DrawCard();
    store::editPoints.PointCount = 0;
    editor::CloseModalForm(kForm22);
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

// True means the caller must stop; the message has been shown and the toolbox is back.
bool RefuseWithoutButtons() {
    if (Card().LinkButtonCount > 0) return false;
    platform::MsgBox(kNoLinkButtonsMessage);
    editor::ShowToolbox();
    return true;
}

}  // namespace

void Form1_MNUBUTTONHENSYU_Click() {
    if (RefuseWithoutButtons()) return;
    // The tool change first: an object out for its re-edit goes back to its slot.
    drawing::SetTool(drawing::ToolCode::LinkEdit);
    render::view.SelectedLine = 0;
    // 0 stands for no selection; the delete and caption handlers turn away an index below 1.
    L().SelectedLinkButton = 0;
    render::DrawCard();
    editor::HideToolbox();
    store::editPoints.PointCount = 0;
    platform::MsgBox(kLinkEditOnlyMessage);
    platform::SetControlVisible(QStringLiteral("Form1"), QStringLiteral("Picture10"), false);
}

void ShowForm10() { editor::ShowModalForm(kForm10, MakeForm10Window); }

void Form10_Command1_Click() {
    auto& l = L();
    editor::CloseModalForm(kForm10);
    drawing::feedback.TextEntryPendingFlag = 0;
    // Kind 2 is written with an empty caption and kind 5 keeps its picture name in the caption
    // field, so neither has text to edit.
    if (l.LinkKind == 2 || l.LinkKind == 5) {
        platform::Beep();
        return;
    }
    platform::SetControlText(kForm15, QStringLiteral("Text1"), l.LinkButtonCaption);
    platform::SetControlChecked(kForm15, QStringLiteral("Option2"), l.LinkTextSize == 1);
    platform::SetControlChecked(kForm15, QStringLiteral("Option1"), l.LinkTextSize != 1);
    editor::ShowModalForm(kForm15, MakeForm15Window);
}

void Form10_Command2_Click() {
    const int index = L().SelectedLinkButton;
    editor::CloseModalForm(kForm10);
    if (platform::MsgBox(kDeleteLinkButtonQuestion, platform::MsgButtons::YesNo) !=
        platform::MsgAnswer::Yes)
        return;
    const int count = Card().LinkButtonCount;
    // The index was read before the form closed and is checked against the present count, so
    // CloseGap stays within the filled slots.
    if (index < 1 || index > count) return;
    CloseGap(index, count);
    --Card().LinkButtonCount;
}

void Form10_Command3_Click() { editor::CloseModalForm(kForm10); }

void Form15_Command1_Click() {
    auto& l = L();
    const QString typed = platform::ControlText(kForm15, QStringLiteral("Text1"));
    if (RefuseUnsavedText(typed, QStringLiteral("リンクボタン（テキスト編集）"))) return;
    const int index = l.SelectedLinkButton;
    if (index < 1 || index > Card().LinkButtonCount) {
        editor::CloseModalForm(kForm15);
        return;
    }
    // Size and caption must be stored before the measuring, which reads both and leaves the new
    // width and height in render::rs for the record. Kind, target and the position in point 1 are
    // carried over.
    l.LinkTextSize = platform::ControlChecked(kForm15, QStringLiteral("Option1")) ? 2 : 1;
    l.LinkButtonCaption = LinkCaptionText(typed);
    MeasureLinkCaption();
    const auto& rs = render::rs;
    const auto& e = store::editPoints;
    Card().LinkButtons[index] =
        LinkButtonRecord(l.LinkButtonCaption, l.LinkKind, l.LinkTarget, e.PointsX[1], e.PointsY[1],
                         rs.ExtentWidth, rs.ExtentHeight, l.LinkTextSize);
    editor::CloseModalForm(kForm15);
}

void Form15_Command2_Click() { editor::CloseModalForm(kForm15); }

bool Form15_CaptionTyped() {
    return platform::ControlText(kForm15, QStringLiteral("Text1")) != L().LinkButtonCaption;
}

void Form1_MNUBUTTONEDIT_Click() {
    if (RefuseWithoutButtons()) return;
    auto& l = L();
    const int count = Card().LinkButtonCount;
    for (int i = 1; i <= count; ++i) l.LinkButtonBackup[i] = Card().LinkButtons[i];
    // Both counts are needed before the two calls below: one takes the slider range from
    // LinkButtonRemainCount, the other clamps to it.
    l.LinkButtonBackupCount = l.LinkButtonRemainCount = static_cast<int16_t>(count);
    ShowCount(count);
    // Called directly because the scroll bar is connected to it when the window is built, further
    // down.
    Form22_HScroll1_Change(count);
    editor::HideToolbox();
    editor::ShowModalForm(kForm22, MakeForm22Window);
}

void Form22_HScroll1_Change(int value) {
    // With 5 buttons left, 7 becomes 5; with none left the result is 0.
    value = std::clamp(value, 0, static_cast<int>(L().LinkButtonRemainCount));
    platform::SetControlText(kForm22, QStringLiteral("Text1"), QString::number(value));
    ShowButtons(value);
}

void Form22_Command4_Click() {
    auto& l = L();
    // Kept in a local, since the count on the card follows the slider and may change during the
    // calls below. The button deleted is the marked one, the last of those shown.
    const int v = Card().LinkButtonCount;
    if (v == 0) return;
    if (v == l.LinkButtonRemainCount) {
        Card().LinkButtons[v].clear();
        --l.LinkButtonRemainCount;
        ShowCount(l.LinkButtonRemainCount);
        ShowButtons(l.LinkButtonRemainCount);
        return;
    }
    // With 5 left and the slider at 3, records 4 and 5 move to slots 3 and 4, 4 remain, and the
    // slider stays at 3 on what was button 4. At 5, the branch above clears slot 5 and the slider
    // drops to 4.
    CloseGap(v, l.LinkButtonRemainCount);
    --l.LinkButtonRemainCount;
    ShowCount(v);
    ShowButtons(v);
}

void Form22_Command3_Click() {
    auto& l = L();
    for (int i = 1; i <= l.LinkButtonRemainCount; ++i) Card().LinkButtons[i].clear();
    l.LinkButtonRemainCount = 0;
    Card().LinkButtonCount = 0;
    render::DrawCard();
    ShowCount(0);
}

void Form22_Command5_Click() {
    RestoreBackup();
    ShowCount(L().LinkButtonRemainCount);
    ShowButtons(L().LinkButtonRemainCount);
}

void Form22_Command1_Click() {
    // The slider may stand below the number left; without this line the buttons above it would
    // drop off the card.
    Card().LinkButtonCount = L().LinkButtonRemainCount;
    CloseForm22();
}

void Form22_Command2_Click() {
    RestoreBackup();
    CloseForm22();
}

}  // namespace dialogs
