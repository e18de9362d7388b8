// The canvas keys: what each changes for the tool in hand, and the preview
// drawn again with it.
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/textbar.h"
#include "placing_fixture.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

// Presses canvas keys by calling the canvas key handler directly, then reads the results from the
// state the editor, drawing and render modules share. Tests on a picture call Hold first: it loads
// the planes, sets scale 1 and paste 999, arms the tool and copies the canvas as the saved card.
// The keys then change the fixture's own scale and paste, which the drawing code reaches through
// the PictureInHand hook. Because the state is shared, a test sets the values it depends on before
// it presses, and the order of presses matters.
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

void Key(int code) { editor::Picture5_KeyDown(code, 0); }

class KeysTest : public PlacingTest {};

TEST_F(KeysTest, SpaceTwiceLeavesSnappingAsItWas) {
    drawing::feedback.GridSnapFlag = 1;
    platform::SetControlText("Form1", "Command28", QStringLiteral("固"));
    // Key 32 flips the flag and the caption together, so both are given a matching start and both
    // are checked after each press.
    Key(32);
    EXPECT_EQ(drawing::feedback.GridSnapFlag, 0);
    EXPECT_EQ(platform::ControlText("Form1", "Command28"), QStringLiteral("自"));
    Key(32);
    EXPECT_EQ(drawing::feedback.GridSnapFlag, 1);
    EXPECT_EQ(platform::ControlText("Form1", "Command28"), QStringLiteral("固"));
}

TEST_F(KeysTest, PictureScaleStaysWithinItsBounds) {
    struct Case {
        float from;
        std::vector<int> keys;
        std::vector<float> after;
    };
    // Up and Down step by 0.1, and the result is held within 0.1 to 4: 3.95 goes to 4, and 0.1
    // stays. Digit keys set the scale outright, 0.2 for each digit, so 49 + 4 ("5") gives 1.0 and
    // 57 ("9") gives 1.8. Key 65 belongs to neither group and leaves the scale alone.
    const Case cases[] = {
        {3.95f, {kUp, kUp}, {4.0f, 4.0f}},
        {0.3f, {kDown, kDown, kDown}, {0.2f, 0.1f, 0.1f}},
        {0.1f, {kLeft}, {0.1f}},
        {3.995f, {kRight}, {4.0f}},
        {2.5f, {49 + 4}, {1.0f}},
        {1.0f, {49}, {0.2f}},
        {1.0f, {57}, {1.8f}},
        {1.0f, {65}, {1.0f}},
    };
    Hold(ToolCode::Picture, QStringLiteral("＞イメージ部品 '1:P.PNG'"));
    for (const Case& c : cases) {
        scale = c.from;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            Key(c.keys[i]);
            EXPECT_NEAR(scale, c.after[i], 1e-5) << c.from << " key " << c.keys[i];
        }
    }
}

TEST_F(KeysTest, TurnsAndMirrorsComeRoundAgain) {
    Hold(ToolCode::MovingStamp, QStringLiteral("＞動くスタンプ '1:P.PNG'"));
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        Key(88);
        seen.push_back(render::rs.PictureOrientation);
    }
    EXPECT_EQ(seen, (std::vector<int>{4, 2, 6, 0}));
    // The loader turned the planes a quarter: the sizes changed places.
    Key(88);
    EXPECT_EQ(render::rs.ExtentWidth, 10);
    EXPECT_EQ(render::rs.ExtentHeight, 15);
    // Mirroring a turned picture pairs 4 with 7, so a second press comes back to 4.
    Key(90);
    EXPECT_EQ(render::rs.PictureOrientation, 7);
    Key(90);
    EXPECT_EQ(render::rs.PictureOrientation, 4);
    Key(80);
    EXPECT_EQ(paste, 999);
    Key(84);
    EXPECT_EQ(paste, 998);
}

TEST_F(KeysTest, AScaledPreviewKeepsItsCentre) {
    Hold(ToolCode::Picture, QStringLiteral("＞イメージ部品 '1:P.PNG'"), 20, 10);
    Move(100, 100);
    EXPECT_FLOAT_EQ(drawing::feedback.LastX, 90);
    EXPECT_FLOAT_EQ(drawing::feedback.LastY, 95);
    Key(49 + 1);  // "2": 0.4
    // At 0.4 the 20 by 10 picture is 8 by 4, so its corner is 100 - 4 = 96 and 100 - 2 = 98.
    EXPECT_FLOAT_EQ(drawing::feedback.LastX, 96);
    EXPECT_FLOAT_EQ(drawing::feedback.LastY, 98);
    // The preview is the picture at 8 by 4 around the same centre, on the saved card.
    EXPECT_EQ(At(8 + 96, 8 + 98), PixelOf(0, 0));
    EXPECT_EQ(At(8 + 95, 8 + 98), White());
    EXPECT_EQ(At(8 + 104, 8 + 98), White());
    Key(65);  // any other key draws it again unchanged
    EXPECT_FLOAT_EQ(drawing::feedback.LastX, 96);
    EXPECT_EQ(At(8 + 96, 8 + 98), PixelOf(0, 0));
}

TEST_F(KeysTest, CharacterSizesStepWithinSixTo170) {
    // Up makes the characters smaller and Down larger, the reverse of the picture scale. Left and
    // Right step by one, and both ends hold.
    const std::tuple<int, int, int> cases[] = {
        {8, kUp, 6}, {168, kDown, 170}, {10, kLeft, 9}, {10, kRight, 11}, {6, kLeft, 6}, {170, kRight, 170},
    };
    for (const char* name : {"Picture15", "Text21", "Command57", "HScroll1", "Combo3", "Command41", "Command42",
                             "Command7", "Command43"})
        platform::DefineControl("Form1", name);
    editor::Form2_Command18_Click();
    for (const auto& [from, key, to] : cases) {
        editor::state.TextFontSize = static_cast<int16_t>(from);
        Key(key);
        EXPECT_EQ(editor::state.TextFontSize, to) << from << " " << key;
    }
}

TEST_F(KeysTest, TextBlockKeysSetSizeAndLine) {
    Tool(ToolCode::TextBlock);
    auto& tb = store::textBlock;
    Key(49 + 3);  // "4"
    EXPECT_EQ(tb.TextBlockFontSize, 20);
    // The key leaves the line at 15 characters, and the stored length is that count times the
    // measured width of a character.
    EXPECT_EQ(drawing::feedback.TextBlockLineChars, 15);
    EXPECT_EQ(tb.TextBlockLength, 15 * render::rs.ExtentWidth);
    drawing::feedback.TextBlockLineChars = 40;
    Key(kRight);
    EXPECT_EQ(drawing::feedback.TextBlockLineChars, 40);
    Key(kUp);
    EXPECT_EQ(tb.TextBlockFontSize, 19);
    tb.TextBlockFontSize = 60;
    Key(kDown);
    EXPECT_EQ(tb.TextBlockFontSize, 60);
}

TEST_F(KeysTest, GridPitchChangesWithoutDrawingBeforeTheFirstCorner) {
    editor::Form2_Command12_Click();
    const QImage before = Shown();
    // Left and Right change the pitch by 4, Up and Down by 16, held within 4 to 80: Up takes 12 to
    // 4, and Down takes 72 to 80.
    const std::pair<int, int> steps[] = {{kLeft, 28}, {kUp, 12}, {kUp, 4}, {kRight, 8}, {kDown, 24}, {kDown, 40},
                                         {kDown, 56}, {kDown, 72}, {kDown, 80}};
    for (const auto& [key, pitch] : steps) {
        Key(key);
        EXPECT_EQ(drawing::feedback.SquarePitch, pitch);
    }
    EXPECT_EQ(Shown(), before);
    // After the first corner the grid follows the new pitch at once.
    drawing::feedback.SquarePitch = 32;
    Click(10, 10);
    Move(100, 75);
    Key(kRight);
    // Only whole squares count: 90 across at pitch 36 holds two, ending at 82, and 65 down holds
    // one, ending at 46.
    EXPECT_EQ(store::editPoints.PointsX[2], 10 + 2 * 36);
    Click(100, 75);
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("＞マス目10,10,82,46,0,36,1,0")});
}

TEST_F(KeysTest, OnAGameCardTheArrowsSteerWhateverTheTool) {
    std::vector<int> steered;
    editor::editorHooks.SteerGameCharacter = [&](int d) { steered.push_back(d); };
    Hold(ToolCode::Picture, QStringLiteral("＞イメージ部品 '1:P.PNG'"));
    Key(kUp);
    EXPECT_TRUE(steered.empty());
    // Card lines of a game are what turn steering on; the same Up key steered nothing just before.
    store::card.GameLineCount = 2;
    for (int key : {kLeft, kUp, kRight, kDown}) Key(key);
    EXPECT_EQ(steered, (std::vector<int>{1, 3, 2, 0}));
    // The picture's scale changed as well: Up, then Left, Up, Right, Down from 1.
    EXPECT_NEAR(scale, 1.1f, 1e-5);
    Tool(ToolCode::Select);
    Key(kDown);
    EXPECT_EQ(steered.back(), 0);
    EXPECT_EQ(steered.size(), 5u);
}

}  // namespace

namespace {

TEST_F(KeysTest, ARightPressLeavesTheTextBlockToolWithoutItsSheet) {
    const QImage card = Shown();
    Tool(ToolCode::TextBlock);
    // The point count, size and line length are set by hand, standing in for the steps that would
    // normally lead here.
    store::editPoints.PointCount = 1;
    store::textBlock.TextBlockFontSize = 16;
    drawing::feedback.TextBlockLineChars = 10;
    Key(kRight);  // 11 characters, measured
    Move(100, 100);
    EXPECT_NE(Shown(), card);
    Click(100, 100, 2);
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(Shown(), card);
    EXPECT_FALSE(editor::state.ToolboxVisible);
}

}  // namespace
