// Text blocks through the settings dialog Form31 and the entry dialog Form14.
#include "dialogs/state.h"
#include "dialogs/textentry.h"
#include "editor/editor_fixture.h"
#include "editor/form2.h"
#include "platform/basic.h"
#include "editor/smalldialogs.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace editor_test;
using drawing::ToolCode;

namespace {

// Takes text blocks from the toolbar button to the card's text section. The button opens the
// settings dialog; its ＯＫ either opens the entry dialog at once or, for area 3, selects a tool
// that waits for a press on the picture. The entry's ＯＫ then writes a head line with position and
// style, followed by one card line for each typed line. The two dialogs share store::textBlock,
// and the scripted form answers must be set before the button is clicked. Refused characters, the
// colour dialog, pasting and the popup text of Form6 are covered as well.
class TextEntryTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        dialogs::ResetDialogsState();
        // The block's settings are global and would otherwise carry a line length or index from
        // one test into the next.
        store::textBlock = store::TextBlockState{};
        dialogs::ConnectDialogs();
    }
    // Answers Form31 with `settings`, then Form14 by typing `text` and `finish`.
    void Answer(std::function<void()> settings, const QString& text,
                std::function<void()> finish = dialogs::Form14_Command1_Click) {
        // Captures by copy, because the handler runs later, from the button or the press, when the
        // arguments of Answer are gone.
        editor::modalForms.answer = [=, this](const QString& form) {
            forms << form;
            if (form == dialogs::kForm31) {
                settings();
            } else if (form == dialogs::kForm14) {
                // Taken as the entry opens, before `finish` can change the block's length.
                form14Width = dialogs::Form14Width(store::textBlock.TextBlockLength);
                platform::SetControlText(dialogs::kForm14, QStringLiteral("Text1"), text);
                finish();
            }
        };
    }
    // Measures a full-width space in the picture's own font, so the expected lengths follow the
    // fonts of the machine instead of fixed pixel counts. It leaves the canvas at the measured
    // size.
    static int Cell(int size, bool height = false) {
        platform::Canvas& c = render::Picture5();
        c.FontSize = size;
        return height ? c.TextHeight(QStringLiteral("　")) : c.TextWidth(QStringLiteral("　"));
    }
    static QStringList TextLines() {
        QStringList lines;
        for (int i = 1; i <= store::card.TextLineCount; ++i) lines << store::card.TextLines[i];
        return lines;
    }
    // Builds the expected head line. The mark and x stand together without a comma, so x is field
    // 0, y field 1 and the colour field 2. The arg calls apply only to the last literal, not to
    // the numbers in front of it.
    static QString Head(float x, float y, int colour, int length, int size, int effect, int vertical) {
        return QStringLiteral("＞設定情報") + platform::NumTextSingle(x) + u',' +
               platform::NumTextSingle(y) + QStringLiteral(",%1,%2,%3,%4,%5")
                                                .arg(colour)
                                                .arg(length)
                                                .arg(size)
                                                .arg(effect)
                                                .arg(vertical);
    }
    QStringList forms;
    int form14Width = 0;
};

TEST_F(TextEntryTest, TheTextButtonPresetsTheSettings) {
    Answer([] { dialogs::Form31_Command3_Click(); }, QString());
    editor::Form2_Command19_Click();
    EXPECT_EQ(forms, QStringList{"Form31"});
    EXPECT_EQ(store::textBlock.TextBlockFontSize, 24);
    // Cancelling does not clear the preset, so it can still be read after the dialog has closed.
    EXPECT_EQ(store::textBlock.TextBlockLength, Cell(24) * 10);
    EXPECT_TRUE(platform::ControlChecked("Form31", "Option1"));
    EXPECT_EQ(platform::ControlBackColor("Form31", "Picture1"), static_cast<int>(platform::RGB(255, 255, 0)));
    // The picture boxes show it: the chosen area yellow, the others white.
    EXPECT_EQ(platform::CanvasOf("Form31", "Picture1").image().pixel(36, 27) & 0xFFFFFF, 0xFFFF00u);
    // The mask takes off the alpha byte, leaving only the colour to compare.
    EXPECT_EQ(platform::CanvasOf("Form31", "Picture2").image().pixel(36, 27) & 0xFFFFFF, 0xFFFFFFu);
    // Cancelled: the select tool and the toolbox again, nothing in the card.
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Select));
    EXPECT_TRUE(editor::state.ToolboxVisible);
    EXPECT_EQ(store::card.TextLineCount, 0);
}

// Area and direction give the line length and the anchor.
TEST_F(TextEntryTest, TheAreaSetsTheLineAndTheAnchor) {
    struct Case {
        int area;
        bool vertical;
    };
    const Case cases[] = {{0, false}, {1, false}, {2, false}, {0, true}, {1, true}, {2, true}};
    for (const Case& c : cases) {
        // Without this the next block would be added behind the last one, and TextLines would
        // return both.
        store::card.TextLineCount = 0;
        forms.clear();
        Answer(
            [c] {
                dialogs::Form31_Area_Click(c.area);
                if (c.vertical) dialogs::Form31_Command1_Click();
                platform::SetControlChecked("Form31", "Option1", true);
                dialogs::Form31_Command2_Click();
            },
            QStringLiteral("あいう\nえお"));
        editor::Form2_Command19_Click();
        EXPECT_EQ(forms, (QStringList{"Form31", "Form14"}));
        const int w = Cell(32), h = Cell(32, true);
        int chars = 0;
        float x = 0;
        // All divisions are whole-number ones. With a cell of 32 by 32, a vertical line has 492 /
        // 32 = 15 characters and is anchored at 388 for area 1 and at 772 for the others. Across,
        // area 0 has 24 - 1 = 23 characters and starts at (776 - 736) / 2 = 20, while areas 1 and
        // 2 have 12 characters and start at 4 and 388.
        if (c.vertical) {
            chars = 492 / h;
            x = c.area == 1 ? 776 / 2.0f : 776 - 4;
        } else if (c.area == 0) {
            chars = 776 / w - 1;
            x = (776 - w * chars) / 2.0f;
        } else {
            chars = 776 / w / 2;
            x = c.area == 1 ? 4 : 388;
        }
        const int length = (c.vertical ? h : w) * chars;
        EXPECT_EQ(TextLines(), (QStringList{Head(x, 4, 0, length, 32, 0, c.vertical ? 1 : 0),
                                            QStringLiteral("あいう"), QStringLiteral("えお")}))
            << c.area << c.vertical;
        // Short lines share a least width of 390; from 370 on, the form is the line plus 24.
        EXPECT_EQ(form14Width, length < 370 ? 390 : length + 24);
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Select));
    }
}

TEST_F(TextEntryTest, TheFormIsAsWideAsTheLine) {
    // The two sides of the limit: 369 still gets the least width, 370 gives 370 + 24 = 394.
    EXPECT_EQ(dialogs::Form14Width(369), 390);
    EXPECT_EQ(dialogs::Form14Width(370), 394);
}

TEST_F(TextEntryTest, APlacedBlockOpensTheEntryAtThePress) {
    Answer(
        [] {
            dialogs::Form31_Area_Click(3);
            dialogs::Form31_Command2_Click();
        },
        QStringLiteral("ここ"));
    editor::Form2_Command19_Click();
    // Area 3 has no place of its own yet, so the entry does not open until the picture is pressed.
    EXPECT_EQ(forms, QStringList{"Form31"});
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::TextBlock));
    // Choosing the area has replaced the preset size 24 with 32.
    EXPECT_EQ(store::textBlock.TextBlockLength, Cell(32) * 12);  // the size table's 12 characters
    Click(120, 200);
    EXPECT_EQ(forms, (QStringList{"Form31", "Form14"}));
    // The press point itself becomes the anchor in the head line, with no margin added.
    EXPECT_EQ(TextLines(), (QStringList{Head(120, 200, 0, Cell(32) * 12, 32, 0, 0),
                                        QStringLiteral("ここ")}));
}

TEST_F(TextEntryTest, ThePlacedBlockShowsItsSheetAtThePointer) {
    Answer(
        [] {
            dialogs::Form31_Area_Click(3);
            dialogs::Form31_Command2_Click();
        },
        QString());
    editor::Form2_Command19_Click();
    const int w = Cell(32), h = Cell(32, true), length = w * 12;
    // Kept so that the last check can prove the sheet was drawn at all; otherwise two equal
    // pictures would also pass for a sheet that never appeared.
    const QImage before = Shown();
    Move(100, 100);
    const QImage sheet = Shown();
    // The sheet hangs 8 pixels right of and below the pointer, so (x, y) here counts from the
    // sheet's corner with the pointer at (100, 100).
    const auto at = [](int x, int y) { return render::Picture5().Point(100 + 8 + x, 100 + 8 + y); };
    const auto colour = [](int k) { return static_cast<int>(store::PaletteColour(k)); };
    EXPECT_EQ(at(length, 2), colour(2));  // the red end of the line
    EXPECT_EQ(at(5 * w, 2), colour(1));   // five characters
    EXPECT_EQ(at(10 * w, 2), colour(1));  // ten
    EXPECT_EQ(at(3, 3 * h), colour(0));   // a line rule
    // While the colour dialog has the entry, the sheet stays where it was.
    drawing::feedback.TextEntryPendingFlag = 1;
    Move(300, 300);
    EXPECT_EQ(Shown(), sheet);
    EXPECT_NE(sheet, before);
}

TEST_F(TextEntryTest, AShortLineIsRefusedWithABeep) {
    render::view.CurrentTool = drawing::Code(ToolCode::TextBlock);
    store::editPoints.PointCount = 1;
    // Tool and length are set by hand, without the settings dialog, to reach the press with a line
    // that is too short. The refused press must leave PointCount as it was.
    store::textBlock.TextBlockLength = 32;
    platform::ScriptedDialogs dialogs;
    Click(100, 100);
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(store::editPoints.PointCount, 1);
    EXPECT_TRUE(forms.isEmpty());
}

TEST_F(TextEntryTest, CancelledEntryLeavesTheTextSection) {
    store::card.TextLines[1] = QStringLiteral("＞設定情報4,4,0,100,16,0,0");
    store::card.TextLines[2] = QStringLiteral("もと");
    store::card.TextLineCount = 2;
    // The entry closes through its cancel button with text in the box, and the block already on
    // the card must stay exactly as it was.
    Answer([] { dialogs::Form31_Command2_Click(); }, QStringLiteral("消える"),
           dialogs::Form14_Command2_Click);
    editor::Form2_Command19_Click();
    EXPECT_EQ(TextLines(), (QStringList{"＞設定情報4,4,0,100,16,0,0", "もと"}));
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Select));
}

TEST_F(TextEntryTest, ABlockPastTheHundredLinesIsRefusedAndStaysOpen) {
    QStringList lines;
    // The typed lines alone would just fit in a hundred, but the head line makes the block 101
    // lines.
    for (int i = 1; i <= 100; ++i) lines << QStringLiteral("行%1").arg(i);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    bool cancelled = false;
    Answer([] { dialogs::Form31_Command2_Click(); }, lines.join(u'\n'), [&] {
        dialogs::Form14_Command1_Click();
        // Still open: the text is there to be shortened.
        EXPECT_EQ(platform::ControlText("Form14", "Text1"), lines.join(u'\n'));
        EXPECT_EQ(editor::OpenModalForm(), QStringLiteral("Form14"));
        dialogs::Form14_Command2_Click();
        // Set last, so that the test fails if the entry was never opened or its script did not run
        // to the end.
        cancelled = true;
    });
    editor::Form2_Command19_Click();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(dialogs->Texts(), QStringList{dialogs::kBlockTooLongMessage});
    EXPECT_EQ(store::card.TextLineCount, 0);
}

TEST_F(TextEntryTest, TextTheCardCannotHoldIsRefused) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    Answer([] { dialogs::Form31_Command2_Click(); }, QStringLiteral("café"), [] {
        // The refusal leaves the entry open, so the script has to cancel it to get out.
        dialogs::Form14_Command1_Click();
        dialogs::Form14_Command2_Click();
    });
    editor::Form2_Command19_Click();
    EXPECT_EQ(dialogs->Texts(),
              QStringList{QStringLiteral("この文字は保存できません：é\nほかの文字で書いてください。")});
    EXPECT_EQ(store::card.TextLineCount, 0);
}

// After the refusal the characters it named leave the box and the rest of
// the typing stays, so the next ＯＫ takes the text without a second refusal.
TEST_F(TextEntryTest, RefusedCharactersLeaveTheBoxAndTheNextOkTakesTheRest) {
    struct Case {
        QString typed, named, kept;
        QStringList lines;
    };
    // A character that occurs twice is named once, and several are named in the order they were
    // typed. The line break is kept, so "aé\n😀b" still gives two lines. An emoji takes two QChars,
    // and both must go.
    const Case cases[] = {
        {QStringLiteral("café"), QStringLiteral("é"), QStringLiteral("caf"), {"caf"}},
        {QStringLiteral("😀あ😀"), QStringLiteral("😀"), QStringLiteral("あ"), {"あ"}},
        {QStringLiteral("aé\n😀b"), QStringLiteral("é😀"), QStringLiteral("a\nb"), {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        store::card.TextLineCount = 0;
        platform::ScriptedDialogs dialogs;
        // One answer is scripted for one refusal. The second ＯＫ must find nothing more to report,
        // or Texts would hold a second message.
        dialogs->answers = {platform::MsgAnswer::Ok};
        QString kept;
        Answer([] { dialogs::Form31_Command2_Click(); }, c.typed,
               [&] {
                   dialogs::Form14_Command1_Click();
                   kept = platform::ControlText("Form14", "Text1");
                   EXPECT_EQ(editor::OpenModalForm(), QStringLiteral("Form14"));
                   dialogs::Form14_Command1_Click();
               });
        editor::Form2_Command19_Click();
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(dialogs->Texts(),
                  QStringList{QStringLiteral("この文字は保存できません：") + c.named +
                              QStringLiteral("\nほかの文字で書いてください。")});
        // The head line is skipped, as only the typed lines matter here.
        EXPECT_EQ(TextLines().mid(1), c.lines);
    }
}

TEST_F(TextEntryTest, ApostrophesAndCommasAreKeptAndReadBack) {
    Answer([] { dialogs::Form31_Command2_Click(); }, QStringLiteral("It's 1,2\n三"));
    editor::Form2_Command19_Click();
    // The head line and two text lines. The comma in "1,2" does not split its line, although
    // commas separate the fields of the head.
    ASSERT_EQ(store::card.TextLineCount, 3);
    EXPECT_EQ(store::card.TextLines[2], QStringLiteral("It's 1,2"));
    const QStringList before = TextLines();
    ASSERT_EQ(store::WriteCard(), 0);
    const QString path = store::CardFilePath(1);
    const QByteArray first = drives->ReadBytes(path);
    // Reading fills the card again as well as returning the result, so the lines compared next
    // come from the file.
    const store::CardReadResult read = store::ReadCardFile(path);
    ASSERT_FALSE(read.damaged);
    EXPECT_EQ(TextLines(), before);
    ASSERT_EQ(store::WriteCard(), 0);
    // Writing what was read must give the same bytes, which shows that nothing is changed or lost
    // on the way.
    EXPECT_EQ(drives->ReadBytes(path), first);
}

}  // namespace

namespace {

using TextEntryColourTest = TextEntryTest;

// The colour box hands the entry to the colour dialog; the picked colour is
// the block's and the block still goes where it was to go.
TEST_F(TextEntryColourTest, TheColourBoxPicksTheBlocksColour) {
    store::card.TextLines[1] = QStringLiteral("＞設定情報4,4,0,100,16,0,0");
    store::card.TextLines[2] = QStringLiteral("もと");
    store::card.TextLineCount = 2;
    QString caption;
    // Answer knows only two forms; here the colour dialog opens from inside the entry and needs
    // its own reply.
    editor::modalForms.answer = [&](const QString& form) {
        forms << form;
        if (form == dialogs::kForm31) {
            dialogs::Form31_Command2_Click();
        } else if (form == dialogs::kForm14) {
            platform::SetControlText(dialogs::kForm14, QStringLiteral("Text1"), QStringLiteral("あか"));
            // The colour dialog is answered within this call, so the colour is already chosen when
            // ＯＫ is pressed below.
            dialogs::Form14_Picture1_Click();
            EXPECT_EQ(store::textBlock.TextBlockIndex, 3);
            dialogs::Form14_Command1_Click();
        } else if (form == QStringLiteral("Form7")) {
            caption = editor::Form7Caption();
            EXPECT_EQ(drawing::feedback.TextEntryPendingFlag, 1);
            store::textBlock.TextBlockIndex = 99;  // anything the dialog may leave
            editor::Form7_MouseDown(1, 0, 45, 5);   // column 2: red
        }
    };
    editor::Form2_Command19_Click();
    EXPECT_EQ(forms, (QStringList{"Form31", "Form14", "Form7"}));
    EXPECT_EQ(caption, QStringLiteral("線や縁の色設定"));
    EXPECT_EQ(store::editPoints.LineColour, 2);
    EXPECT_EQ(platform::ControlBackColor("Form14", "Picture1"), static_cast<int>(store::PaletteColour(2)));
    ASSERT_EQ(store::card.TextLineCount, 4);
    EXPECT_TRUE(store::card.TextLines[3].startsWith(QStringLiteral("＞設定情報")));
    // Field 2 is the colour, because the mark and x together make up field 0.
    EXPECT_EQ(store::card.TextLines[3].section(u',', 2, 2), QStringLiteral("2"));
    EXPECT_EQ(store::card.TextLines[4], QStringLiteral("あか"));
    EXPECT_EQ(drawing::feedback.TextEntryPendingFlag, 0);
}

TEST_F(TextEntryColourTest, PasteAddsTheClipboardsText) {
    QGuiApplication::clipboard()->setText(QStringLiteral("はり"));
    // The box already has text, which shows that pasting adds to the end and does not replace it.
    platform::SetControlText("Form14", "Text1", QStringLiteral("文の"));
    dialogs::Form14_mnuharituke_Click();
    EXPECT_EQ(platform::ControlText("Form14", "Text1"), QStringLiteral("文のはり"));
}

TEST_F(TextEntryColourTest, PopupTextJoinsThePendingWindowLine) {
    struct Case {
        QString typed, line;
    };
    // The text goes into a field between apostrophes, so a typed apostrophe becomes ’ and cannot
    // end the field early. A line break becomes <BR> to keep everything on one card line, and
    // empty text still gives an empty pair of apostrophes.
    const Case cases[] = {
        {QStringLiteral("一行目\r\n二行目"), QStringLiteral("＞ウィンド 'a.bmp','一行目<BR>二行目',")},
        {QStringLiteral("It's"), QStringLiteral("＞ウィンド 'a.bmp','It’s',")},
        {QString(), QStringLiteral("＞ウィンド 'a.bmp','',")},
    };
    for (const Case& c : cases) {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        store::editPoints.PointCount = 1;
        platform::SetControlText("Form6", "Text1", c.typed);
        EXPECT_EQ(dialogs::Form6_Command1_Click(QStringLiteral("＞ウィンド 'a.bmp'")), c.line);
        // The point count goes back to 0 along with the message asking for the button's range, so
        // marking it starts with no point set.
        EXPECT_EQ(store::editPoints.PointCount, 0);
        EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("ボタンの範囲を指定してください。")});
    }
    // At run time the window only closes.
    platform::ScriptedDialogs dialogs;
    render::view.CurrentRunMode = 1;
    platform::SetControlText("Form6", "Text1", QStringLiteral("x"));
    // In run mode the pending line comes back unchanged: the typed "x" is not added and no message
    // appears.
    EXPECT_EQ(dialogs::Form6_Command1_Click(QStringLiteral("P")), QStringLiteral("P"));
    EXPECT_TRUE(dialogs->seen.empty());
    // Text the card cannot hold is refused.
    render::view.CurrentRunMode = 0;
    dialogs->answers = {platform::MsgAnswer::Ok};
    platform::SetControlText("Form6", "Text1", QStringLiteral("😀"));
    // A refusal returns an empty string instead of the line passed in, which sets it apart from
    // the run-mode result above.
    EXPECT_EQ(dialogs::Form6_Command1_Click(QStringLiteral("P")), QString());
    EXPECT_EQ(dialogs->seen.size(), 1u);
}

}  // namespace
