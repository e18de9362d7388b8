// "最初からやり直し": the card comes back as its file holds it, its transition
// alone is checked, and the drawing attributes return to their defaults.
#include "editor/reedit.h"
#include "editor/reload.h"
#include "editor_fixture.h"
#include "shell/menus.h"
#include "shell/transitionmenus.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

class ReloadTest : public EditorTest {};

TEST_F(ReloadTest, ThrowsAwayTheChangesAndResetsTheAttributes) {
    drives->WriteBytes(kFileFolder + "N_1.DAT",
                       testenv::Cp932Lines({"！カード 1,ブラインド", "＞カードタイトル 'はる'", "！テキスト", "！表",
                                            "！ボタン", "！オプション", "！提示",
                                            "＞座標箱,0,0,100,50,0, 2, 0,1,0", "！回答", "！ゲーム"}));
    store::LoadCard();
    ASSERT_EQ(store::card.CardLineCount, 1);

    // Unsaved changes: another figure, another transition, other attributes.
    render::view.FillColour = 3;
    render::view.FillStyle = 4;
    store::editPoints.LineColour = 5;
    Tool(ToolCode::Box);
    Click(10, 10);
    Click(60, 60);
    ASSERT_EQ(store::card.CardLineCount, 2);
    shell::ChooseTransition("MNUMOZAIKU", QStringLiteral("モザイク"));
    Tool(ToolCode::Circle);
    Click(100, 100);
    ASSERT_EQ(store::editPoints.PointCount, 1);
    render::view.SelectedLine = 1;
    editor::state.TextBoxColour = 7;
    editor::state.TextFontCode = 11;
    editor::state.TextFontSize = 20;

    editor::mnureload_Click();

    EXPECT_EQ(Lines(), QStringList{QStringLiteral("＞座標箱,0,0,100,50,0, 2, 0,1,0")});
    EXPECT_EQ(store::card.CurrentTransition, QStringLiteral("ブラインド"));
    EXPECT_TRUE(shell::MenuChecked("MNUBLINDS"));
    EXPECT_FALSE(shell::MenuChecked("MNUMOZAIKU"));
    EXPECT_FALSE(shell::MenuChecked("MNUNON"));
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_EQ(store::editPoints.LineColour, 0);
    EXPECT_EQ(render::view.FillColour, -1);
    EXPECT_EQ(render::view.FillStyle, 0);
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(render::view.SelectedLine, 0);
    EXPECT_EQ(editor::state.TextBoxColour, -1);
    EXPECT_EQ(editor::state.TextFontCode, 0);
    EXPECT_EQ(editor::state.TextFontSize, 12);
    // The canvas shows the card as its file holds it, with no trace of the drop.
    const QImage shown = Shown();
    render::DrawCard();
    EXPECT_EQ(shown, render::Picture5().image());
}

// An object out of the card for re-editing does not outlive the card it came from.
TEST_F(ReloadTest, AReeditInProgressEndsWithTheOldCard) {
    drives->WriteBytes(kFileFolder + "N_1.DAT",
                       testenv::Cp932Lines({"！カード 1", "！テキスト", "！表", "！ボタン", "！オプション", "！提示",
                                            "＞座標箱,0,0,100,50,0, 2, 0,1,0", "＞座標点,5,5,0,0", "！回答", "！ゲーム"}));
    store::LoadCard();
    render::view.SelectedLine = 1;
    editor::ReeditSelectedObject(8 + 50, 8 + 25);
    ASSERT_EQ(render::view.CurrentEditSubMode, 2);
    editor::mnureload_Click();
    EXPECT_EQ(render::view.CurrentEditSubMode, 0);
    EXPECT_EQ(render::view.CurrentTool, 0);
    Click(300, 300);
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral("＞座標箱,0,0,100,50,0, 2, 0,1,0"), QStringLiteral("＞座標点,5,5,0,0")}));
}

}  // namespace
