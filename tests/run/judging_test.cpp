/*
 * Runs quiz cards of several answer types, answers them through the form's own click handlers, and
 * checks the mark, the message and the step to the next card. The fixture hooks the card display
 * and keeps a copy of the run canvas from just before a card is drawn, because the circle or cross
 * would be gone once the handler returns. Tests that loop over several quizzes call SetUp and
 * TearDown themselves on each pass, so a pass starts from fresh cards and dialogs.
 */
#include "run/judging.h"

#include "platform/forms.h"
#include "quiz_fixture.h"
#include "render/hooks.h"
#include "render/quiz_detail.h"
#include "run/presentation.h"

using namespace quiz_test;

namespace {

// `before` is overwritten at each card shown. After an answer it therefore holds the canvas at the
// arrival of card 2, and Circle() and Cross() are meaningful only once the run has moved on.
class JudgingTest : public QuizTest {
protected:
    void SetUp() override {
        QuizTest::SetUp();
        // The run canvas as it stands when the next card arrives: the mark is still on it.
        render::hooks.ShowCardWithEffect = [this] {
            // copy() makes a separate picture, so what the next card draws cannot reach it. It has
            // to be taken before the real function is called.
            before = RunCanvas().image().copy();
            run::ShowCardWithEffect();
        };
    }
    // The quiz card at position 1, run; card 2 follows.
    void Run(const QStringList& answers) {
        // Two cards are needed: the arrival of the second one triggers the copy that holds the
        // mark.
        QuizCards(2, 1, answers);
        StartAt(1);
        ASSERT_EQ(Position(), 1);
    }
    // CircleShown takes a canvas, so the saved picture is put into a temporary one. The live
    // canvas already shows the next card by then.
    bool Circle() const {
        platform::Canvas c;
        c.image() = before;
        return CircleShown(c);
    }
    bool Cross() const {
        platform::Canvas c;
        c.image() = before;
        return CrossShown(c);
    }
    static QString Button(int i) { return render::quiz::Element(QStringLiteral("Command11"), i); }

    QImage before;
};

// One quiz and one way of answering it. `answers` is the card's answer part, its first line naming
// the type; `answer` does what the pupil does, except for the confirming button, which the loop
// presses.
struct Case {
    const char* name;
    QStringList answers;
    std::function<void()> answer;
    QStringList messages;  // what the pupil is told
    int mark;              // 1 circle, -1 cross, 0 none
};

void Type(const QString& text) { platform::SetControlText(kForm, QStringLiteral("Text22"), text); }
// Ticking or typing judges nothing by itself; the handlers for Command9 and Command45 do that
// afterwards.
void Tick(int i) {
    platform::SetControlChecked(kForm, render::quiz::Element(QStringLiteral("Check1"), i), true);
}

TEST_F(JudgingTest, EveryAnswerIsJudgedWithItsMarkAndReply) {
    // C earns the circle and W the cross; a line with neither letter gives no mark. For word
    // buttons such an unmarked line also keeps its reply silent, while for typed answers the reply
    // is shown.
    const QStringList words{
        QStringLiteral("タイプ４"), QStringLiteral("C'りんご'<'よくできました'>"),
        QStringLiteral("W'みかん'<'ちがうよ'>"), QStringLiteral("'ぶどう'<'ヒントを見よう'>")};
    // The replies in these lines are not what the pupil reads: ticks are judged as a set and
    // answered with one of four fixed messages.
    const QStringList ticks{QStringLiteral("タイプ５"), QStringLiteral("C'あ'<'せいかいです。'>"),
                            QStringLiteral("W'い'<'ざんねん、次はがんばろう。'>"),
                            QStringLiteral("C'う'<'せいかいです。'>")};
    // 3こ stands in two lines, first as C and later as W, and the first match decides. The last
    // line makes an empty entry a right answer.
    const QStringList typed{
        QStringLiteral("タイプ１,0,416,1"),   QStringLiteral("C'3こ'<'よくできました'>"),
        QStringLiteral("W'4こ'<''>"),         QStringLiteral("'5こ'<'ヒントを見よう'>"),
        QStringLiteral("W'3こ'<'あとの行'>"), QStringLiteral("C''<'からっぽ'>")};
    const QStringList trueFalse{QStringLiteral("タイプ６"), QStringLiteral("正答,1")};
    const Case cases[] = {
        {"word C", words, [] { run::Command11_Click(0); }, {QStringLiteral("よくできました")}, 1},
        {"word W", words, [] { run::Command11_Click(1); }, {QStringLiteral("ちがうよ")}, -1},
        {"word unmarked", words, [] { run::Command11_Click(2); }, {}, 0},
        {"ticks right",
         ticks,
         [] {
             // Boxes 0 and 2 are the two C lines, so this is the complete set.
             Tick(0);
             Tick(2);
         },
         {QStringLiteral("せいかい。次もがんばろう。")},
         1},
        {"ticks too many",
         ticks,
         [] {
             // Both right boxes plus the wrong one: nothing is missing, but one is too many.
             Tick(0);
             Tick(1);
             Tick(2);
         },
         {QStringLiteral("ざんねん。えらびすぎました。")},
         -1},
        {"ticks missed",
         ticks,
         [] { Tick(0); },
         {QStringLiteral("ざんねん。まだ、せいかいがありました。")},
         -1},
        {"ticks both",
         ticks,
         [] {
             // One wrong box ticked and right box 0 left out, so both errors meet and a message of
             // its own is given.
             Tick(1);
             Tick(2);
         },
         {QStringLiteral("まったくちがっています。")},
         -1},
        {"typed C",
         typed,
         [] { Type(QStringLiteral("3こ")); },
         {QStringLiteral("よくできました")},
         1},
        {"typed W no reply", typed, [] { Type(QStringLiteral("4こ")); }, {}, -1},
        {"typed unmarked",
         typed,
         [] { Type(QStringLiteral("5こ")); },
         {QStringLiteral("ヒントを見よう")},
         0},
        {"typed no match", typed, [] { Type(QStringLiteral("６こ")); }, {}, 0},
        {"typed empty", typed, [] { Type(QString()); }, {QStringLiteral("からっぽ")}, 1},
        {"○ wrong",
         trueFalse,
         [] { run::Command63_Click(0); },
         {QStringLiteral("ざんねん。次はがんばろう。")},
         -1},
        {"× right", trueFalse, [] { run::Command63_Click(1); }, {QStringLiteral("せいかい")}, 1},
        {"no 正答 line",
         {QStringLiteral("タイプ６"), QStringLiteral("x")},
         [] { run::Command63_Click(1); },
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Google Test has already run SetUp once and will run TearDown once more at the end, so
        // both must bear being called twice in a row.
        SetUp();
        platform::ScriptedDialogs dialogs;
        // One Ok for each expected message; a further box would be counted in `unexpected`.
        for (int i = 0; i < c.messages.size(); ++i)
            dialogs->answers.push_back(platform::MsgAnswer::Ok);
        Run(c.answers);
        const int64_t start = clock.now;
        c.answer();
        // These two types need a confirming button. For the others the click in `answer` is
        // already the judged answer.
        if (c.answers[0] == QStringLiteral("タイプ５")) run::Command9_Click();
        if (c.answers[0].startsWith(QStringLiteral("タイプ１"))) run::Command45_Click();
        EXPECT_EQ(dialogs->Texts(), c.messages);
        EXPECT_EQ(dialogs->unexpected, 0);
        EXPECT_EQ(Circle(), c.mark == 1);
        EXPECT_EQ(Cross(), c.mark == -1);
        EXPECT_EQ(dialogs->beeps, c.mark != 0 ? 1 : 0);
        // A mark without a reply stays three to four seconds.
        const int64_t waited = clock.now - start;
        // Only a mark without a message is held by time, so the wait is not checked where a box
        // was shown.
        if (c.mark != 0 && c.messages.isEmpty()) {
            EXPECT_GE(waited, 3000);
            EXPECT_LE(waited, 4000);
        }
        // Every answer goes on to the next card.
        EXPECT_EQ(Position(), 2);
        TearDown();
    }
}

TEST_F(JudgingTest, TheCorrectWordsTurnPinkBeforeTheMessage) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers.push_back(platform::MsgAnswer::Ok);
    QuizCards(
        1, 1,
        {QStringLiteral("タイプ５"), QStringLiteral("W'い'<''>"), QStringLiteral("C'う'<''>")});
    StartAt(1);
    Tick(1);
    run::Command9_Click();
    // Boxes count from 0 in the order of the answer lines: box 1 is the C line and turns pink, box
    // 0 is the W line and stays white.
    EXPECT_EQ(platform::ControlBackColor(kForm, QStringLiteral("Text10(1)")),
              platform::RGB(255, 200, 200));
    EXPECT_EQ(platform::ControlBackColor(kForm, QStringLiteral("Text10(0)")),
              platform::RGB(255, 255, 255));
}

TEST_F(JudgingTest, TheSentenceShownFromTheFirstLineIsTheRightOne) {
    // All three lines are marked W, yet the first one counts as right: this type goes by line
    // order, and it uses fixed messages in place of the replies.
    const QStringList answers{
        QStringLiteral("タイプ７"), QStringLiteral("W'はじめの文'<'正解です'>"),
        QStringLiteral("W'つぎの文'<'x'>"), QStringLiteral("W'さいごの文'<'y'>")};
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right);
        SetUp();
        platform::ScriptedDialogs dialogs;
        dialogs->answers.push_back(platform::MsgAnswer::Ok);
        Run(answers);
        int first = -1;
        // The button is looked up by its caption, so the test does not depend on where the
        // sentence was put.
        for (int i = 0; i < 3; ++i) {
            if (Text(Button(i)) == QStringLiteral("はじめの文")) first = i;
        }
        ASSERT_GE(first, 0);
        // With the right sentence on button 2, the wrong pick is (2 + 1) % 3 = 0, still one of the
        // three buttons.
        run::Command11_Click(right ? first : (first + 1) % 3);
        EXPECT_EQ(dialogs->Texts(), QStringList{right ? QStringLiteral("よくできました。")
                                                      : QStringLiteral("まちがっています。")});
        EXPECT_EQ(Circle(), right);
        EXPECT_EQ(Cross(), !right);
        EXPECT_EQ(Position(), 2);
        TearDown();
    }
}

TEST_F(JudgingTest, TheKeypadAppendsItsCharacterAndTheFullStopIsOneByte) {
    platform::ScriptedDialogs dialogs;
    Run({QStringLiteral("タイプ１,0,416,3"), QStringLiteral("C'１．５ｍ'<'よし'>")});
    // Key 30 is the full stop and gives the narrow character, while the digits and ｍ are wide.
    for (const int key : {1, 30, 5, 18}) run::Command44_Click(key);
    EXPECT_EQ(Text(QStringLiteral("Text22")), QStringLiteral("１.５ｍ"));
    run::Command46_Click();
    EXPECT_EQ(Text(QStringLiteral("Text22")), QString());
    // Keys 31, 36 and 43 stand for keys without a character, which must yield an empty text.
    const std::pair<int, const char16_t*> keys[] = {
        {0, u"０"},  {10, u"こ"}, {20, u"枚"}, {26, u"㍑"}, {29, u"％"}, {37, u"倍"}, {38, u"日"},
        {39, u"束"}, {40, u"割"}, {41, u"間"}, {42, u"速"}, {31, u""},   {36, u""},   {43, u""}};
    for (const auto& [key, text] : keys)
        EXPECT_EQ(run::KeypadText(key), QString::fromUtf16(text)) << key;
    for (const int key : {1, 30, 5, 18}) run::Command44_Click(key);
    run::Command45_Click();  // "１.５ｍ" is not "１．５ｍ": no mark, no message
    EXPECT_TRUE(dialogs->Texts().isEmpty());
    EXPECT_EQ(Position(), 2);
}

TEST_F(JudgingTest, CanvasWorkNotDoneIsWrong) {
    // One card asks for lines to be drawn, the other for pieces to be placed. Confirming with
    // nothing done must count as wrong on both.
    const QStringList lines{QStringLiteral("タイプ２"), QStringLiteral("線,100,100,300,100,2"),
                            QStringLiteral("線,100,200,300,200,4")};
    const QStringList pieces{QStringLiteral("タイプ３,40,30"), QStringLiteral("ポイント,100,100"),
                             QStringLiteral("イメージ貼り付け先"),
                             QStringLiteral("ポイント,300,100,1")};
    for (const QStringList& answers : {lines, pieces}) {
        SetUp();
        platform::ScriptedDialogs dialogs;
        dialogs->answers.push_back(platform::MsgAnswer::Ok);
        Run(answers);
        EXPECT_TRUE(Shown(QStringLiteral("Command60")));
        run::Command60_Click();
        EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("ざんねん。次はがんばろう。")});
        EXPECT_TRUE(Cross());
        EXPECT_EQ(Position(), 2);
        TearDown();
    }
}

TEST_F(JudgingTest, TheWaitEndsWhenTheRunStops) {
    Run({QStringLiteral("タイプ４"), QStringLiteral("W'a'<''>")});
    const int64_t start = clock.now;
    // The run stops while the cross is shown (as "■" on another path would).
    QObject guard;
    // The timer can fire only if the wait inside ShowWrongMark handles events. With `guard` as its
    // context, the call is dropped should the test end first.
    QTimer::singleShot(0, &guard, [] { render::view.CurrentRunMode = 0; });
    run::ShowWrongMark(QString());
    // A full wait would take at least 3000, so staying under 1000 shows that it was cut short.
    EXPECT_LT(clock.now - start, 1000);
}

}  // namespace
