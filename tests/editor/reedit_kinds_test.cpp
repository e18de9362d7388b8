// Re-editing a picked object: the press on the selected object prepares the
// tool of its kind, the next click writes the object back into its own line,
// and "もどす" afterwards gives back the card as it was, twice the card as made.
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/reedit.h"
#include "platform/pointer.h"
#include "placing_fixture.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

// Drives re-editing from end to end on small cards: a line is put in the card and selected,
// ReeditSelectedObject is called at a point, and pointer or menu calls then finish or abandon the
// edit. While a shape is being re-edited its line in the card is empty, EditLineCopy holds the
// original text and CurrentEditSubMode is 2; the tests read these shared globals to see where the
// edit stands. A table covers the shapes, and separate tests take pictures, characters, media and
// the kinds that are refused. The last ones interrupt an open edit and check the card together
// with its undo copy.
const QString kFirst = QStringLiteral("＞座標点,1,1,0,0");

class ReeditKindsTest : public PlacingTest {
protected:
    void SetUp() override {
        PlacingTest::SetUp();
        platform::ResetPointerRecord();
        // The hook hands out the addresses of fixture members, so what a re-edit stores for a
        // sound or a video can be read back from mediaHead, mediaPaused and soundIcon.
        editor::editorHooks.MediaInHand = [this] {
            return editor::HeldMedia{&mediaHead, &mediaPaused, &soundIcon};
        };
    }
    // Line 2 of a two-line card picked (as the select tool leaves it) and
    // pressed again at the card-relative point.
    static void PickAndPress(const QString& line, float px, float py) {
        auto& c = store::card;
        c.CardLines[1] = kFirst;
        c.CardLines[2] = line;
        c.CardLineCount = 2;
        // The undo copy gets kFirst alone and so differs from the two-line card. A test can then
        // tell an untouched copy, which has one line, from one that took in the picked object.
        c.UndoLines[1] = kFirst;
        c.UndoLineCount = 1;
        render::view.SelectedLine = 2;
        render::DrawCard();
        render::CopyPicture5ToPicture11();
        // The press is given in canvas pixels, and the card begins 8 pixels in from the canvas
        // edge both ways: card point (61, 41) is pressed at (69, 49).
        editor::ReeditSelectedObject(px + 8, py + 8);
    }
    // Gives (-1, -1) when no move was recorded, so a table row can demand that the pointer was
    // left where it was.
    static QPoint Pointer() {
        const auto& p = platform::LastPointerMove();
        return p.moves == 0 ? QPoint(-1, -1) : QPoint(p.x, p.y);
    }

    QString mediaHead;
    int16_t mediaPaused = 0;
    int16_t soundIcon = 0;
};

TEST_F(ReeditKindsTest, AClickWritesTheShapeBackInItsOwnLineAndUndoTakesItBack) {
    struct Case {
        const char* name;
        QString line;
        // An end or corner is hit within a few pixels: the rows hit at 3 pixels off and miss at 5.
        // In the narrow box (13, 12) lies 3 pixels across from both (10, 10) and (16, 10); the
        // first is taken, so the opposite corner (16, 40) stays.
        float px, py;      // the press on the picked shape
        ToolCode tool;     // the tool it prepares
        QPoint pointer;    // where the pointer is put, canvas pixels; (-1, -1) not moved
        float cx, cy;      // the next click
        // Numbers are written afresh, so the text can change where the user changed nothing: an
        // aspect of .6 held in single precision comes back as .600000023841858, while .5 is exact
        // in binary and stays .5.
        QString result;
    };
    const QString line = QStringLiteral("＞座標線,10,10,60,40,3,2,0");
    // This box runs upwards from y 50 to y 20, so its extent is (30, -30). Moved to (5, 10) it
    // ends at (35, -20): the sign is kept and the result may lie above the card.
    const QString box = QStringLiteral("＞座標箱,10,50,40,20,1,-1, 1,1,0");
    // A press near an end of a line or a corner of a box drags that one, and the kept one is
    // written first; a press elsewhere moves the whole shape. For the line from 10,10 to 60,40 the
    // extent is (50, 30), so a click at (100, 100) gives 100,100,150,130. Drawn from 60,10 to
    // 10,40 it is turned to start at its left end: the pointer goes to (10 + 8, 40 + 8) and the
    // second end becomes (150, 70).
    const Case cases[] = {
        {"second end dragged, first kept", line, 61, 41, ToolCode::Line, {-1, -1}, 80, 90,
         QStringLiteral("＞座標線,10,10,80,90,3,2,0")},
        {"first end dragged, the kept end first", line, 9, 12, ToolCode::Line, {-1, -1}, 0, 0,
         QStringLiteral("＞座標線,60,40,0,0,3,2,0")},
        {"line moved whole", line, 35, 25, ToolCode::LineEdit, {18, 18}, 100, 100,
         QStringLiteral("＞座標線,100,100,150,130,3,2,0")},
        {"line drawn right to left moved", QStringLiteral("＞座標線,60,10,10,40,3,1,0"), 35, 25, ToolCode::LineEdit,
         {18, 48}, 100, 100, QStringLiteral("＞座標線,100,100,150,70,3,1,0")},
        {"box moved, left corner first", QStringLiteral("＞座標箱,50,80,10,20,1, 2, 5,1,0"), 30, 50, ToolCode::BoxEdit,
         {18, 28}, 30, 5, QStringLiteral("＞座標箱,30,5,70,65,1, 2, 5,1,0")},
        {"box moved above the card", box, 25, 35, ToolCode::BoxEdit, {18, 58}, 5, 10,
         QStringLiteral("＞座標箱,5,10,35,-20,1,-1, 1,1,0")},
        {"box by its corner (x1, y2)", box, 12, 22, ToolCode::Box, {-1, -1}, 0, 0,
         QStringLiteral("＞座標箱,40,50,0,0,1,-1, 1,1,0")},
        {"5 pixels off a corner is not on it", box, 15, 50, ToolCode::BoxEdit, {18, 58}, 20, 20,
         QStringLiteral("＞座標箱,20,20,50,-10,1,-1, 1,1,0")},
        {"narrow box: the first corner in the order wins", QStringLiteral("＞座標箱,10,10,16,40,2, 3, 0,1,0"), 13, 12,
         ToolCode::Box, {-1, -1}, 30, 30, QStringLiteral("＞座標箱,16,40,30,30,2, 3, 0,1,0")},
        {"rounded box by its corner (x2, y1)", QStringLiteral("＞座標角丸,10,10,60,40,4, 6, 0,1,0"), 58, 12,
         ToolCode::RoundBox, {-1, -1}, 70, 0, QStringLiteral("＞座標角丸,10,40,70,0,4, 6, 0,1,0")},
        {"rounded box moved", QStringLiteral("＞座標角丸,10,10,60,40,4, 6, 0,1,0"), 30, 30, ToolCode::RoundBoxEdit,
         {18, 18}, 100, 50, QStringLiteral("＞座標角丸,100,50,150,80,4, 6, 0,1,0")},
        {"circle pressed on its rim moves by its centre", QStringLiteral("＞座標円,100,100,14.14214,2, 3, 0,1,0"), 114,
         100, ToolCode::CircleEdit, {108, 108}, 200, 150, QStringLiteral("＞座標円,200,150,14.14214,2, 3, 0,1,0")},
        {"ellipse keeps radius, aspect and fill", QStringLiteral("＞座標楕円,100,100,30,1,-1, 1, .5,1,0"), 110, 100,
         ToolCode::EllipseEdit, {108, 108}, 50, 60, QStringLiteral("＞座標楕円,50,60,30,1,-1, 1, .5,1,0")},
        {"ellipse aspect written in double precision", QStringLiteral("＞座標楕円,100,100,30,1,-1, 1, .6,1,0"), 110,
         100, ToolCode::EllipseEdit, {108, 108}, 50, 60,
         QStringLiteral("＞座標楕円,50,60,30,1,-1, 1, .600000023841858,1,0")},
        {"point placed where the click falls", QStringLiteral("＞座標点,20,30,5,3"), 20, 30, ToolCode::Point,
         {-1, -1}, 70, 80, QStringLiteral("＞座標点,70,80,5,3")},
        {"point of a size past 10 comes back as 10", QStringLiteral("＞座標点,20,30,5,12"), 20, 30, ToolCode::Point,
         {-1, -1}, 70, 80, QStringLiteral("＞座標点,70,80,5,10")},
        {"arrow moved whole", QStringLiteral("＞矢印100,100,200,100,3,1,0"), 150, 100, ToolCode::ArrowMove,
         {108, 108}, 10, 20, QStringLiteral("＞矢印10,20,110,20,3,1,0")},
        {"arrow by its first end, the head kept", QStringLiteral("＞矢印100,100,200,100,3,1,0"), 101, 99,
         ToolCode::ArrowStartEdit, {-1, -1}, 50, 60, QStringLiteral("＞矢印50,60,200,100,3,1,0")},
        {"arrow by its head", QStringLiteral("＞矢印100,100,200,100,3,1,0"), 199, 101, ToolCode::Arrow, {-1, -1},
         150, 150, QStringLiteral("＞矢印100,100,150,150,3,1,0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is cleared for each row; otherwise a row that expects no move would see the
        // place left by the row before.
        platform::ResetPointerRecord();
        PickAndPress(c.line, c.px, c.py);
        // The slot is emptied, not removed, which keeps the object's place among the card's lines
        // for the write-back.
        EXPECT_EQ(store::card.CardLines[2], QString());
        EXPECT_EQ(editor::state.EditLineCopy, c.line);
        EXPECT_EQ(render::view.CurrentEditSubMode, 2);
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(c.tool));
        EXPECT_EQ(Pointer(), c.pointer);
        // The first move goes to a place the click does not use, so the result has to come from
        // the click and not from an earlier position of the drag.
        Move(c.cx + 3, c.cy + 3);
        Move(c.cx, c.cy);
        Click(c.cx, c.cy);
        const QStringList after{kFirst, c.result};
        EXPECT_EQ(Lines(), after);
        EXPECT_EQ(render::view.CurrentTool, 0);
        EXPECT_EQ(render::view.SelectedLine, 0);
        EXPECT_EQ(render::view.CurrentEditSubMode, 0);
        EXPECT_EQ(store::editPoints.PointCount, 0);
        // Undo exchanges the card with its copy. The first call must bring back the row's own text
        // exactly, even where the write-back altered an aspect or a point size; the second must
        // bring the edited card again.
        editor::mnuundo_Click();
        EXPECT_EQ(Lines(), (QStringList{kFirst, c.line}));
        editor::mnuundo_Click();
        EXPECT_EQ(Lines(), after);
    }
}

// The picked line ends after its colour 3, so width and style have to come from elsewhere:
// NewLineWidth 6 and NewLineStyle 2 are appended as 6,2.
TEST_F(ReeditKindsTest, WithoutWidthAndStyleTheLastFinishedPenIsWritten) {
    editor::state.NewLineWidth = 6;
    editor::state.NewLineStyle = 2;
    PickAndPress(QStringLiteral("＞座標線,10,10,60,40,3"), 35, 25);
    Click(100, 100);
    EXPECT_EQ(store::card.CardLines[2], QStringLiteral("＞座標線,100,100,150,130,3,6,2"));
}

TEST_F(ReeditKindsTest, APictureIsPlacedAgainWithItsScaleOrientationAndCut) {
    Hold(ToolCode::Select, QString());
    // After the corner 10, 20 come scale 2, paste 998, orientation 1 and cut 2; the 15, 10 behind
    // the < is the size before scaling.
    const QString line = QStringLiteral("＞イメージ部品 '1:P.PNG', 10, 20,2, 998, 1,2 < 15, 10");
    PickAndPress(line, 20, 25);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Picture));
    EXPECT_EQ(pending, QStringLiteral("＞イメージ部品 '1:P.PNG'"));
    EXPECT_EQ(scale, 2);
    EXPECT_EQ(paste, 998);
    EXPECT_EQ(render::rs.PictureOrientation, 1);
    EXPECT_EQ(render::rs.CutShape, 2);
    // On the picture's centre: the corner plus half the scaled size.
    EXPECT_EQ(Pointer(), QPoint(8 + 10 + 15, 8 + 20 + 10));
    Move(60, 70);
    Click(60, 70);
    // The click is the new centre, while the line stores the corner. At scale 2 the picture is 30
    // by 20, so a click at (60, 70) writes 60 - 15 = 45 and 70 - 10 = 60.
    const QStringList after{kFirst, QStringLiteral("＞イメージ部品 '1:P.PNG', 45, 60,2, 998, 1,2 < 15, 10")};
    EXPECT_EQ(Lines(), after);
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(render::view.CurrentEditSubMode, 0);
    editor::mnuundo_Click();
    EXPECT_EQ(Lines(), (QStringList{kFirst, line}));
}

TEST_F(ReeditKindsTest, APictureWhoseFileIsMissingStaysAsItIs) {
    const QString line = QStringLiteral("＞イメージ部品 '1:NONE.PNG', 10, 20,1, 999, 0,0 < 15, 10");
    platform::ScriptedDialogs dialogs;
    PickAndPress(line, 20, 25);
    // A refusal must leave no half-open edit: the line is still in the card, no tool is set, the
    // object stays selected and the undo copy keeps its one line.
    EXPECT_EQ(Lines(), (QStringList{kFirst, line}));
    EXPECT_EQ(render::view.CurrentEditSubMode, 0);
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(render::view.SelectedLine, 2);
    EXPECT_EQ(store::card.UndoLineCount, 1);
    EXPECT_EQ(dialogs->beeps, 1);
}

TEST_F(ReeditKindsTest, CharactersKeepTheirLookAndWayIn) {
    // The controls have to be defined before the press, because the re-edit fills Text21 and
    // Label7, whose text is read back below.
    for (const char* name : {"Picture15", "Text21", "Command57", "HScroll1", "Combo3", "Command41", "Command42",
                             "Command7", "Command43", "Label7"})
        platform::DefineControl("Form1", name);
    const QString line = QStringLiteral("＞倍角 'あ<CR>い',10,20,4,11,14,-1,5,2");
    PickAndPress(line, 12, 22);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Text));
    // The line break takes three forms: <CR> in the card line, CR LF in TypedText and a plain LF
    // in the control. The write-back has to turn it into <CR> again.
    EXPECT_EQ(editor::state.TypedText, QStringLiteral("あ\r\nい"));
    EXPECT_EQ(platform::ControlText("Form1", "Text21"), QStringLiteral("あ\nい"));
    EXPECT_EQ(editor::state.TextFontCode, 11);
    EXPECT_EQ(editor::state.TextFontSize, 14);
    EXPECT_EQ(editor::state.EditColour, 4);
    EXPECT_EQ(Pointer(), QPoint(18, 28));
    EXPECT_EQ(platform::ControlText("Form1", "Label7"), QStringLiteral("文字"));
    // The current colour is made to differ from the object's, so the 4 in the written line has to
    // come from the re-edited object.
    store::editPoints.LineColour = 1;
    Move(50, 60);
    Click(50, 60);
    EXPECT_EQ(Lines(), (QStringList{kFirst, QStringLiteral("＞倍角 'あ<CR>い',50,60,4,11,14,-1,5,2")}));
    EXPECT_EQ(render::view.CurrentTool, 0);
    editor::mnuundo_Click();
    EXPECT_EQ(Lines(), (QStringList{kFirst, line}));
}

TEST_F(ReeditKindsTest, SoundAndVideoButtonsAreHandedToTheirPlacingTools) {
    PickAndPress(QStringLiteral("＞サウンド '1:a.wav',30,40,1,1"), 35, 45);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Sound));
    // The head runs up to and including the comma before the position; the coordinates are not
    // part of it.
    EXPECT_EQ(mediaHead, QStringLiteral("＞サウンド '1:a.wav',"));
    EXPECT_EQ(mediaPaused, 1);
    EXPECT_EQ(soundIcon, 1);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_EQ(Pointer(), QPoint(38, 48));
    // The third argument 2 makes this a right press, which gives the move up: the button returns
    // to 30,40 and not to the place of the press.
    Click(0, 0, 2);
    EXPECT_EQ(store::card.CardLines[2], QStringLiteral("＞サウンド '1:a.wav',30,40,1,1"));

    PickAndPress(QStringLiteral("＞ビデオ '1:v.avi',30,40,160,120,1"), 35, 45);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Video));
    EXPECT_EQ(mediaHead, QStringLiteral("＞ビデオ '1:v.avi',"));
    EXPECT_EQ(mediaPaused, 1);
    EXPECT_EQ(render::rs.ExtentWidth, 160);
    EXPECT_EQ(render::rs.ExtentHeight, 120);
    EXPECT_EQ(Pointer(), QPoint(38, 48));
}

TEST_F(ReeditKindsTest, KindsWithoutAReeditToolStayInTheCard) {
    // Without this hook there is nowhere to put what a sound line holds, so the same sound line
    // that the test above re-edits is refused here.
    editor::editorHooks.MediaInHand = nullptr;
    for (const QString& line : {QStringLiteral("＞座標円弧, 100, 100,20,0,0,3.14,1,0"),
                                QStringLiteral("＞座標塗,10,10, 2,0, 0"), QStringLiteral("＞線種1,0"),
                                QStringLiteral("＞サウンド '1:a.wav',30,40,1,1"), QStringLiteral("でたらめ")}) {
        SCOPED_TRACE(line.toStdString());
        PickAndPress(line, 100, 100);
        EXPECT_EQ(Lines(), (QStringList{kFirst, line}));
        EXPECT_EQ(render::view.CurrentEditSubMode, 0);
        EXPECT_EQ(render::view.CurrentTool, 0);
        // The undo copy still has its one line, so a refused press costs the user no undo step.
        EXPECT_EQ(store::card.UndoLineCount, 1);
    }
}

// Whatever leaves a re-edit half done puts the object back as it was, and
// the undo copy with it.
TEST_F(ReeditKindsTest, ARightPressAToolOrACommandMidDragPutsTheObjectBack) {
    const QString box = QStringLiteral("＞座標箱,10,50,40,20,1,-1, 1,1,0");
    auto pick = [&] {
        PickAndPress(box, 25, 35);
        Move(100, 100);
        Move(120, 110);
    };
    // The comma expression presses the box, ends the re-edit and then takes the picture, so the
    // reference shows the box at rest in the card.
    const QImage card = (PickAndPress(box, 0, 0), editor::EndOpenReedit(), Shown());
    struct Case {
        const char* name;
        // A plain function pointer takes the captureless lambdas as well as the handlers, and it
        // can be compared, which the erase branch below relies on.
        void (*act)();
        ToolCode tool;
    };
    const Case cases[] = {
        {"right press", [] { Click(120, 110, 2); }, ToolCode::Select},
        {"escape", [] { editor::Picture5_KeyDown(27, 0); }, ToolCode::Select},
        {"line tool chosen", editor::Form2_Command2_Click, ToolCode::Line},
        {"select tool chosen", editor::Form2_Command8_Click, ToolCode::Select},
        {"erase", editor::mnuback_Click, ToolCode::Select},
        {"block editing", editor::mnubrockedit_Click, ToolCode::Select},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Erase mode is global, as is the block mode cleared at the end of the loop; resetting
        // them keeps one row from changing the next.
        editor::state.EraseModeFlag = 0;
        pick();
        c.act();
        EXPECT_NE(render::view.CurrentEditSubMode, 2);
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(c.tool));
        EXPECT_LE(render::view.SelectedLine, 0);
        // Erase acts after the box is put back, so it changes the card and the undo copy itself,
        // and one undo is needed before the common check. The other actions must leave the undo
        // copy at its one line.
        if (c.act == editor::mnuback_Click) {
            // The erase took the restored box off the end.
            EXPECT_EQ(Lines(), QStringList{kFirst});
            editor::mnuundo_Click();
        } else {
            EXPECT_EQ(Shown(), card);
            EXPECT_EQ(store::card.UndoLineCount, 1);
        }
        EXPECT_EQ(Lines(), (QStringList{kFirst, box}));
        editor::state.CurrentBlockMode = 0;
    }
}

TEST_F(ReeditKindsTest, UndoMidDragUndoesWhatCameBeforeTheReedit) {
    const QString box = QStringLiteral("＞座標箱,10,50,40,20,1,-1, 1,1,0");
    PickAndPress(box, 25, 35);
    Move(100, 100);
    // The box is put back first, and then the card is exchanged with the copy from before the
    // pick, which holds kFirst alone. The second undo shows this order: the box returns with its
    // old numbers, not at (100, 100).
    editor::mnuundo_Click();
    EXPECT_EQ(Lines(), QStringList{kFirst});
    editor::mnuundo_Click();
    EXPECT_EQ(Lines(), (QStringList{kFirst, box}));
}

TEST_F(ReeditKindsTest, AFullCardIsReeditedInPlace) {
    FillCard(1000);
    const QString box = QStringLiteral("＞座標箱,10,50,40,20,1,-1, 1,1,0");
    store::card.CardLines[1000] = box;
    render::view.SelectedLine = 1000;
    render::DrawCard();
    // PickAndPress would build a two-line card, so the selection, the drawing and the shift by 8
    // are done by hand here.
    editor::ReeditSelectedObject(25 + 8, 35 + 8);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::BoxEdit));
    Click(100, 100);
    EXPECT_EQ(store::card.CardLineCount, 1000);
    EXPECT_EQ(store::card.CardLines[1000], QStringLiteral("＞座標箱,100,100,130,70,1,-1, 1,1,0"));
    EXPECT_EQ(store::card.CardLines[999], QStringLiteral("＞座標点,1,1,0,0"));
    editor::mnuundo_Click();
    EXPECT_EQ(store::card.CardLines[1000], box);
    EXPECT_EQ(store::card.CardLineCount, 1000);
}

// A picture corrected from the edit menu is re-edited too, but took no undo
// copy: giving it up leaves the undo copy as it is.
TEST_F(ReeditKindsTest, AReeditBegunElsewhereLeavesTheUndoCopyAlone) {
    const QString box = QStringLiteral("＞座標箱,10,50,40,20,1,-1, 1,1,0");
    // A complete re-edit runs first, so anything it left behind about its own undo copy would show
    // up in the steps below.
    PickAndPress(box, 25, 35);
    Click(100, 100);
    auto& c = store::card;
    c.UndoLines[1] = QStringLiteral("older");
    c.UndoLineCount = 1;
    // From here the open state is built by hand: the original text in EditLineCopy, its slot
    // empty, sub-mode 2 and the tool chosen, with no undo copy taken on the way.
    editor::state.EditLineCopy = c.CardLines[2];
    c.CardLines[2].clear();
    render::view.SelectedLine = 2;
    render::view.CurrentEditSubMode = 2;
    Tool(ToolCode::BoxEdit);
    Click(0, 0, 2);
    EXPECT_EQ(c.CardLines[2], editor::state.EditLineCopy);
    EXPECT_EQ(c.UndoLineCount, 1);
    EXPECT_EQ(c.UndoLines[1], QStringLiteral("older"));
}

// The toolbox's もどす takes the handles off the selected object first.
TEST_F(ReeditKindsTest, ToolboxUndoTakesTheHandlesOffFirst) {
    int toggles = 0;
    // Switching the marks twice would bring the handles back, so the count must stay at 1: the
    // second undo finds SelectedLine at 0 and has nothing to switch.
    render::hooks.ToggleSelectionMarks = [&] { ++toggles; };
    auto& c = store::card;
    c.CardLines[1] = kFirst;
    c.CardLineCount = 1;
    c.UndoLineCount = 0;
    render::view.SelectedLine = 1;
    editor::Form2_Command5_Click();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(render::view.SelectedLine, 0);
    // An empty undo copy empties the card; a second もどす gives it back.
    EXPECT_EQ(Lines(), QStringList{});
    editor::Form2_Command5_Click();
    EXPECT_EQ(Lines(), QStringList{kFirst});
    EXPECT_EQ(toggles, 1);
}

}  // namespace
