#include "run/canvasquiz.h"

#include "quiz_fixture.h"
#include "run/clicks.h"
#include "run/judging.h"
#include "shell/login.h"
#include "store/textblock.h"

using namespace quiz_test;

namespace {

class CanvasQuizTest : public QuizTest {
protected:
    static void Press(double x, double y, int button = 1) {
        run::Picture11_MouseDown(button, 0, x, y);
    }
    static void Move(double x, double y) { run::Picture11_MouseMove(0, 0, x, y); }
    // Card-relative points on the run canvas (the card stands at (8, 8)).
    static double X(double x) { return store::geometry.CardLeft + x; }
    static double Y(double y) { return store::geometry.CardTop + y; }
    static platform::Colour At(double x, double y) { return RunCanvas().Point(X(x), Y(y)); }
    static const auto& Pieces() { return render::rs.AnswerPieces; }
};

const QStringList kLines{QStringLiteral("タイプ２"), QStringLiteral("線,100,100,300,100,2"),
                         QStringLiteral("線,100,200,300,200,4")};

TEST_F(CanvasQuizTest, DotsJoinedInPairsAreJudgedRight) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    QuizCards(2, 1, kLines);
    StartAt(1);
    const platform::Colour ground = At(200, 150);
    Press(X(102), Y(104));  // within 15 pixels of the first dot of line 1
    EXPECT_EQ(store::editPoints.PointCount, 1);
    EXPECT_EQ(Pieces()[1][6], 1);
    // The line follows the pointer and leaves nothing where it was.
    Move(X(200), Y(150));
    EXPECT_EQ(At(150, 125), platform::RGB(255, 255, 255) ^ ground);
    Move(X(200), Y(60));
    EXPECT_EQ(At(150, 125), ground);
    Press(X(300), Y(100));
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_EQ(Pieces()[1][7], 1);
    EXPECT_EQ(At(200, 100), Red());  // the pair's colour, palette 2
    EXPECT_EQ(At(150, 80), ground);  // the last band is off
    EXPECT_EQ(RunCanvas().DrawWidth, 1);
    // The second pair from its end dot to its start dot, in its own colour.
    Press(X(300), Y(200));
    EXPECT_EQ(store::editPoints.PointCount, 2);
    Press(X(100), Y(200));
    EXPECT_EQ(At(200, 200), static_cast<platform::Colour>(store::PaletteColour(4)));
    EXPECT_EQ(Pieces()[2][6], 2);
    EXPECT_EQ(Pieces()[2][7], 2);
    run::Command60_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("せいかい")});
    EXPECT_EQ(Position(), 2);
}

TEST_F(CanvasQuizTest, WrongPairsAndRefusedDots) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok, platform::MsgAnswer::Ok,
                        platform::MsgAnswer::Ok};
    QuizCards(2, 1, kLines);
    StartAt(1);
    Press(X(100), Y(100));
    Press(X(100), Y(200));  // another start dot: the same set
    Press(X(100), Y(100));  // the chosen dot itself
    EXPECT_EQ(store::editPoints.PointCount, 1);
    Press(X(500), Y(400));  // nothing there: the choice stays
    EXPECT_EQ(store::editPoints.PointCount, 1);
    Press(X(300), Y(200));  // joins line 1's start to line 2's end
    Press(X(300), Y(200));  // a dot already joined
    EXPECT_EQ(dialogs->Texts(), (QStringList{QStringLiteral("同じらんは、むすべません。"),
                                             QStringLiteral("同じらんは、むすべません。"),
                                             QStringLiteral("すでに線を引きました。")}));
    run::Command60_Click();
    EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("ざんねん。次はがんばろう。"));
    EXPECT_EQ(dialogs->unexpected, 0);
}

const QStringList kPieces{
    QStringLiteral("タイプ３,40,30"),     QStringLiteral("ポイント,100,100"),
    QStringLiteral("ポイント,200,100"),   QStringLiteral("イメージ貼り付け先"),
    QStringLiteral("ポイント,300,300,2"), QStringLiteral("ポイント,400,300,1")};

TEST_F(CanvasQuizTest, PiecesCarriedIntoTheirBoxesAreJudgedRight) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    QuizCards(2, 1, kPieces);
    StartAt(1);
    // Mark piece 2 so that its copy can be recognised.
    platform::Canvas& c = RunCanvas();
    c.Line(X(210), Y(110), X(220), Y(120), platform::RGB(0, 128, 0), platform::LineKind::FilledBox);
    Press(X(220), Y(115));
    EXPECT_EQ(store::editPoints.PointCount, 1);
    EXPECT_EQ(run::state.AnswerRow, 2);
    EXPECT_EQ(dialogs->beeps, 1);
    // The copy follows the pointer, centred on it.
    Move(X(150), Y(250));
    EXPECT_EQ(At(150 - 20 + 10, 250 - 15 + 10), platform::RGB(0, 128, 0));
    Press(X(600), Y(450));  // outside every box: still carried
    EXPECT_EQ(store::editPoints.PointCount, 1);
    Press(X(320), Y(315));
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_EQ(render::rs.AnswerTargets[1][4], 2);
    EXPECT_EQ(At(310, 310), platform::RGB(0, 128, 0));
    EXPECT_NE(At(150 - 20 + 10, 250 - 15 + 10),
              platform::RGB(0, 128, 0));  // the dragged copy is gone
    EXPECT_EQ(dialogs->beeps, 2);
    Press(X(120), Y(115));
    Press(X(420), Y(315));
    EXPECT_EQ(render::rs.AnswerTargets[2][4], 1);
    run::Command60_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("せいかい")});
}

TEST_F(CanvasQuizTest, PiecesWithoutBoxesCannotBeTaken) {
    platform::ScriptedDialogs dialogs;
    QuizCards(2, 1, {QStringLiteral("タイプ３,40,30"), QStringLiteral("ポイント,100,100")});
    StartAt(1);
    Press(X(120), Y(115));
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_EQ(dialogs->beeps, 0);
    EXPECT_EQ(Position(), 1);  // every press on such a card stays with the quiz
}

}  // namespace

namespace {

TEST_F(CanvasQuizTest, StartingAgainTakesTheLinesOff) {
    platform::ScriptedDialogs dialogs;
    QuizCards(2, 1, kLines);
    StartAt(1);
    EXPECT_EQ(Text(QStringLiteral("Command8")), QStringLiteral("はじめから"));
    const platform::Colour ground = At(200, 100);
    Press(X(100), Y(100));
    Press(X(300), Y(100));
    EXPECT_EQ(At(200, 100), Red());
    shell::Form1_Command8_Click();
    EXPECT_EQ(At(200, 100), ground);
    EXPECT_EQ(Pieces()[1][6], 0);
    EXPECT_EQ(Pieces()[1][7], 0);
    EXPECT_EQ(render::rs.AnswerTargetCount, 0);
    EXPECT_EQ(Position(), 1);
    EXPECT_TRUE(dialogs->Texts().isEmpty());
}

}  // namespace

namespace {

TEST_F(CanvasQuizTest, PiecesKeepTheirSizeAfterAPictureWasLoaded) {
    platform::ScriptedDialogs dialogs;
    QuizCards(2, 1, kPieces);
    StartAt(1);
    // A moving stamp drawn after the quiz leaves its own size in the extent.
    render::rs.ExtentWidth = 5;
    render::rs.ExtentHeight = 5;
    Press(X(135), Y(125));  // inside the 40 x 30 piece at (100, 100), outside 5 x 5
    EXPECT_EQ(store::editPoints.PointCount, 1);
    Press(X(335), Y(325));
    EXPECT_EQ(render::rs.AnswerTargets[1][4], 1);
}

}  // namespace
