// Each shape tool driven through the canvas procedures: the stored lines as
// the card file holds them.
#include "editor_fixture.h"
#include "store/parser.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

struct Press {
    float x, y;
};

struct ShapeCase {
    const char* name;
    ToolCode tool;
    std::vector<Press> presses;  // left presses, card-relative, with a move to each before it
    QStringList lines;
    int beeps = 0;  // the band's beeps for a point straight above or below a centre
    bool snap = false;  // 固: presses snap to the grid
    int16_t width = 1;  // the pen's width
};

class ShapeToolTest : public EditorTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeToolTest, StoresTheLineForm) {
    const ShapeCase& c = GetParam();
    platform::ScriptedDialogs dialogs;
    editor::state.PointSize = 3;
    drawing::feedback.GridSnapFlag = c.snap ? 1 : 0;
    render::view.LineWidth = c.width;
    Tool(c.tool);
    for (const Press& p : c.presses) {
        Move(p.x, p.y);
        Click(p.x, p.y);
    }
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(dialogs->unexpected, 0);
    EXPECT_EQ(dialogs->beeps, c.beeps);
}

const ShapeCase kShapeCases[] = {
    {"Point", ToolCode::Point, {{20, 30}}, {"＞座標点,20,30,0,3"}},
    {"LineChain",
     ToolCode::Line,
     {{10, 10}, {100, 10}, {100, 50}, {20, 60}},
     {"＞座標線,10,10,100,10,0,1,0", "＞座標線,100,10,100,50,0,1,0",
      "＞座標線,100,50,20,60,0,1,0"}},
    {"BoxInClickOrder", ToolCode::Box, {{50, 80}, {10, 20}}, {"＞座標箱,50,80,10,20,0,-1, 0,1,0"}},
    {"Circle", ToolCode::Circle, {{10, 10}, {20, 20}}, {"＞座標円,10,10,14.14214,0,-1, 0,1,0"}},
    {"EllipseAfterARefusedPoint",
     ToolCode::Ellipse,
     {{100, 100}, {100, 150}, {160, 130}},
     {"＞座標楕円,100,100,60,0,-1, 0, .5,1,0"},
     1},
    {"HalfEllipseUp",
     ToolCode::HalfEllipseV,
     {{100, 100}, {140, 70}},
     {"＞座標楕円弧,100,100,40,0, .75, 3,1,0"}},
    {"HalfEllipseDown",
     ToolCode::HalfEllipseV,
     {{100, 100}, {140, 130}},
     {"＞座標楕円弧,100,100,40,0, .75, 4,1,0"}},
    {"HalfEllipseLeft",
     ToolCode::HalfEllipseH,
     {{100, 100}, {60, 120}},
     {"＞座標楕円弧,100,100,40,0, .5, 2,1,0"}},
    {"RoundBox",
     ToolCode::RoundBox,
     {{210, 40}, {10, 10}},
     {"＞座標角丸,210,40,10,10,0,-1, 0,1,0"}},
    // Presses in the margin are clamped onto the card's frame (its last
    // column and row): two of them make a box hidden under the frame, which
    // is not kept.
    {"BoxInTheRightMargin", ToolCode::Box, {{790, 100}, {795, 300}}, {}},
    {"BoxInTheBottomMargin", ToolCode::Box, {{100, 500}, {300, 510}}, {}},
    {"BoxInTheBottomRightCorner", ToolCode::Box, {{790, 500}, {100, 495}}, {}},
    // Snapped past the frame into the margin: hidden too.
    {"BoxSnappedOntoTheRightMargin", ToolCode::Box, {{773, 100}, {774, 300}}, {}, 0, true},
    // A wide pen reaches into the card beside the frame.
    {"WideBoxInTheRightMargin",
     ToolCode::Box,
     {{790, 100}, {795, 300}},
     {"＞座標箱,775,100,775,300,0,-1, 0,3,0"},
     0,
     false,
     3},
    // A rounded box with no inside draws nothing anywhere.
    {"RoundBoxInTheLeftMargin", ToolCode::RoundBox, {{-5, 100}, {-6, 200}}, {}},
    {"RoundBoxOnOneRow", ToolCode::RoundBox, {{100, 100}, {300, 100}}, {}},
    // A box on one row or column is drawn as a line, and a box of one place
    // as a dot: each is kept as clicked.
    {"BoxOnOneSnappedRow",
     ToolCode::Box,
     {{4, 92}, {775, 92}},
     {"＞座標箱,0,96,776,96,0,-1, 0,1,0"},
     0,
     true},
    {"BoxOnOneColumnRightToLeft",
     ToolCode::Box,
     {{300, 400}, {300, 50}},
     {"＞座標箱,300,400,300,50,0,-1, 0,1,0"}},
    {"BoxOnTheLeftEdge",
     ToolCode::Box,
     {{-5, 100}, {-6, 200}},
     {"＞座標箱,0,100,0,200,0,-1, 0,1,0"}},
    {"BoxOnTheTopEdgeFromTheMargin",
     ToolCode::Box,
     {{100, -5}, {300, -3}},
     {"＞座標箱,100,0,300,0,0,-1, 0,1,0"}},
    {"BoxOfOnePlaceTwice",
     ToolCode::Box,
     {{40, 40}, {40, 40}},
     {"＞座標箱,40,40,40,40,0,-1, 0,1,0"}},
    {"BoxFromTheCardIntoTheMargin",
     ToolCode::Box,
     {{700, 100}, {790, 300}},
     {"＞座標箱,700,100,775,300,0,-1, 0,1,0"}},
};

INSTANTIATE_TEST_SUITE_P(Tools, ShapeToolTest, ::testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, ArcThroughThreePointsChains) {
    platform::ScriptedDialogs dialogs;
    Tool(ToolCode::Arc);
    for (Press p : {Press{16, 100}, Press{116, 100}, Press{66, 60}}) {
        Move(p.x, p.y);
        Click(p.x, p.y);
    }
    ASSERT_EQ(store::card.CardLineCount, 1);
    const QString line = store::card.CardLines[1];
    EXPECT_TRUE(line.startsWith(QStringLiteral("＞座標円弧, 66, 111.25,51.25,0,")))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(",1,0")));
    store::ParseFieldsOf(line, line.indexOf(u',') + 2);
    EXPECT_NEAR(store::parser.ParsedValues[5], 0.22131, 1e-5);
    EXPECT_NEAR(store::parser.ParsedValues[6], 2.92028, 1e-5);
    // The next arc starts where this one ended.
    EXPECT_EQ(store::editPoints.PointCount, 1);
    EXPECT_EQ(store::editPoints.PointsX[1], 116);
    // A third point on the line through both ends beeps and waits for another.
    Click(216, 100);
    Click(316, 100);
    EXPECT_EQ(dialogs->beeps, 2);  // the arc's own beep and the tool's
    EXPECT_EQ(store::editPoints.PointCount, 2);
    EXPECT_EQ(store::card.CardLineCount, 1);
}

TEST_F(EditorTest, FillStoresTheRawClickInTheMargin) {
    platform::ScriptedDialogs dialogs;
    render::view.FillColour = 2;
    Tool(ToolCode::Fill);
    editor::Picture5_MouseDown(1, 0, 5, 58);
    EXPECT_EQ(Lines(), QStringList{"＞座標塗,-3,50, 2,0, 0"});
    // With no fill colour the tool only beeps.
    render::view.FillColour = -1;
    Click(100, 100);
    EXPECT_EQ(store::card.CardLineCount, 1);
    EXPECT_EQ(dialogs->beeps, 1);
}

TEST_F(EditorTest, FillOfABoxColoursItsInside) {
    render::view.FillColour = 2;
    Tool(ToolCode::Box);
    Click(10, 10);
    Click(60, 60);
    Tool(ToolCode::Fill);
    Click(30, 30);
    EXPECT_EQ(render::Picture5().Point(8 + 30, 8 + 30), static_cast<int>(store::PaletteColour(2)));
    EXPECT_EQ(render::Picture5().Point(8 + 100, 8 + 100),
              static_cast<int>(store::PaletteColour(7)));
}

TEST_F(EditorTest, FreeLineIsWrittenOnRelease) {
    Tool(ToolCode::FreeLine);
    editor::Picture5_MouseDown(1, 0, 8 + 10, 8 + 20);
    Move(11, 22, 1);
    Move(13, 25, 1);
    editor::Picture5_MouseUp(1, 0, 8 + 13, 8 + 25);
    EXPECT_EQ(Lines(), QStringList{"＞座標自由線,2,0,10,20,11,22,13,25,1,0"});
    EXPECT_EQ(store::editPoints.PointCount, 0);
    // The ink stands as the card shows the line.
    EXPECT_EQ(render::Picture5().Point(8 + 11, 8 + 22), 0);
}

TEST_F(EditorTest, FreeLineOfThePressAlone) {
    Tool(ToolCode::FreeLine);
    Click(40, 50);
    EXPECT_EQ(Lines(), QStringList{"＞座標自由線,0,0,40,50,1,0"});
}

TEST_F(EditorTest, FiguresTakeTheCurrentPenAndColours) {
    render::view.LineWidth = 6;
    render::view.LineStyle = 0;
    render::view.FillColour = 4;
    render::view.FillStyle = 6;
    store::editPoints.LineColour = 2;
    Tool(ToolCode::Box);
    Click(10, 10);
    Click(60, 60);
    render::view.LineWidth = 1;
    render::view.LineStyle = 3;
    Tool(ToolCode::Line);
    Click(100, 100);
    Click(200, 120);
    EXPECT_EQ(Lines(),
              (QStringList{"＞座標箱,10,10,60,60,2, 4, 6,6,0", "＞座標線,100,100,200,120,2,1,3"}));
    // The box was drawn at once, as the card draws it.
    EXPECT_EQ(render::Picture5().Point(8 + 10, 8 + 30), static_cast<int>(store::PaletteColour(2)));
}

TEST_F(EditorTest, SnappedPressesAndTheCardEdge) {
    drawing::feedback.GridSnapFlag = 1;
    render::view.GridPitch = 8;
    Tool(ToolCode::Box);
    editor::Picture5_MouseDown(1, 0, 12, 100);   // (8, 104) on the canvas
    editor::Picture5_MouseDown(1, 0, 900, 700);  // clamped into the card's corner
    EXPECT_EQ(Lines(), QStringList{"＞座標箱,0,96,775,491,0,-1, 0,1,0"});
}

TEST_F(EditorTest, AWrittenCardReadsBackToTheSameBytes) {
    render::view.FillColour = 3;
    store::editPoints.LineColour = 1;
    editor::state.PointSize = 0;
    const std::vector<std::pair<ToolCode, std::vector<Press>>> figures = {
        {ToolCode::Point, {{5, 5}}},
        {ToolCode::Line, {{10, 10}, {90, 40}}},
        {ToolCode::Box, {{20, 20}, {80, 70}}},
        {ToolCode::Circle, {{200, 200}, {233, 251}}},
        {ToolCode::Ellipse, {{300, 100}, {371, 133}}},
        {ToolCode::Arc, {{400, 300}, {480, 330}, {430, 250}}},
        {ToolCode::HalfEllipseH, {{500, 400}, {560, 433}}},
        {ToolCode::RoundBox, {{600, 20}, {700, 90}}},
        {ToolCode::Fill, {{650, 50}}},
    };
    for (const auto& [tool, presses] : figures) {
        Tool(tool);
        for (const Press& p : presses) {
            Move(p.x, p.y);
            Click(p.x, p.y);
        }
    }
    Tool(ToolCode::FreeLine);
    editor::Picture5_MouseDown(1, 0, 8 + 100, 8 + 400);
    for (int i = 1; i <= 20; ++i) Move(100 + 3 * i, 400 - i * i / 4.0f, 1);
    editor::Picture5_MouseUp(1, 0, 0, 0);
    ASSERT_EQ(store::card.CardLineCount, 10);

    ASSERT_EQ(store::WriteCard(), 0);
    const QString path = store::CardFilePath(1);
    const QByteArray first = drives->ReadBytes(path);
    const QStringList before = Lines();
    const store::CardReadResult read = store::ReadCardFile(path);
    ASSERT_FALSE(read.damaged) << read.problem.toStdString();
    EXPECT_EQ(Lines(), before);
    ASSERT_EQ(store::WriteCard(), 0);
    EXPECT_EQ(drives->ReadBytes(path), first);
}

}  // namespace

namespace {

TEST_F(EditorTest, FiguresShowAsTheCardDrawsThemAgain) {
    render::view.FillColour = 4;
    render::view.FillStyle = 5;
    store::editPoints.LineColour = 2;
    const std::vector<std::pair<ToolCode, std::vector<Press>>> figures = {
        {ToolCode::Line, {{10, 10}, {90, 40}}},
        {ToolCode::Box, {{20, 60}, {80, 110}}},
        {ToolCode::Circle, {{200, 200}, {233, 251}}},
        {ToolCode::Ellipse, {{300, 100}, {371, 133}}},
        {ToolCode::Arc, {{400, 300}, {480, 330}, {430, 250}}},
        {ToolCode::HalfEllipseV, {{500, 400}, {560, 370}}},
        {ToolCode::RoundBox, {{600, 20}, {700, 90}}},
    };
    for (const auto& [tool, presses] : figures) {
        Tool(tool);
        for (const Press& p : presses) {
            Move(p.x + 7, p.y + 3);
            Move(p.x, p.y);
            Click(p.x, p.y);
        }
        Click(0, 0, 2);
    }
    Tool(ToolCode::FreeLine);
    editor::Picture5_MouseDown(1, 0, 8 + 100, 8 + 400);
    for (int i = 1; i <= 20; ++i) Move(100 + 3 * i, 400 - i * (i % 4), 1);
    editor::Picture5_MouseUp(1, 0, 0, 0);
    const QImage shown = Shown();
    render::DrawCard();
    const QImage again = Shown();
    QRect diff;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != again.pixel(x, y)) diff |= QRect(x, y, 1, 1);
    EXPECT_TRUE(diff.isNull()) << diff.x() << "," << diff.y() << " " << diff.width() << "x"
                               << diff.height();
}

}  // namespace

TEST_F(EditorTest, ABoxOnOneRowIsDrawnByTheCardAsALineAcrossIt) {
    platform::ScriptedDialogs dialogs;
    drawing::feedback.GridSnapFlag = 1;
    Tool(ToolCode::Box);
    for (Press p : {Press{4, 92}, Press{775, 92}}) {
        Move(p.x, p.y);
        Click(p.x, p.y);
    }
    ASSERT_EQ(store::card.CardLineCount, 1);
    render::DrawCard();
    for (int x : {0, 400, 774})
        EXPECT_EQ(render::Picture5().Point(8 + x, 8 + 96), platform::RGB(0, 0, 0)) << x;
    EXPECT_EQ(render::Picture5().Point(8 + 400, 8 + 97), platform::RGB(255, 255, 255));
}
