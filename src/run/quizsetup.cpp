#include "run/quizsetup.h"

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/drawcard.h"
#include "render/quiz_detail.h"
#include "render/state.h"
#include "run/answertable.h"
#include "run/navigation.h"
#include "run/quizsetup_detail.h"
#include "run/state.h"
#include "store/card.h"
#include "store/state.h"

namespace run {

namespace setup {

QString Text(const QString& control) { return platform::ControlText(kForm, control); }
// Index 0 is the type line, so answers run from 1 to AnswerCount.
const QString& AnswerLine(int i) { return store::card.AnswerLines[i + 1]; }

// Lines from 2 on keep their old text; the count of 0 is what puts them out of use.
void EmptyRecord() {
    store::card.AnswerCount = 0;
    store::card.AnswerLines[1].clear();
}

// False only when the user declines to give up a record of another type; the caller must then
// change nothing. A record of the same type, or one with an empty type line, is kept without
// asking.
bool BeginSetUp(AnswerType type) {
    auto& card = store::card;
    const bool typed = type == AnswerType::Typed;
    if (card.AnswerCount < 1) {
        EmptyRecord();
        if (typed) card.AnswerLines[2].clear();
        render::DrawCard();
        return true;
    }
    const QString& typeLine = card.AnswerLines[1];
    if (!typeLine.isEmpty() && !typeLine.startsWith(render::quiz::TypeWord(type))) {
        if (platform::MsgBox(QStringLiteral("回答タイプが違います。やりなおしますか。"),
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
            return false;
        EmptyRecord();
        if (typed) card.AnswerLines[2].clear();
        render::DrawCard();
        if (typed) {
            Show(QStringLiteral("Picture8"), false);
            Show(QStringLiteral("Picture21"), false);
        }
    }
    return true;
}

}  // namespace setup

using namespace setup;

void MNUKAITO06_Click() {
    if (!BeginSetUp(AnswerType::TrueFalse)) return;
    auto& card = store::card;
    // A new record starts with "○" as the correct answer, the same line that SetUpCommand63_Click
    // writes for index 0.
    if (card.AnswerCount == 0) {
        card.AnswerLines[1] = QStringLiteral("タイプ６");
        card.AnswerLines[2] = QStringLiteral("正答,0");
        card.AnswerCount = 1;
    }
    // On a card 640 wide and 480 high with CardTop 0, the buttons stand at top 295, "○" at left
    // 120 and "×" at left 343.
    const auto& g = store::geometry;
    const int top = g.CardHeight + g.CardTop - 185;
    const QString yes = Element(QStringLiteral("Command63"), 0);
    const QString no = Element(QStringLiteral("Command63"), 1);
    Place(yes, platform::CInt(g.CardWidth / 2.0 - 200), top);
    Place(no, platform::CInt(g.CardWidth / 2.0 + 23), top, {}, 177);
    render::quiz::BackColour(yes, kRight);
    render::quiz::BackColour(no, kOther);
    Show(yes, true);
    Show(no, true);
}

void MNUBUTTON2_Click() { SetUpOnCanvas(AnswerType::ScreenRegions); }
void MNUKAITO04_Click() { SetUpWords(AnswerType::WordButtons); }
void MNUKAITO05_Click() { SetUpWords(AnswerType::WordChecks); }
void MNUKAITO02_Click() { SetUpOnCanvas(AnswerType::Lines); }
void MNUKAITO03_Click() { SetUpOnCanvas(AnswerType::MovePieces); }

void MNUKAITO01_Click() {
    if (!BeginSetUp(AnswerType::Typed)) return;
    auto& card = store::card;
    auto& rs = render::rs;
    const auto& g = store::geometry;
    DisableEditMenus();
    Caption(QStringLiteral("Text22"), QString());
    Place(QStringLiteral("Picture21"), {}, {}, 489);
    state.AnswerRow = 1;
    if (!card.AnswerLines[2].isEmpty())
        Caption(QStringLiteral("Text22"), render::quiz::AnswerText(card.AnswerLines[2]));
    if (card.AnswerCount > 0) {
        const QString& line = card.AnswerLines[1];
        // X is taken on its own, but Y and the row count only when the third number is there;
        // otherwise both keep the values already in rs.
        if (const auto x = render::quiz::NumberAfterComma(line, 1))
            rs.AnswerPanelX = static_cast<int16_t>(*x);
        if (render::quiz::NumberAfterComma(line, 3)) {
            rs.AnswerPanelY = static_cast<int16_t>(*render::quiz::NumberAfterComma(line, 2));
            rs.AnswerPanelRows = static_cast<int16_t>(*render::quiz::NumberAfterComma(line, 3));
        }
    } else {
        // One key row makes the panel 76 high, so it ends exactly at the card's lower edge.
        rs.AnswerPanelX = 0;
        rs.AnswerPanelY = static_cast<int16_t>(g.CardHeight - 76);
        rs.AnswerPanelRows = 1;
        WriteTypedTypeLine();
    }
    // Kept within 1 to 3 because rows - 1 picks one of the three Option6 buttons. The height is
    // that of the answer row plus the key rows: 76 for one row, 149 for three.
    const int rows = std::clamp<int>(rs.AnswerPanelRows, 1, 3);
    const int keys = (rows + 1) * 37;
    Place(QStringLiteral("Picture21"), g.CardLeft + rs.AnswerPanelX, g.CardTop + rs.AnswerPanelY,
          {}, rows == 1 ? keys + 2 : keys + 1);
    platform::SetControlChecked(kForm, Element(QStringLiteral("Option6"), rows - 1), true);
    Place(QStringLiteral("Picture13"), platform::CInt((g.CardWidth - 670) / 2.0), 20);
    // Both lists are emptied before filling, or choosing the menu item again would double their
    // entries.
    platform::ClearControlItems(kForm, QStringLiteral("Combo4"));
    for (const char16_t* m : {u"なし", u"正答", u"ご答"})
        platform::AddControlItem(kForm, QStringLiteral("Combo4"), QString::fromUtf16(m));
    platform::ClearControlItems(kForm, QStringLiteral("Combo2"));
    for (const char16_t* r :
         {u"せいかいです", u"正解です", u"よくできました", u"正解、次もがんばろう", u"ピンポン",
          u"まちがいです", u"ざんねん、もういちど", u"おしい、がんばって", u"ヒントを見よう",
          u"ブー", u"つぎへ、進もう"}) {
        platform::AddControlItem(kForm, QStringLiteral("Combo2"), QString::fromUtf16(r));
    }
    DrawAnswerTable();
    if (state.AnswerRow > card.AnswerCount)
        ClearAnswerEditors();
    else
        LoadAnswerRow(state.AnswerRow);
    Show(QStringLiteral("Combo4"), true);
    Show(QStringLiteral("Combo2"), true);
    Show(QStringLiteral("Picture13"), true);
    Show(QStringLiteral("Picture21"), true);
}

void mnukaito_non_Click() {
    auto& card = store::card;
    if (card.AnswerCount > 0) {
        // A record whose first line is not a "タイプ" line is left alone. With no answers yet,
        // nothing is asked and the panels are still put away.
        if (!card.AnswerLines[1].startsWith(QStringLiteral("タイプ"))) return;
        if (platform::MsgBox(QStringLiteral("回答きのうをさくじょします。"),
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
            return;
    }
    EmptyRecord();
    // The panels of the quiz removed go with it.
    for (const char* c : {"Picture8", "Picture21", "Picture13", "Command63(0)", "Command63(1)"})
        Show(QString::fromLatin1(c), false);
    render::DrawCard();
}

void SetUpCommand11_Click(int index) {
    if (!IsSentenceSetUp()) return;
    // The sentence being edited is stored before the move, or its typing would be lost. Sentences
    // count from 1, buttons from 0.
    StoreSentence();
    EditSentence(index + 1);
}

void SetUpCommand9_Click() {
    if (IsSentenceSetUp())
        FinishSentences();
    else
        FinishWords();
}

void SetUpCommand45_Click() {
    auto& card = store::card;
    // A new row goes directly after the last one, so no gap arises: with 2 rows stored, row 5
    // becomes row 3.
    if (state.AnswerRow > card.AnswerCount)
        state.AnswerRow = static_cast<int16_t>(card.AnswerCount + 1);
    StoreAnswerRow(state.AnswerRow);
    DrawAnswerTable();
}

void SetUpCommand63_Click(int index) {
    if (store::card.AnswerCount < 1) return;
    store::card.AnswerLines[2] = index == 0 ? QStringLiteral("正答,0") : QStringLiteral("正答,1");
}

void Text22_Change() {
    if (render::view.CurrentRunMode != 0) return;
    RefuseApostrophe(QStringLiteral("Text22"));
    if (!platform::ControlVisible(kForm, QStringLiteral("Picture13"))) return;
    platform::Canvas& c = platform::CanvasOf(kForm, QStringLiteral("Picture13"));
    const int row = state.AnswerRow;
    // The filled box wipes the previous text of the cell before the new text is drawn; row 1 has
    // its box at 50 and its text at 51. Only the picture changes here, the record waits for
    // SetUpCommand45_Click.
    c.Line(76, 20 * row + 30, 76 + 119, 20 * row + 30 + 14, platform::RGB(200, 255, 255),
           platform::LineKind::FilledBox);
    c.ForeColor = platform::RGB(0, 0, 0);
    c.FontSize = 12;
    c.CurrentX = 83;
    c.CurrentY = 20 * row + 31;
    c.Print(Text(QStringLiteral("Text22")));
    c.Refresh();
}

void Text10_Change(int index) {
    if (render::view.CurrentRunMode != 0 || index < 0 || index >= kSlots) return;
    RefuseApostrophe(TextBox(index));
    // Words pair each box with its own button. Sentences share one box, so the row decides: in row
    // 3 the typing shows on button 2.
    const int target = IsSentenceSetUp() ? state.AnswerRow - 1 : index;
    if (target >= 0 && target < kSlots) Caption(Button(target), Text(TextBox(index)));
}

void Text10_KeyUp(int index, int keyCode, int shift) {
    if (index != 0 || !IsSentenceSetUp() || render::view.CurrentRunMode != 0) return;
    if (keyCode != 38 && keyCode != 40) return;
    StoreSentence();
    EditSentence(state.AnswerRow + (keyCode == 40 ? 1 : -1));
}

void Option6_Click(int index) {
    if (index < 0 || index > 2) return;
    auto& rs = render::rs;
    const auto& g = store::geometry;
    rs.AnswerPanelRows = static_cast<int16_t>(index + 1);
    // Choosing a row count also replaces the panel's Y. On a card 400 high, index 1 gives Y 286
    // and height 113, which ends just above the lower edge.
    rs.AnswerPanelY = static_cast<int16_t>(g.CardHeight - (index + 2) * 38);
    Place(QStringLiteral("Picture21"), g.CardLeft + rs.AnswerPanelX, g.CardTop + rs.AnswerPanelY,
          {}, (index + 2) * 37 + (index < 2 ? 2 : 1));
    WriteTypedTypeLine();
}

}  // namespace run
