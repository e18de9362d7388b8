// The toolbox's buttons, its small dialogs, the title strip and block editing.
#include "drawing/toolstatus.h"
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/smalldialogs.h"
#include "editor_fixture.h"
#include "shell/form1.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

// Presses the toolbox's buttons, menu items and canvas by calling their handlers, and checks what
// they leave in the shared state: the tool and fill in render::view, the half-drawn figure's
// PointCount in store::editPoints, the card's lines, and the toolbox's place and visibility in
// editor::state. A modal dialog is answered by editor::modalForms.answer, which runs while the
// form is open, and a message box by the answers queued in ScriptedDialogs; both must be set
// before the click that opens them. The last tests cover block editing, where the toolbox appears,
// and the colour bar.
TEST_F(EditorTest, ToolButtonsSetTheToolAndHideTheToolbox) {
    struct Case {
        void (*click)();
        ToolCode tool;
    };
    const Case cases[] = {
        {editor::Form2_Command2_Click, ToolCode::Line},
        {editor::Form2_Command3_Click, ToolCode::Box},
        {editor::Form2_Command6_Click, ToolCode::Circle},
        {editor::Form2_Command20_Click, ToolCode::Ellipse},
        {editor::Form2_Command21_Click, ToolCode::Arc},
        {editor::Form2_Command22_Click, ToolCode::HalfEllipseH},
        {editor::Form2_Command23_Click, ToolCode::HalfEllipseV},
        {editor::Form2_Command24_Click, ToolCode::RoundBox},
        {editor::Form2_Command25_Click, ToolCode::FreeLine},
        {editor::Form2_Command8_Click, ToolCode::Select},
    };
    int focused = 0;
    // Counts focus requests in place of a real canvas; the count goes back to 0 before a click so
    // that only that click is measured.
    drawing::drawingHooks.FocusCanvas = [&] { ++focused; };
    for (const Case& c : cases) {
        // The previous button hid the toolbox, so it is shown again for the next case.
        editor::ShowToolbox();
        // Stands for a figure begun with another tool. The drawing tools must drop it, or their
        // first press would be taken as its second point.
        store::editPoints.PointCount = 1;
        focused = 0;
        c.click();
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(c.tool));
        EXPECT_FALSE(editor::state.ToolboxVisible);
        // The keys of the chosen tool go to the canvas.
        EXPECT_GE(focused, 1);
        if (c.tool != ToolCode::Select) {
            EXPECT_EQ(store::editPoints.PointCount, 0);
        }
    }
}

TEST_F(EditorTest, AToolChangeMidDragTakesTheBandOff) {
    Tool(ToolCode::Circle);
    // Taken after the tool is set and before the first press, so the comparison covers just what
    // the drag drew.
    const QImage before = Shown();
    Click(200, 200);
    Move(260, 230);
    editor::Form2_Command3_Click();
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Box));
}

TEST_F(EditorTest, PointButtonAsksForTheSize) {
    QStringList forms;
    editor::modalForms.answer = [&](const QString& form) {
        forms << form;
        // The size cells are 25 pixels wide, so x = 25 is the first pixel of size 1.
        editor::Form32_Picture1_MouseDown(1, 0, 25, 10);
    };
    editor::Form2_Command1_Click();
    EXPECT_EQ(forms, QStringList{"Form32"});
    EXPECT_EQ(editor::state.PointSize, 1);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Point));
    for (const auto& [x, size] :
         {std::pair{24.f, 0}, {0.f, 0}, {275.f, 10}, {400.f, 10}, {126.f, 5}}) {
        // Checks the cell borders: 24 is still size 0, 126 / 25 gives 5, and 275 / 25 = 11 is held
        // at 10, the largest size.
        editor::Form32_Picture1_MouseDown(1, 0, x, 5);
        EXPECT_EQ(editor::state.PointSize, size) << x;
    }
    // Cancel: the select tool and the toolbox.
    editor::modalForms.answer = [](const QString&) { editor::Form32_Command1_Click(); };
    editor::Form2_Command1_Click();
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_TRUE(editor::state.ToolboxVisible);
}

TEST_F(EditorTest, PointSizeCellsAreBlueForAWhiteLine) {
    // Colour 7 is the palette's white; the size cells are then drawn in colour 1 instead of the
    // line's own colour.
    store::editPoints.LineColour = 7;
    editor::DrawForm32();
    const platform::Canvas& strip = platform::CanvasOf("Form32", "Picture1");
    EXPECT_EQ(strip.Point(2, 2), static_cast<int>(store::PaletteColour(1)));
}

TEST_F(EditorTest, PaintButtonAsksForTheFillColour) {
    QString caption;
    editor::modalForms.answer = [&](const QString&) {
        // Read inside the callback, while the form is open, because the caption tells whether the
        // dialog was opened for the fill or the line.
        caption = editor::Form7Caption();
        // Eight colours to a row of 20-pixel cells: row 1 and column 2 give 1 * 8 + 2 = 10.
        editor::Form7_MouseDown(1, 0, 45, 25);  // column 2, row 1
    };
    editor::Form2_Command26_Click();
    EXPECT_EQ(caption, QStringLiteral("中の色設定"));
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Fill));
    EXPECT_EQ(render::view.FillColour, 10);
    // A right press with the fill tool opens the dialog again and adds no point.
    caption.clear();
    // The callback is still in place and the caption was emptied, so finding it filled again shows
    // that the right press reopened the dialog.
    Click(100, 100, 2);
    EXPECT_EQ(caption, QStringLiteral("中の色設定"));
    EXPECT_EQ(store::editPoints.PointCount, 0);
}

TEST_F(EditorTest, ColourDialogChoices) {
    auto& v = render::view;
    // Fill dialog, whether the caller waits (the edit menu) or not: a pattern
    // keeps it open, "透明" closes it.
    for (const int waiting : {999, 0}) {
        SCOPED_TRACE(waiting);
        // PointCount doubles as a signal here: 999 means that the edit menu is waiting for the
        // dialog's outcome.
        store::editPoints.PointCount = int16_t(waiting);
        int closes = 0;
        editor::modalForms.answer = [&](const QString&) {
            // A fill colour must be set first, since picking a pattern closes the dialog at once
            // when there is none.
            v.FillColour = 3;
            // The eight colour columns end at x = 160; beyond them y picks the pattern, 45 / 20 =
            // 2.
            editor::Form7_MouseDown(1, 0, 170, 45);  // pattern 2
            EXPECT_EQ(editor::OpenModalForm(), QStringLiteral("Form7"));
            EXPECT_EQ(v.FillStyle, 2);
            editor::Form7_MouseDown(1, 0, 170, 170);  // "透明"
            // Counted here and checked after ShowForm7 returns, which also proves that the
            // callback ran, and ran once per opening.
            if (editor::OpenModalForm().isEmpty()) ++closes;
        };
        editor::ShowForm7(QStringLiteral("中の色設定"));
        EXPECT_EQ(closes, 1);
        // -1 stands for no fill. The next check relies on this value being left over from the
        // loop.
        EXPECT_EQ(v.FillColour, -1);
    }
    // With no fill a pattern closes it at once.
    editor::modalForms.answer = [&](const QString&) {
        editor::Form7_MouseDown(1, 0, 170, 5);
        EXPECT_TRUE(editor::OpenModalForm().isEmpty());
    };
    editor::ShowForm7(QStringLiteral("中の色設定"));
    EXPECT_EQ(v.FillStyle, 0);
    // Line dialog: presses beyond the grid fold onto its last column and row.
    editor::modalForms.answer = [](const QString&) { editor::Form7_MouseDown(1, 0, 300, 300); };
    editor::ShowForm7(QStringLiteral("線や縁の色設定"));
    // The last column is 7 and the last row 8, so 8 * 8 + 7 = 71. Without the folding, x = 300
    // would count as column 15.
    EXPECT_EQ(store::editPoints.LineColour, 71);
    // Cancel from the edit menu's wait reports -1; otherwise the select tool and the toolbox.
    Tool(ToolCode::Box);
    store::editPoints.PointCount = 999;
    editor::modalForms.answer = [](const QString&) { editor::Form7_Command1_Click(); };
    editor::ShowForm7(QStringLiteral("中の色設定"));
    EXPECT_EQ(store::editPoints.PointCount, -1);
    // The box tool was set beforehand, so finding 0 shows that the cancel changed the tool.
    EXPECT_EQ(v.CurrentTool, 0);
    EXPECT_TRUE(editor::state.ToolboxVisible);
}

TEST_F(EditorTest, LineStyleButtons) {
    const int styles[9][2] = {{0, 0}, {0, 1}, {2, 1},  {3, 1}, {4, 1},
                              {0, 3}, {0, 6}, {0, 10}, {0, 20}};
    for (int i = 1; i <= 8; ++i) {
        editor::Form4_Command_Click(i);
        EXPECT_EQ(render::view.LineStyle, styles[i][0]);
        EXPECT_EQ(render::view.LineWidth, styles[i][1]);
        // The canvas keeps a pen width of its own, which has to follow the view's.
        EXPECT_EQ(render::Picture5().DrawWidth, styles[i][1]);
    }
}

TEST_F(EditorTest, PauseButtonsAddTheirLine) {
    // Leaves two places before the limit of 1000, so the first two pauses fit and the third does
    // not.
    FillCard(998);
    editor::modalForms.answer = [](const QString&) { editor::Form23_Command1_Click(1); };
    editor::Form2_Command29_Click();
    // The button's index picks the duration: 1 stands for 0.5 and 4 for 3.
    EXPECT_EQ(store::card.CardLines[999], QStringLiteral("＞停止 0.5"));
    editor::modalForms.answer = [](const QString&) { editor::Form23_Command1_Click(4); };
    editor::Form2_Command29_Click();
    EXPECT_EQ(store::card.CardLines[1000], QStringLiteral("＞停止 3"));
    // A full card adds nothing; the dialog waits for キャンセル.
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    editor::modalForms.answer = [](const QString&) {
        editor::Form23_Command1_Click(0);
        // A refused line must not close the form. The callback then has to press キャンセル itself, or
        // the form would still be open when it ends.
        EXPECT_EQ(editor::OpenModalForm(), QStringLiteral("Form23"));
        editor::Form23_Command2_Click();
    };
    editor::Form2_Command29_Click();
    EXPECT_EQ(store::card.CardLineCount, 1000);
    EXPECT_EQ(dialogs->beeps, 1);
}

TEST_F(EditorTest, EraseAndRestore) {
    store::card.CardLines[1] = "＞座標点,1,1,0,0";
    store::card.CardLines[2] = "＞座標点,2,2,0,0";
    store::card.CardLines[3] = "＞座標点,3,3,0,0";
    store::card.CardLineCount = 3;
    // Erasing takes one line at a time from the end, so three clicks empty the card.
    for (int i = 0; i < 3; ++i) editor::Form2_Command4_Click();
    EXPECT_EQ(store::card.CardLineCount, 0);
    editor::Form2_Command5_Click();
    EXPECT_EQ(Lines(), QStringList{"＞座標点,1,1,0,0"});
    editor::Form2_Command5_Click();
    editor::Form2_Command5_Click();
    EXPECT_EQ(store::card.CardLineCount, 3);
    editor::Form2_Command5_Click();  // all back: nothing more
    EXPECT_EQ(store::card.CardLineCount, 3);
    // Erasing on an empty card changes nothing.
    store::card.CardLineCount = 0;
    // The menu item takes the same way as the button; with no lines left the count must not fall
    // below 0.
    editor::mnuback_Click();
    EXPECT_EQ(store::card.CardLineCount, 0);
}

TEST_F(EditorTest, RestoreAfterAFigureTakesItAwayAndBack) {
    Tool(ToolCode::Box);
    Click(10, 10);
    Click(20, 20);
    // Right after a figure is drawn, nothing has been erased that could return, so the first click
    // takes the new figure away. The second click brings it back.
    editor::Form2_Command5_Click();
    EXPECT_EQ(store::card.CardLineCount, 0);
    editor::Form2_Command5_Click();
    EXPECT_EQ(store::card.CardLineCount, 1);
}

TEST_F(EditorTest, DeleteAllAsksFirst) {
    FillCard(5);
    {
        // The inner block ends this script before the next one is set up with a different answer.
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Cancel};
        editor::Form2_Command14_Click();
        ASSERT_EQ(dialogs->seen.size(), 1u);
        EXPECT_EQ(dialogs->seen[0].text, QStringLiteral("すべて　削除します"));
        EXPECT_EQ(dialogs->seen[0].title, QStringLiteral("カード内容の全削除"));
        EXPECT_EQ(store::card.CardLineCount, 5);
        EXPECT_TRUE(editor::state.ToolboxVisible);
    }
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    // The menu item asks the same question, so it needs a queued answer as well; with Ok the card
    // is emptied.
    editor::MNUALLDEL_Click();
    EXPECT_EQ(store::card.CardLineCount, 0);
}

TEST_F(EditorTest, ButtonEditWithoutLinkButtons) {
    // A tool other than select, so that the checks below can tell whether the refused click left
    // it alone.
    Tool(ToolCode::Box);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    editor::Form2_Command16_Click();
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(dialogs->Texts(), QStringList{"リンクボタンがありません。"});
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Box));
    EXPECT_TRUE(editor::state.ToolboxVisible);
}

TEST_F(EditorTest, SnapButtonAndGridDots) {
    platform::DefineControl("Form1", "Command57");  // the text bar's button
    drawing::feedback.GridSnapFlag = 1;
    editor::Command28_Click();
    // Button and flag are tied: 0 shows "自" and 1 shows "固". The text bar's button must change
    // along with this one, as both stand for the same flag.
    EXPECT_EQ(drawing::feedback.GridSnapFlag, 0);
    EXPECT_EQ(platform::ControlText("Form1", "Command28"), QStringLiteral("自"));
    EXPECT_EQ(platform::ControlText("Form1", "Command57"), QStringLiteral("自"));
    editor::Command28_Click();
    EXPECT_EQ(platform::ControlText("Form1", "Command57"), QStringLiteral("固"));
    auto& v = render::view;
    // Clicks go round in three steps: dots 8 apart, dots 16 apart, then off. Switching off leaves
    // the pitch at 16.
    v.GridFlag = 0;
    editor::Command33_Click();
    EXPECT_EQ(v.GridFlag, 1);
    EXPECT_EQ(v.GridPitch, 8);
    // The first dot lies one pitch inside the card, and the canvas adds its margin of 8, which
    // gives pixel 16,16.
    EXPECT_EQ(render::Picture5().Point(8 + 8, 8 + 8), platform::RGB(128, 128, 128));
    editor::Command33_Click();
    EXPECT_EQ(v.GridPitch, 16);
    editor::Command33_Click();
    EXPECT_EQ(v.GridFlag, 0);
    EXPECT_EQ(v.GridPitch, 16);
    // Pixel 24,24 would hold a dot at pitch 16; white shows that the canvas was redrawn without
    // the grid.
    EXPECT_EQ(render::Picture5().Point(8 + 16, 8 + 16), 0xFFFFFF);
}

TEST_F(EditorTest, BlockEditingBar) {
    editor::mnubrockedit_Click();
    // 999 is the mode on entering block editing; choosing the move through Command18 turns it into
    // 2.
    EXPECT_EQ(editor::state.CurrentBlockMode, 999);
    EXPECT_EQ(render::view.CurrentEditSubMode, 3);
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture19"));
    EXPECT_FALSE(platform::ControlVisible("Form1", "Picture10"));
    EXPECT_FALSE(platform::ControlEnabled("Form1", "mnuedit"));
    // The toolbox is out of the way of the corners while the rectangle is marked.
    EXPECT_FALSE(editor::state.ToolboxVisible);
    // "終わり" before the pointer came over the canvas draws no crosshair.
    const QImage before = Shown();
    {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        editor::Command18_Click();
        EXPECT_EQ(dialogs->Texts(), QStringList{"いどうしたい場所はどこですか。"});
        EXPECT_EQ(editor::state.CurrentBlockMode, 2);
    }
    // The crosshair follows the pointer and comes off at the end.
    Move(100, 100);
    // The second move has to take off the crosshair of the first before drawing its own. A
    // forgotten one would show up when the canvas is compared with `before` at the end.
    Move(150, 120);
    EXPECT_NE(Shown(), before);
    // Presses belong to the block operation: no figure, the rectangle's first corner.
    Tool(ToolCode::Box);
    {
        platform::ScriptedDialogs dialogs;
        // With the box tool set, this press would normally begin a figure; here it must count as a
        // corner, without a beep or a message.
        Click(10, 10);
        EXPECT_EQ(dialogs->beeps, 0);
        EXPECT_EQ(store::editPoints.PointCount, 1);
    }
    EXPECT_EQ(store::card.CardLineCount, 0);
    // Drops the marked corner by hand, so that the bar is left with no rectangle begun.
    store::editPoints.PointCount = 0;
    editor::Command10_Click();
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(editor::state.CurrentBlockMode, 0);
    // -1 means that no card line is selected.
    EXPECT_EQ(render::view.SelectedLine, -1);
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture10"));
    EXPECT_TRUE(platform::ControlEnabled("Form1", "mnuedit"));
    EXPECT_TRUE(editor::state.ToolboxVisible);
}

TEST_F(EditorTest, ToolboxBesideThePress) {
    const auto& g = store::geometry;
    Tool(ToolCode::Line);
    editor::Picture5_MouseDown(2, 0, 20, 15);
    // The toolbox goes 100 pixels left of the press and 50 above it, but not below 10: 20 - 100
    // and 15 - 50 are both negative, so both values become 10.
    EXPECT_EQ(editor::state.ToolboxLeft, 10);
    EXPECT_EQ(editor::state.ToolboxTop, 10);
    Tool(ToolCode::Line);
    editor::Picture5_MouseDown(2, 0, 780, 495);
    // At the far side the limit is 200 pixels before the card's edge, which wins over 780 - 100
    // and 495 - 50.
    EXPECT_EQ(editor::state.ToolboxLeft, g.CardWidth - 200);
    EXPECT_EQ(editor::state.ToolboxTop, g.CardHeight - 200);
    Tool(ToolCode::Line);
    editor::Picture5_MouseDown(2, 0, 300, 200);
    // Away from the edges the plain offsets hold: 300 - 100 and 200 - 50.
    EXPECT_EQ(editor::state.ToolboxLeft, 200);
    EXPECT_EQ(editor::state.ToolboxTop, 150);
}

// On a small screen the toolbox is taller than the room the card leaves under
// a press near its bottom right: it stands above the title strip with 固, 点
// and 終, never over it.
TEST_F(EditorTest, ToolboxNearTheBottomLeavesTheTitleStripClear) {
    // A real, shown window is needed, because the test compares the toolbox with the strip's
    // position on the screen.
    shell::Form1 main;
    main.move(0, 0);
    main.show();
    auto& g = store::geometry;
    g.CardHeight = 375;  // the small screen's card
    // The strip stands where the toolbox, 200 pixels above the card's bottom,
    // would reach over it.
    QWidget* strip = platform::FindControl("Form1", "Picture10");
    // Where the toolbox would end if only the limit of 200 pixels above the card's bottom applied:
    // 375 - 200 plus its own height.
    const int below = g.CardHeight - 200 + editor::kToolboxHeight;
    const int parentTop = strip->parentWidget()->mapToGlobal(QPoint(0, 0)).y();
    // A control's geometry is relative to its parent while `below` is a screen position, so the
    // parent's top is subtracted. Starting 30 pixels higher makes the two overlap.
    platform::SetControlGeometry("Form1", "Picture10", QRect(0, below - 30 - parentTop, 795, 41));
    platform::SetControlVisible("Form1", "Picture10", true);
    const int stripOnScreen = strip->mapToGlobal(QPoint(0, 0)).y();
    // Without an overlap the checks below would hold even if the strip were ignored.
    ASSERT_LT(stripOnScreen, below);
    // A press near the right bottom corner, one further in, and one at the left whose y of 380
    // lies past the card's height of 375.
    for (const QPointF press : {QPointF(780, 370), QPointF(400, 300), QPointF(20, 380)}) {
        SCOPED_TRACE(press.x());
        Tool(ToolCode::Line);
        editor::Picture5_MouseDown(2, 0, float(press.x()), float(press.y()));
        EXPECT_LE(editor::state.ToolboxTop + editor::kToolboxHeight, stripOnScreen);
        // Moving up to clear the strip must not push the toolbox off the top of the screen.
        EXPECT_GE(editor::state.ToolboxTop, 0);
    }
}

TEST_F(EditorTest, ColourBarFramesTheCurrentColours) {
    platform::DefineControl("Form1", "Picture15");  // the text bar
    platform::Canvas& bar = platform::CanvasOf("Form1", "Picture15");
    bar.BackColor = 0xFFFFFF;
    bar.Resize(620, 46);
    bar.Cls();
    // Colour 12 is not among the eight cells of the upper row, so cell 8, "他", has to show it and
    // take the frame.
    store::editPoints.LineColour = 12;
    editor::state.TextBoxColour = 3;
    editor::DrawColourBar();
    const int frame = static_cast<int>(store::PaletteColour(14));
    // Cell 8 starts at 411 + 144 = 555. This pixel is on its left edge, where the frame runs; the
    // next check looks 8 pixels further in, at the colour itself.
    EXPECT_EQ(bar.Point(411 + 18 * 8, 5), frame);  // "他" shows colour 12, framed
    EXPECT_EQ(bar.Point(419 + 18 * 8, 10), static_cast<int>(store::PaletteColour(12)));
    // The lower row begins at y = 23, and cell 3 at 411 + 54 = 465.
    EXPECT_EQ(bar.Point(411 + 18 * 3, 23 + 5), frame);  // box colour 3
    EXPECT_EQ(bar.Point(569, 23 + 2), static_cast<int>(store::PaletteColour(10)));
}

}  // namespace
