// The arrow and grid tools: their stored lines and what they draw.
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor_fixture.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

// Presses the arrow button (Form2_Command10) or the grid button (Form2_Command12), clicks two
// points through the canvas's mouse handlers, and compares the card's text lines and pixels with
// what is expected. The first click stores nothing; the second turns both points into one line,
// and the canvas must then match a fresh DrawCard. Further tests read single pixels of a grid and
// try a card with no line left.
TEST_F(EditorTest, ArrowsAndGridsAreStoredAsTheCardHoldsThem) {
    struct Case {
        void (*button)();
        float x1, y1, x2, y2;
        QString line;
    };
    // A grid's far corner is cut back to whole squares of 32 in the direction of the drag: 10 to
    // 100 is 90, two squares, so 74; 100 to 40 is one square to the left, so 68. A 20 x 10 drag
    // holds no square and stores its start twice.
    const Case cases[] = {
        {editor::Form2_Command10_Click, 100, 100, 200, 100, QStringLiteral("＞矢印100,100,200,100,2,1,0")},
        {editor::Form2_Command10_Click, 50, 300, 50, 200, QStringLiteral("＞矢印50,300,50,200,2,1,0")},
        {editor::Form2_Command12_Click, 10, 10, 100, 75, QStringLiteral("＞マス目10,10,74,74,2,32,1,0")},
        {editor::Form2_Command12_Click, 100, 100, 40, 150, QStringLiteral("＞マス目100,100,68,132,2,32,1,0")},
        {editor::Form2_Command12_Click, 300, 300, 320, 310, QStringLiteral("＞マス目300,300,300,300,2,32,1,0")},
    };
    store::editPoints.LineColour = 2;
    for (const Case& c : cases) {
        store::ClearCard();
        editor::RedrawCard();
        c.button();
        Click(c.x1, c.y1);
        EXPECT_EQ(store::card.CardLineCount, 0);
        Move(c.x2, c.y2);
        Click(c.x2, c.y2);
        EXPECT_EQ(Lines(), QStringList{c.line});
        EXPECT_EQ(store::editPoints.PointCount, 0);
        // The tool stays for the next one, and the card draws it as it was drawn.
        EXPECT_TRUE(render::view.CurrentTool == drawing::Code(ToolCode::Arrow) ||
                    render::view.CurrentTool == drawing::Code(ToolCode::Grid));
        const QImage drawn = Shown();
        render::DrawCard();
        const QImage again = Shown();
        // Grows to enclose the pixels that differ, so a failure names the area and not just the
        // fact.
        QRect diff;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != again.pixel(x, y)) diff |= QRect(x, y, 1, 1);
        EXPECT_TRUE(diff.isNull()) << c.line.toStdString() << " " << diff.x() << "," << diff.y()
                                   << " " << diff.width() << "x" << diff.height();
    }
}

TEST_F(EditorTest, AGridDrawsItsWholeSquares) {
    editor::Form2_Command12_Click();
    Click(10, 10);
    Click(100, 75);
    const QImage shown = Shown();
    const auto ink = [&](int x, int y) {
        return shown.pixel(x + 8, y + 8) == (0xFF000000u | store::PaletteColour(0));
    };
    // Two squares make three lines each way: 10, 10 + 32 and 10 + 64.
    for (int at : {10, 42, 74}) {
        EXPECT_TRUE(ink(at, 20)) << at;
        EXPECT_TRUE(ink(20, at)) << at;
    }
    // x = 90 lies inside the drag but past the last whole square at 74.
    EXPECT_FALSE(ink(90, 20));
}

TEST_F(EditorTest, AFullCardTakesNoArrow) {
    FillCard(store::kMaxCardLines);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
    editor::Form2_Command10_Click();
    Click(10, 10);
    Click(100, 100);
    EXPECT_EQ(store::card.CardLineCount, store::kMaxCardLines);
    // The last slot still holds FillCard's point, so the arrow did not overwrite it either.
    EXPECT_EQ(store::card.CardLines[store::kMaxCardLines], QStringLiteral("＞座標点,1,1,0,0"));
}

}  // namespace
