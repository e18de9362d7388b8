// The table and chart editor Form30: what its grid writes into the card's
// table section and the CSV file, and how its keys move the cursor.
#include "dialogs/state.h"
#include "dialogs/tableeditor.h"
#include "dialogs/textentry.h"
#include "editor/editor_fixture.h"
#include "shell/state.h"

using namespace editor_test;

namespace {

class TableTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        dialogs::ResetDialogsState();
        dialogs::ConnectDialogs();
        store::folders.NetworkRoot = QStringLiteral("C:\\SHARE\\");
        platform::MakeFolder(QStringLiteral("C:\\SHARE"));
        shell::state.MachineNumber = QStringLiteral("7");
    }
    // Opens the editor and runs `work` inside it.
    void Edit(std::function<void()> work) {
        editor::modalForms.answer = [this, work](const QString& form) {
            forms << form;
            if (form == dialogs::kForm30) work();
        };
        dialogs::ShowForm30();
    }
    static void Type(const QString& text) {
        platform::SetControlText("Form30", "Text1", text);
        dialogs::Form30_Text1_Change();
    }
    // Clicks the cell of column c at visible row k.
    static void ClickCell(int c, int k) {
        dialogs::Form30_Picture1_MouseDown(1, 0, c == 0 ? 50 : 134 + 128 * (c - 1) + 60, k == 0 ? 55 : 40 + 30 * k + 15);
    }
    static void Key(int code) { EXPECT_TRUE(dialogs::Form30_Text1_KeyDown(code, 0)); }
    static QStringList Section() {
        QStringList lines;
        for (int i = 1; i <= store::card.TableLineCount; ++i) lines << store::card.TableLines[i];
        return lines;
    }
    static QString Entry() { return platform::ControlText("Form30", "Text1"); }
    QStringList forms;
};

// ＯＫ and ファイル保存 with nothing in the grid but, at most, the corner
// cell keep the editor open and say why, as often as they are pressed.
TEST_F(TableTest, AnEmptyGridOrACornerAloneStaysOpenAndSaysWhy) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
    Edit([] {
        platform::SetControlText("Form30", "Text2", QStringLiteral("きおん"));
        dialogs::Form30_Command1_Click();
        EXPECT_EQ(editor::OpenModalForm(), QStringLiteral("Form30"));
        ClickCell(0, 0);
        Type(QStringLiteral("角"));
        dialogs::Form30_Command1_Click();
        EXPECT_EQ(editor::OpenModalForm(), QStringLiteral("Form30"));
        dialogs::Form30_MNUFILESAVE_Click();
        dialogs::Form30_Command2_Click();
    });
    EXPECT_EQ(dialogs->Texts(), QStringList(3, dialogs::kEmptyTableMessage));
    EXPECT_EQ(dialogs->unexpected, 0);
    EXPECT_EQ(store::card.TableLineCount, 0);
    EXPECT_TRUE(platform::ListFiles(QStringLiteral("C:\\SHARE\\")).isEmpty());
    EXPECT_TRUE(editor::state.ToolboxVisible);
}

TEST_F(TableTest, ATitleIsNeeded) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    Edit([] {
        Type(QStringLiteral("月"));
        dialogs::Form30_Command1_Click();
        EXPECT_EQ(editor::OpenModalForm(), QStringLiteral("Form30"));
        dialogs::Form30_Command2_Click();
    });
    EXPECT_EQ(dialogs->Texts(), QStringList{dialogs::kNoTitleMessage});
    EXPECT_EQ(store::card.TableLineCount, 0);
}

// Headings in columns 1..3, values down to row 12, a hole in the middle; a
// comma typed into a cell and a quote in the title cannot break the section.
TEST_F(TableTest, TheGridIsWrittenAsTheSectionsLines) {
    Edit([] {
        platform::SetControlText("Form30", "Text2", QStringLiteral("Tom's きおん"));
        for (int c = 1; c <= 3; ++c) {
            ClickCell(c, 0);
            Type(QStringLiteral("列%1").arg(c));
        }
        ClickCell(0, 1);
        Type(QStringLiteral("1,2日"));
        for (int k = 2; k <= 12; ++k) Key(13);
        ClickCell(3, 12);
        Type(QStringLiteral("9"));
        dialogs::Form30_Command1_Click();
    });
    EXPECT_TRUE(editor::OpenModalForm().isEmpty());
    QStringList expected{QStringLiteral("タイトル,'Tom’s きおん'"), QStringLiteral("表"), QStringLiteral("位置,8,16,16"),
                         QStringLiteral(",列1,列2,列3"), QStringLiteral("1，2日,,,")};
    for (int r = 2; r <= 11; ++r) expected << QStringLiteral(",,,");
    expected << QStringLiteral(",,,9");
    EXPECT_EQ(Section(), expected);
    EXPECT_EQ(store::card.TableLineCount, 16);

    // Stored, read back and written again to the same bytes; the editor opens it as it was.
    ASSERT_EQ(store::WriteCard(), 0);
    const QString path = store::CardFilePath(1);
    const QByteArray first = drives->ReadBytes(path);
    ASSERT_FALSE(store::ReadCardFile(path).damaged);
    EXPECT_EQ(Section(), expected);
    ASSERT_EQ(store::WriteCard(), 0);
    EXPECT_EQ(drives->ReadBytes(path), first);
    Edit([] {
        EXPECT_EQ(platform::ControlText("Form30", "Text2"), QStringLiteral("Tom’s きおん"));
        EXPECT_EQ(Entry(), QStringLiteral("列1"));
        EXPECT_EQ(dialogs::tableEditor.TableCells[3][12], QStringLiteral("9"));
        dialogs::Form30_Command1_Click();
    });
    EXPECT_EQ(Section(), expected);
}

TEST_F(TableTest, TheKeysMoveAndScroll) {
    Edit([] {
        auto& t = dialogs::tableEditor;
        Key(37);  // Left at the first heading: nothing
        EXPECT_EQ(t.TableEditorCursorColumn, 1);
        Key(40);
        Key(37);
        EXPECT_EQ(t.TableEditorCursorColumn, 0);
        EXPECT_EQ(t.TableEditorCursorRow, 1);
        Key(38);  // Up at the first label, not scrolled: nothing
        EXPECT_EQ(t.TableEditorCursorRow, 1);
        for (int i = 0; i < 13; ++i) Key(13);
        EXPECT_EQ(t.TableEditorCursorRow, 14);
        Type(QStringLiteral("十四"));
        Key(40);  // scrolls: the labels move up, the heading row stays
        EXPECT_EQ(t.TableEditorTopRow, 1);
        EXPECT_EQ(t.TableEditorCursorRow, 14);
        EXPECT_EQ(t.TableCells[0][14], QStringLiteral("十四"));
        for (int i = 0; i < 200; ++i) Key(13);
        EXPECT_EQ(t.TableEditorTopRow, 86);  // row 100 is the last one shown
        Type(QStringLiteral("百"));
        Key(38);
        EXPECT_EQ(t.TableCells[0][100], QStringLiteral("百"));
        EXPECT_EQ(t.TableEditorCursorRow, 13);
        // Backspace takes the whole cell.
        Type(QStringLiteral("ながい"));
        Key(8);
        EXPECT_EQ(Entry(), QString());
        EXPECT_EQ(t.TableCells[0][99], QString());
        EXPECT_FALSE(dialogs::Form30_Text1_KeyDown('A', 0));
        // Text typed after a scroll and left by a click lands in the scrolled row.
        ClickCell(2, 3);
        Type(QStringLiteral("x"));
        ClickCell(1, 1);
        EXPECT_EQ(t.TableCells[2][89], QStringLiteral("x"));
        dialogs::Form30_Command2_Click();
    });
}

TEST_F(TableTest, TheKindSetsTheSpacing) {
    Edit([] {
        platform::SetControlText("Form30", "Text2", QStringLiteral("t"));
        Type(QStringLiteral("a"));
        dialogs::Form30_Command3_Click(1);
        EXPECT_EQ(platform::ControlBackColor("Form30", "Command3(1)"), static_cast<int>(platform::RGB(255, 192, 192)));
        EXPECT_EQ(platform::ControlBackColor("Form30", "Command3(0)"), static_cast<int>(platform::RGB(192, 255, 192)));
        dialogs::Form30_Command1_Click();
    });
    EXPECT_EQ(Section().mid(1, 2), (QStringList{QStringLiteral("棒グラフ"), QStringLiteral("位置,8,8,16")}));
    // A stored bar chart keeps its spacing; a chart switched back to a table gets 16.
    Edit([] { dialogs::Form30_Command1_Click(); });
    EXPECT_EQ(store::card.TableLines[3], QStringLiteral("位置,8,8,16"));
    Edit([] {
        dialogs::Form30_Command3_Click(2);
        dialogs::Form30_Command3_Click(0);
        platform::SetControlText("Form30", "Combo1", QStringLiteral("24"));
        dialogs::Form30_Command1_Click();
    });
    EXPECT_EQ(Section().mid(1, 2), (QStringList{QStringLiteral("表"), QStringLiteral("位置,8,16,24")}));
}

TEST_F(TableTest, TheCsvFileQuotesAsCsvDoes) {
    platform::ScriptedDialogs dialogs;
    Edit([] {
        platform::SetControlText("Form30", "Text2", QStringLiteral("きおん"));
        Type(QStringLiteral("1,2"));
        ClickCell(2, 0);
        Type(QStringLiteral("say \"hi\""));
        ClickCell(0, 1);
        Type(QStringLiteral("～①"));
        dialogs::Form30_MNUFILESAVE_Click();
        EXPECT_EQ(editor::OpenModalForm(), QStringLiteral("Form30"));
        dialogs::Form30_Command2_Click();
    });
    EXPECT_TRUE(dialogs->seen.empty());
    EXPECT_EQ(drives->ReadBytes(QStringLiteral("C:\\SHARE\\N07_きおん.CSV")),
              testenv::Cp932Lines({QStringLiteral(",1，2,\"say \"\"hi\"\"\""), QStringLiteral("～①,,")}));
    EXPECT_EQ(dialogs::TableCsvPath(QStringLiteral("a/b:c")), QStringLiteral("C:\\SHARE\\N07_a_b_c.CSV"));
    EXPECT_EQ(dialogs::TableCsvPath(QStringLiteral("..")), QStringLiteral("C:\\SHARE\\N07___.CSV"));
}

TEST_F(TableTest, AFailedCsvFileIsReported) {
    store::folders.NetworkRoot = QStringLiteral("C:\\NOSHARE\\");
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    Edit([] {
        platform::SetControlText("Form30", "Text2", QStringLiteral("t"));
        Type(QStringLiteral("a"));
        dialogs::Form30_MNUFILESAVE_Click();
        dialogs::Form30_Command2_Click();
    });
    EXPECT_EQ(dialogs->Texts(), QStringList{dialogs::kTableFileFailedMessage});
}

TEST_F(TableTest, ANewTablePutsTheCursorOnTheFirstHeading) {
    store::card.TableLines[1] = QStringLiteral("タイトル,'t'");
    store::card.TableLines[2] = QStringLiteral("表");
    store::card.TableLines[3] = QStringLiteral("位置,8,16,16");
    store::card.TableLines[4] = QStringLiteral(",a");
    store::card.TableLineCount = 4;
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::No, platform::MsgAnswer::Yes};
    Edit([] {
        dialogs::Form30_MNUNEWOPEN_Click();
        EXPECT_EQ(store::card.TableLineCount, 4);
        dialogs::Form30_MNUNEWOPEN_Click();
        EXPECT_EQ(store::card.TableLineCount, 0);
        Type(QStringLiteral("新"));
        EXPECT_EQ(dialogs::tableEditor.TableCells[1][0], QStringLiteral("新"));
        dialogs::Form30_Command2_Click();
    });
    EXPECT_EQ(dialogs->Texts(), (QStringList{dialogs::kNewTableQuestion, dialogs::kNewTableQuestion}));
    EXPECT_EQ(store::card.TableLineCount, 0);  // gone, also after キャンセル
}

TEST_F(TableTest, TheWidestAndLongestTableRoundTrips) {
    const QString longCell(1000, u'あ');
    Edit([&] {
        platform::SetControlText("Form30", "Text2", QStringLiteral("大"));
        auto& cells = dialogs::tableEditor.TableCells;
        for (int c = 0; c <= 5; ++c)
            for (int r = 0; r <= 100; ++r) cells[c][r] = QStringLiteral("%1-%2").arg(c).arg(r);
        ClickCell(5, 14);
        Type(longCell);
        dialogs::Form30_Command1_Click();
    });
    ASSERT_EQ(store::card.TableLineCount, 104);
    EXPECT_EQ(store::card.TableLines[104], QStringLiteral("0-100,1-100,2-100,3-100,4-100,5-100"));
    EXPECT_EQ(store::card.TableLines[18], QStringLiteral("0-14,1-14,2-14,3-14,4-14,") + longCell);
    const QStringList before = Section();
    ASSERT_EQ(store::WriteCard(), 0);
    ASSERT_FALSE(store::ReadCardFile(store::CardFilePath(1)).damaged);
    EXPECT_EQ(Section(), before);
}

// A character the card cannot hold, typed or pasted into a cell, is named
// and leaves the entry; the rest of the entry stays in the cell.
TEST_F(TableTest, ACharacterTheCardCannotHoldIsRefused) {
    struct Case {
        const char* before;
        const char* typed;
        const char* kept;
        const char* named;
    };
    for (const Case c : {Case{"ok", "ok😀", "ok", "😀"}, Case{"", "café😀", "caf", "é😀"},
                         Case{"12", "1é2😀3", "123", "é😀"}}) {
        SCOPED_TRACE(c.typed);
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        Edit([&c] {
            Type(QString::fromUtf8(c.before));
            Type(QString::fromUtf8(c.typed));
            EXPECT_EQ(Entry(), QString::fromUtf8(c.kept));
            EXPECT_EQ(dialogs::tableEditor.TableCells[1][0], QString::fromUtf8(c.kept));
            dialogs::Form30_Command2_Click();
        });
        ASSERT_EQ(dialogs->seen.size(), 1u);
        EXPECT_TRUE(dialogs->seen[0].text.contains(QString::fromUtf8(c.named)));
    }
}

// The same in the title: ＯＫ names the characters and they leave the title,
// so the next ＯＫ writes the table with the rest of it.
TEST_F(TableTest, ACharacterTheTitleCannotHoldLeavesItAndTheNextOkWrites) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    Edit([] {
        Type(QStringLiteral("月"));
        platform::SetControlText("Form30", "Text2", QStringLiteral("café😀の気温"));
        dialogs::Form30_Command1_Click();
        EXPECT_EQ(editor::OpenModalForm(), QStringLiteral("Form30"));
        EXPECT_EQ(platform::ControlText("Form30", "Text2"), QStringLiteral("cafの気温"));
        dialogs::Form30_Command1_Click();
        EXPECT_NE(editor::OpenModalForm(), QStringLiteral("Form30"));
    });
    ASSERT_EQ(dialogs->seen.size(), 1u);
    EXPECT_TRUE(dialogs->seen[0].text.contains(QStringLiteral("é😀")));
    EXPECT_EQ(Section().value(0), QStringLiteral("タイトル,'cafの気温'"));
    EXPECT_EQ(Section().value(3), QStringLiteral(",月"));
}

}  // namespace
