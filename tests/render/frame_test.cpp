/*
 * Checks the drawing of a whole card by reading single pixels off the canvases, and the parsing
 * that fills rs from the card's tables. A test sets values in store::card, rs, view or the hooks,
 * calls DrawCard or a single drawing function, and then compares pixels, canvas sizes or values in
 * rs. The card's top-left corner lies at (8, 8) on Picture5, so card coordinates appear with 8
 * added. All this state is global, so a second DrawCard within a test builds on what was set
 * before the first.
 */
#include "platform/colour.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "render/render_reset.h"

using namespace render;
using platform::RGB;

namespace {

class RenderFrameTest : public ::testing::Test {
protected:
    // The tests lean on this reset: they expect a card without lines and an 800 pixel wide
    // Picture5, even after a test that left the canvas 796 wide.
    void SetUp() override {
        ResetRenderer();
    }
    static platform::Colour At(platform::Canvas& c, int x, int y) { return c.Point(x, y); }
};

constexpr platform::Colour kMargin = RGB(255, 255, 176);

}  // namespace

// The card area is 776 by 492 pixels from (8, 8). Its left and top frame sides are at 7 and its
// right side is at 8 + 776 - 1 = 783, so x 782 is still white card and x 784 is already margin.
TEST_F(RenderFrameTest, MarginAndFrameSitAroundTheCard) {
    DrawCard();
    platform::Canvas& c = Picture5();
    // Left and top frame sides lie just outside the card, right and bottom on its last pixels.
    EXPECT_EQ(At(c, 7, 100), 0);
    EXPECT_EQ(At(c, 100, 7), 0);
    EXPECT_EQ(At(c, 8 + 776 - 1, 100), 0);
    EXPECT_EQ(At(c, 100, 8 + 492 - 1), 0);
    EXPECT_EQ(At(c, 8, 8), RGB(255, 255, 255));
    EXPECT_EQ(At(c, 783 - 1, 100), RGB(255, 255, 255));
    EXPECT_EQ(At(c, 3, 3), kMargin);
    EXPECT_EQ(At(c, 8 + 776, 100), kMargin);
    EXPECT_EQ(At(c, 100, 8 + 492 + 30), kMargin);
    // 8 + 776 + 15 = 799 is the last column of the canvas, so the margin runs up to its edge.
    EXPECT_EQ(At(c, 8 + 776 + 15, 100), kMargin);
}

// The copies move an area of 796 by 512. The copy from Picture11 leaves Picture5 at its own size,
// so column 795 turns red and 797 does not, while the later copies resize their target.
TEST_F(RenderFrameTest, CopiesMoveTheCardAreaAndSizeAsTold) {
    DrawCard();
    Picture11().Resize(900, 700);
    Picture11().image().fill(Qt::red);
    CopyPicture11ToPicture5();  // no resize: pixels outside the area stay
    EXPECT_EQ(Picture5().Width(), 800);
    EXPECT_EQ(At(Picture5(), 795, 100), RGB(255, 0, 0));
    EXPECT_NE(At(Picture5(), 797, 100), RGB(255, 0, 0));
    // Draws over the red just copied in, so that the frame pixel checked at the end has come
    // through Picture17 and Picture5.
    DrawCard();
    CopyPicture5ToPicture17();
    EXPECT_EQ(Picture17().Width(), 796);
    EXPECT_EQ(Picture17().Height(), 512);
    CopyPicture17ToPicture5();
    EXPECT_EQ(Picture5().Width(), 796);
    EXPECT_EQ(Picture5().Height(), 512);
    CopyPicture5ToPicture11();
    EXPECT_EQ(Picture11().Width(), 796);
    EXPECT_EQ(At(Picture11(), 7, 100), 0);
}

TEST_F(RenderFrameTest, MarginKeepsTheCardPen) {
    rs.CardDrawStyle = 2;
    rs.CardDrawWidth = 3;
    // Picture5 must end up with the style and width stored in rs, whatever the margin itself is
    // drawn with.
    DrawCardMargin();
    EXPECT_EQ(Picture5().DrawStyle, 2);
    EXPECT_EQ(Picture5().DrawWidth, 3);
}

// The area is put straight into rs, so no position line is parsed. With the card at 8, the field
// starts at x 8 + 20 = 28 and y 8 + 30 = 38. The first vertical grid line is then at 28 + 5 + 32 =
// 65, and the horizontal one checked is at 38 + 5 + 32 = 75, ending at x 672.
TEST_F(RenderFrameTest, GamePadAtItsCoordinates) {
    store::card.GameLineCount = 1;
    rs.GameLeft = 20;
    rs.GameTop = 30;
    rs.GameWidth = 740;
    rs.GameHeight = 490;
    DrawGamePad();
    platform::Canvas& c = Picture5();
    const platform::Colour cyan = RGB(0, 255, 255), green = RGB(32, 128, 32), yellow = RGB(255, 255, 0);
    EXPECT_EQ(At(c, 28 + 2, 200), cyan);          // left band
    EXPECT_EQ(At(c, 672 + 1, 300), cyan);         // right panel starts at x 672
    EXPECT_EQ(At(c, 675, 63), 0);                 // pad frame corner
    EXPECT_EQ(At(c, 700, 140), green);            // pad square
    EXPECT_EQ(At(c, 708, 68), 0);                 // up key frame starts at (708, 68)
    EXPECT_EQ(At(c, 712, 76), yellow);
    EXPECT_EQ(At(c, 28 + 5 + 32, 300), 0);        // first vertical grid line
    EXPECT_EQ(At(c, 28 + 645 - 1, 38 + 5 + 32), 0);  // horizontal lines run to GX + 645
}

TEST_F(RenderFrameTest, TableSectionIsSplitIntoCells) {
    store::card.TableLineCount = 6;
    store::card.TableLines[1] = QStringLiteral("タイトル,'くだもの'");
    store::card.TableLines[2] = QStringLiteral("円グラフ");
    store::card.TableLines[3] = QStringLiteral("位置,10.5,20,12");
    store::card.TableLines[4] = QStringLiteral(",a,b");
    store::card.TableLines[5] = QStringLiteral("x,1,2,3,4");
    store::card.TableLines[6] = QStringLiteral("y,5");
    DrawTableSection();
    EXPECT_EQ(rs.TableTitle, QStringLiteral("くだもの"));
    EXPECT_EQ(rs.TableOffsetX, 10);  // half to even
    EXPECT_EQ(rs.TableRowSpacing, 20);
    EXPECT_EQ(rs.TableFontSize, 12);
    EXPECT_EQ(rs.TableCells[1][0], QStringLiteral("a"));
    EXPECT_EQ(rs.TableCells[4][1], QStringLiteral("4"));
    EXPECT_EQ(rs.TableCells[1][2], QStringLiteral("5"));
    EXPECT_EQ(rs.LastX, 1);
    EXPECT_EQ(rs.LastY, 2);
}

TEST_F(RenderFrameTest, DriverCallsHooksAndPassesOverUnknownLines) {
    int selection = 0, grid = 0, lineSample = 0, fillSample = 0, clampedSample = 0;
    hooks.ToggleSelectionMarks = [&] { ++selection; };
    hooks.DrawSnapGrid = [&] { ++grid; };
    hooks.DrawLineSample = [&] { ++lineSample; };
    hooks.DrawFillSample = [&] { ++fillSample; };
    hooks.DrawFillSampleClamped = [&] { ++clampedSample; };
    store::card.CardLineCount = 4;
    store::card.CardLines[1] = QStringLiteral("＞イメージ 'a.bmp'");
    store::card.CardLines[2] = QString();
    store::card.CardLines[3] = QStringLiteral(" ＞座標点,1,1,0");
    store::card.CardLines[4] = QStringLiteral("＞");
    view.GridFlag = 1;
    view.SelectedLine = 2;
    DrawCard();
    EXPECT_EQ(rs.CardLineIndex, 5);
    EXPECT_EQ(selection, 1);
    EXPECT_EQ(grid, 1);
    EXPECT_EQ(lineSample, 1);
    EXPECT_EQ(fillSample, 1);
    EXPECT_EQ(clampedSample, 1);
    // Output leaves the screen-only items out.
    view.CurrentPrintMode = 1;
    DrawCard();
    EXPECT_EQ(grid, 1);
    EXPECT_EQ(lineSample, 1);
    EXPECT_EQ(fillSample, 1);
    EXPECT_EQ(clampedSample, 1);
    // Unlike the grid and the samples, the selection hook runs in output too.
    EXPECT_EQ(selection, 2);
    // A run-canvas pen function leaves the grid out.
    view.CurrentPrintMode = 0;
    view.CurrentRunPen = 1;
    DrawCard();
    EXPECT_EQ(grid, 1);
}

// The busy pointer shows while the command lines are drawn, up to the line
// sample; a card without lines never shows it.
TEST_F(RenderFrameTest, BusyPointerOnlyWhileLinesAreDrawn) {
    // overrideCursor() returns null while no override is set, which counts as not busy.
    auto busy = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor;
    };
    // busyAtFillSample starts as true, so finding it false after the first drawing proves that the
    // hook ran.
    bool busyAtLineSample = false, busyAtFillSample = true;
    hooks.DrawLineSample = [&] { busyAtLineSample = busy(); };
    hooks.DrawFillSample = [&] { busyAtFillSample = busy(); };
    DrawCard();
    EXPECT_FALSE(busyAtLineSample);
    EXPECT_FALSE(busyAtFillSample);

    store::card.CardLineCount = 1;
    store::card.CardLines[1] = QStringLiteral("＞座標点,1,1,0");
    DrawCard();
    EXPECT_TRUE(busyAtLineSample);
    EXPECT_FALSE(busyAtFillSample);
    EXPECT_FALSE(busy());
}
