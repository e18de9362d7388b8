// The edit menu Form25 on a picked drawn object or text block, compared as
// the card's lines; もどす after each change gives the card before it back.
#include <QDialog>
#include <QPushButton>
#include <memory>

#include "dialogs/editmenu.h"
#include "editor/commandlines.h"
#include "editor/edit.h"
#include "editor/smalldialogs.h"
#include "picking_fixture.h"
#include "editor/textbar.h"
#include "store/parser.h"

namespace dialogs {
// The caller owns the window this returns; the button test holds it in a unique_ptr so that it
// goes away with the test.
QDialog* MakeForm25Window();
}

using namespace editor_test;
using drawing::ToolCode;

namespace {

// The blanks belong to the value. A refilled line writes its fill colour and pattern with a place
// for the sign, so 5 becomes " 5" and -1 fills the same two characters. The string serves as input
// and as expected result, so it must match that spacing exactly.
const QString kBox = QStringLiteral("＞座標箱,10,20,110,70,2, 5, 0,1,0");
const QString kPoint = QStringLiteral("＞座標点,50,50,0,0");
const QString kLine = QStringLiteral("＞座標線,10,10,200,10,0,1,0");
// Unlike the three lines above, no comma follows the word here; the first number stands directly
// after it.
const QString kArrow = QStringLiteral("＞矢印10,10,90,90,0,1,0");

// Menu and BlockMenu set the selection that the hit tests would have left, and Open then shows the
// menu with the modal form hook standing in for the user. The menu has been answered by the time
// Open returns, so a test can compare the card straight away.
class EditMenuTest : public dialogs_test::PickingTest {
protected:
    // The menu opened on drawn line k, as the right press opens it.
    void Menu(int k, std::function<void()> choose) {
        // Lines count from 1 and 0 means none is picked. The text block flag is cleared as well,
        // because a drawn object and a text block are picked through separate variables.
        render::view.SelectedLine = static_cast<int16_t>(k);
        drawing::objects.TextBlockSelectedFlag = 0;
        Open(std::move(choose));
    }
    // Opened on the text block whose head line is `head`.
    void BlockMenu(int head, std::function<void()> choose) {
        render::view.SelectedLine = 0;
        // The head counts from 1 among the text lines. With kTwoBlocks the second block has head
        // 3, after the first head and its one text line.
        drawing::objects.TextBlockSelectedFlag = static_cast<int16_t>(head);
        store::textBlock.TextBlockIndex = static_cast<int16_t>(head);
        Open(std::move(choose));
    }
    void Open(std::function<void()> choose) {
        // The hook stays installed after Open returns, so `choose` is captured by value. A form
        // without an entry in `answers` is recorded in `forms` and returns with nothing pressed.
        editor::modalForms.answer = [this, choose](const QString& form) {
            forms << form;
            if (form == dialogs::kForm25) choose();
            else if (answers.count(form)) answers[form]();
        };
        dialogs::ShowForm25();
    }
    // The state the menu leaves behind when it is finished with an object. `what` names the case
    // in the failure message, since most callers run in a loop.
    static void ExpectSelectToolAndToolbox(const char* what) {
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Select)) << what;
        EXPECT_EQ(store::editPoints.PointCount, 0) << what;
        EXPECT_EQ(render::view.SelectedLine, 0) << what;
        EXPECT_TRUE(editor::state.ToolboxVisible) << what;
    }
    // What to do when a form other than Form25 opens, keyed by form name. Entries that capture a
    // test's locals by reference must be set again in each round of its loop.
    std::map<QString, std::function<void()>> answers;
};

TEST_F(EditMenuTest, TheWindowIsItsTableOfButtons) {
    struct Button {
        const char* name;
        const char16_t* caption;
        int top;
    };
    // The tops step by 40 while each button is 41 high, so neighbours share one row: Command1
    // covers rows 0 to 40 and Command2 starts at 40.
    const Button buttons[] = {{"Command1", u"削　除", 0},
                              {"Command2", u"訂　正", 40},
                              {"Command4", u"先頭へ", 80},
                              {"Command5", u"後尾へ", 120},
                              {"Command3", u"キャンセル", 160}};
    // Switched off before the window exists, so the check on the new button shows that the window
    // takes over a state set earlier.
    dialogs::EnableCorrectButton(false);
    std::unique_ptr<QDialog> window(dialogs::MakeForm25Window());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("編集メニュー"));
    for (const Button& b : buttons) {
        auto* button = window->findChild<QPushButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromUtf16(b.caption));
        // The column spans the window, widened as it is for its whole title.
        EXPECT_EQ(button->geometry(), QRect(0, b.top, std::max(161, window->width()), 41))
            << b.name;
    }
    // The hit tests switch "訂　正" through the drawing hook.
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("Command2"))->isEnabled());
    // With the window alive, the hook has to reach both the stored control state and the real
    // button.
    drawing::drawingHooks.EnableCorrectButton(true);
    EXPECT_TRUE(platform::ControlEnabled("Form25", "Command2"));
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("Command2"))->isEnabled());
}

// 削除, 先頭へ and 後尾へ on line k of a card of four.
TEST_F(EditMenuTest, DeleteAndReorderADrawnObject) {
    const QStringList four = {kPoint, kLine, kBox, kArrow};
    struct Case {
        const char* name;
        int k;
        // A plain function pointer rather than a std::function, because the loop compares it with
        // the handler of キャンセル.
        void (*button)();
        QStringList after;
    };
    const Case cases[] = {
        {"削除 2", 2, dialogs::Form25_Command1_Click, {kPoint, kBox, kArrow}},
        {"削除 4", 4, dialogs::Form25_Command1_Click, {kPoint, kLine, kBox}},
        {"先頭へ 3", 3, dialogs::Form25_Command4_Click, {kBox, kPoint, kLine, kArrow}},
        {"先頭へ 1", 1, dialogs::Form25_Command4_Click, four},
        {"後尾へ 2", 2, dialogs::Form25_Command5_Click, {kPoint, kBox, kArrow, kLine}},
        {"後尾へ 4", 4, dialogs::Form25_Command5_Click, four},
        {"キャンセル", 2, dialogs::Form25_Command3_Click, four},
    };
    for (const Case& c : cases) {
        Card(four);
        // Slot 5 lies just past the four counted lines. A move that reaches one slot too far would
        // pick this text up and the comparison would show it.
        store::card.CardLines[5] = QStringLiteral("left over");
        // Hidden first, so that finding it visible afterwards proves the menu brought it back.
        editor::state.ToolboxVisible = false;
        Menu(c.k, c.button);
        EXPECT_EQ(Lines(), c.after) << c.name;
        ExpectSelectToolAndToolbox(c.name);
        // キャンセル has changed nothing, so there is no change for もどす to take back.
        if (c.button == dialogs::Form25_Command3_Click) continue;
        // もどす gives back the card before the change, byte for byte.
        editor::mnuundo_Click();
        EXPECT_EQ(Lines(), four) << c.name;
    }
}

TEST_F(EditMenuTest, DeletingTheOnlyLineLeavesAnEmptyCard) {
    Card({kBox});
    Menu(1, dialogs::Form25_Command1_Click);
    EXPECT_EQ(store::card.CardLineCount, 0);
    // The count alone is not enough: the slot that held the line has to be emptied too.
    EXPECT_TRUE(store::card.CardLines[1].isEmpty());
    editor::mnuundo_Click();
    EXPECT_EQ(Lines(), QStringList{kBox});
}

// After 消す, 削除 starts a fresh undo copy: もどす exchanges, it does not add lines one by one.
TEST_F(EditMenuTest, UndoAfterDeleteInAnEraseSeries) {
    Card({kPoint, kLine, kBox, kArrow});
    // This takes kArrow away and begins an erase series. The delete that follows removes kPoint,
    // leaving kLine and kBox.
    editor::EraseLastLine();
    Menu(1, dialogs::Form25_Command1_Click);
    EXPECT_EQ(Lines(), (QStringList{kLine, kBox}));
    editor::mnuundo_Click();
    // Three lines come back, not four: the undo copy was taken at the delete, when kArrow was
    // already gone.
    EXPECT_EQ(Lines(), (QStringList{kPoint, kLine, kBox}));
}

// Two blocks, each a head line followed by its text. The first has one text line and the second
// two, so the heads stand at 1 and 3. The fourth number of a head is the block's length, 300 for
// the second.
const QStringList kTwoBlocks = {QStringLiteral("＞設定情報10,20,1,200,24,0,0"), QStringLiteral("あいう"),
                                QStringLiteral("＞設定情報30,200,2,300,16,1,1"), QStringLiteral("えお"),
                                QStringLiteral("か")};

TEST_F(EditMenuTest, DeleteATextBlock) {
    Card({kBox});
    Blocks(kTwoBlocks);
    BlockMenu(3, dialogs::Form25_Command1_Click);
    // The head and both of its text lines go together. The drawn lines are kept apart from the
    // text lines, so kBox is not touched.
    EXPECT_EQ(TextLines(), kTwoBlocks.mid(0, 2));
    EXPECT_EQ(Lines(), QStringList{kBox});
    EXPECT_EQ(drawing::objects.TextBlockSelectedFlag, 0);
    ExpectSelectToolAndToolbox("削除");
}

// A text block has no place in the drawing order: the lines stay as they are.
TEST_F(EditMenuTest, ReorderingATextBlockChangesNothing) {
    for (void (*button)() : {dialogs::Form25_Command4_Click, dialogs::Form25_Command5_Click}) {
        Card({kPoint, kLine, kBox});
        Blocks(kTwoBlocks);
        BlockMenu(3, button);
        EXPECT_EQ(Lines(), (QStringList{kPoint, kLine, kBox}));
        EXPECT_EQ(TextLines(), kTwoBlocks);
        EXPECT_EQ(drawing::objects.TextBlockSelectedFlag, 0);
        ExpectSelectToolAndToolbox("reorder");
    }
}

// 訂正 for elements it is never enabled for keeps the element.
TEST_F(EditMenuTest, CorrectingWhatCannotBeCorrectedKeepsIt) {
    // The handler is called directly, so nothing depends on the button being disabled. The last
    // entry begins with no known word at all and must survive just like the others.
    for (const QString& line : {kPoint, kLine, kArrow, QStringLiteral("＞サウンド '1:A.WAV',10,10,0,1"),
                                QStringLiteral("＞座標円弧,50,50,20,0,0,1,1,0"), QStringLiteral("壊れた行")}) {
        Card({kBox, line});
        Menu(2, dialogs::Form25_Command2_Click);
        EXPECT_EQ(Lines(), (QStringList{kBox, line})) << qPrintable(line);
        // A value other than 0 would mean that a correction had been started and left open.
        EXPECT_EQ(render::view.CurrentEditSubMode, 0) << qPrintable(line);
        ExpectSelectToolAndToolbox("訂正");
    }
}

// The fill of a closed shape through the colour dialog.
TEST_F(EditMenuTest, CorrectingTheFillOfClosedShapes) {
    struct Case {
        const char* name;
        QString line;
        std::function<void()> dialog;
        QString after;
    };
    // Even ｷｬﾝｾﾙ rewrites the line in the standard spacing: "2,5,0" comes back as "2, 5, 0". The
    // colours lie in the top row, 20 wide each and counted from 0, so x = 2 * 20 + 5 = 45 gives
    // colour 2 and x = 25 gives colour 1. The press at 170,170 gives -1, transparent.
    const Case cases[] = {
        {"box, ｷｬﾝｾﾙ", QStringLiteral("＞座標箱,10,20,110,70,2,5,0,1,0"), editor::Form7_Command1_Click,
         QStringLiteral("＞座標箱,10,20,110,70,2, 5, 0,1,0")},
        {"box, ＯＫ without a choice", kBox, editor::Form7_Command2_Click, kBox},
        {"box, red", kBox, [] { editor::Form7_MouseDown(1, 0, 2 * 20 + 5, 5); },
         QStringLiteral("＞座標箱,10,20,110,70,2, 2, 0,1,0")},
        {"box, transparent", kBox, [] { editor::Form7_MouseDown(1, 0, 170, 170); },
         QStringLiteral("＞座標箱,10,20,110,70,2,-1, 0,1,0")},
        {"rounded box, pattern 2 then green", QStringLiteral("＞座標角丸,10,20,110,70,2, 5, 0,3,2"),
         [] {
             // This press sets the pattern to 2 and leaves the colour to the next one. At x = 4 *
             // 20 + 5 = 85 that is colour 4, and the line ends up with both.
             editor::Form7_MouseDown(1, 0, 170, 45);
             editor::Form7_MouseDown(1, 0, 4 * 20 + 5, 5);
         },
         QStringLiteral("＞座標角丸,10,20,110,70,2, 4, 2,3,2")},
        {"circle, blue", QStringLiteral("＞座標円,100,100,40,0,-1, 1,1,0"),
         [] { editor::Form7_MouseDown(1, 0, 25, 5); }, QStringLiteral("＞座標円,100,100,40,0, 1, 1,1,0")},
        {"ellipse, ｷｬﾝｾﾙ", QStringLiteral("＞座標楕円,100,100,40,0,3,0,.5,1,0"), editor::Form7_Command1_Click,
         QStringLiteral("＞座標楕円,100,100,40,0, 3, 0, .5,1,0")},
        // A line written without the width and style gets none: nothing stale is written.
        {"box without pen numbers", QStringLiteral("＞座標箱,10,20,110,70,2,5,0"), editor::Form7_Command1_Click,
         QStringLiteral("＞座標箱,10,20,110,70,2, 5, 0")},
        {"blanks before the shape word", QStringLiteral("＞座標　 箱,1,2,3,4,5,6,7,8,9"), editor::Form7_Command1_Click,
         QStringLiteral("＞座標箱,1,2,3,4,5, 6, 7,8,9")},
    };
    for (const Case& c : cases) {
        Card({kPoint, c.line});
        // The editor's own fill. No case has colour 12 or pattern 3 in its line, so a mix-up
        // between the object's fill and the editor's would show in the checks below.
        render::view.FillColour = 12;
        render::view.FillStyle = 3;
        QString caption;
        int fillSeen = 0, patternSeen = 0;
        // Captures this round's locals by reference, so it is set anew for each case. Caption and
        // fill are read before c.dialog(), because a press there may change them.
        answers[QStringLiteral("Form7")] = [&] {
            caption = editor::Form7Caption();
            fillSeen = render::view.FillColour;
            patternSeen = render::view.FillStyle;
            c.dialog();
        };
        Menu(2, dialogs::Form25_Command2_Click);
        EXPECT_EQ(forms.back(), QStringLiteral("Form7")) << c.name;
        EXPECT_EQ(caption, QStringLiteral("中の色設定")) << c.name;
        EXPECT_EQ(Lines(), (QStringList{kPoint, c.after})) << c.name;
        // The dialog showed the object's own fill; the editor's comes back.
        store::ParseFieldsOf(c.line, c.line.indexOf(u',') + 2);
        // Parsed values count from 1, starting after the first comma. In a circle or ellipse the
        // fill is the fifth, as -1 in 100,100,40,0,-1; in a box it is the sixth, as 5 in
        // 10,20,110,70,2,5. The pattern follows directly. The test for 円 also matches 楕円.
        const int own = c.line.contains(QStringLiteral("円")) ? 5 : 6;
        EXPECT_EQ(fillSeen, static_cast<int>(store::parser.ParsedValues[own])) << c.name;
        EXPECT_EQ(patternSeen, static_cast<int>(store::parser.ParsedValues[own + 1])) << c.name;
        EXPECT_EQ(render::view.FillColour, 12) << c.name;
        EXPECT_EQ(render::view.FillStyle, 3) << c.name;
        EXPECT_EQ(store::editPoints.PointCount, 0) << c.name;
        // Unlike delete and reorder, a corrected fill leaves the object selected.
        EXPECT_EQ(render::view.SelectedLine, 2) << c.name;
        editor::mnuundo_Click();
        // もどす returns the line as it was first written, including any spacing the rewrite had
        // changed.
        EXPECT_EQ(Lines(), (QStringList{kPoint, c.line})) << c.name;
    }
}

TEST_F(EditMenuTest, TheRebuiltFillLineKeepsOnlyTheNumbersTheLineHad) {
    // For a circle the fifth and sixth numbers are replaced. The line ends there, so nothing is
    // added after the pattern.
    EXPECT_EQ(dialogs::RefilledShapeLine(QStringLiteral("＞座標円,1,2,3,4,5,6"), 7, 1),
              QStringLiteral("＞座標円,1,2,3,4, 7, 1"));
    EXPECT_EQ(dialogs::RefilledShapeLine(QStringLiteral("＞座標楕円,1,2,3,4,5,6,2.5"), -1, 0),
              QStringLiteral("＞座標楕円,1,2,3,4,-1, 0, 2.5"));
    // The ellipse's seventh number is written with a sign place like the fill, so 2.5 gains a
    // blank and -2 does not. The numbers after it are carried over without one.
    EXPECT_EQ(dialogs::RefilledShapeLine(QStringLiteral("＞座標楕円,1,2,3,4,5,6,-2,7,8"), 3, 3),
              QStringLiteral("＞座標楕円,1,2,3,4, 3, 3,-2,7,8"));
    // An open line has no fill to replace, and the result is empty.
    EXPECT_EQ(dialogs::RefilledShapeLine(kLine, 1, 1), QString());
}

// Characters go to the text bar; 決定 writes them back into their own slot.
TEST_F(EditMenuTest, CorrectingCharactersFillsTheTextBar) {
    struct Case {
        QString line;
        QString text;
        QString combo;
        QString font;
        QString direction;
    };
    // The stored line holds a line break as <CR>, while the text bar shows it as CR LF. This case
    // takes the conversion both ways.
    const QString two = editor::TypedTextLine(QStringLiteral("はな<CR>みず"), 40, 60, 2, 11, 32, 5, 0, 4);
    // In the three cases the fifth argument 0, 11 and 10 goes with 横書き 明朝, 縦書き ｺﾞｼｯｸ and 縦書き 明朝,
    // and the last argument 0, 4 and 2 with なし, 左から and 下から.
    const Case cases[] = {
        {editor::TypedTextLine(QStringLiteral("あいう"), 40, 60, 2, 0, 24, -1, 1, 0), QStringLiteral("あいう"),
         QStringLiteral("なし"), QStringLiteral("明　朝"), QStringLiteral("横書き")},
        {two, QStringLiteral("はな\r\nみず"), QStringLiteral("左から"), QStringLiteral("ｺﾞｼｯｸ"),
         QStringLiteral("縦書き")},
        {editor::TypedTextLine(QStringLiteral("え"), 1, 2, 3, 10, 14, -1, 1, 2), QStringLiteral("え"),
         QStringLiteral("下から"), QStringLiteral("明　朝"), QStringLiteral("縦書き")},
    };
    for (const Case& c : cases) {
        Card({kBox, c.line, kPoint});
        Menu(2, dialogs::Form25_Command2_Click);
        const auto& s = editor::state;
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Text)) << qPrintable(c.line);
        EXPECT_EQ(render::view.CurrentEditSubMode, 999) << qPrintable(c.line);
        EXPECT_EQ(render::view.SelectedLine, 2) << qPrintable(c.line);
        // The slot is emptied but stays in the card, and the original waits in EditLineCopy. That
        // is how the corrected line returns to its own place between kBox and kPoint.
        EXPECT_TRUE(store::card.CardLines[2].isEmpty()) << qPrintable(c.line);
        EXPECT_EQ(s.EditLineCopy, c.line);
        EXPECT_EQ(s.TypedText, c.text);
        EXPECT_EQ(platform::ControlText("Form1", "Combo3"), c.combo) << qPrintable(c.line);
        EXPECT_EQ(platform::ControlText("Form1", "Command41"), c.font) << qPrintable(c.line);
        EXPECT_EQ(platform::ControlText("Form1", "Command42"), c.direction) << qPrintable(c.line);
        EXPECT_EQ(platform::ControlText("Form1", "Label7"), QStringLiteral("文字"));
        EXPECT_FALSE(platform::ControlVisible("Form1", "Label7"));
        EXPECT_EQ(platform::ControlValue("Form1", "HScroll1"), s.TextFontSize);
        EXPECT_TRUE(platform::ControlVisible("Form1", "Picture15"));
        EXPECT_FALSE(platform::ControlVisible("Form1", "Picture10"));
        // Where "字" puts it: in place of the title strip.
        EXPECT_EQ(platform::ControlGeometry("Form1", "Picture15").topLeft(),
                  platform::ControlGeometry("Form1", "Picture10").topLeft());
        // Unchanged, "決定" writes the line as it was.
        editor::Command7_Click();
        EXPECT_EQ(Lines(), (QStringList{kBox, c.line, kPoint})) << qPrintable(c.line);
        EXPECT_EQ(render::view.CurrentEditSubMode, 0);
        editor::mnuundo_Click();
        // The undo copy must hold the complete line and not the slot emptied during the
        // correction.
        EXPECT_EQ(Lines(), (QStringList{kBox, c.line, kPoint})) << qPrintable(c.line);
    }
}

TEST_F(EditMenuTest, CorrectedCharactersChangedOrPutBack) {
    const QString line = editor::TypedTextLine(QStringLiteral("あいう"), 40, 60, 2, 0, 24, -1, 1, 0);
    Card({line, kBox});
    Menu(1, dialogs::Form25_Command2_Click);
    // Stands for typing in the text bar. Position, size and the other settings are left alone, so
    // just the characters differ in the expected line.
    editor::state.TypedText = QStringLiteral("かき");
    editor::Command7_Click();
    EXPECT_EQ(Lines(), (QStringList{editor::TypedTextLine(QStringLiteral("かき"), 40, 60, 2, 0, 24, -1, 1, 0), kBox}));
    editor::mnuundo_Click();
    EXPECT_EQ(Lines(), (QStringList{line, kBox}));
    // "中止" puts the line back.
    Menu(1, dialogs::Form25_Command2_Click);
    editor::Command43_Click();
    EXPECT_EQ(Lines(), (QStringList{line, kBox}));
    EXPECT_EQ(render::view.CurrentEditSubMode, 0);
}

// A picture is placed again by the picture tool at scale 1, the pointer on its middle.
TEST_F(EditMenuTest, CorrectingAPictureHandsItToThePictureTool) {
    Hold(ToolCode::Select, QString(), 30, 20);
    const QString line = QStringLiteral("＞イメージ部品 '1:P.PNG',100,50,2,999,0,0 <30,20");
    Card({kBox, line});
    // The pending part and the scale get values the correction must replace, so the checks below
    // cannot pass on leftovers.
    pending.clear();
    scale = 3;
    // A marker in the undo copy: a correction that is broken off must not overwrite what もどす would
    // have brought back.
    store::card.UndoLines[1] = kPoint;
    store::card.UndoLineCount = 1;
    Menu(2, dialogs::Form25_Command2_Click);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Picture));
    EXPECT_EQ(render::view.CurrentEditSubMode, 2);
    EXPECT_EQ(render::view.SelectedLine, 2);
    EXPECT_TRUE(store::card.CardLines[2].isEmpty());
    EXPECT_EQ(editor::state.EditLineCopy, line);
    // The part without its numbers, as the picture tool holds it until the next press gives a new
    // position. The scale restarts at 1 although the line was stored with 2.
    EXPECT_EQ(pending, QStringLiteral("＞イメージ部品 '1:P.PNG'"));
    EXPECT_EQ(scale, 1.0f);
    EXPECT_EQ(platform::ControlText("Form1", "Label7"), QStringLiteral("スタンプ"));
    const auto& moved = platform::LastPointerMove();
    EXPECT_EQ(moved.control, QStringLiteral("Form1.Picture5"));
    // x is 8 + 100 + 15 = 123 and y is 8 + 50 + 10 = 68: the line's corner plus half of the 30 by
    // 20 picture, which puts the pointer on the middle.
    EXPECT_EQ(moved.x, 8 + 100 + 15);
    EXPECT_EQ(moved.y, 8 + 50 + 10);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_EQ(drawing::feedback.LastX, -1);
    // A right press puts the line back as it was, and the undo copy too.
    Click(300, 300, 2);
    EXPECT_EQ(Lines(), (QStringList{kBox, line}));
    EXPECT_EQ(store::card.UndoLineCount, 1);
    EXPECT_EQ(store::card.UndoLines[1], kPoint);
    // Placed by the next press, at scale 1 with its corner half the picture up and left.
    Menu(2, dialogs::Form25_Command2_Click);
    // The press marks the middle, so the stored corner is 200 - 15 = 185 and 100 - 10 = 90.
    Click(200, 100);
    EXPECT_EQ(Lines(), (QStringList{kBox, editor::PicturePartLine(QStringLiteral("＞イメージ部品 '1:P.PNG'"), 185, 90, 1,
                                                                   999, 0, 0, 30, 20)}));
    EXPECT_EQ(render::view.CurrentEditSubMode, 0);
    editor::mnuundo_Click();
    EXPECT_EQ(Lines(), (QStringList{kBox, line}));
}

TEST_F(EditMenuTest, APictureThatCannotBeReadStaysAsItIs) {
    // This local does not hide the namespace of the same name: before "::" the language looks up
    // namespaces and types, not variables. So dialogs::Form25_Command2_Click still works beside
    // dialogs->beeps.
    platform::ScriptedDialogs dialogs;
    const QString line = QStringLiteral("＞イメージ部品 '1:NONE.PNG',100,50,1,999,0,0 <30,20");
    Card({line});
    Menu(1, dialogs::Form25_Command2_Click);
    EXPECT_EQ(Lines(), QStringList{line});
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(render::view.CurrentEditSubMode, 0);
    ExpectSelectToolAndToolbox("unreadable picture");
}

// A text block goes to the text entry and comes back unchanged on ＯＫ or キャンセル.
TEST_F(EditMenuTest, CorrectingATextBlockOpensTheTextEntry) {
    // Both ways out of the text entry have to put the block back, since it leaves the text lines
    // while the entry is open.
    for (void (*finish)() : {dialogs::Form14_Command1_Click, dialogs::Form14_Command2_Click}) {
        Card({kBox});
        Blocks(kTwoBlocks);
        QString text, direction;
        bool zoom = false;
        int length = 0;
        // The controls are read while Form14 is up, before finish() closes it. At that moment the
        // text lines hold just the first block.
        answers[dialogs::kForm14] = [&] {
            text = platform::ControlText(dialogs::kForm14, QStringLiteral("Text1"));
            direction = platform::ControlText(dialogs::kForm14, QStringLiteral("Label1"));
            zoom = platform::ControlChecked(dialogs::kForm14, QStringLiteral("Option2"));
            length = store::textBlock.TextBlockLength;
            EXPECT_EQ(TextLines(), kTwoBlocks.mid(0, 2));
            finish();
        };
        BlockMenu(3, dialogs::Form25_Command2_Click);
        // The block's two text lines are joined by CR LF in the entry and split again on the way
        // back.
        EXPECT_EQ(text, QStringLiteral("えお\r\nか"));
        EXPECT_EQ(direction, QStringLiteral("縦書き"));
        EXPECT_TRUE(zoom);
        EXPECT_EQ(length, 300);
        EXPECT_EQ(dialogs::Form14Width(length), 390);
        EXPECT_EQ(TextLines(), kTwoBlocks);
        EXPECT_EQ(drawing::objects.TextBlockSelectedFlag, 0);
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Select));
        EXPECT_TRUE(editor::state.ToolboxVisible);
    }
}

}  // namespace
