// The quiz step of DrawCard: places, captions and fills the main window's
// answer controls for the card's answer record. Types 1 to 3 draw on the
// card as well (quiz_board.cpp).
#include "platform/basic.h"
#include "platform/forms.h"
#include "render/quiz_detail.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/state.h"

#include <algorithm>

namespace render {

namespace quiz {

namespace {

const QString kForm = QStringLiteral("Form1");

// Slots of the choice panel: the answer set-up has five input slots, so a
// record never needs more; further answer lines are left out.
constexpr int kChoiceSlots = 5;

QSize DesignSize(const QString& control) {
    const QString base = control.section(u'(', 0, 0);
    static const QHash<QString, QSize> sizes = {
        {QStringLiteral("Picture8"), {749, 115}},  {QStringLiteral("Command11"), {143, 35}},
        {QStringLiteral("Text10"), {130, 27}},     {QStringLiteral("Check1"), {12, 24}},
        {QStringLiteral("Command9"), {165, 35}},   {QStringLiteral("Label4"), {264, 16}},
        {QStringLiteral("Picture21"), {489, 149}}, {QStringLiteral("Text22"), {397, 37}},
        {QStringLiteral("Command8"), {133, 41}},   {QStringLiteral("Command60"), {119, 41}},
        {QStringLiteral("Command63"), {177, 177}},
    };
    return sizes.value(base, QSize(0, 0));
}

}  // namespace

QString Element(const QString& control, int index) { return control + u'(' + QString::number(index) + u')'; }

void Place(const QString& control, std::optional<int> left, std::optional<int> top, std::optional<int> width,
           std::optional<int> height) {
    QRect r = platform::ControlGeometry(kForm, control);
    if (r.isNull()) r = QRect(QPoint(0, 0), DesignSize(control));
    if (left) r.moveLeft(*left);
    if (top) r.moveTop(*top);
    if (width) r.setWidth(std::max(0, *width));
    if (height) r.setHeight(std::max(0, *height));
    platform::SetControlGeometry(kForm, control, r);
}

// Drawing for output (printing, the HTML export) shows no control: the card's
// picture is all it needs, and a control shown then would stay over whatever
// the window shows next.
void Show(const QString& control, bool visible) {
    if (visible && view.CurrentPrintMode != 0) return;
    platform::SetControlVisible(kForm, control, visible);
}
void Enable(const QString& control, bool enabled) { platform::SetControlEnabled(kForm, control, enabled); }
void Caption(const QString& control, const QString& text) { platform::SetControlText(kForm, control, text); }
void Tick(const QString& control, bool ticked) { platform::SetControlChecked(kForm, control, ticked); }
void BackColour(const QString& control, platform::Colour colour) {
    platform::SetControlBackColor(kForm, control, colour);
}
void FontSize(const QString& control, double points) { platform::SetControlFontSize(kForm, control, points); }

bool RunMode() { return view.CurrentRunMode != 0; }

// The panel cut to the button row would still show the boxes' top edges.
void HideWordEntries() {
    for (int s = 0; s < kChoiceSlots; ++s) {
        Show(Element(QStringLiteral("Text10"), s), false);
        Show(Element(QStringLiteral("Check1"), s), false);
    }
}

namespace {

void CommonSetUp() {
    const QString label = QStringLiteral("Label4");
    Place(label, 92, {});
    Show(label, true);
    Caption(label, QStringLiteral("正しい答えをチェックしてください｡"));
    Show(QStringLiteral("Command9"), true);
    Place(QStringLiteral("Command9"), 536, {});
    for (int s = 0; s < kChoiceSlots; ++s) {
        const QString button = Element(QStringLiteral("Command11"), s);
        FontSize(button, 14);
        BackColour(button, platform::RGB(255, 224, 192));
        Caption(button, QString());
        Place(button, 149 * s + 4, 4, 143, 35);
        Show(button, true);
        Enable(button, false);
        const QString text = Element(QStringLiteral("Text10"), s);
        Place(text, 149 * s + 20, 44);
        Caption(text, QString());
        Show(text, true);
        const QString tick = Element(QStringLiteral("Check1"), s);
        Place(tick, 149 * s + 6, 45);
        Tick(tick, false);
        Show(tick, true);
    }
}

int ChoiceCount() { return std::min<int>(store::card.AnswerCount, kChoiceSlots); }
const QString& AnswerLine(int i) { return store::card.AnswerLines[i + 1]; }
bool MarkedCorrect(int i) { return AnswerLine(i).startsWith(u'C'); }

// The choice panel below the card.
void PlaceChoicePanel(int top, int height) {
    const auto& g = store::geometry;
    Place(QStringLiteral("Picture8"), platform::CInt((g.CardWidth - 760) / 2.0), top, 752, height);
    Show(QStringLiteral("Picture8"), true);
}

// "タイプ４": one button per word; the panel shows only the button row.
void DrawWordButtonsQuiz() {
    Place(QStringLiteral("Command9"), {}, 72);
    Place(QStringLiteral("Label4"), {}, 78);
    Caption(QStringLiteral("Command9"), QStringLiteral("決　定"));
    for (int i = 1; i <= ChoiceCount(); ++i) {
        if (MarkedCorrect(i)) Tick(Element(QStringLiteral("Check1"), i - 1), true);
        const QString text = AnswerText(AnswerLine(i));
        Caption(Element(QStringLiteral("Text10"), i - 1), text);
        Caption(Element(QStringLiteral("Command11"), i - 1), text);
        if (RunMode()) Enable(Element(QStringLiteral("Command11"), i - 1), true);
    }
    // The pupil sees only the words there are: an empty slot has no button.
    if (RunMode())
        for (int s = ChoiceCount(); s < kChoiceSlots; ++s)
            Show(Element(QStringLiteral("Command11"), s), false);
    HideWordEntries();
    PlaceChoicePanel(store::geometry.CardHeight - 90, 47);
}

// "タイプ５": tick boxes beside the words and a check button.
void DrawTickBoxQuiz() {
    Place(QStringLiteral("Command9"), {}, 32);
    Place(QStringLiteral("Label4"), {}, 35);
    Caption(QStringLiteral("Command9"), QStringLiteral("答え合わせ"));
    for (int s = 0; s < kChoiceSlots; ++s) {
        Show(Element(QStringLiteral("Command11"), s), false);
        const QString text = Element(QStringLiteral("Text10"), s);
        Place(text, {}, 4);
        Caption(text, QString());
        BackColour(text, platform::RGB(255, 255, 255));
        const QString tick = Element(QStringLiteral("Check1"), s);
        Tick(tick, false);
        Place(tick, {}, 5);
    }
    Enable(QStringLiteral("Command9"), RunMode());
    for (int i = 1; i <= ChoiceCount(); ++i) {
        if (!RunMode() && MarkedCorrect(i)) Tick(Element(QStringLiteral("Check1"), i - 1), true);
        const QString text = AnswerText(AnswerLine(i));
        Caption(Element(QStringLiteral("Text10"), i - 1), text);
        Caption(Element(QStringLiteral("Command11"), i - 1), text);
    }
    PlaceChoicePanel(store::geometry.CardHeight - 73, 73);
}

// "タイプ６": the ○ and × buttons; while editing the right one is pink.
void DrawYesNoQuiz() {
    const auto& g = store::geometry;
    const int top = g.CardHeight + g.CardTop - 185;
    const QString yes = Element(QStringLiteral("Command63"), 0);
    const QString no = Element(QStringLiteral("Command63"), 1);
    Place(yes, platform::CInt(g.CardWidth / 2.0 - 200), top);
    Show(yes, true);
    Place(no, platform::CInt(g.CardWidth / 2.0 + 23), top, {}, 177);
    Show(no, true);
    const QString& line = AnswerLine(1);
    const platform::Colour right = platform::RGB(255, 192, 192);
    const platform::Colour other = platform::RGB(224, 224, 224);
    if (!RunMode() && line.startsWith(QStringLiteral("正答,"))) {
        const bool yesIsRight = platform::Val(line.mid(3)) == 0;
        BackColour(yes, yesIsRight ? right : other);
        BackColour(no, yesIsRight ? other : right);
    } else {
        BackColour(yes, platform::RGB(255, 255, 192));
        BackColour(no, platform::RGB(255, 255, 192));
    }
}

// Free slot 1..n by rejection sampling: each slot equally likely. The bound
// only guards against a broken random source.
int DrawFreeSlot(int n) {
    for (int attempt = 0; attempt < 100000; ++attempt) {
        int o = static_cast<int>(platform::Int(platform::Rnd() * n)) + 1;
        o = std::clamp(o, 1, n);
        if (rs.AnswerPieces[o][1] != 1) return o;
    }
    for (int o = 1; o <= n; ++o) {
        if (rs.AnswerPieces[o][1] != 1) return o;
    }
    return n;
}

// "タイプ７": one wide button per sentence, shuffled in run mode.
void DrawSentenceQuiz() {
    const auto& g = store::geometry;
    const int n = ChoiceCount();
    Show(QStringLiteral("Label4"), false);
    Show(QStringLiteral("Command9"), false);
    Show(QStringLiteral("Picture8"), false);
    const int height = n * 45 + 10;
    Place(QStringLiteral("Picture8"), g.CardLeft + platform::CInt((g.CardWidth - 522) / 2.0),
          g.CardTop + g.CardHeight - height - 10, 522, height);
    for (int s = 0; s < kChoiceSlots; ++s) {
        const QString button = Element(QStringLiteral("Command11"), s);
        FontSize(button, 14);
        BackColour(button, platform::RGB(255, 224, 192));
        Place(button, 10, 45 * s + 5, 500, 40);
        Show(button, true);
        Caption(button, QString());
        if (RunMode()) Enable(button, true);
    }
    HideWordEntries();
    for (int k = 0; k <= 10; ++k) rs.AnswerPieces[k][1] = 0;
    for (int i = 1; i <= n; ++i) {
        const QString text = AnswerText(AnswerLine(i));
        if (RunMode()) {
            const int o = DrawFreeSlot(n);
            rs.AnswerPieces[o][1] = 1;
            rs.AnswerPieces[o][2] = i == 1 ? 1 : 999;
            Caption(Element(QStringLiteral("Command11"), o - 1), text);
        } else {
            Caption(Element(QStringLiteral("Command11"), i - 1), text);
        }
    }
    Show(QStringLiteral("Picture8"), true);
}

}  // namespace

}  // namespace quiz

void DrawQuizControls() {
    using namespace quiz;
    if (store::card.AnswerCount <= 0) return;
    CommonSetUp();
    const QString type = store::card.AnswerLines[1].left(4);
    if (type == QStringLiteral("タイプ１")) DrawKeypadQuiz();
    else if (type == QStringLiteral("タイプ２")) DrawLineQuiz();
    else if (type == QStringLiteral("タイプ３")) DrawPiecesQuiz();
    else if (type == QStringLiteral("タイプ４")) DrawWordButtonsQuiz();
    else if (type == QStringLiteral("タイプ５")) DrawTickBoxQuiz();
    else if (type == QStringLiteral("タイプ６")) DrawYesNoQuiz();
    else if (type == QStringLiteral("タイプ７")) DrawSentenceQuiz();
}

}  // namespace render
