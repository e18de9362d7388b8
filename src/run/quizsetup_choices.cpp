// The set-up of the choice panel: words with buttons or tick boxes (types 4
// and 5) and sentences edited one by one (type 7).
#include <QWidget>

#include "editor/form2.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/drawcard.h"
#include "render/quiz_detail.h"
#include "render/state.h"
#include "run/navigation.h"
#include "run/quizsetup.h"
#include "run/quizsetup_detail.h"
#include "run/state.h"
#include "store/card.h"
#include "store/state.h"

namespace run {

namespace setup {

namespace {

// kRightReply goes with the correct answer when either kind of set-up is finished; StoreSentence
// writes a reply of its own while sentences are still being edited.
const QString kRightReply = QStringLiteral("せいかいです。");
const QString kWordWrongReply = QStringLiteral("ざんねん、次はがんばろう。");
const QString kSentenceWrongReply = QStringLiteral("ざんねん。次はがんばろう。");

// Positions 0..4 from the answer lines in record order, empty lines skipped.
void FillWordSlots() {
    int n = 0;
    // i walks the answer lines and n the places, so lines "a", empty, "b" fill places 0 and 1. The
    // second test keeps n within the five places of the panel.
    for (int i = 1; i <= store::card.AnswerCount && n < kSlots; ++i) {
        const QString& line = AnswerLine(i);
        if (line.isEmpty()) continue;
        const QString text = render::quiz::AnswerText(line);
        Caption(TextBox(n), text);
        Caption(Button(n), text);
        // Ticks are set here but not taken away, so the callers clear the boxes first; a leftover
        // tick would make a wrong word correct at the next FinishWords.
        if (render::quiz::MarkOf(line) == render::quiz::AnswerMark::Correct)
            render::quiz::Tick(TickBox(n), true);
        ++n;
    }
}

void WordButton(int i, double fontSize, int height = 35) {
    render::quiz::BackColour(Button(i), kNormal);
    render::quiz::FontSize(Button(i), fontSize);
    Place(Button(i), 149 * i + 4, 4, 143, height);
    Caption(Button(i), QString());
}

// The sentences as the pupil will see them, without the set-up's editors.
void SentencePreview() {
    auto& card = store::card;
    const auto& g = store::geometry;
    EnableEditMenus();
    Show(QStringLiteral("Label4"), false);
    Show(QStringLiteral("Command9"), false);
    Show(QStringLiteral("Picture8"), false);
    // Rows are 45 apart: three sentences give 145, and the third button, at 95 and 40 high, ends
    // at 135.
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
    for (int i = 1; i <= card.AnswerCount && i <= kSlots; ++i)
        Caption(Button(i - 1), render::quiz::AnswerText(AnswerLine(i)));
    Show(QStringLiteral("Picture8"), true);
}

}  // namespace

bool IsSentenceSetUp() { return store::card.AnswerLines[1] == QStringLiteral("タイプ７"); }

// Clears the five places, fills them from the answers already in the record and then writes the
// type line. FinishWords reads that line to tell the two word types apart, so it must be written
// by then. When BeginSetUp returns false, nothing is touched here.
void SetUpWords(AnswerType type) {
    if (!BeginSetUp(type)) return;
    DisableEditMenus();
    const bool buttons = type == AnswerType::WordButtons;
    const auto& g = store::geometry;
    // Type 4 stacks the tick and text boxes under a row of buttons, type 5 has the boxes alone at
    // the top; hence the two heights for the finishing button and the label.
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
    // Must follow the loop, which empties captions and ticks; run earlier, the stored words would
    // be wiped from the panel again.
    FillWordSlots();
    store::card.AnswerLines[1] = render::quiz::TypeWord(type);
    Place(QStringLiteral("Picture8"), platform::CInt((g.CardWidth - 760) / 2.0),
          buttons ? g.CardHeight - 115 : g.CardHeight - 73, 752, buttons ? 114 : 73);
    Show(QStringLiteral("Picture8"), true);
}

// Turns the panel back into answer lines and then shows the result as a preview. The boxes are the
// source here, so they are read before the second loop empties them.
void FinishWords() {
    auto& card = store::card;
    const bool buttons = card.AnswerLines[1].left(4) == QStringLiteral("タイプ４");
    int n = 0;
    for (int i = 0; i < kSlots; ++i) {
        const QString word = Text(TextBox(i));
        if (word.isEmpty()) continue;
        ++n;
        const bool right = platform::ControlChecked(kForm, TickBox(i));
        // n counts words, not places, and element 1 is the type line: words in places 0 and 3 go
        // to elements 2 and 3.
        card.AnswerLines[n + 1] =
            render::quiz::TextAnswerLine(right ? QStringLiteral("C") : QStringLiteral("W"), word,
                                         right ? kRightReply : kWordWrongReply);
    }
    card.AnswerCount = static_cast<int16_t>(n);
    EnableEditMenus();
    Show(QStringLiteral("Picture8"), false);
    // With no word entered the count is 0 and the panel stays hidden, while the type line remains.
    if (n == 0) return;
    for (int i = 0; i < kSlots; ++i) {
        WordButton(i, 12);
        render::quiz::Enable(Button(i), false);
        Caption(TextBox(i), QString());
        render::quiz::Tick(TickBox(i), false);
    }
    FillWordSlots();
    // Type 4 now shows just its buttons, which end at 39, so a height of 47 holds them; type 5
    // keeps its boxes and its full height.
    if (buttons) {
        render::quiz::HideWordEntries();
        Place(QStringLiteral("Picture8"), {}, {}, {}, 47);
    }
    Show(QStringLiteral("Picture8"), true);
}

// The sentence of button AnswerRow goes into its answer line.
void StoreSentence() {
    auto& card = store::card;
    const int row = state.AnswerRow;
    if (row < 1 || row > kSlots) return;
    const QString text = Text(TextBox(0));
    card.AnswerLines[row + 1] =
        row == 1
            ? render::quiz::TextAnswerLine(QStringLiteral("C"), text, QStringLiteral("正解です"))
            : render::quiz::TextAnswerLine(QStringLiteral("W"), text, kSentenceWrongReply);
    // The count grows to reach this row and does not shrink here; FinishSentences counts the
    // sentences anew.
    if (card.AnswerCount < row) card.AnswerCount = static_cast<int16_t>(row);
    render::quiz::BackColour(Button(row - 1), kNormal);
}

// StoreSentence has to run before a move to another row: it works on the AnswerRow replaced here,
// and it takes the editing colour off the old button. The row is held to 1..5, so 0 edits the
// first sentence.
void EditSentence(int row) {
    state.AnswerRow = static_cast<int16_t>(std::clamp(row, 1, kSlots));
    Caption(TextBox(0), Text(Button(state.AnswerRow - 1)));
    render::quiz::BackColour(Button(state.AnswerRow - 1), kEditing);
    if (QWidget* box = platform::FindControl(kForm, TextBox(0))) box->setFocus();
}

// Works from the button captions, not from the lines StoreSentence wrote, and closes gaps:
// sentences in rows 1, 3 and 5 become answers 1, 2 and 3.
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
        // Returning here leaves the record and the editors as they are, so the first sentence can
        // still be added.
        return;
    }
    for (int i = 0; i < sentences.size(); ++i) {
        card.AnswerLines[i + 2] =
            i == 0 ? render::quiz::TextAnswerLine(QStringLiteral("C"), sentences[i], kRightReply)
                   : render::quiz::TextAnswerLine(QStringLiteral("W"), sentences[i],
                                                  kSentenceWrongReply);
    }
    // Lines of an earlier, longer set would otherwise survive: with three sentences, elements 5
    // and 6 are emptied; with none, elements 2 to 6.
    for (int i = sentences.size() + 2; i <= kSlots + 1; ++i) card.AnswerLines[i].clear();
    card.AnswerCount = static_cast<int16_t>(sentences.size());
    SentencePreview();
}

}  // namespace setup

using namespace setup;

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
        // Rows past the count are emptied, because FinishSentences would take an old caption for a
        // sentence.
        Caption(Button(i),
                i < card.AnswerCount ? render::quiz::AnswerText(AnswerLine(i + 1)) : QString());
        Show(TextBox(i), false);
        Show(TickBox(i), false);
    }
    Place(TextBox(0), 50, 48, 480);
    Show(TextBox(0), true);
    // Needs the loop's work done: it copies the first button's caption into the editor and gives
    // that button the editing colour, which the loop would reset.
    EditSentence(1);
    Place(QStringLiteral("Picture8"), g.CardLeft + platform::CInt((g.CardWidth - 570) / 2.0),
          g.CardTop + g.CardHeight - 350);
    Show(QStringLiteral("Picture8"), true);
    editor::HideToolbox();
    // EditSentence set the focus before the panel was shown and the toolbox hidden, so it is set
    // again afterwards.
    if (QWidget* box = platform::FindControl(kForm, TextBox(0))) box->setFocus();
}

}  // namespace run
