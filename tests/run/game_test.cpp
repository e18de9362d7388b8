#include "run/game.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "platform/imaging.h"
#include "platform/paths.h"
#include "quiz_fixture.h"
#include "support/testenv.h"
#include "render/hooks.h"
#include "run/autorun.h"
#include "run/clicks.h"
#include "run/navigation.h"
#include "run/presentation.h"

using namespace quiz_test;

namespace {

// A game area at card x 20, y 0: the grid's origin is (25, 5) on the card.
const QStringList kGame{
    QStringLiteral("位置,20,0,740,490"),
    QStringLiteral("キャラクタファイル 'walker.png'"),
    QStringLiteral("ポイント,3,0,'こんにちは',0"),
    QStringLiteral("ポイント,4,0,'',99"),       // a card the file no longer holds
    QStringLiteral("ポイント,6,0,'つぎへ',2"),  // text and link
    QStringLiteral("ポイント,25,3,'そと',2"),   // off the grid
    QStringLiteral("ポイント,-1,0,'そと',2"),
};
constexpr platform::Colour kWalker = platform::RGB(0, 0, 255);

class GameTest : public QuizTest {
protected:
    void SetUp() override {
        QuizTest::SetUp();
        store::folders.ImageFolder = QStringLiteral("C:\\DATA\\IMG\\");
        platform::MakeFolder(store::folders.ImageFolder);
        // Four blocks of two 31 x 31 pictures on a transparent ground.
        QImage sheet(40, 260, QImage::Format_ARGB32);
        sheet.fill(Qt::transparent);
        for (int top = 2; top < 256; top += 32) {
            for (int y = top; y < top + 31; ++y) {
                for (int x = 2; x < 33; ++x) sheet.setPixel(x, y, platform::ToQRgb(kWalker));
            }
        }
        platform::SavePicture(sheet, store::folders.ImageFolder + QStringLiteral("walker.png"));
    }
    void RunGame(const QStringList& commands = {}) {
        QuizCards(2, 1, {}, kGame, commands);
        StartAt(1);
        ASSERT_EQ(Position(), 1);
    }
    static void Tick() { run::Timer1_Timer(); }
    static int WalkerX() { return run::state.GameWalkers[1][4]; }
    static int WalkerY() { return run::state.GameWalkers[1][5]; }
    static int Direction() { return run::state.GameWalkers[1][3]; }
    // A press in the middle of grid cell (column, row).
    static void PressCell(int column, int row) {
        run::Picture11_MouseDown(1, 0, 8 + 25 + 32 * column + 16, 8 + 5 + 32 * row + 16);
    }
    // The pad's keys: R = 8 + 20 + 740, T = 8.
    static void PressKey(int direction) {
        const int r = 768, t = 8;
        const QPoint keys[] = {{r - 50, t + 97},
                               {r - 78, t + 70},
                               {r - 22, t + 70},
                               {r - 50, t + 42},
                               {r - 50, t + 70}};
        run::Picture11_MouseDown(1, 0, keys[direction].x(), keys[direction].y());
    }
};

TEST_F(GameTest, TheCharacterWalksShowsCellTextsAndFollowsLinks) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
    RunGame();
    EXPECT_EQ(platform::TimerOf(kForm, QStringLiteral("Timer1")).Interval(), 200);
    PressCell(2, 0);
    EXPECT_EQ(WalkerX(), 20 + 5 + 64);
    EXPECT_EQ(WalkerY(), 5);
    PressKey(2);  // →
    EXPECT_EQ(Direction(), 2);
    Tick();  // placed: no step, drawn there
    EXPECT_EQ(WalkerX(), 89);
    EXPECT_EQ(RunCanvas().Point(8 + 89 + 15, 8 + 5 + 15), kWalker);
    Tick();
    EXPECT_EQ(WalkerX(), 105);
    EXPECT_TRUE(dialogs->Texts().isEmpty());
    Tick();  // into cell 3: its text, no title
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("こんにちは")});
    EXPECT_EQ(dialogs->seen.back().title, QString());
    Tick();
    Tick();  // cell 4 links to a deleted card: the character walks on
    EXPECT_EQ(Position(), 1);
    for (int i = 0; i < 4; ++i) Tick();  // cell 6: the text, then the jump
    EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("つぎへ"));
    EXPECT_EQ(Position(), 2);
    EXPECT_EQ(run::state.RunHistory[run::state.RunHistoryCount], 2);
    EXPECT_EQ(run::state.GameLastColumn, 6);
    EXPECT_EQ(dialogs->unexpected, 0);
}

TEST_F(GameTest, BouncesAtTheFieldAndTheStopKey) {
    platform::ScriptedDialogs dialogs;
    dialogs->fallback = platform::MsgAnswer::Ok;
    RunGame();
    // Below the field (row 16): placed there, then moved back onto row 14 heading up.
    PressCell(19, 16);
    Tick();
    EXPECT_EQ(WalkerY(), 453);
    EXPECT_EQ(Direction(), 3);
    // Top-right corner: the vertical rule wins, heading down.
    // (A character left outside both edges by an earlier, larger game.)
    run::state.GameWalkers[1][4] = 20 + 613 + 16;
    run::state.GameWalkers[1][5] = 0;
    run::SteerWalker(2);
    Tick();
    EXPECT_EQ(WalkerX(), 633);
    EXPECT_EQ(Direction(), 0);
    // "■": standing still, the down pictures alternating.
    PressKey(4);
    EXPECT_EQ(Direction(), 4);
    const int x = WalkerX(), y = WalkerY();
    const int phase = run::state.GameWalkers[0][0];
    Tick();
    EXPECT_EQ(run::state.GameWalkers[0][0], 1 - phase);
    Tick();
    EXPECT_EQ(run::state.GameWalkers[0][0], phase);
    EXPECT_EQ(WalkerX(), x);
    EXPECT_EQ(WalkerY(), y);
    // The arrow keys of the run canvas steer too.
    run::Picture11_KeyDown(38, 0);
    EXPECT_EQ(Direction(), 3);
}

TEST_F(GameTest, GameLinesOffTheGridAreLeftOut) {
    RunGame();
    const auto& rs = render::rs;
    for (int c = 0; c <= 20; ++c) {
        for (int r = 0; r <= 15; ++r) {
            if ((c == 3 || c == 4 || c == 6) && r == 0) continue;
            EXPECT_TRUE(rs.GameCellMessages[c][r].isEmpty()) << c << "," << r;
            EXPECT_EQ(rs.GameCellLinks[c][r], 0);
        }
    }
}

TEST_F(GameTest, TicksAndKeysDuringAJumpDoNothingMore) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    RunGame();
    int during = 0;
    render::hooks.ShowCardWithEffect = [&] {
        if (Position() == 2) {
            // Keys held down and ticks arriving while the next card comes.
            const int x = WalkerX(), y = WalkerY();
            for (int i = 0; i < 5; ++i) {
                run::Picture11_KeyDown(40, 0);
                Tick();
                run::WalkerTick();
            }
            EXPECT_EQ(WalkerX(), x);
            EXPECT_EQ(WalkerY(), y);
            ++during;
        }
        run::ShowCardWithEffect();
    };
    PressCell(6, 0);
    Tick();
    EXPECT_EQ(Position(), 2);
    EXPECT_EQ(during, 1);
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("つぎへ")});
    EXPECT_EQ(dialogs->unexpected, 0);
    EXPECT_EQ(run::state.GameTickBusy, 0);
}

TEST_F(GameTest, ATickWhileTheCellsMessageIsOpenStacksNothing) {
    RunGame();
    PressCell(3, 0);
    int refused = 0;
    // The real message box: a tick arrives while it is open, then it is closed.
    // (The guard drops both calls should no box open.)
    testenv::RealDialogs realDialogs;
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
        const int x = WalkerX();
        run::SteerWalker(2);
        Tick();
        if (WalkerX() == x && QApplication::activeModalWidget()) ++refused;
    });
    QTimer::singleShot(0, &guard, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    Tick();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(run::state.GameTickBusy, 0);
    EXPECT_EQ(run::state.GameLastColumn, 3);
}

TEST_F(GameTest, APauseOnAGameCardEndsOnItsOwnClock) {
    int ticksDuringPause = 0;
    render::hooks.ShowCardWithEffect = [&] {
        if (render::rs.CardLineIndex <= store::card.CardLineCount) {
            const int x = WalkerX(), y = WalkerY();
            Tick();
            if (WalkerX() == x && WalkerY() == y) ++ticksDuringPause;
        }
        run::ShowCardWithEffect();
    };
    const int64_t start = clock.now;
    RunGame({QStringLiteral("＞停止 2"), QStringLiteral("＞座標 1,0,10,10,20,20")});
    EXPECT_GE(clock.now - start, 400);
    EXPECT_EQ(ticksDuringPause, 1);
    EXPECT_GT(render::rs.CardLineIndex, store::card.CardLineCount);
    Tick();  // the card is whole: the game walks
    EXPECT_EQ(RunCanvas().Point(8 + WalkerX() + 15, 8 + WalkerY() + 15), kWalker);
}

TEST_F(GameTest, TheSetUpMenus) {
    platform::ScriptedDialogs dialogs;
    store::ClearCard();
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
    run::MNUGAMULINK_Click();
    EXPECT_EQ(render::view.CurrentTool, 0);
    run::MNUGAME_Click();
    EXPECT_EQ(render::view.CurrentTool, 90);
    EXPECT_EQ(render::rs.ExtentWidth, 740);
    EXPECT_EQ(render::rs.ExtentHeight, 490);
    store::card.GameLineCount = 1;
    run::MNUGAMULINK_Click();
    EXPECT_EQ(render::view.CurrentTool, 93);
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{QStringLiteral("ゲームの初期設定をしてください。"),
                           QStringLiteral("ゲームエリアはどこにしますか。"),
                           QStringLiteral("リンクや文字を表示するエリアを指定してください。")}));
}

}  // namespace

namespace {

TEST_F(GameTest, APressPlacesTheCharacterOnItsCell) {
    RunGame();
    struct Case {
        int x, y;  // run-canvas press; the grid's origin is at (33, 13)
        bool placed;
        int column, row;
    };
    const Case cases[] = {
        {33 - 31, 13 - 31, true, 0, 0},  // up to 31 pixels before the origin: cell 0
        {33 - 33, 13, false, 0, 0},      // a whole cell before it: nothing
        {33 + 32 * 19 + 31, 13, true, 19, 0},
        {33 + 32 * 20, 13, false, 0, 0},      // column 20: the pad's side
        {33, 13 + 32 * 16 + 5, true, 0, 16},  // below the field, still placed
        {33, 13 + 32 * 17, false, 0, 0},
    };
    for (const Case& c : cases) {
        run::state.GameWalkerPlaced = 0;
        run::state.GameWalkers[1][4] = -100;
        run::Picture11_MouseDown(2, 0, c.x, c.y);
        EXPECT_EQ(run::state.GameWalkerPlaced, c.placed ? 1 : 0) << c.x << "," << c.y;
        if (c.placed) {
            EXPECT_EQ(WalkerX(), 32 * c.column + 25);
            EXPECT_EQ(WalkerY(), 32 * c.row + 5);
        } else {
            EXPECT_EQ(WalkerX(), -100);
        }
    }
}

}  // namespace

namespace {

// The character's picture as pupils pick it: a photo, a sheet on a white
// ground, a sheet on a transparent ground. Each cell but the photo's has a
// hole of ground in its figure.
struct WalkerKind {
    const char* name;
    bool transparentGround;
    bool hole;
};
std::string WalkerKindName(const ::testing::TestParamInfo<WalkerKind>& info) {
    static const char* const kNames[] = {"Photo", "SheetOnWhite", "SheetOnTransparentColour"};
    return kNames[info.index];
}
class GameWalkerKindTest : public GameTest, public ::testing::WithParamInterface<WalkerKind> {};

TEST_P(GameWalkerKindTest, TheCharacterShowsWhateverKindOfPictureItIs) {
    const WalkerKind& c = GetParam();
    // Index 0 is the ground: white, or the PNG's transparent colour.
    QImage sheet(640, 480, QImage::Format_Indexed8);
    sheet.setColorTable({c.transparentGround ? qRgba(255, 255, 255, 0) : qRgb(255, 255, 255),
                         platform::ToQRgb(kWalker)});
    sheet.fill(0);
    for (int top = 2; top < 256; top += 32) {
        for (int y = top; y < top + 31; ++y) {
            for (int x = 2; x < 33; ++x) {
                const bool inHole = c.hole && x >= 4 && x <= 8 && y >= top + 13 && y <= top + 17;
                if (!inHole) sheet.setPixel(x, y, 1);
            }
        }
    }
    const QString name = QString::fromLatin1(c.name);
    ASSERT_TRUE(sheet.save(platform::LocalPath(store::folders.ImageFolder + name)));
    QStringList game = kGame;
    game[1] = QStringLiteral("キャラクタファイル '%1'").arg(name);
    QuizCards(2, 1, {}, game);
    StartAt(1);
    ASSERT_EQ(Position(), 1);
    const int x = 8 + 89, y = 8 + 5;  // where cell 2 of row 0 is drawn on the run canvas
    const platform::Colour cardThere = RunCanvas().Point(x + 6, y + 15);
    PressCell(2, 0);
    Tick();
    const QColor middle = QColor(platform::ToQRgb(RunCanvas().Point(x + 15, y + 15)));
    EXPECT_NEAR(middle.blue(), 255, 8);
    EXPECT_NEAR(middle.red(), 0, 8);
    EXPECT_NEAR(middle.green(), 0, 8);
    if (c.hole) {
        // A transparent ground lets the card show; a white one is the picture's own.
        EXPECT_EQ(RunCanvas().Point(x + 6, y + 15),
                  c.transparentGround ? cardThere : platform::RGB(255, 255, 255));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GameWalkerKindTest,
                         ::testing::Values(WalkerKind{"lion.jpg", false, false},
                                           WalkerKind{"sheet.bmp", false, true},
                                           WalkerKind{"sheet.png", true, true}),
                         WalkerKindName);

}  // namespace
