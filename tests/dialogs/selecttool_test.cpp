// The select tool's presses through the editing canvas: picking, the second
// press, the edit menu, and what they leave on an empty or damaged card.
#include "dialogs/editmenu.h"
#include "dialogs/selecttool.h"
#include "dialogs/state.h"
#include "dialogs/textentry.h"
#include "drawing/objects.h"
#include "editor/editor_fixture.h"
#include "editor/form2.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

class SelectToolTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        dialogs::ResetDialogsState();
        store::textBlock = store::TextBlockState{};
        drawing::objects = drawing::ObjectEditState{};
        dialogs::ConnectDialogs();
        editor::modalForms.answer = [this](const QString& form) {
            forms << form;
            if (form == dialogs::kForm25) dialogs::Form25_Command3_Click();
        };
    }
    static void Card(const QStringList& lines) {
        for (int i = 0; i < lines.size(); ++i) store::card.CardLines[i + 1] = lines[i];
        store::card.CardLineCount = static_cast<int16_t>(lines.size());
        render::DrawCard();
        render::CopyPicture5ToPicture11();
    }
    QStringList forms;
};

TEST_F(SelectToolTest, TheCanvasHandsTheSelectPressesHere) {
    EXPECT_TRUE(static_cast<bool>(editor::editorHooks.SelectPress));
    EXPECT_TRUE(static_cast<bool>(editor::editorHooks.StepEditMenu));
    EXPECT_TRUE(static_cast<bool>(drawing::drawingHooks.EnableCorrectButton));
}

// On an empty card a left press finds nothing and a right press brings the toolbox.
TEST_F(SelectToolTest, PressesOnAnEmptyCard) {
    platform::ScriptedDialogs dialogs;
    Click(100, 100);
    EXPECT_EQ(render::view.SelectedLine, -1);
    EXPECT_EQ(drawing::objects.TextBlockSelectedFlag, 0);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Select));
    editor::state.ToolboxVisible = false;
    Click(100, 100, 2);
    EXPECT_EQ(render::view.SelectedLine, 0);
    EXPECT_TRUE(forms.isEmpty());
    EXPECT_TRUE(editor::state.ToolboxVisible);
    EXPECT_EQ(dialogs->beeps, 0);
    EXPECT_EQ(dialogs->unexpected, 0);
}

// Once a left press has run the text-block test on a card with text, a right
// press tries only the text blocks: a miss there just beeps.
TEST_F(SelectToolTest, ARightPressAfterTheTextTestOnlyBeepsOnAMiss) {
    platform::ScriptedDialogs dialogs;
    store::card.TextLines[1] = QStringLiteral("＞設定情報400,400,0,100,16,0,0");
    store::card.TextLines[2] = QStringLiteral("あ");
    store::card.TextLineCount = 2;
    store::textBlock.TextBlockIndex = 3;
    editor::state.ToolboxVisible = false;
    Click(10, 10, 2);
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(store::textBlock.TextBlockIndex, 0);
    EXPECT_TRUE(forms.isEmpty());
    EXPECT_FALSE(editor::state.ToolboxVisible);
}

}  // namespace
