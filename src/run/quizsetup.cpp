#include "run/quizsetup.h"

#include <QWidget>

#include "drawing/feedback.h"
#include "drawing/state.h"
#include "editor/form2.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/drawcard.h"
#include "render/quiz_detail.h"
#include "render/state.h"
#include "run/answertable.h"
#include "run/navigation.h"
#include "run/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

namespace run {

namespace {

using render::quiz::AnswerType;
using render::quiz::Caption;
using render::quiz::Element;
using render::quiz::Place;
using render::quiz::Show;

const QString kForm = QStringLiteral("Form1");
constexpr int kSlots = 5;
const platform::Colour kNormal = platform::RGB(255, 224, 192);
const platform::Colour kEditing = platform::RGB(192, 255, 255);
const platform::Colour kRight = platform::RGB(255, 192, 192);
const platform::Colour kOther = platform::RGB(224, 224, 224);
const QString kRightReply = QStringLiteral("せいかいです。");
const QString kWordWrongReply = QStringLiteral("ざんねん、次はがんばろう。");
const QString kSentenceWrongReply = QStringLiteral("ざんねん。次はがんばろう。");

QString Button(int i) { return Element(QStringLiteral("Command11"), i); }
QString TextBox(int i) { return Element(QStringLiteral("Text10"), i); }
QString TickBox(int i) { return Element(QStringLiteral("Check1"), i); }
QString Text(const QString& control) { return platform::ControlText(kForm, control); }

void EmptyRecord() {
    store::card.AnswerCount = 0;
    store::card.AnswerLines[1].clear();
}

// The check every set-up item begins with. False when the teacher keeps a
// quiz of another type.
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
        if (platform::MsgBox(QStringLiteral("回答タイプが違います。やりなおしますか。"), platform::MsgButtons::YesNo) !=
            platform::MsgAnswer::Yes)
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

const QString& AnswerLine(int i) { return store::card.AnswerLines[i + 1]; }

// Positions 0..4 from the answer lines in record order, empty lines skipped.
void FillWordSlots() {
    int n = 0;
    for (int i = 1; i <= store::card.AnswerCount && n < kSlots; ++i) {
        const QString& line = AnswerLine(i);
        if (line.isEmpty()) continue;
        const QString text = render::quiz::AnswerText(line);
        Caption(TextBox(n), text);
        Caption(Button(n), text);
        if (render::quiz::MarkOf(line) == render::quiz::AnswerMark::Correct) render::quiz::Tick(TickBox(n), true);
        ++n;
    }
}

void WordButton(int i, double fontSize, int height = 35) {
    render::quiz::BackColour(Button(i), kNormal);
    render::quiz::FontSize(Button(i), fontSize);
    Place(Button(i), 149 * i + 4, 4, 143, height);
    Caption(Button(i), QString());
}

bool IsSentenceSetUp() { return store::card.AnswerLines[1] == QStringLiteral("タイプ７"); }

void SetUpWords(AnswerType type) {
    if (!BeginSetUp(type)) return;
    DisableEditMenus();
    const bool buttons = type == AnswerType::WordButtons;
    const auto& g = store::geometry;
    Place(QStringLiteral("Command9"), 575, buttons ? 72 : 32);
    Caption(QStringLiteral("Command9"), QStringLiteral("終わる"));
    render::quiz::Enable(QStringLiteral("Command9"), true);
    Show(QStringLiteral("Command9"), true);
    Place(QStringLiteral("Label4"), 92, buttons ? 78 : 35);
    Caption(QStringLiteral("Label4"), QStringLiteral("正しい答えをチェックしてください｡"));
    Show(QStringLiteral("Label4"), true);
    for (int i = 0; i < kSlots; ++i) {
        WordButton(i, 12);
        Show(Button(i), buttons);
        render::quiz::Enable(Button(i), buttons);
        render::quiz::Tick(TickBox(i), false);
        Place(TickBox(i), 149 * i + 5, buttons ? 45 : 5);
        Show(TickBox(i), true);
        Caption(TextBox(i), QString());
        Place(TextBox(i), 149 * i + 20, buttons ? 44 : 4, 124);
        Show(TextBox(i), true);
    }
    FillWordSlots();
    store::card.AnswerLines[1] = render::quiz::TypeWord(type);
    Place(QStringLiteral("Picture8"), platform::CInt((g.CardWidth - 760) / 2.0), buttons ? g.CardHeight - 115 : g.CardHeight - 73,
          752, buttons ? 114 : 73);
    Show(QStringLiteral("Picture8"), true);
}

void FinishWords() {
    auto& card = store::card;
    const bool buttons = card.AnswerLines[1].left(4) == QStringLiteral("タイプ４");
    int n = 0;
    for (int i = 0; i < kSlots; ++i) {
        const QString word = Text(TextBox(i));
        if (word.isEmpty()) continue;
        ++n;
        const bool right = platform::ControlChecked(kForm, TickBox(i));
        card.AnswerLines[n + 1] = render::quiz::TextAnswerLine(right ? QStringLiteral("C") : QStringLiteral("W"), word,
                                                              right ? kRightReply : kWordWrongReply);
    }
    card.AnswerCount = static_cast<int16_t>(n);
    EnableEditMenus();
    Show(QStringLiteral("Picture8"), false);
    if (n == 0) return;
    for (int i = 0; i < kSlots; ++i) {
        WordButton(i, 12);
        render::quiz::Enable(Button(i), false);
        Caption(TextBox(i), QString());
        render::quiz::Tick(TickBox(i), false);
    }
    FillWordSlots();
    if (buttons) Place(QStringLiteral("Picture8"), {}, {}, {}, 47);
    Show(QStringLiteral("Picture8"), true);
}

// The sentence of button AnswerRow goes into its answer line.
void StoreSentence() {
    auto& card = store::card;
    const int row = state.AnswerRow;
    if (row < 1 || row > kSlots) return;
    const QString text = Text(TextBox(0));
    card.AnswerLines[row + 1] = row == 1 ? render::quiz::TextAnswerLine(QStringLiteral("C"), text, QStringLiteral("正解です"))
                                         : render::quiz::TextAnswerLine(QStringLiteral("W"), text, kSentenceWrongReply);
    if (card.AnswerCount < row) card.AnswerCount = static_cast<int16_t>(row);
    render::quiz::BackColour(Button(row - 1), kNormal);
}

void EditSentence(int row) {
    state.AnswerRow = static_cast<int16_t>(std::clamp(row, 1, kSlots));
    Caption(TextBox(0), Text(Button(state.AnswerRow - 1)));
    render::quiz::BackColour(Button(state.AnswerRow - 1), kEditing);
    if (QWidget* box = platform::FindControl(kForm, TextBox(0))) box->setFocus();
}

// The sentences as the pupil will see them, without the set-up's editors.
void SentencePreview() {
    auto& card = store::card;
    const auto& g = store::geometry;
    EnableEditMenus();
    Show(QStringLiteral("Label4"), false);
    Show(QStringLiteral("Command9"), false);
    Show(QStringLiteral("Picture8"), false);
    const int height = card.AnswerCount * 45 + 10;
    Place(QStringLiteral("Picture8"), platform::CInt((g.CardWidth - 522) / 2.0) + g.CardLeft,
          g.CardHeight - height - 10 + g.CardTop, 522, height);
    for (int i = 0; i < kSlots; ++i) {
        render::quiz::FontSize(Button(i), 14);
        render::quiz::BackColour(Button(i), kNormal);
        Place(Button(i), 10, 5 + 45 * i, 500, 40);
        Show(Button(i), true);
        Caption(Button(i), QString());
        render::quiz::Enable(Button(i), false);
        Show(TextBox(i), false);
        Show(TickBox(i), false);
    }
    if (card.AnswerCount == 0) return;
    for (int i = 1; i <= card.AnswerCount && i <= kSlots; ++i) Caption(Button(i - 1), render::quiz::AnswerText(AnswerLine(i)));
    Show(QStringLiteral("Picture8"), true);
}

void FinishSentences() {
    auto& card = store::card;
    QStringList sentences;
    bool firstEmpty = false;
    for (int i = 0; i < kSlots; ++i) {
        const QString text = Text(Button(i));
        if (text.isEmpty()) {
            if (i == 0) firstEmpty = true;
            continue;
        }
        sentences << text;
    }
    // The first sentence is the correct one: without it a wrong one would be.
    if (firstEmpty && !sentences.isEmpty()) {
        platform::MsgBox(QString::fromUtf16(kFirstSentenceMissing));
        return;
    }
    for (int i = 0; i < sentences.size(); ++i) {
        card.AnswerLines[i + 2] = i == 0 ? render::quiz::TextAnswerLine(QStringLiteral("C"), sentences[i], kRightReply)
                                         : render::quiz::TextAnswerLine(QStringLiteral("W"), sentences[i], kSentenceWrongReply);
    }
    for (int i = sentences.size() + 2; i <= kSlots + 1; ++i) card.AnswerLines[i].clear();
    card.AnswerCount = static_cast<int16_t>(sentences.size());
    SentencePreview();
}

// Types 2, 3 and 8 are set up with the answer tools of the editing canvas.
void SetUpOnCanvas(AnswerType type) {
    if (!BeginSetUp(type)) return;
    auto& card = store::card;
    auto& rs = render::rs;
    if (type == AnswerType::Lines) {
        if (card.AnswerCount == 0) card.AnswerLines[1] = QStringLiteral("タイプ２");
        DisableEditMenus();
    } else {
        DisableEditMenus();
        state.AnswerRow = 0;
        rs.ExtentWidth = rs.ExtentHeight = 0;
        const QString& line = card.AnswerLines[1];
        const bool sized = type == AnswerType::MovePieces ? !line.isEmpty() : line.startsWith(QStringLiteral("タイプ８"));
        if (sized) {
            if (const auto w = render::quiz::NumberAfterComma(line, 1); w && render::quiz::NumberAfterComma(line, 2)) {
                rs.ExtentWidth = static_cast<int16_t>(*w);
                rs.ExtentHeight = static_cast<int16_t>(*render::quiz::NumberAfterComma(line, 2));
            }
        }
        if (card.AnswerCount == 0) {
            if (type == AnswerType::MovePieces) card.AnswerLines[1].clear();
            else card.AnswerLines[1] = QStringLiteral("タイプ８");
        }
    }
    const auto& g = store::geometry;
    Place(QStringLiteral("Command8"), g.CardWidth - 250, 15);
    Show(QStringLiteral("Command8"), true);
    Place(QStringLiteral("Command60"), g.CardWidth - 114, 15);
    Caption(QStringLiteral("Command60"), type == AnswerType::ScreenRegions ? QStringLiteral("終わる") : QStringLiteral("決　定"));
    Show(QStringLiteral("Command60"), true);
    render::view.CurrentTool = static_cast<int16_t>(type == AnswerType::Lines ? 80 : 81);
    drawing::feedback.LastX = drawing::feedback.LastY = -1;
    store::editPoints.PointCount = 0;
    editor::HideToolbox();
}

void FinishCanvasSetUp() {
    EnableEditMenus();
    editor::ShowToolbox();
    for (const char* c : {"Text18", "Command8", "Command60"}) Show(QString::fromLatin1(c), false);
}

void ResetCanvasTool(int tool) {
    drawing::EraseToolFeedback();
    drawing::feedback.LastX = drawing::feedback.LastY = -1;
    render::view.CurrentTool = static_cast<int16_t>(tool);
}

int PlacedBefore(const QString& separator) {
    int n = 0;
    for (int i = 1; i <= store::card.AnswerCount; ++i) {
        if (AnswerLine(i) == separator) break;
        ++n;
    }
    return n;
}

}  // namespace

void MNUKAITO06_Click() {
    if (!BeginSetUp(AnswerType::TrueFalse)) return;
    auto& card = store::card;
    if (card.AnswerCount == 0) {
        card.AnswerLines[1] = QStringLiteral("タイプ６");
        card.AnswerLines[2] = QStringLiteral("正答,0");
        card.AnswerCount = 1;
    }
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

void MNUKAITO07_Click() {
    if (!BeginSetUp(AnswerType::Sentence)) return;
    auto& card = store::card;
    const auto& g = store::geometry;
    if (card.AnswerCount == 0) card.AnswerLines[1] = QStringLiteral("タイプ７");
    DisableEditMenus();
    Place(QStringLiteral("Label4"), 2, 100);
    Caption(QStringLiteral("Label4"), QStringLiteral("正解"));
    Show(QStringLiteral("Label4"), true);
    Place(QStringLiteral("Command9"), 367, 5);
    Caption(QStringLiteral("Command9"), QStringLiteral("終わる"));
    render::quiz::Enable(QStringLiteral("Command9"), true);
    Show(QStringLiteral("Command9"), true);
    Place(QStringLiteral("Picture8"), {}, {}, 570, 340);
    for (int i = 0; i < kSlots; ++i) {
        render::quiz::BackColour(Button(i), kNormal);
        render::quiz::FontSize(Button(i), 14);
        Place(Button(i), 50, 90 + 45 * i, 500, 40);
        Show(Button(i), true);
        render::quiz::Enable(Button(i), true);
        Caption(Button(i), i < card.AnswerCount ? render::quiz::AnswerText(AnswerLine(i + 1)) : QString());
        Show(TextBox(i), false);
        Show(TickBox(i), false);
    }
    Place(TextBox(0), 50, 48, 480);
    Show(TextBox(0), true);
    EditSentence(1);
    Place(QStringLiteral("Picture8"), g.CardLeft + platform::CInt((g.CardWidth - 570) / 2.0), g.CardTop + g.CardHeight - 350);
    Show(QStringLiteral("Picture8"), true);
    editor::HideToolbox();
    if (QWidget* box = platform::FindControl(kForm, TextBox(0))) box->setFocus();
}

void MNUKAITO01_Click() {
    if (!BeginSetUp(AnswerType::Typed)) return;
    auto& card = store::card;
    auto& rs = render::rs;
    const auto& g = store::geometry;
    DisableEditMenus();
    Caption(QStringLiteral("Text22"), QString());
    Place(QStringLiteral("Picture21"), {}, {}, 489);
    state.AnswerRow = 1;
    if (!card.AnswerLines[2].isEmpty()) Caption(QStringLiteral("Text22"), render::quiz::AnswerText(card.AnswerLines[2]));
    if (card.AnswerCount > 0) {
        const QString& line = card.AnswerLines[1];
        if (const auto x = render::quiz::NumberAfterComma(line, 1)) rs.AnswerPanelX = static_cast<int16_t>(*x);
        if (render::quiz::NumberAfterComma(line, 3)) {
            rs.AnswerPanelY = static_cast<int16_t>(*render::quiz::NumberAfterComma(line, 2));
            rs.AnswerPanelRows = static_cast<int16_t>(*render::quiz::NumberAfterComma(line, 3));
        }
    } else {
        rs.AnswerPanelX = 0;
        rs.AnswerPanelY = static_cast<int16_t>(g.CardHeight - 76);
        rs.AnswerPanelRows = 1;
        WriteTypedTypeLine();
    }
    const int rows = std::clamp<int>(rs.AnswerPanelRows, 1, 3);
    const int keys = (rows + 1) * 37;
    Place(QStringLiteral("Picture21"), g.CardLeft + rs.AnswerPanelX, g.CardTop + rs.AnswerPanelY, {},
          rows == 1 ? keys + 2 : keys + 1);
    platform::SetControlChecked(kForm, Element(QStringLiteral("Option6"), rows - 1), true);
    Place(QStringLiteral("Picture13"), platform::CInt((g.CardWidth - 670) / 2.0), 20);
    platform::ClearControlItems(kForm, QStringLiteral("Combo4"));
    for (const char16_t* m : {u"なし", u"正答", u"ご答"}) platform::AddControlItem(kForm, QStringLiteral("Combo4"), QString::fromUtf16(m));
    platform::ClearControlItems(kForm, QStringLiteral("Combo2"));
    for (const char16_t* r : {u"せいかいです", u"正解です", u"よくできました", u"正解、次もがんばろう", u"ピンポン", u"まちがいです",
                              u"ざんねん、もういちど", u"おしい、がんばって", u"ヒントを見よう", u"ブー", u"つぎへ、進もう"}) {
        platform::AddControlItem(kForm, QStringLiteral("Combo2"), QString::fromUtf16(r));
    }
    DrawAnswerTable();
    if (state.AnswerRow > card.AnswerCount) ClearAnswerEditors();
    else LoadAnswerRow(state.AnswerRow);
    Show(QStringLiteral("Picture13"), true);
    Show(QStringLiteral("Picture21"), true);
}

void mnukaito_non_Click() {
    auto& card = store::card;
    if (card.AnswerCount > 0) {
        if (!card.AnswerLines[1].startsWith(QStringLiteral("タイプ"))) return;
        if (platform::MsgBox(QStringLiteral("回答きのうをさくじょします。"), platform::MsgButtons::YesNo) !=
            platform::MsgAnswer::Yes)
            return;
    }
    EmptyRecord();
    // The panels of the quiz removed go with it.
    for (const char* c : {"Picture8", "Picture21", "Picture13", "Command63(0)", "Command63(1)"}) Show(QString::fromLatin1(c), false);
    render::DrawCard();
}

void SetUpCommand11_Click(int index) {
    if (!IsSentenceSetUp()) return;
    StoreSentence();
    EditSentence(index + 1);
}

void SetUpCommand9_Click() {
    if (IsSentenceSetUp()) FinishSentences();
    else FinishWords();
}

void SetUpCommand45_Click() {
    auto& card = store::card;
    if (state.AnswerRow > card.AnswerCount) state.AnswerRow = static_cast<int16_t>(card.AnswerCount + 1);
    StoreAnswerRow(state.AnswerRow);
    DrawAnswerTable();
}

void SetUpCommand63_Click(int index) {
    if (store::card.AnswerCount < 1) return;
    store::card.AnswerLines[2] = index == 0 ? QStringLiteral("正答,0") : QStringLiteral("正答,1");
}

void SetUpCommand60_Click() {
    auto& card = store::card;
    auto& e = store::editPoints;
    const AnswerType type = render::quiz::TypeOf(card.AnswerLines[1]);
    const int tool = render::view.CurrentTool;
    if (type == AnswerType::MovePieces && tool == 81 && card.AnswerCount >= 2) {
        ResetCanvasTool(82);
        platform::MsgBox(QStringLiteral("イメージのはり付け先を指定してください。"));
        state.AnswerRow = static_cast<int16_t>(PlacedBefore(QStringLiteral("イメージ貼り付け先")));
        render::quiz::AppendAnswerLine(QStringLiteral("イメージ貼り付け先"));
        return;
    }
    if (type == AnswerType::ScreenRegions && card.AnswerCount >= 2) {
        state.AnswerRow = card.AnswerCount;
        ResetCanvasTool(82);
        e.PointCount = 1;
        platform::MsgBox(QStringLiteral("正答をクリックしてください。"));
        for (const char* c : {"Text18", "Command8", "Command60"}) Show(QString::fromLatin1(c), false);
        return;
    }
    if (type == AnswerType::ScreenRegions || (type == AnswerType::Lines && card.AnswerCount == 1)) EmptyRecord();
    // The canvas tool ends with its set-up.
    ResetCanvasTool(0);
    e.PointCount = 0;
    FinishCanvasSetUp();
}

void Text22_Change() {
    if (render::view.CurrentRunMode != 0) return;
    RefuseApostrophe(QStringLiteral("Text22"));
    if (!platform::ControlVisible(kForm, QStringLiteral("Picture13"))) return;
    platform::Canvas& c = platform::CanvasOf(kForm, QStringLiteral("Picture13"));
    const int row = state.AnswerRow;
    c.Line(76, 20 * row + 30, 76 + 119, 20 * row + 30 + 14, platform::RGB(200, 255, 255), platform::LineKind::FilledBox);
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
    rs.AnswerPanelY = static_cast<int16_t>(g.CardHeight - (index + 2) * 38);
    Place(QStringLiteral("Picture21"), g.CardLeft + rs.AnswerPanelX, g.CardTop + rs.AnswerPanelY, {},
          (index + 2) * 37 + (index < 2 ? 2 : 1));
    WriteTypedTypeLine();
}

}  // namespace run
