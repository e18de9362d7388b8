// The presses that finish a re-edit prepared by picking: characters put at
// their new place in their own colour, a picked-up text block put down or
// back, and an arrow given a new first end or moved whole.
#include "drawing/feedback.h"
#include "editor/form2.h"
#include "editor/textbar.h"
#include "editor_fixture.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

// Checks the finishing half of a re-edit alone, by setting the shared state by hand instead of
// pressing on an object. For arrows and characters, Pick fills the card, EditLineCopy, the edit
// colour and point 1, and a press then writes the line or a right press restores it.
// TextBlockMoveTest does the same for a text block, which is taken out of TextLines into
// PendingText and has to return to its old slot. In both cases the tool, the point count and the
// state of the edit must be set before the first move or click.
class ReeditTest : public EditorTest {
protected:
    // Line 1 picked for re-editing as the re-edit step leaves it.
    static void Pick(const QString& line, ToolCode tool, float x1, float y1, int colour) {
        store::card.CardLines[1] = line;
        store::card.CardLineCount = 1;
        render::DrawCard();
        render::CopyPicture5ToPicture11();
        auto& v = render::view;
        v.SelectedLine = 1;
        v.CurrentEditSubMode = 2;
        editor::state.EditLineCopy = line;
        editor::state.EditColour = colour;
        editor::state.NewLineWidth = 1;
        editor::state.NewLineStyle = 0;
        Tool(tool);
        // Point 1 counts as already set, so a single press completes the arrow edits. What it
        // holds depends on the tool: a fixed end for ArrowStartEdit and Arrow, an extent for
        // ArrowMove.
        store::editPoints.PointCount = 1;
        store::editPoints.PointsX[1] = x1;
        store::editPoints.PointsY[1] = y1;
    }
};

TEST_F(ReeditTest, ArrowsAreRewrittenInTheirOwnLine) {
    struct Case {
        ToolCode tool;
        float x1, y1;  // what the re-edit step left in point 1
        float px, py;  // the press
        QString line;
    };
    const QString arrow = QStringLiteral("＞矢印100,100,200,100,3,1,0");
    // For ArrowMove the pair (100, 0) is the distance from 100,100 to 200,100, so a press at (10,
    // 20) puts the second end at (110, 20).
    const Case cases[] = {
        // By its first end: the head stays at the second end.
        {ToolCode::ArrowStartEdit, 200, 100, 50, 60, QStringLiteral("＞矢印50,60,200,100,3,1,0")},
        // Away from both ends: moved whole, its extent kept.
        {ToolCode::ArrowMove, 100, 0, 10, 20, QStringLiteral("＞矢印10,20,110,20,3,1,0")},
        // By its second end: the first end stays.
        {ToolCode::Arrow, 100, 100, 150, 150, QStringLiteral("＞矢印100,100,150,150,3,1,0")},
    };
    store::editPoints.LineColour = 0;
    for (const Case& c : cases) {
        // Colour 3 goes into EditColour while LineColour is 0, so the 3 in the result shows that
        // the arrow kept its own colour.
        Pick(arrow, c.tool, c.x1, c.y1, 3);
        store::card.UndoLineCount = 0;
        Move(c.px, c.py);
        Click(c.px, c.py);
        EXPECT_EQ(Lines(), QStringList{c.line});
        // The finishing press takes no undo copy of its own: the count stays at the 0 set before
        // it.
        EXPECT_EQ(store::card.UndoLineCount, 0);
        EXPECT_EQ(render::view.CurrentTool, 0);
        EXPECT_EQ(render::view.SelectedLine, 0);
        EXPECT_EQ(render::view.CurrentEditSubMode, 0);
        EXPECT_EQ(store::editPoints.PointCount, 0);
    }
}

TEST_F(ReeditTest, ARightPressPutsTheArrowBackUnchanged) {
    const QString arrow = QStringLiteral("＞矢印100,100,200,100,3,1,0");
    const QImage card = (Pick(arrow, ToolCode::ArrowMove, 100, 0, 3), Shown());
    Move(40, 40);
    // The card line is overwritten with another arrow, so the original can come back only from
    // EditLineCopy and not by the line having been left alone.
    store::card.CardLines[1] = QStringLiteral("＞矢印0,0,1,1,0,1,0");
    Click(40, 40, 2);
    EXPECT_EQ(Lines(), QStringList{arrow});
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(Shown(), card);
}

TEST_F(ReeditTest, ReeditedCharactersKeepTheirColourAndSlot) {
    for (const char* name : {"Picture15", "Text21", "Command57", "HScroll1", "Combo3", "Command41", "Command42",
                             "Command7", "Command43"})
        platform::DefineControl("Form1", name);
    platform::SetControlText("Form1", "Combo3", QStringLiteral("なし"));
    const QString line = QStringLiteral("＞倍角 'あ<CR>い',10,10,4,0,14,-1,5");
    Pick(line, ToolCode::Text, 0, 0, 4);
    // Fill style 5 and colour 4 belong to the picked characters, while the current settings below
    // are 0 and 1. The written line must end in 5 and carry 4, and the current line colour must
    // still be 1 afterwards.
    editor::state.EditFillStyle = 5;
    editor::state.TypedText = QStringLiteral("あ\r\nい");
    editor::state.TextFontSize = 14;
    editor::state.TextBoxColour = -1;
    store::editPoints.LineColour = 1;
    render::view.FillStyle = 0;
    Move(50, 60);
    Click(50, 60);
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("＞倍角 'あ<CR>い',50,60,4,0,14,-1,5")});
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(render::view.CurrentEditSubMode, 0);
    EXPECT_EQ(store::editPoints.LineColour, 1);
}

class TextBlockMoveTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        auto& c = store::card;
        c.TextLines[1] = QStringLiteral("＞設定情報20,30,2,300,16,1,0");
        c.TextLines[2] = QStringLiteral("いちぎょうめ");
        c.TextLines[3] = QStringLiteral("＞設定情報20,200,0,300,16,0,0");
        c.TextLines[4] = QStringLiteral("つぎ");
        c.TextLineCount = 4;
        render::DrawCard();
        render::CopyPicture5ToPicture11();
        card = Shown();
        // As the select tool picks the first block up.
        auto& tb = store::textBlock;
        tb.TextBlockIndex = 1;
        // Taking the block removes its lines from the card and leaves its size and direction in
        // the Saved fields, which are copied to the current ones for the tool to use. The card is
        // then drawn again without the block.
        c.PendingText = store::TakeTextBlock();
        tb.TextBlockLength = tb.SavedTextBlockLength;
        tb.TextBlockFontSize = tb.SavedTextBlockFontSize;
        tb.TextBlockVertical = tb.SavedTextBlockVertical;
        render::DrawCard();
        render::CopyPicture5ToPicture11();
        Tool(ToolCode::TextBlockMove);
        store::editPoints.PointCount = 1;
        // Colour 0 differs from the block's 2, so the 2 found after the press must have come from
        // the block.
        store::editPoints.LineColour = 0;
    }
    QImage card;
};

TEST_F(TextBlockMoveTest, APressPutsTheBlockDownThereInItsColour) {
    Move(100, 120);
    Click(100, 120);
    const auto& c = store::card;
    EXPECT_EQ(c.TextLineCount, 4);
    EXPECT_EQ(c.TextLines[1], QStringLiteral("＞設定情報100,120,2,300,16,1,0"));
    EXPECT_EQ(c.TextLines[2], QStringLiteral("いちぎょうめ"));
    EXPECT_EQ(store::editPoints.LineColour, 2);
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(store::editPoints.PointCount, 0);
}

TEST_F(TextBlockMoveTest, TheBlockFollowsThePointerAndARightPressPutsItBack) {
    // Taken before the first move, this picture lacks the block, so a difference afterwards means
    // that the block is drawn at the pointer.
    const QImage without = Shown();
    Move(100, 120);
    EXPECT_NE(Shown(), without);
    editor::Picture5_KeyDown(40, 0);  // a size larger while it moves
    EXPECT_EQ(store::textBlock.TextBlockFontSize, 17);
    Click(100, 120, 2);
    const auto& c = store::card;
    // The right press also drops the size change: the header returns with 16, not 17, at its old
    // place 20,30 and ahead of the other block.
    EXPECT_EQ(c.TextLines[1], QStringLiteral("＞設定情報20,30,2,300,16,1,0"));
    EXPECT_EQ(c.TextLines[2], QStringLiteral("いちぎょうめ"));
    EXPECT_EQ(c.TextLineCount, 4);
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(Shown(), card);
}

}  // namespace
