/*
 * Checks how a card's game section becomes a playing field. The first line gives the area in rs,
 * point lines fill GameCellLinks and GameCellMessages by column and row, and while editing the
 * filled cells are marked on Picture5. SetGame loads the section, then a test calls ReadGameArea
 * and DrawGamePoints itself or leaves the whole to DrawCard. Marks are placed from the area, so a
 * test that looks at their pixels has the area read first.
 */
#include "platform/colour.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"

#include <gtest/gtest.h>

#include "render/render_reset.h"

using namespace render;
using platform::Colour;
using platform::RGB;

namespace {

constexpr Colour kWhite = RGB(255, 255, 255);
constexpr Colour kBlack = RGB(0, 0, 0);
constexpr Colour kRed = RGB(255, 0, 0);

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRenderer();
    }
    // GameLines counts from 1, so lines[0] becomes GameLines[1]. Entries past the new count keep
    // their old text; the count alone says where the section ends.
    static void SetGame(const QStringList& lines) {
        store::card.GameLineCount = static_cast<int16_t>(lines.size());
        for (int i = 0; i < lines.size(); ++i) store::card.GameLines[i + 1] = lines[i];
    }
    static Colour At(int x, int y) { return Picture5().Point(x, y); }
};

// With the card at (8, 8) this puts the field's corner at (28, 38).
const QString kArea = QStringLiteral("位置,20,30,740,490");
// Takes the second line of a section, so the point lines start at the third.
const QString kCharacter = QStringLiteral("'chara.gif'");

}  // namespace

TEST_F(GameTest, AreaFromTheFirstLine) {
    struct Case {
        const char* line;
        int left, top, width, height;
    } cases[] = {
        {"位置,20,30,740,490", 20, 30, 740, 490},
        {"位置,20.5,31.5,740,490", 20, 32, 740, 490},  // half to even
        {"位置,1,2", 1, 2, 0, 0},                      // fields the line lacks read 0
    };
    // The cases share one state. The last one leaves GameLeft 1 and GameWidth 0, which the check
    // after the loop relies on.
    for (const Case& c : cases) {
        SetGame({QString::fromUtf8(c.line)});
        ReadGameArea();
        EXPECT_EQ(rs.GameLeft, c.left) << c.line;
        EXPECT_EQ(rs.GameTop, c.top) << c.line;
        EXPECT_EQ(rs.GameWidth, c.width) << c.line;
        EXPECT_EQ(rs.GameHeight, c.height) << c.line;
    }
    // An area no 16-bit word holds is not read: the last one stays.
    SetGame({QStringLiteral("位置,20,30,99999,490")});
    // Only the width is out of range, as a signed 16-bit integer ends at 32767, yet GameLeft stays
    // 1 instead of becoming 20: the line is taken whole or not at all.
    ReadGameArea();
    EXPECT_EQ(rs.GameWidth, 0);
    EXPECT_EQ(rs.GameLeft, 1);
}

TEST_F(GameTest, DrawCardReadsTheAreaAndDrawsThePad) {
    SetGame({kArea, kCharacter});
    DrawCard();
    EXPECT_EQ(rs.GameLeft, 20);
    EXPECT_EQ(rs.GameHeight, 490);
    EXPECT_EQ(At(708, 68), kBlack);  // the up key's frame
}

// A point line holds column, row, quoted message and link, stored at [column][row]. (0, 0) and
// (20, 15) are opposite corners of a field of 21 by 16 cells. The quotes delimit the message, so
// splitting at every comma would break the last line.
TEST_F(GameTest, PointLinesFillTheCells) {
    SetGame({kArea, kCharacter, QStringLiteral("ポイント,3,5,'ゴール',12"), QStringLiteral("ポイント,0,0,'はじめ',9999"),
             QStringLiteral("ポイント,20,15,'',0"), QStringLiteral("ポイント,4,4,'a,b',7")});
    ReadGameArea();
    DrawGamePoints();
    EXPECT_EQ(rs.GameCellLinks[3][5], 12);
    EXPECT_EQ(rs.GameCellMessages[3][5], QStringLiteral("ゴール"));
    EXPECT_EQ(rs.GameCellLinks[0][0], 9999);
    EXPECT_EQ(rs.GameCellMessages[0][0], QStringLiteral("はじめ"));
    EXPECT_EQ(rs.GameCellLinks[20][15], 0);
    EXPECT_EQ(rs.GameCellMessages[20][15], QString());
    EXPECT_EQ(rs.GameCellMessages[4][4], QStringLiteral("a,b"));  // a comma inside the message
    EXPECT_EQ(rs.GameCellLinks[4][4], 7);
}

// Lines are applied from top to bottom, and the second one replaces both the link and the message.
TEST_F(GameTest, LaterLineForTheSameCellWins) {
    SetGame({kArea, kCharacter, QStringLiteral("ポイント,2,2,'まえ',5"), QStringLiteral("ポイント,2,2,'あと',6")});
    DrawGamePoints();
    EXPECT_EQ(rs.GameCellLinks[2][2], 6);
    EXPECT_EQ(rs.GameCellMessages[2][2], QStringLiteral("あと"));
}

TEST_F(GameTest, AGameWithoutPointsClearsEveryCell) {
    // Stands for leftovers of an earlier card. The cells are global, so they must be emptied even
    // when no point line overwrites them.
    rs.GameCellLinks[3][3] = 5;
    rs.GameCellMessages[3][3] = QStringLiteral("old");
    SetGame({kArea, kCharacter});
    DrawGamePoints();
    EXPECT_EQ(rs.GameCellLinks[3][3], 0);
    EXPECT_EQ(rs.GameCellMessages[3][3], QString());
}

TEST_F(GameTest, CellsAreMarkedInEditingOnly) {
    SetGame({kArea, kCharacter, QStringLiteral("ポイント,0,0,'はじめ',9999"), QStringLiteral("ポイント,2,1,'',3")});
    ReadGameArea();
    DrawGamePoints();
    // Outer black box from (CardLeft + GameLeft + 7, CardTop + GameTop + 7) to + 35, red inside it.
    const int x0 = 8 + 20, y0 = 8 + 30;
    // For cell (0, 0) the black outline spans x 28 + 7 = 35 to 28 + 35 = 63, and the red one 36 to
    // 62. Both are one pixel wide, hence white at offset 36 outside and at offset 9 inside.
    EXPECT_EQ(At(x0 + 7, y0 + 7), kBlack);
    EXPECT_EQ(At(x0 + 35, y0 + 35), kBlack);
    EXPECT_EQ(At(x0 + 36, y0 + 20), kWhite);
    EXPECT_EQ(At(x0 + 8, y0 + 8), kRed);
    EXPECT_EQ(At(x0 + 34, y0 + 20), kRed);
    EXPECT_EQ(At(x0 + 9, y0 + 20), kWhite);
    // Cells are 32 pixels apart, so this box is moved by 2 * 32 across and 32 down. It is marked
    // although its message is empty.
    EXPECT_EQ(At(x0 + 64 + 7, y0 + 32 + 20), kBlack);  // cell (2, 1)

    // Wipes the marks of the first call, so that one seen below could only come from the call in
    // run mode, which must still fill the cells.
    Picture5().Cls();
    view.CurrentRunMode = 1;
    DrawGamePoints();
    EXPECT_EQ(rs.GameCellLinks[2][1], 3);
    EXPECT_EQ(At(x0 + 7, y0 + 7), kWhite);
}

// DrawCard draws the pad as well, and the pad must not cover the marks. Cell (1, 1) starts at 28 +
// 32 = 60 across and 38 + 32 = 70 down.
TEST_F(GameTest, MarksSurviveTheGamePadOnTheDrawnCard) {
    SetGame({kArea, kCharacter, QStringLiteral("ポイント,1,1,'x',9999")});
    DrawCard();
    const int x0 = 8 + 20 + 32, y0 = 8 + 30 + 32;
    EXPECT_EQ(At(x0 + 7, y0 + 20), kBlack);
    EXPECT_EQ(At(x0 + 8, y0 + 20), kRed);
}

TEST_F(GameTest, PointLinesThatCannotBeUsedAreLeftOut) {
    SetGame({kArea, kCharacter,
             QStringLiteral("ポイント,21,0,'x',1"),      // column off the field
             QStringLiteral("ポイント,0,16,'x',1"),      // row off the field
             QStringLiteral("ポイント,-1,0,'x',1"),
             QStringLiteral("ポイント,1,1,'x',40000"),   // no card has that number
             QStringLiteral("ポイント,1,1,x,1"),         // quotes missing
             QStringLiteral("ポイント,1,1,'x'"),         // link missing
             QStringLiteral("ポイント"),
             QStringLiteral("ポイン,1,1,'x',1"),         // not a point line
             QStringLiteral("ポイント,5,6,'ok',2")});
    // A refused line is skipped alone: the good line at the end is still read after eight bad
    // ones.
    DrawGamePoints();
    // Goes through all 21 * 16 = 336 cells, so a bad line stored in the wrong place, for instance
    // with its column clamped to 20, would show too.
    for (int c = 0; c <= 20; ++c)
        for (int r = 0; r <= 15; ++r) {
            if (c == 5 && r == 6) continue;
            EXPECT_EQ(rs.GameCellLinks[c][r], 0) << c << "," << r;
            EXPECT_EQ(rs.GameCellMessages[c][r], QString()) << c << "," << r;
        }
    EXPECT_EQ(rs.GameCellLinks[5][6], 2);
    EXPECT_EQ(rs.GameCellMessages[5][6], QStringLiteral("ok"));
}
