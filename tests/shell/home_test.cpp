#include "files_fixture.h"

#include "platform/canvas.h"
#include "shell/home.h"
#include "shell/settings.h"
#include "store/filelist.h"

using namespace filesfixture;
using namespace shell;

namespace {

class HomeTest : public FilesTest {
protected:
    void ShowList(const QList<Row>& rows) {
        WriteCatalogue(rows);
        store::LoadCatalogue();
        store::catalogue.SelectedListRow = 0;
        store::DrawCatalogue();
    }
    static platform::Colour ListPixel(int x, int y) {
        return platform::CanvasOf("Form1", "Picture16").Point(x, y);
    }
};

}  // namespace

TEST_F(HomeTest, AClickSelectsTheRowUnderIt) {
    struct Case {
        int files;
        double y;
        int row;
    };
    const Case cases[] = {
        {20, 5, 1}, {20, 42, 2}, {20, 41.5, 1}, {20, 41.6, 2}, {20, 440, 17}, {20, 447, 17}, {3, 250, 3}, {3, 60, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.files << " files, y " << c.y);
        ShowList(Files(c.files));
        platform::ScriptedDialogs dialogs;
        Picture16_MouseDown(1, 0, 100, c.y);
        EXPECT_EQ(store::catalogue.SelectedListRow, c.row);
        EXPECT_EQ(state.SelectedCatalogueRow, c.row);
        EXPECT_EQ(dialogs->beeps, 0);
    }
}

TEST_F(HomeTest, AClickOnAnEmptyListBeeps) {
    ShowList({});
    EXPECT_EQ(store::catalogue.SelectedListRow, 0);
    platform::ScriptedDialogs dialogs;
    Picture16_MouseDown(1, 0, 100, 40);
    EXPECT_EQ(store::catalogue.SelectedListRow, -1);
    EXPECT_EQ(dialogs->beeps, 1);
    Picture16_MouseDown(1, 0, 100, 40);
    EXPECT_EQ(dialogs->beeps, 2);
}

TEST_F(HomeTest, TheSelectionMarkMovesWithTheSelection) {
    ShowList(Files(5));
    const platform::Colour plain = ListPixel(100, 25 * 3 - 5);  // row 3, unselected
    const platform::Colour marked = ListPixel(100, 25 * 1 - 5);  // row 1, selected by the drawing
    ASSERT_NE(plain, marked);
    Picture16_MouseDown(1, 0, 100, 25 * 3);
    EXPECT_EQ(ListPixel(100, 25 * 3 - 5), marked);
    EXPECT_EQ(ListPixel(100, 25 * 1 - 5), plain);
    Picture16_KeyDown(38, 0);
    EXPECT_EQ(ListPixel(100, 25 * 2 - 5), marked);
    EXPECT_EQ(ListPixel(100, 25 * 3 - 5), plain);
}

TEST_F(HomeTest, ArrowKeysMoveWithinTheVisibleRows) {
    struct Case {
        int files, from, key, to, beeps;
    };
    const Case cases[] = {
        {20, 1, 40, 2, 0},  {20, 5, 38, 4, 0},  {20, 1, 38, 1, 1},  // top edge
        {20, 17, 40, 17, 1},  // bottom of the list, though more files follow
        {3, 3, 40, 3, 1},     // last file
        {3, 2, 65, 2, 0},     // other keys do nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.files << " files, row " << c.from << ", key " << c.key);
        ShowList(Files(c.files));
        Picture16_MouseDown(1, 0, 10, 25 * c.from);
        platform::ScriptedDialogs dialogs;
        Picture16_KeyDown(c.key, 0);
        EXPECT_EQ(store::catalogue.SelectedListRow, c.to);
        EXPECT_EQ(state.SelectedCatalogueRow, c.to);
        EXPECT_EQ(dialogs->beeps, c.beeps);
    }
}

TEST_F(HomeTest, TheDatabaseDesignButtonShowsForDatabaseFilesOnly) {
    QList<Row> rows = Files(3);
    rows[1].type = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ");
    rows[2].type = QStringLiteral("ノート");
    ShowList(rows);
    Picture16_MouseDown(1, 0, 10, 50);
    EXPECT_TRUE(Visible("Command32"));
    Picture16_KeyDown(40, 0);
    EXPECT_FALSE(Visible("Command32"));
    Picture16_KeyDown(38, 0);
    EXPECT_TRUE(Visible("Command32"));
    Picture16_MouseDown(1, 0, 10, 20);
    EXPECT_FALSE(Visible("Command32"));
}

TEST_F(HomeTest, ScrollingKeepsTheListFull) {
    ShowList(Files(20));
    EXPECT_EQ(store::catalogue.VScroll2Max, 3);
    const std::pair<int, int> cases[] = {{10, 3}, {2, 2}, {0, 0}, {3, 3}};
    for (auto [value, top] : cases) {
        store::catalogue.VScroll2Value = value;
        VScroll2_Change();
        EXPECT_EQ(store::catalogue.CatalogueTopRow, top) << value;
        EXPECT_EQ(store::catalogue.VScroll2Value, top) << value;
        EXPECT_EQ(store::catalogue.ListRowMap[1], top + 1) << value;
    }
    ShowList(Files(5));
    store::catalogue.VScroll2Value = 1;
    VScroll2_Change();
    EXPECT_EQ(store::catalogue.CatalogueTopRow, 0);
}

TEST_F(HomeTest, TheFileListButtonReturnsToTheList) {
    ShowList(Files(2));
    store::openFile.CardMarks[0] = 1;
    store::openFile.CardMarks[7] = 1;
    state.CurrentScreen = 2;
    state.CommandLineArchive = QStringLiteral("C:\\A.KPO");
    platform::SetControlVisible("Form1", "Picture2", true);
    platform::SetControlText("Form1", "Label25", QStringLiteral("検索中"));
    // The folders in use come back as this machine wrote them last, not as
    // another machine on the program folder wrote the file since.
    auto& f = store::folders;
    f.CurrentFolder = QStringLiteral("C:\\DATA\\CLASS_32\\");
    f.ImageFolder = f.CurrentFolder + "IMG\\";
    f.MediaFolder = f.CurrentFolder + "MMDRV\\";
    state.MachineNumber = QStringLiteral("3");
    state.NetworkModeText = QStringLiteral("単体");
    WriteCurrentSettings(QStringLiteral("ひかり小学校3年2組"));
    f.CurrentFolder = QStringLiteral("C:\\DATA\\KIPO_1\\");
    store::session.SchoolClassName.clear();
    drives.WriteBytes(kProgram + "KIPODRV2.DAT",
                      testenv::Cp932Lines({"C:\\DATA\\CLASS_11\\", "C:\\DATA\\CLASS_11\\IMG\\", "C:\\DATA\\CLASS_11\\MMDRV\\",
                                           "C:\\CRS\\", "", "7", "ひかり小学校1年1組", "単体"}));
    drives.WriteBytes("C:\\DATA\\CLASS_32\\KIPOMENU2.DAT", testenv::Cp932Lines({" 1 ", "'よそ','KIPO_1','','','カード','','0'"}));
    platform::ScriptedDialogs dialogs;
    ReturnToFileList();
    EXPECT_EQ(state.CurrentScreen, 1);
    EXPECT_EQ(store::folders.CurrentFolder, QStringLiteral("C:\\DATA\\CLASS_32\\"));
    EXPECT_EQ(store::session.SchoolClassName, QStringLiteral("ひかり小学校3年2組"));
    EXPECT_EQ(state.MachineNumber, QStringLiteral("3"));
    EXPECT_EQ(store::catalogue.CatalogueCount, 1);
    EXPECT_EQ(store::catalogue.Catalogue[1][1], QStringLiteral("よそ"));
    EXPECT_EQ(platform::ControlText("Form1", "Label14"), QStringLiteral("フォルダ名=C:\\DATA\\CLASS_32\\"));
    EXPECT_EQ(platform::ControlText("Form1", "Label25"), QString());
    EXPECT_TRUE(state.CommandLineArchive.isEmpty());
    EXPECT_EQ(store::openFile.CardMarks[0], 0);
    EXPECT_EQ(store::openFile.CardMarks[7], 0);
    EXPECT_TRUE(Visible("Picture1"));
    EXPECT_FALSE(Visible("Picture2"));
    EXPECT_TRUE(MenuVisible("MNUFILE1"));
    EXPECT_FALSE(MenuVisible("MNUFILE2"));
    EXPECT_FALSE(MenuVisible("MNUKENSAKU"));
    EXPECT_TRUE(platform::ControlFontBold("Form1", "Command16"));
    EXPECT_EQ(platform::ControlBackColor("Form1", "Command16"), 0xC0C0FF);
    EXPECT_FALSE(platform::ControlFontBold("Form1", "Command5"));
    EXPECT_EQ(platform::ControlBackColor("Form1", "Command5"), 0xC0FFFF);
    EXPECT_EQ(dialogs->seen.size(), 0u);
}

// A file opened from the command line comes before any login of this run:
// the list is the one this machine's last run left in its settings.
TEST_F(HomeTest, BeforeThisRunWroteItsSettingsTheListIsTheOneItsLastRunLeft) {
    drives.WriteBytes(kProgram + "KIPODRV2.DAT",
                      testenv::Cp932Lines({"C:\\DATA\\CLASS_32\\", "C:\\DATA\\CLASS_32\\IMG\\", "C:\\DATA\\CLASS_32\\MMDRV\\",
                                           "C:\\CRS\\", "", "3", "ひかり小学校3年2組", "単体"}));
    drives.WriteBytes("C:\\DATA\\CLASS_32\\KIPOMENU2.DAT", testenv::Cp932Lines({" 0 "}));
    store::folders.CurrentFolder = QStringLiteral("C:\\KIPORIN\\WORK\\");
    platform::ScriptedDialogs dialogs;
    ReturnToFileList();
    EXPECT_EQ(store::folders.CurrentFolder, QStringLiteral("C:\\DATA\\CLASS_32\\"));
    EXPECT_EQ(store::session.SchoolClassName, QStringLiteral("ひかり小学校3年2組"));
}

TEST_F(HomeTest, InTheEditStripTheSameButtonDeletesCards) {
    state.CurrentScreen = 2;
    render::view.CurrentRunMode = 2;
    platform::SetControlVisible("Form1", "Picture2", true);
    ReturnToFileList();
    EXPECT_EQ(state.CurrentPanelMode, 6);
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_TRUE(Visible("Picture2"));
    EXPECT_TRUE(platform::ControlFontBold("Form1", "Command16"));
}

TEST_F(HomeTest, TheCardPanelCaptionsOnlyBeep) {
    platform::ScriptedDialogs dialogs;
    Label24_Click();
    Label26_Click();
    EXPECT_EQ(dialogs->beeps, 2);
}

TEST_F(HomeTest, AnEmptyListKeepsNoMarkFromBefore) {
    ShowList(Files(5));
    Picture16_MouseDown(1, 0, 10, 75);
    WriteCatalogue({});  // the folder now holds no files; the list keeps its row
    store::LoadCatalogue();
    store::DrawCatalogue();
    EXPECT_EQ(store::catalogue.SelectedListRow, 3);
    const platform::Colour blank = ListPixel(100, 25 * 3 - 5);
    platform::ScriptedDialogs dialogs;
    Picture16_MouseDown(1, 0, 10, 75);
    EXPECT_EQ(ListPixel(100, 25 * 3 - 5), blank);
    EXPECT_EQ(store::catalogue.SelectedListRow, -1);
    EXPECT_EQ(dialogs->beeps, 1);
}
