// The awkward mouse sequences: another button mid-drag, a release outside the
// canvas, a dialog opened mid-drag, a full card, a free line past its capacity.
#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "editor/smalldialogs.h"
#include "editor_fixture.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

TEST_F(EditorTest, RightPressMidDragDropsTheFigureAndLeavesNoTrace) {
    for (ToolCode tool : {ToolCode::Line, ToolCode::Box, ToolCode::Circle, ToolCode::Ellipse,
                          ToolCode::HalfEllipseH, ToolCode::HalfEllipseV, ToolCode::RoundBox}) {
        Tool(tool);
        const QImage before = Shown();
        Click(100, 100);
        for (int i = 1; i <= 6; ++i) Move(100 + 23 * i, 100 + 17 * i - (i % 2) * 30);
        EXPECT_NE(Shown(), before);
        Click(250, 250, 2);
        EXPECT_EQ(Shown(), before) << int(tool);
        EXPECT_EQ(store::editPoints.PointCount, 0);
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(tool));
        EXPECT_EQ(store::card.CardLineCount, 0);
    }
}

TEST_F(EditorTest, ArcBandComesOffExactly) {
    Tool(ToolCode::Arc);
    const QImage before = Shown();
    Click(100, 100);
    Move(200, 120);
    Click(200, 120);
    for (const auto& [x, y] : {std::pair{150, 60}, {160, 40}, {130, 200}, {140, 210}}) Move(x, y);
    EXPECT_NE(Shown(), before);
    Click(0, 0, 2);
    EXPECT_EQ(Shown(), before);
}

TEST_F(EditorTest, BandOverDrawnFiguresComesOffExactly) {
    render::view.FillColour = 5;
    render::view.FillStyle = 6;
    Tool(ToolCode::Box);
    Click(50, 50);
    Click(300, 200);
    Tool(ToolCode::Circle);
    Click(200, 150);
    Click(260, 190);
    const QImage before = Shown();
    Tool(ToolCode::RoundBox);
    Click(30, 40);
    for (int i = 0; i < 40; ++i) Move(30 + 7 * i, 40 + 5 * i);
    Click(0, 0, 2);
    EXPECT_EQ(Shown(), before);
}

TEST_F(EditorTest, ASecondRightPressChoosesTheSelectToolAndShowsTheToolbox) {
    Tool(ToolCode::Line);
    Click(10, 10);
    Click(20, 20, 2);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Line));
    EXPECT_FALSE(editor::state.ToolboxVisible);
    Click(20, 20, 2);
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_TRUE(editor::state.ToolboxVisible);
}

TEST_F(EditorTest, MiddleButtonCountsAsAPoint) {
    Tool(ToolCode::Box);
    Click(10, 10);
    Click(40, 40, 4);
    EXPECT_EQ(Lines(), QStringList{"＞座標箱,10,10,40,40,0,-1, 0,1,0"});
}

TEST_F(EditorTest, RightPressDuringAFreeLineDropsItsInk) {
    Tool(ToolCode::FreeLine);
    const QImage before = Shown();
    editor::Picture5_MouseDown(1, 0, 8 + 50, 8 + 50);
    for (int i = 1; i < 30; ++i) Move(50 + i, 50 + 2 * i, 1);
    editor::Picture5_MouseDown(2, 0, 8 + 90, 8 + 90);
    editor::Picture5_MouseUp(2, 0, 8 + 90, 8 + 90);
    editor::Picture5_MouseUp(1, 0, 8 + 90, 8 + 90);
    EXPECT_EQ(store::card.CardLineCount, 0);
    EXPECT_EQ(Shown(), before);
    // Another left press while a free line is drawn does not begin a second one.
    editor::Picture5_MouseDown(1, 0, 8 + 10, 8 + 10);
    Move(12, 12, 1);
    editor::Picture5_MouseDown(4, 0, 8 + 14, 8 + 14);
    Move(14, 14, 5);
    editor::Picture5_MouseUp(1, 0, 0, 0);
    EXPECT_EQ(Lines(), QStringList{"＞座標自由線,2,0,10,10,12,12,14,14,1,0"});
}

TEST_F(EditorTest, ReleaseOutsideTheCanvas) {
    Tool(ToolCode::FreeLine);
    editor::Picture5_MouseDown(1, 0, 8 + 10, 8 + 10);
    editor::Picture5_MouseMove(1, 0, -20, 900);
    editor::Picture5_MouseUp(1, 0, -20, 900);
    EXPECT_EQ(Lines(), QStringList{"＞座標自由線,1,0,10,10,-28,892,1,0"});
    // A figure's release anywhere changes nothing; its point stays clamped into the card.
    Tool(ToolCode::Box);
    Click(10, 10);
    editor::Picture5_MouseMove(0, 0, 1200, 30);
    editor::Picture5_MouseUp(1, 0, 1200, 30);
    EXPECT_EQ(store::card.CardLineCount, 1);
    editor::Picture5_MouseDown(1, 0, 1200, 30);
    EXPECT_EQ(store::card.CardLines[2], QStringLiteral("＞座標箱,10,10,775,22,0,-1, 0,1,0"));
}

TEST_F(EditorTest, ADialogOpenedMidDragFindsTheBandGone) {
    Tool(ToolCode::Box);
    const QImage before = Shown();
    Click(40, 40);
    Move(120, 90);
    ASSERT_NE(Shown(), before);
    QImage seen;
    editor::modalForms.answer = [&](const QString& form) {
        EXPECT_EQ(form, QStringLiteral("Form7"));
        seen = Shown();
        editor::Form7_MouseDown(1, 0, 2 * 20 + 5, 5);  // red
    };
    drawing::drawingHooks.ShowColourDialog = editor::ShowForm7;
    drawing::Picture10_MouseDown(1, 0, 340, 10);
    EXPECT_EQ(seen, before);
    EXPECT_EQ(store::editPoints.LineColour, 2);
    // The figure goes on: the band comes back at the next move.
    EXPECT_EQ(store::editPoints.PointCount, 1);
    Move(130, 95);
    Click(130, 95);
    EXPECT_EQ(Lines(), QStringList{"＞座標箱,40,40,130,95,2,-1, 0,1,0"});
}

TEST_F(EditorTest, AFreeLineWhoseReleaseWentToADialogEndsAtTheNextMove) {
    Tool(ToolCode::FreeLine);
    editor::Picture5_MouseDown(1, 0, 8 + 10, 8 + 10);
    Move(20, 20, 1);
    // The button came up while a message box had the mouse.
    Move(30, 30, 0);
    EXPECT_EQ(Lines(), QStringList{"＞座標自由線,1,0,10,10,20,20,1,0"});
    Move(40, 40, 0);
    EXPECT_EQ(store::card.CardLineCount, 1);
}

TEST_F(EditorTest, AFullCardRefusesEveryFigure) {
    FillCard(store::kMaxCardLines);
    render::view.FillColour = 2;
    struct Case {
        ToolCode tool;
        std::vector<std::pair<float, float>> presses;
    };
    const Case cases[] = {
        {ToolCode::Point, {{10, 10}}},
        {ToolCode::Line, {{10, 10}, {50, 50}}},
        {ToolCode::Box, {{10, 10}, {50, 50}}},
        {ToolCode::Circle, {{10, 10}, {50, 50}}},
        {ToolCode::Ellipse, {{10, 10}, {50, 30}}},
        {ToolCode::Arc, {{10, 10}, {100, 10}, {50, 40}}},
        {ToolCode::HalfEllipseH, {{10, 10}, {50, 30}}},
        {ToolCode::RoundBox, {{10, 10}, {50, 50}}},
        {ToolCode::Fill, {{300, 300}}},
        {ToolCode::FreeLine, {{10, 10}}},
    };
    const QImage before = Shown();
    for (const Case& c : cases) {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        Tool(c.tool);
        for (const auto& [x, y] : c.presses) {
            Move(x, y, c.tool == ToolCode::FreeLine ? 1 : 0);
            editor::Picture5_MouseDown(1, 0, x + 8, y + 8);
            Move(x + 20, y + 20, c.tool == ToolCode::FreeLine ? 1 : 0);
            editor::Picture5_MouseUp(1, 0, x + 8, y + 8);
        }
        EXPECT_EQ(dialogs->beeps, 1) << int(c.tool);
        EXPECT_EQ(dialogs->Texts(),
                  QStringList{"このカードには、これ以上かきこめません。（1000こまで）"})
            << int(c.tool);
        EXPECT_EQ(dialogs->unexpected, 0);
        EXPECT_EQ(store::card.CardLineCount, store::kMaxCardLines);
        EXPECT_EQ(Shown(), before) << int(c.tool);
    }
}

TEST_F(EditorTest, AFreeLinePastItsCapacityStopsStoringAndDrawing) {
    Tool(ToolCode::FreeLine);
    editor::Picture5_MouseDown(1, 0, 8 + 10, 8 + 10);
    for (int i = 1; i <= drawing::kMaxFreeLinePoint; ++i) Move(10 + (i % 2), 10 + (i % 3), 1);
    EXPECT_EQ(drawing::feedback.FreeLinePointCount, drawing::kMaxFreeLinePoint);
    Move(400, 300, 1);
    Move(500, 300, 1);
    editor::Picture5_MouseUp(1, 0, 0, 0);
    EXPECT_EQ(drawing::feedback.FreeLinePointCount, drawing::kMaxFreeLinePoint);
    EXPECT_EQ(render::Picture5().Point(8 + 450, 8 + 300),
              static_cast<int>(store::PaletteColour(7)));
    ASSERT_EQ(store::card.CardLineCount, 1);
    const QString line = store::card.CardLines[1];
    EXPECT_TRUE(line.startsWith(QStringLiteral("＞座標自由線,998,0,10,10,")));
    // The card draws the whole stored line again.
    render::Picture5().Cls();
    render::DrawCard();
    EXPECT_EQ(render::rs.FreeLinePointCount, drawing::kMaxFreeLinePoint + 1);
}

}  // namespace

namespace {

TEST_F(EditorTest, EscapeDropsTheFigureAndKeepsTheTool) {
    Tool(ToolCode::Ellipse);
    const QImage before = Shown();
    Click(100, 100);
    Move(180, 140);
    editor::Picture5_KeyDown(27, 0);
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Ellipse));
    // Other keys leave the figure alone.
    Click(100, 100);
    Move(180, 140);
    editor::Picture5_KeyDown(65, 0);
    EXPECT_EQ(store::editPoints.PointCount, 1);
}

}  // namespace

namespace {

TEST_F(EditorTest, ADroppedFreeLineLeavesTheCardAsItNowIs) {
    Tool(ToolCode::Box);
    Click(10, 10);
    Click(200, 150);
    editor::Form2_Command4_Click();  // "消す": the box goes
    const QImage erased = Shown();
    Tool(ToolCode::FreeLine);
    editor::Picture5_MouseDown(1, 0, 8 + 50, 8 + 50);
    for (int i = 1; i < 20; ++i) Move(50 + 4 * i, 50 + 3 * i, 1);
    editor::Picture5_MouseDown(2, 0, 8 + 90, 8 + 90);
    EXPECT_EQ(Shown(), erased);
}

}  // namespace
