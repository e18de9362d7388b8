// Picking with the select tool through the editing canvas's press handler,
// as a card's lines and selection after each sequence of presses.
#include <QImage>

#include "dialogs/editmenu.h"
#include "dialogs/selecttool.h"
#include "editor/edit.h"
#include "editor/smalldialogs.h"
#include "picking_fixture.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

const QString kBoxA = QStringLiteral("＞座標箱,100,100,200,200,0,-1, 1,1,0");
const QString kBoxB = QStringLiteral("＞座標箱,150,150,250,250,2,-1, 1,1,0");
const QString kLine = QStringLiteral("＞座標線,300,50,500,50,0,1,0");
const QString kBlockHead = QStringLiteral("＞設定情報120,120,0,200,24,0,0");

class SelectPickTest : public dialogs_test::PickingTest {
protected:
    void SetUp() override {
        PickingTest::SetUp();
        editor::modalForms.answer = [this](const QString& form) {
            forms << form;
            correctEnabled << platform::ControlEnabled(dialogs::kForm25, QStringLiteral("Command2"));
            if (form == dialogs::kForm25) (menuChoice ? menuChoice : dialogs::Form25_Command3_Click)();
        };
    }
    static int Selected() { return render::view.SelectedLine; }
    QList<bool> correctEnabled;
    void (*menuChoice)() = nullptr;
};

TEST_F(SelectPickTest, TheCanvasHandsTheSelectPressesHere) {
    EXPECT_TRUE(static_cast<bool>(editor::editorHooks.SelectPress));
    EXPECT_TRUE(static_cast<bool>(editor::editorHooks.StepEditMenu));
    EXPECT_TRUE(static_cast<bool>(drawing::drawingHooks.EnableCorrectButton));
}

// On an empty card a left press finds nothing and a right press brings the toolbox.
TEST_F(SelectPickTest, PressesOnAnEmptyCard) {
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
TEST_F(SelectPickTest, ARightPressAfterTheTextTestOnlyBeepsOnAMiss) {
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

// Two objects overlap: the one whose line comes later is on top and is picked.
TEST_F(SelectPickTest, TheLaterOfTwoOverlappingObjectsWins) {
    Card({kBoxA, kBoxB, kLine});
    Click(170, 170);
    EXPECT_EQ(Selected(), 2);
    Click(120, 120);
    EXPECT_EQ(Selected(), 1);
    Click(400, 52);
    EXPECT_EQ(Selected(), 3);
    Click(600, 400);
    EXPECT_EQ(Selected(), -1);
    // After a miss the next press on an object picks it, it does not re-edit it.
    Click(170, 170);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(render::view.CurrentEditSubMode, 0);
    EXPECT_EQ(Lines(), (QStringList{kBoxA, kBoxB, kLine}));
}

// The handles are drawn in XOR: picking another object takes the old ones off.
TEST_F(SelectPickTest, PickingLeavesOnlyTheHandlesOfThePickedObject) {
    Card({kBoxA, kLine});
    const QImage bare = Shown();
    Click(120, 120);
    EXPECT_NE(Shown(), bare);
    Click(600, 400);
    EXPECT_EQ(Shown(), bare);
}

// A text block lies over a drawn object: the block wins, framed; the second
// press on it takes it up to be moved, with the pointer on it.
TEST_F(SelectPickTest, ATextBlockIsFramedThenTakenUp) {
    Card({kBoxA});
    Blocks({kBlockHead, QStringLiteral("あいう")});
    const QImage bare = Shown();
    Click(130, 130);
    EXPECT_EQ(drawing::objects.TextBlockSelectedFlag, 1);
    EXPECT_EQ(Selected(), 0);
    EXPECT_NE(Shown(), bare);
    Click(130, 130);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::TextBlockMove));
    EXPECT_EQ(store::editPoints.PointCount, 1);
    EXPECT_EQ(store::card.TextLineCount, 0);
    EXPECT_EQ(store::card.PendingText, QStringLiteral("あいう\r\n"));
    EXPECT_EQ(platform::LastPointerMove().moves, 1);
    EXPECT_EQ(platform::LastPointerMove().control, QStringLiteral("Form1.Picture5"));
    // The next press puts it down there.
    Click(300, 300);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Select));
    ASSERT_EQ(store::card.TextLineCount, 2);
    EXPECT_TRUE(store::card.TextLines[1].startsWith(QStringLiteral("＞設定情報300,300,0,200,24,")));
    EXPECT_EQ(store::card.TextLines[2], QStringLiteral("あいう"));
    EXPECT_EQ(Lines(), QStringList{kBoxA});
}

// A right press on an object opens the menu; "訂　正" is offered for a box, not a line.
TEST_F(SelectPickTest, TheRightPressOpensTheMenuForTheObjectUnderIt) {
    Card({kBoxA, kLine});
    Click(120, 120, 2);
    Click(400, 52, 2);
    EXPECT_EQ(forms, (QStringList{"Form25", "Form25"}));
    EXPECT_EQ(correctEnabled, (QList<bool>{true, false}));
    // On nothing: no menu, the toolbox by the press.
    editor::state.ToolboxVisible = false;
    Click(600, 400, 2);
    EXPECT_EQ(forms.size(), 2);
    EXPECT_TRUE(editor::state.ToolboxVisible);
}

// After a left press on a card with text, the first right press tries the
// text blocks only: on a drawn object it beeps, the second opens the menu.
TEST_F(SelectPickTest, AfterTheTextTestTheFirstRightPressOnlyBeeps) {
    platform::ScriptedDialogs dialogs;
    Card({kBoxA, kLine});
    Blocks({QStringLiteral("＞設定情報500,300,0,200,24,0,0"), QStringLiteral("え")});
    Click(600, 450);
    Click(400, 52, 2);
    EXPECT_TRUE(forms.isEmpty());
    EXPECT_EQ(dialogs->beeps, 1);
    Click(400, 52, 2);
    EXPECT_EQ(forms, QStringList{"Form25"});
    EXPECT_EQ(dialogs->beeps, 1);
    // On the text block: the menu with "訂　正", then a beep.
    Click(600, 450);
    Click(510, 310, 2);
    EXPECT_EQ(forms, (QStringList{"Form25", "Form25"}));
    EXPECT_EQ(correctEnabled.last(), true);
    EXPECT_EQ(dialogs->beeps, 2);
    EXPECT_EQ(store::textBlock.TextBlockIndex, 0);
}

// Pick, then the menu's changes, each undone by もどす byte for byte.
TEST_F(SelectPickTest, MenuChangesFromTheCanvasAreUndone) {
    const QStringList card = {kBoxA, kBoxB, kLine};
    struct Case {
        const char* name;
        void (*choice)();
        QStringList after;
    };
    const Case cases[] = {
        {"削除", dialogs::Form25_Command1_Click, {kBoxA, kLine}},
        {"先頭へ", dialogs::Form25_Command4_Click, {kBoxB, kBoxA, kLine}},
        {"後尾へ", dialogs::Form25_Command5_Click, {kBoxA, kLine, kBoxB}},
    };
    for (const Case& c : cases) {
        Card(card);
        menuChoice = c.choice;
        Click(170, 170, 2);
        EXPECT_EQ(Lines(), c.after) << c.name;
        editor::mnuundo_Click();
        EXPECT_EQ(Lines(), card) << c.name;
        editor::mnuundo_Click();
        EXPECT_EQ(Lines(), c.after) << c.name;
    }
}

// A full card: the last line is found first, the first only where nothing lies over it.
TEST_F(SelectPickTest, PickingOnAFullCard) {
    QStringList lines;
    lines << QStringLiteral("＞座標箱,10,10,30,30,0,-1, 1,1,0");
    for (int i = 2; i <= store::kMaxCardLines; ++i) lines << QStringLiteral("＞座標点,400,%1,0,0").arg(100 + i % 300);
    Card(lines);
    Click(20, 20);
    EXPECT_EQ(Selected(), 1);
    // Dots of size 0 are found within 5 pixels, edge included: line 905 at y 105.
    Click(400, 100);
    EXPECT_EQ(Selected(), 905);
    Click(700, 450);
    EXPECT_EQ(Selected(), -1);
    EXPECT_EQ(store::card.CardLineCount, store::kMaxCardLines);
}

// Damaged lines are passed over; the object under them is still found.
TEST_F(SelectPickTest, DamagedLinesArePassedOver) {
    const QStringList lines = {kBoxA,
                               QStringLiteral("＞座標箱"),
                               QStringLiteral("＞座標線,100"),
                               QStringLiteral("＞イメージ部品'x' <"),
                               QStringLiteral("＞倍角'abc"),
                               QStringLiteral(""),
                               QStringLiteral("garbage"),
                               QStringLiteral("＞座標楕円,150,150")};
    Card(lines);
    Blocks({QStringLiteral("＞設定情報"), QStringLiteral("え"), QStringLiteral("＞設定情報a,b")});
    Click(120, 120);
    EXPECT_EQ(Selected(), 1);
    Click(120, 120, 2);
    EXPECT_EQ(Lines(), lines);
}

// Pick, press the picked object again, and place it: resized by a corner or
// moved whole, written back into its own line; もどす gives the card before it.
TEST_F(SelectPickTest, PickedObjectsAreResizedAndMovedThenUndone) {
    struct Case {
        const char* name;
        float pressX, pressY;  // the second press on the picked box
        float toX, toY;        // the placing press
        QString line;
    };
    const Case cases[] = {
        {"resized by its corner", 100, 100, 50, 60, QStringLiteral("＞座標箱,200,200,50,60,0,-1, 1,1,0")},
        // The pointer was put on its top-left corner, which the press places.
        {"moved whole", 150, 170, 300, 310, QStringLiteral("＞座標箱,300,310,400,410,0,-1, 1,1,0")},
    };
    for (const Case& c : cases) {
        const QStringList card = {kBoxA, kLine};
        Card(card);
        Click(c.pressX, c.pressY);
        EXPECT_EQ(Selected(), 1) << c.name;
        Click(c.pressX, c.pressY);
        EXPECT_EQ(render::view.CurrentEditSubMode, 2) << c.name;
        Move(c.toX, c.toY);
        Click(c.toX, c.toY);
        EXPECT_EQ(render::view.CurrentEditSubMode, 0) << c.name;
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Select)) << c.name;
        EXPECT_EQ(Lines(), (QStringList{c.line, kLine})) << c.name;
        editor::mnuundo_Click();
        EXPECT_EQ(Lines(), card) << c.name;
    }
}

// "訂　正" from the canvas: the menu on a box, its fill through the colour dialog.
TEST_F(SelectPickTest, TheFillIsCorrectedFromTheCanvas) {
    Card({kBoxA, kLine});
    menuChoice = dialogs::Form25_Command2_Click;
    editor::modalForms.answer = [this](const QString& form) {
        forms << form;
        if (form == dialogs::kForm25) dialogs::Form25_Command2_Click();
        if (form == QStringLiteral("Form7")) editor::Form7_MouseDown(1, 0, 2 * 20 + 5, 5);
    };
    Click(150, 150, 2);
    EXPECT_EQ(forms, (QStringList{"Form25", "Form7"}));
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral("＞座標箱,100,100,200,200,0, 2, 1,1,0"), kLine}));
    editor::mnuundo_Click();
    EXPECT_EQ(Lines(), (QStringList{kBoxA, kLine}));
}

}  // namespace
