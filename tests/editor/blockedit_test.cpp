// Block editing by rectangle: the corners, the marks, the questions and
// messages, the pointer put on the corner, the shift of a move or copy and
// the operation called with the ordered rectangle; もどす afterwards.
#include "drawing/objects.h"
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor_fixture.h"
#include "shell/menus.h"
#include "platform/pointer.h"

using namespace editor_test;

namespace {

// Clicks out rectangles in block-edit mode and checks what reaches the block operation. Two clicks
// give the corners; deleting then asks yes or no, while moving and copying wait for a third click
// that sets the shift. Most tests put a recorder in the BlockOperation hook, so the rectangle and
// mode can be compared while the card stays as it is. Others clear the hook, or never set it, and
// compare the card's lines after the real operation and after undoing it.
struct Call {
    int mode;
    float x1, y1, x2, y2;
    bool operator==(const Call&) const = default;
};

// Starts each test in block editing with one box on the card and no operation chosen, so a test
// calls Choose before its first corner unless it is about that very lack. A test that wants the
// card to change must set BlockOperation back to nullptr.
class BlockEditTest : public EditorTest {
protected:
    void SetUp() override {
        // Has to run first: it replaces editorHooks with a fresh set, which would drop the
        // recorder installed below.
        EditorTest::SetUp();
        platform::ResetPointerRecord();
        editor::editorHooks.BlockOperation = [this](int16_t mode, float x1, float y1, float x2,
                                                    float y2) {
            // Only records, so the card's lines are the same after a "deletion" and one test can
            // run several rectangles over them. Mode 1 is delete, 2 move and 3 copy.
            calls.push_back({mode, x1, y1, x2, y2});
        };
        store::card.CardLines[1] = QStringLiteral("＞座標箱,20,20,40,30,1,-1, 1,1,0");
        store::card.CardLineCount = 1;
        // The base SetUp drew the card while it was empty; both pictures need the box before block
        // editing starts.
        render::DrawCard();
        render::CopyPicture5ToPicture11();
        editor::mnubrockedit_Click();
    }
    // A block mode chosen on the bar, its message answered.
    static void Choose(void (*button)()) {
        // Lives only for this call, so the message shown on choosing does not turn up in the
        // Texts() of the dialogs a test scripts afterwards.
        platform::ScriptedDialogs dialogs;
        button();
    }

    // Gathers over the whole test; loops clear it before each case.
    std::vector<Call> calls;
};

TEST_F(BlockEditTest, DeleteAsksAndTakesTheOrderedRectangle) {
    Choose(editor::Command17_Click);
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards);
        calls.clear();
        const QImage card = Shown();
        // The same rectangle from either end: (10, 10) to (50, 40), or (50, 40) to (10, 10). Both
        // must reach the operation as 10, 10, 50, 40.
        const float ax = backwards ? 50 : 10, ay = backwards ? 40 : 10;
        const float bx = backwards ? 10 : 50, by = backwards ? 10 : 40;
        platform::ScriptedDialogs dialogs;
        // Used up in order: No for the first rectangle, Yes for the second.
        dialogs->answers = {platform::MsgAnswer::No, platform::MsgAnswer::Yes};
        Move(ax + 5, ay + 5);
        Move(ax, ay);
        Click(ax, ay);
        EXPECT_EQ(store::editPoints.PointCount, 1);
        // Passing through a point beyond the corner makes the band be drawn and redrawn, so the
        // image comparison below would show any trace of it.
        Move(bx + 5, by + 5);
        Move(bx, by);
        Click(bx, by);
        // No: the card untouched, shown as before the rectangle; no band left.
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(Shown(), card);
        EXPECT_EQ(store::editPoints.PointCount, 0);
        Click(ax, ay);
        Click(bx, by);
        EXPECT_EQ(dialogs->Texts(), (QStringList{QStringLiteral("けしてもよいですか？"),
                                                 QStringLiteral("けしてもよいですか？")}));
        EXPECT_EQ(dialogs->seen[0].buttons, platform::MsgButtons::YesNo);
        // One call for two rectangles: the refused one never reached the hook.
        EXPECT_EQ(calls, (std::vector<Call>{{1, 10, 10, 50, 40}}));
        EXPECT_EQ(store::editPoints.PointCount, 0);
        EXPECT_EQ(drawing::feedback.LastX, -1);
        // The operation stays chosen for the next rectangle.
        EXPECT_EQ(editor::state.CurrentBlockMode, 1);
        EXPECT_EQ(platform::LastPointerMove().moves, 0);
    }
}

TEST_F(BlockEditTest, MoveAndCopyWaitForTheDestinationWithThePointerOnTheCorner) {
    struct Case {
        void (*button)();
        int mode;
        QString message;
    };
    const Case cases[] = {
        {editor::Command18_Click, 2, QStringLiteral("いどう先を教えてください。")},
        {editor::Command19_Click, 3, QStringLiteral("コピー先を教えてください。")},
    };
    for (const Case& c : cases) {
        calls.clear();
        Choose(c.button);
        platform::ScriptedDialogs dialogs;
        // The lower right corner comes first, so the rectangle has to be put in order here too: 50
        // - 10 = 40 wide and 41 - 10 = 31 high.
        Click(50, 41);
        Click(10, 10);
        EXPECT_EQ(dialogs->Texts(), QStringList{c.message});
        EXPECT_EQ(store::editPoints.PointCount, 2);
        EXPECT_EQ(render::rs.ExtentWidth, 40);
        EXPECT_EQ(render::rs.ExtentHeight, 31);
        // The pointer is placed in canvas coordinates, hence the card's own offset of 8 on top of
        // the corner.
        EXPECT_EQ(platform::LastPointerMove().x, 8 + 10);
        EXPECT_EQ(platform::LastPointerMove().y, 8 + 10);
        EXPECT_TRUE(calls.empty());
        // The outline follows the pointer to the destination; no question there.
        Move(60, 20);
        Move(50, 12);
        Click(50, 12);
        EXPECT_EQ(dialogs->Texts(), QStringList{c.message});
        // The shift is the destination less the upper left corner: 50 - 10 = 40 and 12 - 10 = 2.
        EXPECT_EQ(drawing::objects.BlockOffsetX, 40);
        EXPECT_EQ(drawing::objects.BlockOffsetY, 2);
        // The operation is handed the source rectangle; the destination travels only in
        // BlockOffsetX and BlockOffsetY.
        EXPECT_EQ(calls, (std::vector<Call>{{c.mode, 10, 10, 50, 41}}));
        EXPECT_EQ(store::editPoints.PointCount, 0);
    }
}

TEST_F(BlockEditTest, CornersAndDestinationAreClampedAndSnapped) {
    drawing::feedback.GridSnapFlag = 1;
    render::view.GridPitch = 8;
    Choose(editor::Command19_Click);
    platform::ScriptedDialogs dialogs;
    // Each value goes to the nearest multiple of 8: 13 to 16, 45 to 48, 30 to 32.
    Click(13, 13);
    Click(45, 30);
    // x = -30 is held at the card's edge, 0, and y = 21 snaps to 24, so the shift from (16, 16) is
    // -16, 8.
    Click(-30, 21);
    EXPECT_EQ(calls, (std::vector<Call>{{3, 16, 16, 48, 32}}));
    EXPECT_EQ(drawing::objects.BlockOffsetX, -16);
    EXPECT_EQ(drawing::objects.BlockOffsetY, 8);
}

TEST_F(BlockEditTest, ARightPressDropsTheRectangleAndTheOutlineItDrew) {
    Choose(editor::Command18_Click);
    platform::ScriptedDialogs dialogs;
    Click(10, 10);
    Move(30, 30);
    // Button 2 with just one corner set; the later right press comes when both are set and a
    // destination is awaited.
    Click(0, 0, 2);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    Click(10, 10);
    Click(50, 40);
    // Taken before the pointer moves, so it holds the marks but no outline.
    const QImage marked = Shown();
    Move(100, 100);
    Move(120, 90);
    Click(120, 90, 2);
    // The marks stay until the card is drawn again; the outline is gone.
    EXPECT_EQ(Shown(), marked);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(store::editPoints.PointCount, 0);
    editor::Command10_Click();
    EXPECT_EQ(editor::state.CurrentBlockMode, 0);
}

TEST_F(BlockEditTest, WithoutAnOperationAPressOnlyAsksForOne) {
    platform::ScriptedDialogs dialogs;
    Move(30, 30);
    Click(10, 10);
    EXPECT_EQ(dialogs->Texts(),
              QStringList{QStringLiteral("けす、いどう、コピー？えらんでください。")});
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_TRUE(calls.empty());
}

// The operation itself on a card of three objects, two inside the rectangle
// (10, 10)-(50, 40); もどす gives back the card before it, a second one the card after.
TEST_F(BlockEditTest, DeleteMoveAndCopyChangeTheCardAndUndoTakesThemBack) {
    // With no hook set the real operation runs on the card's lines.
    editor::editorHooks.BlockOperation = nullptr;
    const QStringList before = {QStringLiteral("＞座標箱,20,20,40,30,1,-1, 1,1,0"),
                                QStringLiteral("＞座標点,300,300,0,0"),
                                QStringLiteral("＞座標線,15,15,45,35,2,1,0")};
    struct Case {
        void (*button)();
        QStringList after;
    };
    // Moving and copying go from (10, 10) to (50, 12), a shift of 40, 2: the box at 20,20,40,30
    // lands on 60,22,80,32. Copies are added after the existing lines.
    const Case cases[] = {
        {editor::Command17_Click, {before[1]}},
        // Moved objects keep their place in the drawing order; the rewritten box spaces numbers 6
        // and 8.
        {editor::Command18_Click,
         {QStringLiteral("＞座標箱,60,22,80,32,1,-1,1, 1,0"), before[1],
          QStringLiteral("＞座標線,55,17,85,37,2,1,0")}},
        {editor::Command19_Click,
         {before[0], before[1], before[2], QStringLiteral("＞座標箱,60,22,80,32,1,-1,1, 1,0"),
          QStringLiteral("＞座標線,55,17,85,37,2,1,0")}},
    };
    for (const Case& c : cases) {
        auto& card = store::card;
        for (int i = 0; i < before.size(); ++i) card.CardLines[i + 1] = before[i];
        card.CardLineCount = static_cast<int16_t>(before.size());
        // Stale undo contents: if the operation failed to save the card first, undoing would bring
        // back this line instead of the three objects.
        card.UndoLines[1] = QStringLiteral("older");
        card.UndoLineCount = 1;
        editor::state.EraseModeFlag = 1;
        Choose(c.button);
        {
            platform::ScriptedDialogs dialogs;
            dialogs->answers = {platform::MsgAnswer::Yes};
            Click(10, 10);
            Click(50, 40);
            // Deleting is finished after two corners; the others still need their destination.
            if (c.button != editor::Command17_Click) Click(50, 12);
            EXPECT_EQ(dialogs->unexpected, 0);
        }
        EXPECT_EQ(Lines(), c.after) << qPrintable(Lines().join(u'|'));
        EXPECT_EQ(editor::state.EraseModeFlag, 0);
        editor::mnuundo_Click();
        EXPECT_EQ(Lines(), before);
        // This button undoes from the same copy as the menu item, which swapped the two states, so
        // it brings the changed card back.
        editor::Form2_Command5_Click();
        EXPECT_EQ(Lines(), c.after);
    }
}

// A rectangle with nothing inside changes nothing, not even the undo copy or the erase series.
TEST_F(BlockEditTest, AnEmptyRectangleChangesNothing) {
    editor::editorHooks.BlockOperation = nullptr;
    auto& c = store::card;
    c.UndoLines[1] = QStringLiteral("older");
    c.UndoLineCount = 1;
    editor::state.EraseModeFlag = 1;
    Choose(editor::Command17_Click);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes};
    // Well clear of the only object, the box at 20,20,40,30.
    Click(200, 200);
    Click(300, 300);
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("＞座標箱,20,20,40,30,1,-1, 1,1,0")});
    EXPECT_EQ(c.UndoLines[1], QStringLiteral("older"));
    EXPECT_EQ(editor::state.EraseModeFlag, 1);
}

// The toolbox's "範囲削除" deletes by rectangle until "終わり".
TEST_F(EditorTest, RangeDeletionFromTheToolbox) {
    store::card.CardLines[1] = QStringLiteral("＞座標箱,20,20,40,30,1,-1, 1,1,0");
    store::card.CardLines[2] = QStringLiteral("＞座標点,300,300,0,0");
    store::card.CardLineCount = 2;
    Tool(drawing::ToolCode::Line);
    // Leaves a line half drawn. Its point must not count as a corner, or the rectangle would close
    // at the next click and miss the box.
    Click(5, 5);
    editor::ShowToolbox();
    {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        editor::Form2_Command15_Click();
        EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("消す場所はどこですか。")});
    }
    // Delete mode is already chosen, with no press of Command17.
    EXPECT_EQ(editor::state.CurrentBlockMode, 1);
    EXPECT_EQ(render::view.CurrentEditSubMode, 3);
    EXPECT_FALSE(editor::state.ToolboxVisible);
    EXPECT_TRUE(platform::ControlVisible("Form1", "Command10"));
    // Nothing can leave the card mid-deletion: the menus and the title strip with "終" are away.
    EXPECT_FALSE(platform::ControlVisible("Form1", "Picture10"));
    for (const char* menu : shell::kEditorMenus) EXPECT_FALSE(shell::MenuEnabled(menu)) << menu;
    {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Yes};
        Click(10, 10);
        Click(50, 40);
        EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("けしてもよいですか？")});
    }
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("＞座標点,300,300,0,0")});
    // Ends the deletion and must bring back what it hid, the toolbox included.
    editor::Command10_Click();
    EXPECT_EQ(editor::state.CurrentBlockMode, 0);
    EXPECT_FALSE(platform::ControlVisible("Form1", "Command10"));
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture10"));
    for (const char* menu : shell::kEditorMenus) EXPECT_TRUE(shell::MenuEnabled(menu)) << menu;
    EXPECT_TRUE(editor::state.ToolboxVisible);
}

}  // namespace
