/*
 * Drives the quiz set-up on the edited card through its menu, button and key handlers, and checks
 * the lines it leaves in store::card. A test starts with EditCard, opens a type from its menu,
 * enters words or appends lines, and finishes with Command9_Click or Command60_Click. Message
 * boxes are answered from a ScriptedDialogs list in the order they come up, so that list has to be
 * filled before the click that asks. Opening a type that the card already has reads the record
 * back into the controls.
 */
#include "run/quizsetup.h"

#include "quiz_fixture.h"
#include "render/quiz_detail.h"
#include "run/judging.h"

using namespace quiz_test;

namespace {

class QuizSetUpTest : public QuizTest {
protected:
    static QString Button(int i) { return render::quiz::Element(QStringLiteral("Command11"), i); }
    static QString Box(int i) { return render::quiz::Element(QStringLiteral("Text10"), i); }
    static QString TickBox(int i) { return render::quiz::Element(QStringLiteral("Check1"), i); }
    static bool Ticked(int i) { return platform::ControlChecked(kForm, TickBox(i)); }
    static void TypeWord(int i, const QString& word) {
        // Setting the text is followed by the change handler, called by hand: the tests rely on it
        // to copy the word to its button and to refuse an apostrophe.
        SetText(Box(i), word);
        run::Text10_Change(i);
    }
    static bool MenusEnabled() { return platform::ControlEnabled(kForm, QStringLiteral("mnuq_a")); }
};

// A type line, then a line per word: C marks the correct word and W a wrong one, with the reply to
// the pupil between the angle brackets. As a record it has an AnswerCount of 2.
const QStringList kType5{QStringLiteral("タイプ５"), QStringLiteral("C'あ'<'せいかいです。'>"),
                         QStringLiteral("W'い'<'ざんねん、次はがんばろう。'>")};

TEST_F(QuizSetUpTest, AnotherTypeIsAskedForAndNoKeepsTheQuiz) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::No, platform::MsgAnswer::Yes};
    EditCard(kType5);
    run::MNUKAITO04_Click();
    EXPECT_EQ(Record(), kType5);
    EXPECT_FALSE(Shown(QStringLiteral("Picture8")));
    run::MNUKAITO04_Click();
    // After Yes the old words are gone and the type line alone is left, which counts as 0.
    EXPECT_EQ(store::card.AnswerCount, 0);
    EXPECT_EQ(store::card.AnswerLines[1], QStringLiteral("タイプ４"));
    EXPECT_EQ(dialogs->Texts(),
              QStringList(2, QStringLiteral("回答タイプが違います。やりなおしますか。")));
    EXPECT_EQ(dialogs->seen[0].buttons, platform::MsgButtons::YesNo);
}

TEST_F(QuizSetUpTest, AQuizOfTheSameTypeOpensWithItsWordsAndTicks) {
    platform::ScriptedDialogs dialogs;
    EditCard(kType5);
    run::MNUKAITO05_Click();
    EXPECT_TRUE(dialogs->Texts().isEmpty());
    EXPECT_EQ(Text(Box(0)), QStringLiteral("あ"));
    EXPECT_EQ(Text(Box(1)), QStringLiteral("い"));
    EXPECT_TRUE(Ticked(0));
    EXPECT_FALSE(Ticked(1));
    EXPECT_FALSE(Shown(Button(0)));
    EXPECT_EQ(Text(QStringLiteral("Command9")), QStringLiteral("終わる"));
    // The panel's lower edge lies at 419 + 73 = 492, the card's height.
    EXPECT_EQ(platform::ControlGeometry(kForm, QStringLiteral("Picture8")),
              QRect(8, 492 - 73, 752, 73));
    EXPECT_FALSE(MenusEnabled());
}

TEST_F(QuizSetUpTest, WordsInAnyPositionsBecomeLinesWithoutGaps) {
    platform::ScriptedDialogs dialogs;
    EditCard();
    run::MNUKAITO04_Click();
    EXPECT_EQ(platform::ControlGeometry(kForm, QStringLiteral("Picture8")),
              QRect(8, 492 - 115, 752, 114));
    TypeWord(0, QStringLiteral("りんご"));
    TypeWord(2, QStringLiteral("みかん"));
    TypeWord(4, QStringLiteral("it's"));  // the apostrophe is refused with a beep
    EXPECT_EQ(Text(Button(2)), QStringLiteral("みかん"));
    EXPECT_EQ(Text(Box(4)), QStringLiteral("its"));
    EXPECT_EQ(dialogs->beeps, 1);
    platform::SetControlChecked(kForm, TickBox(2), true);
    run::Command9_Click();
    EXPECT_EQ(Record(), (QStringList{QStringLiteral("タイプ４"),
                                     QStringLiteral("W'りんご'<'ざんねん、次はがんばろう。'>"),
                                     QStringLiteral("C'みかん'<'せいかいです。'>"),
                                     QStringLiteral("W'its'<'ざんねん、次はがんばろう。'>")}));
    EXPECT_TRUE(MenusEnabled());
    // The preview: the buttons only.
    EXPECT_TRUE(Shown(QStringLiteral("Picture8")));
    EXPECT_EQ(platform::ControlGeometry(kForm, QStringLiteral("Picture8")).height(), 47);
    EXPECT_EQ(Text(Button(1)), QStringLiteral("みかん"));
    EXPECT_FALSE(platform::ControlEnabled(kForm, Button(0)));
    // No edge of the text and tick boxes shows below the cut panel's buttons.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(Shown(Box(i))) << i;
        EXPECT_FALSE(Shown(TickBox(i))) << i;
    }
    // The set-up opened again shows them with their words and ticks.
    run::MNUKAITO04_Click();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Shown(Box(i))) << i;
        EXPECT_TRUE(Shown(TickBox(i))) << i;
    }
    // The words come back from the record, not from where they were typed: the one entered at
    // position 2 is now at 1, with its tick.
    EXPECT_EQ(Text(Box(1)), QStringLiteral("みかん"));
    EXPECT_TRUE(Ticked(1));
}

TEST_F(QuizSetUpTest, SentencesAreEditedOneByOne) {
    platform::ScriptedDialogs dialogs;
    EditCard();
    run::MNUKAITO07_Click();
    EXPECT_EQ(store::card.AnswerLines[1], QStringLiteral("タイプ７"));
    EXPECT_EQ(Text(QStringLiteral("Label4")), QStringLiteral("正解"));
    // AnswerRow is the sentence being edited, from 1 to 5, while buttons count from 0: row 1 is
    // Button(0). The sentences share the single text box 0.
    EXPECT_EQ(run::state.AnswerRow, 1);
    EXPECT_EQ(platform::ControlBackColor(kForm, Button(0)), platform::RGB(192, 255, 255));
    run::Text10_KeyUp(0, 38, 0);  // up on the first stays there
    EXPECT_EQ(run::state.AnswerRow, 1);
    TypeWord(0, QStringLiteral("正しい文"));
    EXPECT_EQ(Text(Button(0)), QStringLiteral("正しい文"));
    run::Text10_KeyUp(0, 40, 0);
    // Moving off a row stores it, at index row + 1 because the type line comes first. The reply is
    // a provisional one, which Command9_Click replaces with the final text.
    EXPECT_EQ(store::card.AnswerLines[2], QStringLiteral("C'正しい文'<'正解です'>"));
    EXPECT_EQ(run::state.AnswerRow, 2);
    TypeWord(0, QStringLiteral("ちがう文"));
    // Leaving by a click stores the row as the arrow key does: the second sentence is in the
    // record below although no key followed it.
    run::Command11_Click(4);  // a click on the fifth sentence
    EXPECT_EQ(run::state.AnswerRow, 5);
    run::Text10_KeyUp(0, 40, 0);  // down on the fifth stays there
    EXPECT_EQ(run::state.AnswerRow, 5);
    run::Command9_Click();
    // The empty rows 3 to 5 leave no lines. The reply for a wrong sentence has a full stop after
    // its first word, where types 4 and 5 have a comma; the strings are compared exactly, so the
    // two must not be merged.
    EXPECT_EQ(Record(), (QStringList{QStringLiteral("タイプ７"),
                                     QStringLiteral("C'正しい文'<'せいかいです。'>"),
                                     QStringLiteral("W'ちがう文'<'ざんねん。次はがんばろう。'>")}));
    EXPECT_EQ(platform::ControlGeometry(kForm, QStringLiteral("Picture8")),
              QRect(8 + 127, 8 + 492 - 100 - 10, 522, 100));
    EXPECT_TRUE(dialogs->Texts().isEmpty());
}

TEST_F(QuizSetUpTest, ASentenceQuizWithoutItsFirstSentenceCannotBeFinished) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    EditCard();
    run::MNUKAITO07_Click();
    run::Command11_Click(1);
    TypeWord(0, QStringLiteral("ちがう文"));
    run::Command9_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{QString::fromUtf16(run::kFirstSentenceMissing)});
    EXPECT_TRUE(Shown(QStringLiteral("Picture8")));  // the set-up goes on
    EXPECT_TRUE(Shown(QStringLiteral("Command9")));
    EXPECT_FALSE(MenusEnabled());
    // The refused finish has kept the second sentence, so adding the first one is enough.
    run::Command11_Click(0);
    TypeWord(0, QStringLiteral("正しい文"));
    run::Command9_Click();
    EXPECT_EQ(Record(), (QStringList{QStringLiteral("タイプ７"),
                                     QStringLiteral("C'正しい文'<'せいかいです。'>"),
                                     QStringLiteral("W'ちがう文'<'ざんねん。次はがんばろう。'>")}));
    // The single Ok went to the first finish; the second one has to get by without a message.
    EXPECT_EQ(dialogs->unexpected, 0);
}

TEST_F(QuizSetUpTest, TrueOrFalse) {
    platform::ScriptedDialogs dialogs;
    EditCard();
    run::MNUKAITO06_Click();
    // Opening the set-up on an empty card already writes a full record, with 0 as the correct
    // answer.
    EXPECT_EQ(Record(), (QStringList{QStringLiteral("タイプ６"), QStringLiteral("正答,0")}));
    run::Command63_Click(1);
    EXPECT_EQ(store::card.AnswerLines[2], QStringLiteral("正答,1"));
    EXPECT_EQ(platform::ControlBackColor(kForm, QStringLiteral("Command63(1)")),
              platform::RGB(255, 192, 192));
    run::MNUKAITO06_Click();  // again: ○ shows as correct, the record stays
    EXPECT_EQ(platform::ControlBackColor(kForm, QStringLiteral("Command63(0)")),
              platform::RGB(255, 192, 192));
    EXPECT_EQ(store::card.AnswerLines[2], QStringLiteral("正答,1"));
    EXPECT_EQ(platform::ControlGeometry(kForm, QStringLiteral("Command63(0)")).topLeft(),
              QPoint(188, 492 + 8 - 185));
    EXPECT_TRUE(dialogs->Texts().isEmpty());
}

TEST_F(QuizSetUpTest, RemovingTheQuiz) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::No, platform::MsgAnswer::Yes};
    EditCard(kType5);
    run::mnukaito_non_Click();
    EXPECT_EQ(Record(), kType5);
    run::mnukaito_non_Click();
    EXPECT_EQ(store::card.AnswerCount, 0);
    EXPECT_EQ(store::card.AnswerLines[1], QString());
    EditCard({QStringLiteral("クイズ"), QStringLiteral("x")});
    run::mnukaito_non_Click();  // not a type line: nothing
    EXPECT_EQ(store::card.AnswerCount, 1);
    // Two messages for three clicks: the card whose first line is no type line is not even asked
    // about.
    EXPECT_EQ(dialogs->Texts(), QStringList(2, QStringLiteral("回答きのうをさくじょします。")));
}

TEST_F(QuizSetUpTest, TheCanvasSetUpsEnd) {
    platform::ScriptedDialogs dialogs;
    // Both answers are used up by notices, one in type 3 and one in type 8. The quizzes that are
    // too small are dropped without a message.
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
    // Type 2: one pair is no quiz.
    EditCard();
    run::MNUKAITO02_Click();
    EXPECT_EQ(render::view.CurrentTool, 80);
    EXPECT_EQ(Text(QStringLiteral("Command60")), QStringLiteral("決　定"));
    EXPECT_EQ(platform::ControlGeometry(kForm, QStringLiteral("Command60")).topLeft(),
              QPoint(776 - 114, 15));
    // Stands in for drawing on the canvas: the line goes after the last one of the record and
    // raises AnswerCount.
    render::quiz::AppendAnswerLine(QStringLiteral("線,10,10,100,100,2"));
    run::Command60_Click();
    EXPECT_EQ(store::card.AnswerCount, 0);
    EXPECT_TRUE(MenusEnabled());
    EXPECT_FALSE(Shown(QStringLiteral("Command60")));
    // Type 3: the targets follow two pieces; the second press ends.
    EditCard();
    run::MNUKAITO03_Click();
    EXPECT_EQ(render::view.CurrentTool, 81);
    // The type line is given its two numbers by hand, since no piece is marked out with the mouse
    // here.
    store::card.AnswerLines[1] = QStringLiteral("タイプ３,40,30");
    render::quiz::AppendAnswerLine(QStringLiteral("ポイント,10,10"));
    render::quiz::AppendAnswerLine(QStringLiteral("ポイント,100,10"));
    run::Command60_Click();
    EXPECT_EQ(render::view.CurrentTool, 82);
    EXPECT_EQ(run::state.AnswerRow, 2);
    // The type line is 1 and the pieces are 2 and 3, so the line that opens the targets is 4. It
    // is counted too, which gives the 3 after the second press.
    EXPECT_EQ(store::card.AnswerLines[4], QStringLiteral("イメージ貼り付け先"));
    run::Command60_Click();
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(store::card.AnswerCount, 3);
    // Type 8: one region is no quiz; two ask for the correct one.
    EditCard();
    run::MNUBUTTON2_Click();
    EXPECT_EQ(Text(QStringLiteral("Command60")), QStringLiteral("終わる"));
    store::card.AnswerLines[1] = QStringLiteral("タイプ８,120,80");
    render::quiz::AppendAnswerLine(QStringLiteral("ポイント,0,0"));
    run::Command60_Click();
    EXPECT_EQ(store::card.AnswerCount, 0);
    EXPECT_EQ(store::card.AnswerLines[1], QString());
    run::MNUBUTTON2_Click();
    store::card.AnswerLines[1] = QStringLiteral("タイプ８,120,80");
    render::quiz::AppendAnswerLine(QStringLiteral("ポイント,0,0"));
    render::quiz::AppendAnswerLine(QStringLiteral("ポイント,120,0"));
    run::Command60_Click();
    // With two regions the press does not end the set-up but goes on to tool 82, where the correct
    // one is to be clicked.
    EXPECT_EQ(render::view.CurrentTool, 82);
    EXPECT_EQ(store::editPoints.PointCount, 1);
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{QStringLiteral("イメージのはり付け先を指定してください。"),
                           QStringLiteral("正答をクリックしてください。")}));
}

}  // namespace
