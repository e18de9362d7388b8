// The text bar: typing, the preview, the attributes, "決定" and "中止", and
// the characters tool's presses on the canvas.
#include "editor/textbar.h"

#include "drawing/toolstatus.h"
#include "editor/commandlines.h"
#include "editor/form2.h"
#include "editor/smalldialogs.h"
#include "editor_fixture.h"
#include "render/textlayout.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

// Drives the text bar by calling its handlers directly: a test types through Type, sets options
// through the bar's controls, then ends with Command7 to decide or Command43 to cancel. SetUp
// opens the bar, so the tests start with it shown and the text tool set. The typed characters are
// held in editor::state, the anchor in slot 2 of store::editPoints, and the measured size in
// render::rs after a drawing. Results are read from the card's stored lines, or by comparing
// Shown(), the visible canvas, with Picture11, the card without the preview.
class TextBarTest : public EditorTest {
protected:
    // The controls must be defined before Command18 is clicked, because opening the bar shows
    // Picture15 and writes the captions and values of the others.
    void SetUp() override {
        EditorTest::SetUp();
        for (const char* name : {"Picture15", "Text21", "Command57", "HScroll1", "Combo3",
                                 "Command41", "Command42", "Command7", "Command43"})
            platform::DefineControl("Form1", name);
        render::view.FillStyle = 0;
        editor::Form2_Command18_Click();
    }
    // Types into Text21 as its window reports it: lines split by LF.
    static void Type(const QString& text) {
        // The text goes in first, since the change handler takes it from the control. A refused
        // text is put back there by the handler, so Text21 may hold something else afterwards.
        platform::SetControlText("Form1", "Text21", text);
        editor::Text21_Change();
    }
    // Slot 2 is the anchor that "決定" writes into the line: At(120, 80) ends up as "120,80" after
    // the quoted text.
    static void At(float x, float y) {
        store::editPoints.PointsX[2] = x;
        store::editPoints.PointsY[2] = y;
    }
    static QString Bar(const char* control) { return platform::ControlText("Form1", control); }
};

TEST_F(TextBarTest, TheCharacterButtonOpensAFreshBarBelowTheCard) {
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Text));
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture15"));
    EXPECT_FALSE(platform::ControlVisible("Form1", "Picture10"));
    EXPECT_FALSE(editor::state.ToolboxVisible);
    EXPECT_EQ(Bar("Text21"), QString());
    EXPECT_EQ(platform::ControlValue("Form1", "HScroll1"), 14);
    EXPECT_EQ(Bar("Combo3"), QStringLiteral("なし"));
    EXPECT_EQ(Bar("Command41"), QStringLiteral("明　朝"));
    EXPECT_EQ(Bar("Command42"), QStringLiteral("横書き"));
    EXPECT_EQ(editor::state.TextFontCode, 0);
    EXPECT_EQ(editor::state.TextFontSize, 14);
    // A fresh bar puts the anchor in the middle of the card, at 388,246.
    EXPECT_EQ(store::editPoints.PointsX[2], 776 / 2);
    EXPECT_EQ(store::editPoints.PointsY[2], 492 / 2);
}

// The stored line for each way of setting the bar up.
TEST_F(TextBarTest, DecideWritesTheLineAsTheCardHoldsIt) {
    struct Case {
        QString typed;
        void (*setUp)();
        QString line;
    };
    // After the text a line holds x, y, text colour, font code, size and box colour. A box colour
    // of 0 or more is written with a leading blank, as in " 5", where -1 has none. The last value,
    // 4 for "左から", is there when Combo3 has left "なし".
    const Case cases[] = {
        {QStringLiteral("あいう\nえ"), [] {},
         QStringLiteral("＞倍角 'あいう<CR>え',120,80,0,0,14,-1,0")},
        {QStringLiteral("縦"),
         [] {
             // Direction and typeface add up in one code: vertical gives 10 and the other typeface
             // 1, hence 11 in the line.
             editor::Command42_Click();
             editor::Command41_Click();
         },
         QStringLiteral("＞倍角 '縦',120,80,0,11,14,-1,0")},
        {QStringLiteral("箱"),
         [] {
             // The cells are 18 pixels wide from x = 411, so 430 falls in cell 1, (430 - 411) /
             // 18. The upper row sets the text colour, the lower row the box colour.
             editor::Picture15_MouseUp(1, 0, 430, 5);        // text colour 1
             editor::Picture15_MouseUp(1, 0, 411 + 90, 30);  // box colour 5
             platform::SetControlText("Form1", "Combo3", QStringLiteral("左から"));
         },
         QStringLiteral("＞倍角 '箱',120,80,1,0,14, 5,0,4")},
        {QStringLiteral("大"),
         [] {
             // A value of 400 is stored as 250, the largest size this case lets through.
             platform::SetControlValue("Form1", "HScroll1", 400);
             editor::HScroll1_Change();
         },
         QStringLiteral("＞倍角 '大',120,80,0,0,250,-1,0")},
        // Safe form: the quote cannot end early; a comma inside the quotes splits nothing.
        {QStringLiteral("It's,ok"), [] {}, QStringLiteral("＞倍角 'It’s,ok',120,80,0,0,14,-1,0")},
    };
    for (const Case& c : cases) {
        store::ClearCard();
        // The colours are put back by hand because the "箱" case leaves 1 and 5 behind. Font code
        // and size need no such line: the cases after "縦" and "大" expect 0 and 14 again from the
        // reopened bar.
        store::editPoints.LineColour = 0;
        editor::state.TextBoxColour = -1;
        editor::Form2_Command18_Click();
        // Has to follow the click on Command18, which leaves the anchor at the card's middle.
        At(120, 80);
        Type(c.typed);
        c.setUp();
        editor::Command7_Click();
        EXPECT_EQ(Lines(), QStringList{c.line}) << c.typed.toStdString();
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Select));
        EXPECT_TRUE(platform::ControlVisible("Form1", "Picture10"));
        EXPECT_FALSE(platform::ControlVisible("Form1", "Picture15"));
        EXPECT_TRUE(editor::state.ToolboxVisible);
    }
}

// Writes the card, reads the file, and writes again: both the lines and the bytes must come out
// equal, so that saving a card repeatedly does not alter it.
TEST_F(TextBarTest, TypedLinesReadBackToTheSameBytes) {
    const QString longLine(2000, QChar(u'字'));
    for (const QString& typed :
         {QStringLiteral("あいう\nかき"), QStringLiteral("a'b,c"), longLine}) {
        store::ClearCard();
        editor::Form2_Command18_Click();
        // The half pixel checks that a fractional coordinate survives the round trip too.
        At(10.5f, 20);
        Type(typed);
        editor::Command7_Click();
        // A line break inside the text, or 2000 characters of it, must still make one card line.
        ASSERT_EQ(store::card.CardLineCount, 1);
        const QStringList before = Lines();
        ASSERT_EQ(store::WriteCard(), 0);
        const QString path = store::CardFilePath(1);
        const QByteArray first = drives->ReadBytes(path);
        const store::CardReadResult read = store::ReadCardFile(path);
        ASSERT_FALSE(read.damaged) << read.problem.toStdString();
        EXPECT_EQ(Lines(), before);
        ASSERT_EQ(store::WriteCard(), 0);
        EXPECT_EQ(drives->ReadBytes(path), first);
    }
    // Looks at the card left by the last round, so longLine has to stay last in the list above.
    EXPECT_TRUE(Lines().first().contains(longLine));
}

TEST_F(TextBarTest, CharactersTheCardCannotHoldAreRefusedAtEntry) {
    Type(QStringLiteral("あい"));
    // Both texts are the accepted "あい" plus one character that is refused. The second is a
    // surrogate pair, two QChars long, and mid(2) below keeps both halves for the expected
    // message.
    for (const QString& bad : {QStringLiteral("あいé"), QStringLiteral("あい\U0001F600")}) {
        platform::ScriptedDialogs dialogs;
        // The answer must be waiting before Type runs, because the message box opens inside the
        // change handler.
        dialogs->answers = {platform::MsgAnswer::Ok};
        Type(bad);
        ASSERT_EQ(dialogs->Texts().size(), 1);
        EXPECT_EQ(dialogs->Texts().first(), QStringLiteral("この文字は保存できません：") +
                                                bad.mid(2) +
                                                QStringLiteral("\nほかの文字で書いてください。"));
        // State and control both fall back to the last accepted text, so the second round starts
        // from "あい" as the first did.
        EXPECT_EQ(editor::state.TypedText, QStringLiteral("あい"));
        EXPECT_EQ(Bar("Text21"), QStringLiteral("あい"));
    }
}

TEST_F(TextBarTest, AnEmptyTextIsNotWritten) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    editor::Command7_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("文字が入力されていません。")});
    EXPECT_EQ(store::card.CardLineCount, 0);
    // The bar and its tool stay, so the user can type and press "決定" again.
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture15"));
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Text));
}

TEST_F(TextBarTest, AFullCardKeepsTheBarOpen) {
    FillCard(store::kMaxCardLines);
    Type(QStringLiteral("あ"));
    editor::Command7_Click();
    EXPECT_EQ(store::card.CardLineCount, store::kMaxCardLines);
    // Card lines count from 1, so this index is the last line; it must still be the filler and not
    // the typed text.
    EXPECT_EQ(store::card.CardLines[store::kMaxCardLines], QStringLiteral("＞座標点,1,1,0,0"));
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture15"));
}

TEST_F(TextBarTest, CancelLeavesTheCardAsItWas) {
    const QImage before = render::Picture11().image().copy();  // the card without the preview
    Type(QStringLiteral("消える"));
    EXPECT_NE(Shown(), before);
    editor::Command43_Click();
    // Cropped to the size of the saved picture, so that the two images can be compared as a whole.
    EXPECT_EQ(Shown().copy(before.rect()), before);
    EXPECT_EQ(store::card.CardLineCount, 0);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Select));
    EXPECT_FALSE(platform::ControlVisible("Form1", "Picture15"));
}

// Another tool (toolbox, menu or "終") takes the typed characters' preview off
// the canvas, so nothing of it stays under what that tool draws or keeps, and
// the title strip comes back in place of the text bar.
TEST_F(TextBarTest, AToolChangeTakesThePreviewOff) {
    platform::Canvas& strip = platform::CanvasOf("Form1", "Picture10");
    // The strip needs a canvas of real size, or there would be no pixels to compare.
    strip.Resize(795, 41);
    const QImage before = render::Picture11().image().copy();
    for (ToolCode tool : {ToolCode::Select, ToolCode::Line, ToolCode::Picture,
                          ToolCode::AnswerLines, ToolCode::TextBlock}) {
        drawing::DrawToolStatus();
        // The clean strip is kept before the readout is drawn over it. Finding it again after
        // SetTool shows that the strip was redrawn, not merely made visible.
        const QImage status = strip.image().copy();
        drawing::DrawPointerReadout(64, 48);
        editor::Form2_Command18_Click();
        Type(QStringLiteral("残らない"));
        ASSERT_NE(Shown(), before);
        drawing::SetTool(tool);
        EXPECT_EQ(Shown().copy(before.rect()), before) << int(tool);
        EXPECT_FALSE(platform::ControlVisible("Form1", "Picture15")) << int(tool);
        EXPECT_TRUE(platform::ControlVisible("Form1", "Picture10")) << int(tool);
        EXPECT_EQ(strip.image(), status) << int(tool);  // no old readout
        // Copies the canvas into the saved picture. Any leftover of the preview would now become
        // part of Picture11 and fail the next check, in this round or a later one, as `before` is
        // taken once.
        render::CopyPicture5ToPicture11();              // as a tool that keeps the canvas does
        EXPECT_EQ(render::Picture11().image(), before) << int(tool);
    }
}

TEST_F(TextBarTest, ThePreviewFollowsSizeFontAndDirection) {
    At(300, 200);
    Type(QStringLiteral("あいう"));
    const QImage small = Shown();
    // The extent is a by-product of the preview drawing that Type set off; it is read now because
    // the next drawing overwrites it.
    const int width = render::rs.ExtentWidth;
    EXPECT_GT(width, 0);
    platform::SetControlValue("Form1", "HScroll1", 40);
    editor::HScroll1_Change();
    EXPECT_GT(render::rs.ExtentWidth, width);
    const QImage large = Shown();
    EXPECT_NE(large, small);
    editor::Command41_Click();
    EXPECT_EQ(Bar("Command41"), QStringLiteral("ｺﾞｼｯｸ"));
    EXPECT_NE(Shown(), large);
    // The second click brings the first typeface back, so the vertical code below is 10 and not
    // 11.
    editor::Command41_Click();
    EXPECT_EQ(Bar("Command41"), QStringLiteral("明　朝"));
    EXPECT_EQ(editor::state.TextFontCode, 0);
    // Vertical: the column stands left of the anchor, nothing to its right.
    editor::Command42_Click();
    EXPECT_EQ(editor::state.TextFontCode, 10);
    const QImage vertical = Shown();
    // Ink is a pixel that differs both from the canvas corner and from the saved card at the same
    // place. The 8 is the margin between canvas pixels and card coordinates; y runs from 208 to
    // 357, down from the anchor.
    const auto inkIn = [&](int x1, int x2) {
        for (int x = x1; x < x2; ++x)
            for (int y = 200 + 8; y < 200 + 8 + 150; ++y)
                if (vertical.pixel(x, y) != small.pixel(0, 0) &&
                    vertical.pixel(x, y) != render::Picture11().image().pixel(x, y))
                    return true;
        return false;
    };
    // At size 40 the column lies within x 268 to 307. The check to the right starts 2 pixels past
    // the anchor, leaving room for the edge itself.
    EXPECT_TRUE(inkIn(300 + 8 - 40, 300 + 8));
    EXPECT_FALSE(inkIn(300 + 8 + 2, 300 + 8 + 60));
}

TEST_F(TextBarTest, AnEmptyTextStillShowsItsBox) {
    At(100, 100);
    editor::DrawTypedText();
    const QImage before = Shown();
    // The left edge of cell 0 in the lower row: colour 0 is a real box colour, distinct from -1
    // for no box.
    editor::Picture15_MouseUp(1, 0, 411, 30);
    EXPECT_EQ(editor::state.TextBoxColour, 0);
    EXPECT_NE(Shown(), before);
    // Cell 8 ends at 411 + 9 * 18 = 573, so 580 lies past the cells; in the lower row that takes
    // the box away.
    editor::Picture15_MouseUp(1, 0, 580, 30);
    EXPECT_EQ(editor::state.TextBoxColour, -1);
    EXPECT_EQ(Shown(), before);
    editor::Picture15_MouseUp(1, 0, 580, 5);  // upper row outside the cells: nothing
    EXPECT_EQ(store::editPoints.LineColour, 0);
}

TEST_F(TextBarTest, TheOtherColourBoxOpensTheColourDialog) {
    QStringList forms;
    // The callback plays the user: it runs when a modal form opens and receives the form's name.
    editor::modalForms.answer = [&](const QString& form) { forms << form; };
    // (560 - 411) / 18 gives cell 8, the "他" box after the eight plain colours.
    editor::Picture15_MouseUp(1, 0, 560, 5);
    EXPECT_EQ(forms, QStringList{"Form7"});
    EXPECT_EQ(editor::Form7Caption(), QStringLiteral("線や縁の色設定"));
}

// A colour picked in the colour dialog shows in the preview at once.
TEST_F(TextBarTest, TheColourDialogsChoiceRedrawsThePreview) {
    At(300, 200);
    Type(QStringLiteral("あいう"));
    const QImage black = Shown();
    editor::modalForms.answer = [](const QString&) {
        // Cells in the colour dialog are 20 pixels wide, so x = 45 in the top row picks colour 2.
        editor::Form7_MouseDown(1, 0, 2 * 20 + 5, 5);
    };
    editor::Picture15_MouseUp(1, 0, 560, 5);
    ASSERT_EQ(store::editPoints.LineColour, 2);
    const QImage red = Shown();
    EXPECT_NE(red, black);
    // The palette value has to be turned into Qt's channel order before it can be compared with
    // image pixels.
    const QRgb ink = platform::ToQRgb(static_cast<platform::Colour>(store::PaletteColour(2)));
    bool found = false;
    for (int y = 200; y < 240 && !found; ++y)
        for (int x = 300; x < 380 && !found; ++x)
            found = (red.pixel(x, y) | 0xFF000000u) == (ink | 0xFF000000u);
    EXPECT_TRUE(found);
}

TEST_F(TextBarTest, TwoPressesMoveTheCharacters) {
    At(100, 100);
    Type(QStringLiteral("あいう"));
    const int w = render::rs.ExtentWidth, h = render::rs.ExtentHeight;
    // With an empty extent the corner presses below would fall on the anchor and prove nothing.
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // One pixel past the right edge: ignored.
    Click(100 + w + 1, 100);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    // On the bottom-right corner: picked up; a right press counts as a left one.
    Click(100 + w, 100 + h, 2);
    // PointCount serves as the phase: 0 at rest, 1 once the characters are picked up. The second
    // press sets it back to 0.
    EXPECT_EQ(store::editPoints.PointCount, 1);
    Click(300, 250);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    // The anchor lands exactly on the second press although the text was picked up by its
    // bottom-right corner; the grip's offset is not kept.
    EXPECT_EQ(store::editPoints.PointsX[2], 300);
    EXPECT_EQ(store::editPoints.PointsY[2], 250);
    editor::Command7_Click();
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("＞倍角 'あいう',300,250,0,0,14,-1,0")});
}

TEST_F(TextBarTest, PickedUpCharactersFollowThePointer) {
    // The drawing code reaches the preview through this hook, so it must be set before the pointer
    // moves.
    drawing::drawingHooks.TypedTextAt = [](float x, float y) {
        editor::DrawTypedTextAt(x, y, true);
    };
    At(100, 100);
    Type(QStringLiteral("あいう"));
    const int w = render::rs.ExtentWidth, h = render::rs.ExtentHeight;
    const QImage before = Shown();
    Move(300, 250);
    EXPECT_EQ(Shown(), before);  // not picked up: nothing follows
    Click(110, 105);
    Move(300, 250);
    const QImage moved = Shown();
    const auto white = 0xFF000000u | store::PaletteColour(7);
    // Halfway along the top edge of the box at its new place, margin included.
    EXPECT_EQ(moved.pixel(300 + 8 + w / 2, 250 + 8), white);  // the frame
    // Gone from the old place: there the card shows as saved.
    const QRect old(100 + 8, 100 + 8, w, h);
    // Makes sure the text was visible in the old rectangle; otherwise the next check would pass
    // without anything having been removed.
    EXPECT_NE(before.copy(old), render::Picture11().image().copy(old));
    EXPECT_EQ(moved.copy(old), render::Picture11().image().copy(old));
    Click(300, 250);
    EXPECT_EQ(store::editPoints.PointsX[2], 300);
}

TEST_F(TextBarTest, VerticalCharactersArePickedUpLeftOfTheirAnchor) {
    At(400, 100);
    Type(QStringLiteral("たて"));
    editor::Command42_Click();
    // Read after the switch to vertical, as the extent of the horizontal text would be a different
    // one.
    const int w = render::rs.ExtentWidth;
    ASSERT_GT(w, 0);
    // The anchor is the column's right edge: x = 401 misses it by one pixel, while 400 - w is the
    // left edge and still counts.
    Click(400 + 1, 110);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    Click(400 - w, 110);
    EXPECT_EQ(store::editPoints.PointCount, 1);
}

TEST_F(TextBarTest, TheSnapButtonOfTheBarTogglesBothCaptions) {
    drawing::feedback.GridSnapFlag = 1;
    editor::Command57_Click();
    EXPECT_EQ(drawing::feedback.GridSnapFlag, 0);
    EXPECT_EQ(Bar("Command57"), QStringLiteral("自"));
    EXPECT_EQ(platform::ControlText("Form1", "Command28"), QStringLiteral("自"));
}

// CR LF together become a single <CR>, and a straight quote becomes ’ because it would end the
// quoted text. A comma stays, and an empty text stays empty.
TEST_F(TextBarTest, QuotedTextMendsOnlyWhatWouldBreakTheLine) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("あ\r\nい"), QStringLiteral("あ<CR>い")},
        {QStringLiteral("a'b"), QStringLiteral("a’b")},
        {QStringLiteral("1,2"), QStringLiteral("1,2")},
        {QString(), QString()},
    };
    for (const auto& [typed, stored] : cases) EXPECT_EQ(editor::QuotedText(typed), stored);
}

}  // namespace
