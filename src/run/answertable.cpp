/*
 * Lets the expected answers of a typed quiz be edited one row at a time: state.AnswerRow is the
 * current row, the mark, answer and reply boxes hold its text, and store::card.AnswerLines is the
 * record. Element 1 of the record is the type line, so answer row n lies in element n + 1. Typed
 * text reaches the record through StoreAnswerRow, when another row is selected or the table is
 * closed, so the boxes must be stored before another row is loaded into them. The canvas is
 * painted from the record, which is why a repaint follows a change.
 */
#include "run/answertable.h"

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/drawcard.h"
#include "render/quiz_detail.h"
#include "render/state.h"
#include "run/navigation.h"
#include "run/state.h"
#include "store/card.h"
#include "store/state.h"

namespace run {

namespace {

const QString kForm = QStringLiteral("Form1");
const QString kMarkBox = QStringLiteral("Combo4");
const QString kReplyBox = QStringLiteral("Combo2");
const QString kAnswerBox = QStringLiteral("Text22");

platform::Canvas& Table() { return platform::CanvasOf(kForm, QStringLiteral("Picture13")); }
QString Editor(const QString& control) { return platform::ControlText(kForm, control); }
void SetEditor(const QString& control, const QString& text) {
    platform::SetControlText(kForm, control, text);
}

// The captions double as values: MarkLetter turns them back into letters and AnswerEditorsFilled
// compares against なし, so the spellings must stay the same in all three.
QString MarkCaption(const QString& line) {
    switch (render::quiz::MarkOf(line)) {
        case render::quiz::AnswerMark::Correct:
            return QStringLiteral("正答");
        case render::quiz::AnswerMark::Wrong:
            return QStringLiteral("ご答");
        case render::quiz::AnswerMark::None:
            break;
    }
    return QStringLiteral("なし");
}

// A caption other than these two, なし included, gives an empty letter.
QString MarkLetter(const QString& caption) {
    if (caption == QStringLiteral("正答")) return QStringLiteral("C");
    if (caption == QStringLiteral("ご答")) return QStringLiteral("W");
    return QString();
}

// Answer row `row` is element row + 1, which the record holds up to 20.
bool RowExists(int row) { return row >= 1 && row + 1 <= store::kMaxAnswerLines; }

}  // namespace

// Text that fits returns before the box is written, so ordinary typing goes undisturbed. Otherwise
// every apostrophe in the box is taken out, not just the last one typed.
void RefuseApostrophe(const QString& control) {
    const QString text = Editor(control);
    if (render::quiz::FitsAnswerLine(text)) return;
    QString kept = text;
    kept.remove(u'\'');
    SetEditor(control, kept);
    platform::Beep();
}

void DrawAnswerTable() {
    platform::Canvas& c = Table();
    const int row = state.AnswerRow;
    const auto black = platform::RGB(0, 0, 0);
    c.Resize(673, 395);
    c.BackColor = platform::RGB(192, 255, 192);
    c.Cls();
    c.DrawWidth = 1;
    c.DrawStyle = 0;
    c.DrawMode = 13;
    c.FillStyle = 1;
    c.Line(2, 28, 667, 48, platform::RGB(255, 255, 200), platform::LineKind::FilledBox);
    // Row n fills the band from 28 + 20 * n, so row 2 spans 68 to 88; the band at 28 is the
    // heading. Both bands are filled before the grid and the text, which they would otherwise
    // cover.
    c.Line(2, 28 + 20 * row, 667, 48 + 20 * row, platform::RGB(200, 255, 255),
           platform::LineKind::FilledBox);
    c.Line(2, 28, 667, 388, black, platform::LineKind::Box);
    c.ForeColor = black;
    c.FontSize = 14;
    c.CurrentX = 6;
    c.CurrentY = 29;
    c.Print(QStringLiteral("No 正誤　　　よそう回答　 　　　　   　　メッセージ　 　　　　ｼﾞｬﾝﾌﾟ"));
    for (int i = 1; i <= 17; ++i) c.Line(2, 28 + 20 * i, 667, 28 + 20 * i, black);
    for (const int x : {32, 79, 304, 592}) c.Line(x, 28, x, 388, black);
    c.FontSize = 12;
    const auto& card = store::card;
    auto print = [&c](int x, int y, const QString& text) {
        c.CurrentX = x;
        c.CurrentY = y;
        c.Print(text);
    };
    // Runs one past the last answer so that the row for a new answer shows its number.
    for (int i = 1; i <= card.AnswerCount + 1 && i <= 18; ++i) {
        const int y = 31 + 20 * i;
        print(9, y, QStringLiteral("%1").arg(i, 2));
        if (i > card.AnswerCount || !RowExists(i)) continue;
        const QString& line = card.AnswerLines[i + 1];
        if (line.isEmpty()) continue;
        print(40, y, MarkCaption(line));
        print(83, y, render::quiz::AnswerText(line));
        print(308, y, render::quiz::AnswerReply(line));
    }
    // The mark and reply boxes sit over the current row at the left edges of their columns, so
    // they follow it on each redraw.
    render::quiz::Place(kMarkBox, 32, 29 + 20 * row);
    render::quiz::Place(kReplyBox, 304, 29 + 20 * row);
    c.Refresh();
}

// A row outside the record loads as an empty line instead of reading past AnswerLines.
void LoadAnswerRow(int row) {
    const QString line = RowExists(row) ? store::card.AnswerLines[row + 1] : QString();
    SetEditor(kReplyBox, render::quiz::AnswerReply(line));
    SetEditor(kMarkBox, MarkCaption(line));
    SetEditor(kAnswerBox, render::quiz::AnswerText(line));
}

void ClearAnswerEditors() {
    SetEditor(kReplyBox, QString());
    SetEditor(kMarkBox, QStringLiteral("なし"));
    SetEditor(kAnswerBox, QString());
}

// A mark other than なし is enough to count as filled, even with no answer and no reply.
bool AnswerEditorsFilled() {
    return Editor(kMarkBox) != QStringLiteral("なし") || !Editor(kAnswerBox).isEmpty() ||
           !Editor(kReplyBox).isEmpty();
}

// Rows up to AnswerCount are overwritten. A higher row raises the count by just one, so a new
// answer belongs at AnswerCount + 1. With 19 answers, row 19 can still be rewritten while row 20
// is refused.
bool StoreAnswerRow(int row) {
    auto& card = store::card;
    // The record holds 19 answers: a further row is refused.
    if (!RowExists(row) ||
        (row > card.AnswerCount && card.AnswerCount >= render::quiz::kMaxAnswers)) {
        platform::Beep();
        return false;
    }
    if (row > card.AnswerCount) ++card.AnswerCount;
    card.AnswerLines[row + 1] = render::quiz::TextAnswerLine(MarkLetter(Editor(kMarkBox)),
                                                             Editor(kAnswerBox), Editor(kReplyBox));
    return true;
}

// Element 1 is rewritten whole from the panel fields, so a change to one of them needs this call
// before the record agrees.
void WriteTypedTypeLine() {
    const auto& rs = render::rs;
    store::card.AnswerLines[1] = QStringLiteral("タイプ１,%1,%2,%3")
                                     .arg(rs.AnswerPanelX)
                                     .arg(rs.AnswerPanelY)
                                     .arg(rs.AnswerPanelRows);
}

void Picture13_MouseDown(int button, int shift, double x, double y) {
    if (x >= 800) return;
    auto& card = store::card;
    const int old = state.AnswerRow;
    // Integer division finds the row: y = 70 gives 42 / 20 = 2. The heading and anything above it
    // count as row 1.
    const int r = std::max<int>(1, static_cast<int>((platform::RoundHalfEven(y) - 28) / 20));
    state.AnswerRow = static_cast<int16_t>(r);
    bool clear = false;
    auto toNewRow = [&] {
        state.AnswerRow = static_cast<int16_t>(card.AnswerCount + 1);
        // The new row's element is emptied too, so that a later LoadAnswerRow of it finds nothing
        // left over.
        if (RowExists(state.AnswerRow)) card.AnswerLines[state.AnswerRow + 1].clear();
        clear = true;
    };
    if (r > card.AnswerCount) {
        if (old > card.AnswerCount) {
            // A filled new row is committed first: with 3 answers and old = 4 the count becomes 4,
            // and row 4 is stored and stays current. As the count is already raised,
            // StoreAnswerRow does not raise it again.
            if (AnswerEditorsFilled() && card.AnswerCount < render::quiz::kMaxAnswers) {
                ++card.AnswerCount;
                state.AnswerRow = card.AnswerCount;
                StoreAnswerRow(old);
            }
            if (old < state.AnswerRow) toNewRow();
        } else {
            toNewRow();
        }
    }
    // The editors still hold the old row here, so it is stored before they are cleared or loaded.
    if (state.AnswerRow != old) StoreAnswerRow(old);
    if (clear)
        ClearAnswerEditors();
    else
        LoadAnswerRow(state.AnswerRow);
    DrawAnswerTable();
}

void Command12_Click() {
    auto& card = store::card;
    const int row = state.AnswerRow;
    if (row > card.AnswerCount || row < 1) return;
    if (platform::MsgBox(QStringLiteral("このらんを消します。"), platform::MsgButtons::YesNo) !=
        platform::MsgAnswer::Yes)
        return;
    // Closes the gap: deleting row 2 of 3 copies element 4 into 3, then element 4, the last one
    // used, is emptied. When the record is full there is no element after the last, and an empty
    // string stands in for it.
    for (int i = row + 1; i <= card.AnswerCount + 1; ++i)
        card.AnswerLines[i] = i + 1 <= store::kMaxAnswerLines ? card.AnswerLines[i + 1] : QString();
    card.AnswerLines[card.AnswerCount + 1].clear();
    --card.AnswerCount;
    DrawAnswerTable();
    // The row number now belongs to the answer that moved up or, if the last one was deleted, to
    // the new row.
    if (row > card.AnswerCount)
        ClearAnswerEditors();
    else
        LoadAnswerRow(row);
}

void Command58_Click() {
    auto& rs = render::rs;
    const auto& g = store::geometry;
    // Toggles between the card's left edge and its middle: on a card 673 wide, 0 becomes (673 -
    // 473) / 2 = 100, and the next click returns it to 0.
    rs.AnswerPanelX =
        rs.AnswerPanelX != 0
            ? 0
            : static_cast<int16_t>(platform::RoundHalfEven((g.CardWidth - 473) / 2.0));
    render::quiz::Place(QStringLiteral("Picture21"), g.CardLeft + rs.AnswerPanelX,
                        g.CardTop + rs.AnswerPanelY);
    WriteTypedTypeLine();
}

void Command59_Click() {
    auto& card = store::card;
    EnableEditMenus();
    // A row further down is pulled back to the one after the last answer, so storing it leaves no
    // gap.
    if (state.AnswerRow > card.AnswerCount)
        state.AnswerRow = static_cast<int16_t>(card.AnswerCount + 1);
    if (AnswerEditorsFilled()) StoreAnswerRow(state.AnswerRow);
    render::quiz::Show(QStringLiteral("Picture13"), false);
    render::quiz::Show(QStringLiteral("Picture21"), false);
    render::DrawCard();
}

// Replaces whatever reply was there with the stock one for the mark; any other text leaves the
// reply alone.
void Combo4_Click(const QString& mark) {
    if (mark == QStringLiteral("正答"))
        SetEditor(kReplyBox, QStringLiteral("よくできました。次もがんばろう"));
    else if (mark == QStringLiteral("ご答"))
        SetEditor(kReplyBox, QStringLiteral("ざんねん。がんばって"));
    else if (mark == QStringLiteral("なし"))
        SetEditor(kReplyBox, QString());
}

void Combo2_Change() { RefuseApostrophe(kReplyBox); }

}  // namespace run
