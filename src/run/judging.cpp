/*
 * Judges the pupil's answers and paints a circle or a cross over the card. The judging procedures
 * first look at the run mode: outside a run they hand the press to their SetUp counterpart, which
 * edits the quiz instead. In a run they compare the answer with the card's lines or with the piece
 * and target tables in render::rs, show the mark with its reply or a wait, and only then go on to
 * Command24_Click. The keypad procedures just build the text that Command45_Click compares.
 */
#include "run/judging.h"

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/quiz_detail.h"
#include "render/state.h"
#include "run/links.h"
#include "run/navigation.h"
#include "run/quizsetup.h"
#include "run/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"

namespace run {

namespace {

using render::quiz::AnswerMark;
using render::quiz::Element;

const QString kForm = QStringLiteral("Form1");
// The choice panel has five places; answer lines beyond them are not shown
// and so not judged.
constexpr int kChoiceSlots = 5;

// AnswerLines[1] holds the type, so answer 1 is in AnswerLines[2].
const QString& AnswerLine(int i) { return store::card.AnswerLines[i + 1]; }
bool Running() { return render::view.CurrentRunMode != 0; }

// The mark's centre on the run canvas.
QPointF MarkCentre() {
    // Dividing by 2.0 keeps the half until rounding: width 801 and left 0 give 400.5, which rounds
    // to the even 400.
    const auto& g = store::geometry;
    return {double(platform::RoundHalfEven(g.CardWidth / 2.0 + g.CardLeft)),
            double(platform::RoundHalfEven(g.CardHeight / 2.0 + g.CardTop))};
}

// After the mark: the reply, or the wait without one. Ticks of the run
// timers do nothing meanwhile.
void ReplyOrWait(const QString& reply) {
    platform::Canvas& c = render::Picture11();
    // Takes back the thick pen of MarkPen, which would otherwise stay on the canvas for later
    // drawing.
    c.DrawWidth = 1;
    c.Refresh();
    platform::Beep();
    if (reply.isEmpty()) {
        WaitFourSecondChanges();
        return;
    }
    // The former value is put back rather than 0, so a caller that was already busy stays busy
    // after the reply.
    const int16_t busy = state.BusyFlag;
    state.BusyFlag = 1;
    platform::MsgBox(reply);
    state.BusyFlag = busy;
}

// Sets the shared canvas itself, not a copy; the width of 20 lasts until ReplyOrWait, so a mark
// must end with that call.
platform::Canvas& MarkPen() {
    platform::Canvas& c = render::Picture11();
    c.FillStyle = 1;
    c.DrawStyle = 0;
    c.DrawMode = 13;
    c.DrawWidth = 20;
    return c;
}

platform::Colour Red() { return static_cast<platform::Colour>(store::PaletteColour(2)); }

void Judge(bool right, const QString& correctReply, const QString& wrongReply) {
    if (right)
        ShowCorrectMark(correctReply);
    else
        ShowWrongMark(wrongReply);
}

// A line without a mark shows nothing and does not wait.
void JudgeMarkedLine(const QString& line) {
    switch (render::quiz::MarkOf(line)) {
        case AnswerMark::Correct:
            ShowCorrectMark(render::quiz::AnswerReply(line));
            break;
        case AnswerMark::Wrong:
            ShowWrongMark(render::quiz::AnswerReply(line));
            break;
        case AnswerMark::None:
            break;
    }
}

bool TypeLineIs(const char16_t* word) {
    return store::card.AnswerLines[1] == QString::fromUtf16(word);
}

}  // namespace

void ShowCorrectMark(const QString& reply) {
    const QPointF m = MarkCentre();
    // The radius of 200 matches the arms of the cross, which reach 200 each way from the centre.
    MarkPen().Circle(m.x() - 1, m.y() - 1, 200, Red());
    ReplyOrWait(reply);
}

void ShowWrongMark(const QString& reply) {
    const QPointF m = MarkCentre();
    platform::Canvas& c = MarkPen();
    c.Line(m.x() - 200, m.y() - 200, m.x() + 200, m.y() + 200, Red());
    c.Line(m.x() - 200, m.y() + 200, m.x() + 200, m.y() - 200, Red());
    ReplyOrWait(reply);
}

void Command11_Click(int index) {
    if (index < 0 || index >= kChoiceSlots) return;
    if (!Running()) {
        SetUpCommand11_Click(index);
        return;
    }
    if (TypeLineIs(u"タイプ７")) {
        // Type 7 keeps its right choice in the piece table, not in the answer lines: button 0
        // looks at AnswerPieces[1], and a 1 in field 2 makes it right.
        if (render::rs.AnswerPieces[index + 1][2] == 1)
            ShowCorrectMark(QStringLiteral("よくできました。"));
        else
            ShowWrongMark(QStringLiteral("まちがっています。"));
    } else {
        JudgeMarkedLine(AnswerLine(index + 1));
    }
    Command24_Click();
}

void Command9_Click() {
    if (!Running()) {
        SetUpCommand9_Click();
        return;
    }
    // Type 7 is answered by the choice buttons alone, so this press neither judges nor moves on.
    if (TypeLineIs(u"タイプ７")) return;
    bool missed = false, tooMany = false;
    const int n = std::min<int>(store::card.AnswerCount, kChoiceSlots);
    for (int i = 1; i <= n; ++i) {
        const bool ticked =
            platform::ControlChecked(kForm, Element(QStringLiteral("Check1"), i - 1));
        const AnswerMark mark = render::quiz::MarkOf(AnswerLine(i));
        if (mark == AnswerMark::Correct) {
            // Right choices are coloured whether ticked or not, so the pupil sees the solution
            // behind the mark.
            platform::SetControlBackColor(kForm, Element(QStringLiteral("Text10"), i - 1),
                                          platform::RGB(255, 200, 200));
            if (!ticked) missed = true;
        } else if (mark == AnswerMark::Wrong && ticked) {
            tooMany = true;
        }
    }
    // With lines right, wrong, right and ticks on the first two, the third is missed and the
    // second is too many, which gives the harshest reply. Unmarked lines count neither way.
    if (missed && tooMany)
        ShowWrongMark(QStringLiteral("まったくちがっています。"));
    else if (missed)
        ShowWrongMark(QStringLiteral("ざんねん。まだ、せいかいがありました。"));
    else if (tooMany)
        ShowWrongMark(QStringLiteral("ざんねん。えらびすぎました。"));
    else
        ShowCorrectMark(QStringLiteral("せいかい。次もがんばろう。"));
    Command24_Click();
}

void Command45_Click() {
    if (!Running()) {
        SetUpCommand45_Click();
        return;
    }
    const QString typed = platform::ControlText(kForm, QStringLiteral("Text22"));
    for (int i = 1; i <= store::card.AnswerCount; ++i) {
        const QString& line = AnswerLine(i);
        // The text must match exactly. Blank lines are skipped, so an empty box does not match
        // them.
        if (line.isEmpty() || render::quiz::AnswerText(line) != typed) continue;
        // An unmarked line is a comment on an expected answer: its reply is shown without circle
        // or cross.
        if (render::quiz::MarkOf(line) == AnswerMark::None) {
            const QString reply = render::quiz::AnswerReply(line);
            if (!reply.isEmpty()) platform::MsgBox(reply);
        } else {
            JudgeMarkedLine(line);
        }
        // The first matching line decides, so a later one with the same text has no effect. When
        // none matches, no mark appears and Command24_Click follows directly.
        break;
    }
    Command24_Click();
}

QString KeypadText(int index) {
    static const QString keys =
        QStringLiteral("０１２３４５６７８９こ人円時分秒ｃｋｍ㎡枚匹本台組番㍑ｇｔ％.①②③④⑤⑥倍日");
    // The keys without a character in the key string append what they show
    // ("たば" counts bunches as "まい" counts sheets).
    switch (index) {
        case 39:
            return QStringLiteral("束");
        case 40:
            return QStringLiteral("割");
        case 41:
            return QStringLiteral("間");
        case 42:
            return QStringLiteral("速");
        default:
            break;
    }
    // Keys 31 to 36 give nothing, though the key string has characters there; these hold the
    // places so that 倍 stays at 37 and 日 at 38.
    if (index < 0 || index > 38 || (index >= 31 && index <= 36)) return QString();
    return keys.mid(index, 1);
}

void Command44_Click(int index) {
    const QString key = KeypadText(index);
    if (key.isEmpty()) return;
    platform::SetControlText(kForm, QStringLiteral("Text22"),
                             platform::ControlText(kForm, QStringLiteral("Text22")) + key);
    // In the editor the new text also has to reach Text22_Change; in a run it is read only when
    // the answer is judged.
    if (!Running()) Text22_Change();
}

void Command46_Click() {
    platform::SetControlText(kForm, QStringLiteral("Text22"), QString());
    if (!Running()) Text22_Change();
}

void Command63_Click(int index) {
    if (index != 0 && index != 1) return;
    const QString pressed = Element(QStringLiteral("Command63"), index);
    // With two buttons, 1 - index is the other one; colouring both on each press leaves exactly
    // one highlighted.
    const QString other = Element(QStringLiteral("Command63"), 1 - index);
    platform::SetControlBackColor(kForm, pressed, platform::RGB(255, 192, 192));
    platform::SetControlBackColor(kForm, other, platform::RGB(224, 224, 224));
    if (!Running()) {
        SetUpCommand63_Click(index);
        return;
    }
    const QString& line = AnswerLine(1);
    if (line.startsWith(QStringLiteral("正答,"))) {
        // The prefix is three characters long, so "正答,1" leaves "1" and button 1 is right. A line
        // without the prefix gets no mark.
        const bool right = platform::RoundHalfEven(platform::Val(line.mid(3))) == index;
        Judge(right, QStringLiteral("せいかい"), QStringLiteral("ざんねん。次はがんばろう。"));
    }
    Command24_Click();
}

void Command60_Click() {
    if (!Running()) {
        SetUpCommand60_Click();
        return;
    }
    const auto& rs = render::rs;
    bool right = true;
    if (store::card.AnswerLines[1].left(4) == QStringLiteral("タイプ３")) {
        // Every target must have equal values in fields 3 and 4; the first difference settles it.
        // A card without targets counts as right.
        for (int j = 1; j <= rs.AnswerTargetCount && j <= 20; ++j) {
            if (rs.AnswerTargets[j][4] != rs.AnswerTargets[j][3]) {
                right = false;
                break;
            }
        }
    } else {
        for (int i = 1; i <= store::card.AnswerCount && i <= 20; ++i) {
            // Field 6 must be filled as well as equal to field 7: a 0 there is wrong even when
            // field 7 is 0 too, so an untouched entry cannot pass.
            if (rs.AnswerPieces[i][6] == 0 || rs.AnswerPieces[i][6] != rs.AnswerPieces[i][7]) {
                right = false;
                break;
            }
        }
    }
    Judge(right, QStringLiteral("せいかい"), QStringLiteral("ざんねん。次はがんばろう。"));
    Command24_Click();
}

}  // namespace run
