/*
 * Checks the grid, pause and window lines of a card. DrawLines runs a whole card through DrawCard,
 * while Step hands one line to its drawing function through store::parser.ParseLine. In run mode a
 * pause shows the card through the ShowCardWithEffect hook and then waits while events are still
 * handled, so a timer queued by a test can cut the wait short, stop the run or start another
 * drawing in the middle. A fake clock measures the wait. Window lines fill the tables WindowTexts
 * and WindowRects, counted from 1 up to WindowCount.
 */
#include "platform/clock.h"
#include "platform/colour.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"

#include <gtest/gtest.h>

#include "render/render_reset.h"

#include <QTimer>

using namespace render;
using platform::Colour;
using platform::RGB;

namespace {

constexpr Colour kWhite = RGB(255, 255, 255);
constexpr Colour kBlack = RGB(0, 0, 0);
constexpr Colour kBlue = RGB(0, 0, 255);
constexpr Colour kRed = RGB(255, 0, 0);

class GridsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRenderer();
        platform::InstallFakeClock(&clock);
        // Stands in for showing the card: it counts the calls and copies Picture5 to the run
        // canvas. Tests that must act at that moment put their own function here.
        hooks.ShowCardWithEffect = [this] {
            ++shown;
            CopyPicture5ToPicture11();
        };
    }
    // The clock is a member and is destroyed with the test, so the pointer given in SetUp must not
    // stay installed.
    void TearDown() override { platform::InstallFakeClock(nullptr); }

    // Loads the lines from index 1 and draws the card. An empty list gives a card without lines,
    // which still gets what DrawCard resets at its start.
    static void DrawLines(const QStringList& lines) {
        store::card.CardLineCount = static_cast<int16_t>(lines.size());
        for (int i = 0; i < lines.size(); ++i) store::card.CardLines[i + 1] = lines[i];
        DrawCard();
    }
    // Runs one line without DrawCard, so WindowCount and the canvas pen carry over from one call
    // to the next. LineKind picks the function, and a line of another kind fails the test.
    static void Step(const QString& line) {
        store::parser.ParseLine = line;
        switch (static_cast<store::KeywordCode>(store::LineKind(line))) {
            case store::KeywordCode::Grid: DrawGridLine(); break;
            case store::KeywordCode::Pause: DrawPauseLine(); break;
            case store::KeywordCode::Window: DrawWindowLine(); break;
            default: FAIL() << line.toStdString();
        }
    }
    static Colour At(int x, int y) { return Picture5().Point(x, y); }

    platform::FakeClock clock;
    int shown = 0;
};

}  // namespace

// --- Grid ---

TEST_F(GridsTest, GridLinesAtEachStepWithinTheArea) {
    // The fields are left, top, right, bottom, colour and step. Across, the step after 96 would be
    // 128, past the right side 100; down, 64 is already past the bottom 60.
    DrawLines({QStringLiteral("＞マス目0,0,100,60,0,32")});
    // Vertical lines at x = 0, 32, 64, 96 (card-relative), from y 0 to 60.
    for (int x : {0, 32, 64, 96}) {
        EXPECT_EQ(At(8 + x, 8 + 50), kBlack) << x;
        EXPECT_EQ(At(8 + x, 8 + 59), kBlack) << x;
        EXPECT_EQ(At(8 + x, 8 + 61), kWhite) << x;
    }
    EXPECT_EQ(At(8 + 128, 8 + 50), kWhite);
    EXPECT_EQ(At(8 + 16, 8 + 50), kWhite);
    // Horizontal lines at y = 0 and 32, the full width 0 to 100; none at 64.
    for (int y : {0, 32}) {
        EXPECT_EQ(At(8 + 50, 8 + y), kBlack) << y;
        EXPECT_EQ(At(8 + 99, 8 + y), kBlack) << y;
        EXPECT_EQ(At(8 + 101, 8 + y), kWhite) << y;
    }
    EXPECT_EQ(At(8 + 50, 8 + 64), kWhite);
}

TEST_F(GridsTest, GridPenIsTakenAndKept) {
    // The width of 3 stays on Picture5 after the grid, while rs keeps the card's own width of 1.
    // The line at x 8 + 32 = 40 is wide enough to cover 41 as well.
    Step(QStringLiteral("＞マス目0,0,100,60,2,32,3,0"));
    EXPECT_EQ(Picture5().DrawWidth, 3);
    EXPECT_EQ(At(8 + 32 + 1, 8 + 20), kRed);  // 3 pixels wide
    EXPECT_EQ(rs.CardDrawWidth, 1);
}

TEST_F(GridsTest, GridsThatCannotBeDrawnAreLeftOutWithoutHanging) {
    const char* lines[] = {
        "＞マス目0,0,100,60,0,0",       // step 0 never advances
        "＞マス目0,0,100,60,0,-8",      // negative step
        "＞マス目0,0,100,60,0,0.0001",  // more lines than any card shows
        "＞マス目0,0,100,60,129,8",     // colour beyond the palette
        "＞マス目0,0,100,60,0,8,0,0",   // pen width 0
        "＞マス目0,0,100,60,0,8,65,0",  // wider than any pen
        "＞マス目-4000,-4000,4000,4000,0,7",  // more lines than pixels of the widest card
        "＞マス目0,0,100,5000,0,8",     // no card reaches that far
        "＞マス目0,0,100",              // fields missing
    };
    for (const char* line : lines) {
        Picture5().Cls();
        Step(QString::fromUtf8(line));
        // (8, 18) is on the card's left edge, where a grid starting at 0 would draw its first
        // vertical line.
        EXPECT_EQ(At(8, 8 + 10), kWhite) << line;
        // A refused line leaves the pen alone too: widths 0 and 65 are neither set nor clamped
        // into range.
        EXPECT_EQ(Picture5().DrawWidth, 1) << line;
    }
    // An end before its start draws no vertical line.
    Picture5().Cls();
    // The left side 100 is already past the right side 0, so there is no x at which a vertical
    // line could stand.
    Step(QStringLiteral("＞マス目100,0,0,60,0,32"));
    EXPECT_EQ(At(8 + 100, 8 + 50), kWhite);
}

// --- Pause ---

TEST_F(GridsTest, PauseInEditingIsPassedOver) {
    // Outside run mode a pause does nothing: the card is not shown, no time passes and the timer
    // is not set.
    Step(QStringLiteral("＞停止 3"));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(clock.now, 0);
    EXPECT_EQ(platform::TimerOf(QStringLiteral("Form1"), QStringLiteral("Timer1")).Interval(), 0);
}

TEST_F(GridsTest, PauseLastsTwentyTicksPerUnit) {
    view.CurrentRunMode = 1;
    struct Case {
        const char* line;
        int64_t ms;
    } cases[] = {{"＞停止 0.5", 100}, {"＞停止 0.1", 20}, {"＞停止 3", 600}, {"＞停止 0", 0}, {"＞停止", 0}};
    // One unit is 20 ticks of 10 ms, so 0.5 means 10 ticks or 100 ms. Zero or a missing number
    // waits for no time, but the card is still shown once and the timer set.
    for (const Case& c : cases) {
        clock.now = 1000;
        shown = 0;
        // A stale count, already past the longest target of 3 * 20 = 60. If the pause did not
        // start counting afresh, it would end at once.
        view.AutoRunTickCount = 77;
        Step(QString::fromUtf8(c.line));
        EXPECT_EQ(shown, 1) << c.line;
        EXPECT_EQ(clock.now - 1000, c.ms) << c.line;
        EXPECT_EQ(platform::TimerOf(QStringLiteral("Form1"), QStringLiteral("Timer1")).Interval(), 10) << c.line;
    }
}

TEST_F(GridsTest, PauseEndsWhenTheTicksAreCounted) {
    view.CurrentRunMode = 1;
    // Queued before the step, but run only when the pause handles events. It puts the count at the
    // target of 60, so the wait must read the count again each time round.
    QTimer::singleShot(0, [] { view.AutoRunTickCount = 60; });
    Step(QStringLiteral("＞停止 3"));
    EXPECT_LT(clock.now, 600);
}

TEST_F(GridsTest, PauseEndsWhenTheRunStops) {
    view.CurrentRunMode = 1;
    // The hook runs before the wait, and the call it queues then leaves run mode from inside that
    // wait.
    hooks.ShowCardWithEffect = [] { QTimer::singleShot(0, [] { view.CurrentRunMode = 0; }); };
    Step(QStringLiteral("＞停止 3"));
    EXPECT_LT(clock.now, 600);
}

TEST_F(GridsTest, PauseShowsTheCardSoFarAndTheRestFollows) {
    view.CurrentRunMode = 1;
    hooks.ShowCardWithEffect = [this] {
        ++shown;
        // What the run canvas shows at the pause: the box, not yet the circle.
        CopyPicture5ToPicture11();
        // The box's corner is at 100 + 8 = 108. The circle has its centre at (308, 308) and radius
        // 20, so (308, 288) is its topmost point, white until the drawing goes on after the pause.
        EXPECT_EQ(Picture11().Point(108, 108), kBlack);
        EXPECT_EQ(Picture11().Point(308, 288), kWhite);
    };
    DrawLines({QStringLiteral("＞座標箱,100,100,150,140,0,-1,0"), QStringLiteral("＞停止 1"),
               QStringLiteral("＞座標円,300,300,20,0,-1,0")});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(clock.now, 200);
    EXPECT_EQ(At(308, 288), kBlack);
}

TEST_F(GridsTest, APauseAsTheLastLineShowsTheWholeCard) {
    view.CurrentRunMode = 1;
    int index = 0;
    hooks.ShowCardWithEffect = [&index] { index = rs.CardLineIndex; };
    DrawLines({QStringLiteral("＞座標箱,100,100,150,140,0,-1,0"), QStringLiteral("＞停止 0.1")});
    EXPECT_EQ(index, store::card.CardLineCount);  // the media may start now
    EXPECT_EQ(rs.CardLineIndex, 3);
}

TEST_F(GridsTest, ANewerDrawingEndsThePauseAndTheOlderDrawing) {
    view.CurrentRunMode = 1;
    hooks.ShowCardWithEffect = [this] {
        // Only the first showing queues another drawing.
        if (++shown > 1) return;
        // Navigation during the pause draws another card, without lines.
        QTimer::singleShot(0, [] {
            store::card.CardLineCount = 0;
            // Runs nested inside the pause of the older DrawCard. Once it returns, the older wait
            // must end early and the older drawing must stop before its circle.
            DrawCard();
        });
    };
    DrawLines({QStringLiteral("＞停止 3"), QStringLiteral("＞座標円,300,300,20,0,-1,0")});
    EXPECT_LT(clock.now, 600);
    EXPECT_EQ(At(308, 288), kWhite);  // the older drawing did not go on
}

// --- Window ---

TEST_F(GridsTest, WindowAreaIsRecordedAndFramed) {
    store::folders.FileFolder = QStringLiteral("C:\\KIPORIN\\KIPO_3\\");
    // The prefix 1: selects the folder IMG1 under FileFolder. The corners are stored in canvas
    // pixels, with 8 added to each: 100 becomes 108 and 50 becomes 58.
    Step(QStringLiteral("＞ウィンド'1:hana.bmp','きれいな花',100,50,200,150.5"));
    ASSERT_EQ(rs.WindowCount, 1);
    EXPECT_EQ(rs.WindowTexts[1][1], QStringLiteral("C:\\KIPORIN\\KIPO_3\\IMG1\\hana.bmp"));
    EXPECT_EQ(rs.WindowTexts[1][2], QStringLiteral("きれいな花"));
    EXPECT_EQ(rs.WindowRects[1][1], 108);
    EXPECT_EQ(rs.WindowRects[1][2], 58);
    EXPECT_EQ(rs.WindowRects[1][3], 208);
    EXPECT_EQ(rs.WindowRects[1][4], 158);  // 158.5 to even
    EXPECT_EQ(At(108, 100), kBlue);
    EXPECT_EQ(At(208, 158), kBlue);
    // The red outline lies one pixel inside the blue one, and the area within them is left
    // unpainted.
    EXPECT_EQ(At(109, 100), kRed);
    EXPECT_EQ(At(207, 157), kRed);
    EXPECT_EQ(At(150, 100), kWhite);
}

TEST_F(GridsTest, WindowPicturePathsByPrefix) {
    store::folders.FileFolder = QStringLiteral("C:\\F\\");
    store::folders.ImageFolder = QStringLiteral("C:\\S\\IMG\\");
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"1:a.bmp", "C:\\F\\IMG1\\a.bmp"},
        {"2:b.png", "C:\\F\\IMG2\\b.png"},
        {"c.jpg", "C:\\S\\IMG\\c.jpg"},
        {"STP:d.gif", ""},     // no stamp library here, and no plain name
        {"..\\e.bmp", ""},     // a name that leaves its folder names no picture
        {"1:..\\x\\f.bmp", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Step does not reset the count. Without this the second case would become window 2, and
        // the check on entry 1 would read the first case's path.
        rs.WindowCount = 0;
        Step(QStringLiteral("＞ウィンド'%1','t',1,2,3,4").arg(QString::fromUtf8(c.name)));
        // A name that gives no path still counts as a window; only its path is empty.
        ASSERT_EQ(rs.WindowCount, 1) << c.name;
        EXPECT_EQ(rs.WindowTexts[1][1], QString::fromUtf8(c.path)) << c.name;
    }
}

TEST_F(GridsTest, TenWindowsAtMost) {
    QStringList lines;
    // %1 is the window's number, used in both texts and as the left side, and %2 is the right
    // side. For i = 10 the corners are 10,10,15,20.
    for (int i = 1; i <= 11; ++i) lines << QStringLiteral("＞ウィンド'p%1.bmp','w%1',%1,10,%2,20").arg(i).arg(i + 5);
    DrawLines(lines);
    // The eleventh line is dropped and does not replace an earlier entry.
    EXPECT_EQ(rs.WindowCount, 10);
    EXPECT_EQ(rs.WindowTexts[10][2], QStringLiteral("w10"));
    EXPECT_EQ(rs.WindowTexts[11][2], QString());
    DrawLines({});
    EXPECT_EQ(rs.WindowCount, 0);  // every drawing starts a fresh table
}

TEST_F(GridsTest, MalformedWindowLinesArePassedOver) {
    const char* lines[] = {
        "＞ウィンド'a.bmp','text'",           // no comma
        "＞ウィンド'a.bmp','text,1,2,3,4",   // fourth quote missing
        "＞ウィンド'a.bmp',1,2,3,4",         // text missing
        "＞ウィンド'a.bmp','t',1,2,3",        // a corner missing
        "＞ウィンド'a.bmp','t',1,2,99999,4",  // no 16-bit integer holds it
    };
    for (const char* line : lines) {
        Step(QString::fromUtf8(line));
        EXPECT_EQ(rs.WindowCount, 0) << line;
    }
    // (9, 10) is 1 + 8 and 2 + 8, the corner where a frame would start if one of these lines were
    // drawn.
    EXPECT_EQ(At(9, 10), kWhite);
}
