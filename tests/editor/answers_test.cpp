// The quiz's answers and the game set up on the editing canvas, compared as
// the lines of the answer record and the game section.
#include <QAbstractButton>
#include <QInputDialog>
#include <QLabel>
#include <QTest>

#include "drawing/toolstatus.h"
#include "editor/editor_fixture.h"
#include "render/quiz_record.h"
#include "shell/state.h"
#include "support/testenv.h"

using namespace editor_test;
using drawing::ToolCode;
using platform::MsgAnswer;

namespace {

const QString kRegionsReminder = QStringLiteral("選択肢をすべて指定できたら、終わるボタンを押してください。");
const QString kPiecesReminder =
    QStringLiteral("選択肢をすべて指定できたら、決定ボタンを押してください。\r回答らんの指定に進みます。");

class AnswersTest : public EditorTest {
protected:
    static QStringList Answers() {
        QStringList out;
        for (int i = 1; i <= store::card.AnswerCount + 1; ++i) out << store::card.AnswerLines[i];
        return out;
    }
    static void Quiz(const QString& typeLine) {
        store::card.AnswerLines[1] = typeLine;
        store::card.AnswerCount = 0;
    }
};

TEST_F(AnswersTest, TwoPressesMakeOneConnectingLine) {
    Quiz(QStringLiteral("タイプ２"));
    store::editPoints.LineColour = 2;
    Tool(ToolCode::AnswerLines);
    Click(10, 20);
    EXPECT_EQ(store::card.AnswerCount, 0);
    Click(110, 120);
    EXPECT_EQ(Answers(), (QStringList{QStringLiteral("タイプ２"), QStringLiteral("線,10,20,110,120,2")}));
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::AnswerLines));
    // A right press after a first press records nothing.
    Click(30, 30);
    Click(40, 40, 2);
    EXPECT_EQ(store::card.AnswerCount, 1);
    EXPECT_EQ(store::editPoints.PointCount, 0);
}

TEST_F(AnswersTest, ATwentiethAnswerLineIsRefusedWithABeep) {
    Quiz(QStringLiteral("タイプ２"));
    for (int i = 0; i < 19; ++i) render::quiz::AppendAnswerLine(QStringLiteral("線,1,1,2,2,0"));
    platform::ScriptedDialogs dialogs;
    Tool(ToolCode::AnswerLines);
    Click(10, 20);
    Click(110, 120);
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(store::card.AnswerCount, 19);
    EXPECT_EQ(store::card.AnswerLines[20], QStringLiteral("線,1,1,2,2,0"));
}

TEST_F(AnswersTest, PiecesOfOneSizeThenTheirFields) {
    Quiz(QString());
    platform::ScriptedDialogs dialogs;
    dialogs->fallback = MsgAnswer::Ok;
    Tool(ToolCode::AnswerRegions);
    Click(100, 50);
    Click(219, 129);
    EXPECT_EQ(Answers(), (QStringList{QStringLiteral("タイプ３,120,80"), QStringLiteral("ポイント,100,50")}));
    EXPECT_EQ(render::rs.ExtentWidth, 120);
    Click(300, 60);
    EXPECT_EQ(Answers().last(), QStringLiteral("ポイント,300,60"));
    EXPECT_EQ(dialogs->Texts(), QStringList(2, kPiecesReminder));
    // The set-up button's step: the separator, then tool 82.
    render::quiz::AppendAnswerLine(QStringLiteral("イメージ貼り付け先"));
    Tool(ToolCode::AnswerFields);
    Click(400, 300);
    EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("正答は、どのイメージですか。"));
    Click(310, 70);  // inside piece 2
    EXPECT_EQ(Answers().last(), QStringLiteral("ポイント,400,300,2"));
    EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("回答らんをすべて指定できたら、決定ボタンを押してください。"));
    // A press on a piece's left edge hits no piece: nothing recorded, the reminder all the same.
    Click(500, 300);
    Click(100, 60);
    EXPECT_EQ(store::card.AnswerCount, 4);
    EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("回答らんをすべて指定できたら、決定ボタンを押してください。"));
}

TEST_F(AnswersTest, RegionsThenTheCorrectOneEndTheSetUp) {
    Quiz(QStringLiteral("タイプ８"));
    platform::ScriptedDialogs dialogs;
    dialogs->fallback = MsgAnswer::Ok;
    Tool(ToolCode::AnswerRegions);
    Click(100, 50);
    Click(219, 129);
    Click(300, 60);
    EXPECT_EQ(Answers(), (QStringList{QStringLiteral("タイプ８,120,80"), QStringLiteral("ポイント,100,50"),
                                      QStringLiteral("ポイント,300,60")}));
    EXPECT_EQ(dialogs->Texts(), QStringList(2, kRegionsReminder));
    platform::SetControlEnabled("Form1", "mnuq_a", false);
    Tool(ToolCode::AnswerFields);
    store::editPoints.PointCount = 1;
    Click(310, 70);
    EXPECT_EQ(store::card.AnswerLines[1], QStringLiteral("タイプ８,120,80, 2"));
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_TRUE(platform::ControlEnabled("Form1", "mnuq_a"));
    EXPECT_TRUE(editor::state.ToolboxVisible);
}

class GameTest : public AnswersTest {
protected:
    void SetUp() override {
        AnswersTest::SetUp();
        auto& card = store::card;
        card.GameLineCount = 2;
        card.GameLines[1] = QStringLiteral("位置,20,30,740,490");
        card.GameLines[2] = QStringLiteral("キャラクタファイル '1:kuma.png'");
        render::DrawCard();
        Tool(ToolCode::GameLinks);
    }
    static QStringList Game() {
        QStringList out;
        for (int i = 1; i <= store::card.GameLineCount; ++i) out << store::card.GameLines[i];
        return out;
    }
    // A press at a canvas point (the card lies at 8, 8).
    static void Press(float x, float y) { editor::Picture5_MouseDown(1, 0, x, y); }
};

TEST_F(GameTest, ACellGetsItsTextAndNoJumpThenIsCleared) {
    platform::ScriptedDialogs dialogs;
    dialogs->inputs = {QStringLiteral("池のKing's")};
    dialogs->answers = {MsgAnswer::No};
    Press(98, 120);  // cell (2, 2)
    EXPECT_EQ(Game().last(), QStringLiteral("ポイント, 2, 2,'池のKing’s',9999"));
    EXPECT_EQ(dialogs->Texts(), (QStringList{QStringLiteral("表示する文を入れてください。（入れなくてもよい）"),
                                             QStringLiteral("他のカードにとびますか。")}));
    dialogs->inputs = {QString()};
    dialogs->answers = {MsgAnswer::No};
    Press(60, 40);  // 10 pixels left of and above the grid: cell (0, 0)
    EXPECT_EQ(Game().last(), QStringLiteral("ポイント, 0, 0,'',9999"));
    render::DrawCard();
    dialogs->answers = {MsgAnswer::Yes};
    Press(98, 120);
    EXPECT_EQ(Game(), (QStringList{QStringLiteral("位置,20,30,740,490"), QStringLiteral("キャラクタファイル '1:kuma.png'"),
                                   QStringLiteral("ポイント, 0, 0,'',9999")}));
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::GameLinks));
}

// A cell's sentence the card cannot hold is refused in its box, naming the
// characters; the box stays for the sentence typed next.
TEST_F(GameTest, ACellSentenceTheCardCannotHoldIsRefusedInItsBox) {
    platform::ScriptedDialogs dialogs;
    dialogs->inputs = {QStringLiteral("いけ😀é"), QStringLiteral("いけ①")};
    dialogs->answers = {MsgAnswer::Ok, MsgAnswer::No};
    Press(98, 120);  // cell (2, 2)
    EXPECT_EQ(dialogs->Texts(), (QStringList{QStringLiteral("表示する文を入れてください。（入れなくてもよい）"),
                                             QStringLiteral("この文字は保存できません：😀é\nほかの文字で書いてください。"),
                                             QStringLiteral("他のカードにとびますか。")}));
    EXPECT_EQ(Game().last(), QStringLiteral("ポイント, 2, 2,'いけ①',9999"));
}

// The sentence box of a cell asks before Escape throws a typed sentence away:
// Enter on the question is いいえ and the box comes back with the sentence;
// an untouched box closes at once with no sentence.
TEST_F(GameTest, EscapeInTheSentenceBoxAsksBeforeATypedSentenceIsLost) {
    testenv::RealDialogs realDialogs;
    struct Case {
        QString typed;
        QString line;  // the cell's line after it
    };
    const Case cases[] = {
        {QStringLiteral("hana"), QStringLiteral("ポイント, 2, 2,'hana',9999")},
        {QString(), QStringLiteral("ポイント, 2, 2,'',9999")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        render::rs.GameCellLinks[2][2] = 0;
        QStringList texts;
        QString kept;
        const auto text = [&](QWidget* box) {
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (!label) label = box->findChild<QLabel*>();
            if (label) texts << label->text();
        };
        const auto answerNo = [&](QWidget* q) {
            text(q);
            QTest::keyClick(q, Qt::Key_Return);
        };
        std::vector<testenv::ModalSteps::Step> steps = {[&](QWidget* box) {
            text(box);
            QTest::keyClicks(box->focusWidget(), c.typed);
            QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
        }};
        if (!c.typed.isEmpty()) {
            steps.push_back(answerNo);
            steps.push_back([&](QWidget* box) {
                kept = qobject_cast<QInputDialog*>(box)->textValue();
                QTest::keyClick(box->focusWidget(), Qt::Key_Return);
            });
        }
        steps.push_back([&](QWidget* q) {
            text(q);
            testenv::BoxButton(q, QStringLiteral("いいえ"))->click();
        });
        testenv::ModalSteps work(steps);
        Press(98, 120);  // cell (2, 2)
        EXPECT_EQ(work.Done(), int(steps.size()));
        EXPECT_EQ(kept, c.typed);
        EXPECT_EQ(Game().last(), c.line);
        QStringList expected = {QStringLiteral("表示する文を入れてください。（入れなくてもよい）")};
        if (!c.typed.isEmpty()) expected << platform::kDiscardInputQuestion;
        expected << QStringLiteral("他のカードにとびますか。");
        EXPECT_EQ(texts, expected);
        --store::card.GameLineCount;
    }
}

TEST_F(GameTest, ACellOutsideTheGridOrAFullSectionIsRefused) {
    platform::ScriptedDialogs dialogs;
    for (const QPointF p : {QPointF(8 + 20 + 5 + 21 * 32, 100), QPointF(100, 8 + 30 + 5 + 16 * 32 + 3), QPointF(-10, 100)})
        Press(p.x(), p.y());
    EXPECT_EQ(dialogs->beeps, 3);
    EXPECT_TRUE(dialogs->Texts().isEmpty());
    store::card.GameLineCount = store::kMaxGameLines;
    Press(98, 120);
    EXPECT_EQ(dialogs->beeps, 4);
    EXPECT_EQ(store::card.GameLineCount, store::kMaxGameLines);
}

TEST_F(GameTest, AJumpingCellOpensTheCardPanel) {
    platform::ScriptedDialogs dialogs;
    dialogs->inputs = {QStringLiteral("とぶ")};
    dialogs->answers = {MsgAnswer::Yes};
    Press(98, 120);
    EXPECT_EQ(store::card.GameLineCount, 2);
    EXPECT_EQ(editor::state.PendingGameLine, QStringLiteral("ポイント, 2, 2,'とぶ'"));
    EXPECT_EQ(shell::state.CurrentPanelMode, 1999);
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture2"));
    EXPECT_FALSE(platform::ControlEnabled("Form1", "MNUTOOL"));
}

TEST_F(GameTest, AnAreaWithoutItsCharacterLeavesNoGame) {
    platform::ScriptedDialogs dialogs;
    dialogs->fallback = MsgAnswer::Ok;
    render::rs.ExtentWidth = 740;
    render::rs.ExtentHeight = 490;
    Tool(ToolCode::GameArea);
    bool picked = false;
    editor::editorHooks.PickGameCharacter = [&] {
        picked = true;
        store::card.GameLineCount = 2;
        store::card.GameLines[2] = QStringLiteral("キャラクタファイル '1:neko.png'");
    };
    Press(58, 48);
    EXPECT_TRUE(picked);
    // The 740 × 490 area fills the 776 × 492 card: its corner moves in.
    EXPECT_EQ(Game(), (QStringList{QStringLiteral("位置,35,1,740,490"), QStringLiteral("キャラクタファイル '1:neko.png'")}));
    EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("ゲームの初期設定が終わりました。後で、リンクなどを書き加えてください。"));
    EXPECT_EQ(render::view.CurrentTool, 0);
    Tool(ToolCode::GameArea);
    editor::editorHooks.PickGameCharacter = [] {};
    Press(58, 48);
    EXPECT_EQ(store::card.GameLineCount, 0);
}

// Wherever the area is placed it ends on the card, so its arrow pad can be
// pressed; a corner that leaves room stays where it was pressed.
TEST_F(GameTest, AnAreaPlacedNearAnEdgeStaysOnTheCard) {
    struct Case {
        int cardWidth, cardHeight;
        float x, y;  // the press, canvas pixels (the card at 8, 8)
        const char* line;
    };
    const Case cases[] = {
        {776, 492, 8 + 20, 8 + 1, "位置,20,1,740,490"},
        {776, 492, 8 + 700, 8 + 10, "位置,35,1,740,490"},
        {776, 492, 8 + 770, 8 + 480, "位置,35,1,740,490"},
        {1016, 700, 8 + 100, 8 + 100, "位置,100,100,740,490"},
        {1016, 700, 8 + 600, 8 + 150, "位置,275,150,740,490"},
        {1016, 700, 8 + 200, 8 + 650, "位置,200,209,740,490"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        store::geometry.CardWidth = static_cast<int16_t>(c.cardWidth);
        store::geometry.CardHeight = static_cast<int16_t>(c.cardHeight);
        platform::ScriptedDialogs dialogs;
        dialogs->fallback = MsgAnswer::Ok;
        render::rs.ExtentWidth = 740;
        render::rs.ExtentHeight = 490;
        Tool(ToolCode::GameArea);
        editor::editorHooks.PickGameCharacter = [] {
            store::card.GameLineCount = 2;
            store::card.GameLines[2] = QStringLiteral("キャラクタファイル '1:neko.png'");
        };
        Press(c.x, c.y);
        ASSERT_EQ(store::card.GameLineCount, 2);
        EXPECT_EQ(store::card.GameLines[1], QString::fromUtf8(c.line));
        // The area as the card reads it back: its far edge and the pad's keys on the card.
        render::DrawCard();
        const auto& rs = render::rs;
        EXPECT_LE(rs.GameLeft + rs.GameWidth, c.cardWidth - 1);
        EXPECT_LE(rs.GameTop + rs.GameHeight, c.cardHeight - 1);
        EXPECT_GE(rs.GameLeft, 0);
        EXPECT_GE(rs.GameTop, 0);
    }
    store::geometry = store::Geometry{};
}

// While the character is chosen the readout names the corner the area took,
// which differs from the press when the area had to move in from an edge.
TEST_F(GameTest, TheReadoutNamesTheCornerTheAreaTakes) {
    struct Case {
        float x, y;              // the press, canvas pixels (the card at 8, 8)
        float cornerX, cornerY;  // card-relative
    };
    const Case cases[] = {
        {8 + 700, 8 + 300, 35, 1}, {8 + 20, 8 + 400, 20, 1}, {8 + 30, 8 + 1, 30, 1}};
    platform::Canvas& strip =
        platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture10"));
    strip.Resize(795, 41);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The readout as the character's tool, which the press takes, shows the corner.
        Tool(ToolCode::GameCharacter);
        drawing::DrawPointerReadout(c.cornerX, c.cornerY);
        const QImage expected = strip.image().copy(0, 0, 259, 36);
        strip.Cls();
        platform::ScriptedDialogs dialogs;
        dialogs->fallback = MsgAnswer::Ok;
        render::rs.ExtentWidth = 740;
        render::rs.ExtentHeight = 490;
        Tool(ToolCode::GameArea);
        QImage shown;
        editor::editorHooks.PickGameCharacter = [&] { shown = strip.image().copy(0, 0, 259, 36); };
        Move(c.x - 8, c.y - 8);
        Press(c.x, c.y);
        EXPECT_TRUE(shown == expected);
    }
}

}  // namespace
