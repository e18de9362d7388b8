/*
 * Opens files from the file list through Command1_Click and checks what that leaves behind or, on
 * a refusal, leaves alone. WriteFile puts a file's folder on the drives, Select loads a catalogue
 * and clicks a row in it, and the command then fills the shared store and state globals, the
 * controls of Form1 and Form19, and the settings files. Folder and catalogue must both be in place
 * before the command runs. The globals outlast one opening, so tests that open several times in a
 * loop reset what they compare.
 */
#include "files_fixture.h"

#include "shell/form1.h"
#include "shell/home.h"
#include "shell/newfile.h"
#include "shell/runbar.h"
#include "store/filelist.h"

using namespace filesfixture;
using namespace shell;

namespace {

class OpenFileTest : public FilesTest {
protected:
    // Shows the list and selects visible row r.
    void Select(const QList<Row>& rows, int r = 1) {
        WriteCatalogue(rows);
        store::LoadCatalogue();
        // Clears the row chosen by an earlier call. With r = 0 no click follows, so this zero is
        // what "nothing selected" means.
        store::catalogue.SelectedListRow = 0;
        store::DrawCatalogue();
        // A successful open moves to screen 2 and hides Picture1. Both are put back so that Select
        // can be called again in a loop.
        state.CurrentScreen = 1;
        platform::SetControlVisible("Form1", "Picture1", true);
        // The click lands at y = 25 * r, so row 1 is hit at y = 25.
        if (r >= 1) Picture16_MouseDown(1, 0, 10, 25 * r);
    }
    // A file's folder as a Windows machine leaves it (names in any case).
    void WriteFile(const QString& folder, const QStringList& order, const QStringList& size,
                   const QStringList& info = {}) const {
        const QString base = kData + folder + "\\";
        // The first line is the card count and the card numbers follow: " 3 ", " 5 ", " 1 ", " 2 "
        // means three cards, 5, 1 and 2. This file is written even for an empty order, so a test
        // that wants it missing must not call WriteFile.
        drives.WriteBytes(base + "nframe.dat", testenv::Cp932Lines(order));
        if (!size.isEmpty()) drives.WriteBytes(base + "NFrameSize.dat", testenv::Cp932Lines(size));
        if (!info.isEmpty()) drives.WriteBytes(base + "NFILEINF.DAT", testenv::Cp932Lines(info));
    }
    // The six lines of a size file: screen width and height, two fixed 8s, then card width and
    // height. Tests also use it for the bytes expected in kipoinit.dat, so the blanks around the
    // numbers matter.
    static QStringList Size(int w, int h, int cw, int ch) {
        return {QStringLiteral(" %1 ").arg(w), QStringLiteral(" %1 ").arg(h), " 8 ", " 8 ", QStringLiteral(" %1 ").arg(cw),
                QStringLiteral(" %1 ").arg(ch)};
    }
};

// Tags and items count from 1 here but their controls count from 0: タグ(1) fills Label30(0) and
// Combo1(0), and 項目(4) fills Label2(3) on Form19. A tag's choices stand in braces.
const QStringList kInfo = {
    "ファイル名 ='こんちゅう'",
    "サブタイトル='夏の虫'",
    "タグ(1)='しゅるい','{ちょう}{かぶとむし}{せみ}'",
    "タグ(2)='ばしょ','{}{林}'",
    "タグ(3)='',''",
    "タグ(4)='',''",
    "項目(1)='大きさ',''",
    "項目(2)='',''",
    "項目(3)='',''",
    "項目(4)='見つけた日',''",
};

}  // namespace

TEST_F(OpenFileTest, OpensAFileWrittenOnWindows) {
    // The folder is made in lower case while the catalogue says KIPO_7, so the lookup must ignore
    // case. The stored paths keep the catalogue's spelling.
    WriteFile("kipo_7", {" 3 ", " 5 ", " 1 ", " 2 "}, Size(1024, 768, 750, 500), kInfo);
    Select({{"こんちゅう", "KIPO_7", Own(), "ﾃﾞｰﾀﾍﾞｰｽ"}});
    platform::ScriptedDialogs dialogs;
    Command1_Click();
    EXPECT_EQ(dialogs->seen.size(), 0u);

    const auto& o = store::openFile;
    ASSERT_EQ(o.CardCount, 3);
    // Slots count from 1. The count line is not stored as a card, so slot 1 holds 5, the first
    // number after it.
    EXPECT_EQ((std::array{o.CardOrder[1], o.CardOrder[2], o.CardOrder[3]}), (std::array<int16_t, 3>{5, 1, 2}));
    // Every card starts as a hit; a search later narrows these flags.
    EXPECT_EQ((std::array{o.CardHitFlags[1], o.CardHitFlags[2], o.CardHitFlags[3]}), (std::array<int16_t, 3>{1, 1, 1}));
    EXPECT_EQ(o.FileTitle, QStringLiteral("こんちゅう"));
    EXPECT_EQ(o.FileTypeCode, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ"));
    EXPECT_EQ(store::folders.FilePrefix, kData + "KIPO_7\\N");
    EXPECT_EQ(store::folders.FileFolder, kData + "KIPO_7\\");

    // Tags and items for the record panel and the search dialog.
    EXPECT_EQ(platform::ControlText("Form1", "Label30(0)"), QStringLiteral("しゅるい"));
    EXPECT_EQ(platform::ControlItems("Form1", "Combo1(0)"), (QStringList{"ちょう", "かぶとむし", "せみ"}));
    EXPECT_EQ(platform::ControlItems("Form19", "Combo1(0)"), (QStringList{"ちょう", "かぶとむし", "せみ"}));
    EXPECT_EQ(platform::ControlItems("Form1", "Combo1(1)"), QStringList{"林"});  // empty choices are left out
    EXPECT_EQ(platform::ControlText("Form19", "Label1(1)"), QStringLiteral("ばしょ"));
    EXPECT_EQ(platform::ControlItems("Form1", "Combo1(2)"), QStringList());
    EXPECT_EQ(platform::ControlText("Form1", "Label5(0)"), QStringLiteral("大きさ"));
    EXPECT_EQ(platform::ControlText("Form19", "Label2(3)"), QStringLiteral("見つけた日"));
    EXPECT_TRUE(MenuVisible("MNUKENSAKU"));

    EXPECT_EQ(WindowCaption(), QStringLiteral("「きぽりん」 Ver3.5.2 (2002.6.23)  「こんちゅう」"));
    EXPECT_EQ(platform::ControlText("Form1", "Label26"),
              QStringLiteral("こんちゅう　　　　　　　　　　　 作者:はなこ ＜ひかり小学校3年1組＞"));

    // Settings written, the window at the file's size at the top of the screen.
    EXPECT_EQ(Bytes(kProgram + "kipoinit.dat"), testenv::Cp932Lines(Size(1024, 768, 750, 500)));
    EXPECT_EQ(Bytes("C:\\KPOIMGDRV.TXT"), testenv::Cp932Lines({kData + "KIPO_7\\IMG1\\"}));
    EXPECT_EQ(Bytes(kProgram + "KIPODRV2.DAT"),
              testenv::Cp932Lines({kData, kData + "IMG\\", kData + "MMDRV\\", "", "A:\\", "3", "ひかり小学校3年1組", "単体"}));
    // The window gets 745 of the 768 lines the file asks for, while kipoinit.dat keeps the file's
    // own 768.
    EXPECT_EQ(store::geometry.ScreenHeight, 745);
    EXPECT_EQ(store::geometry.CardWidth, 750);
    // Centred across a screen 1280 wide: (1280 - 1024) / 2 = 128 from the left.
    EXPECT_EQ(placement.window, QRect((1280 - 1024) / 2, 0, 1024, 745));
    // Picture2 is 7 wider and 13 taller than the 750 by 500 card, and is centred in the window at
    // 133, 116.
    EXPECT_EQ(platform::ControlGeometry("Form1", "Picture2"), QRect((1024 - 757) / 2, (745 - 513) / 2, 757, 513));

    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_TRUE(Visible("Picture2"));
    EXPECT_FALSE(Visible("Picture1"));
    EXPECT_TRUE(MenuVisible("MNUFILE2"));
    EXPECT_FALSE(MenuVisible("MNUFILE1"));
    EXPECT_FALSE(Visible("Command32"));
    EXPECT_EQ(platform::ControlGeometry("Form1", "Label7").topLeft(), QPoint((1024 - 400) / 2, 420));
    EXPECT_TRUE(platform::ControlFontBold("Form1", "Command5"));
    EXPECT_FALSE(platform::ControlFontBold("Form1", "Command16"));
    EXPECT_EQ(state.CurrentPanelMode, 1);
    EXPECT_TRUE(Visible("Command5"));
    EXPECT_TRUE(Visible("Command21"));
    EXPECT_EQ(state.GridTopRow, 0);
    EXPECT_EQ(state.PickerSelection, -1);
}

TEST_F(OpenFileTest, OtherUsersFilesOpenToRun) {
    struct Case {
        int tab;
        const char* machine;
        int mode;
    };
    // Mode 1 shows Command5 and Command21, mode 2 hides them and starts a run at once. Tab 3
    // appears twice because the machine number decides there: "0" gives mode 1 and "3" gives mode
    // 2.
    const Case cases[] = {{0, "3", 1}, {1, "3", 2}, {2, "0", 2}, {3, "0", 1}, {3, "3", 2}};
    WriteFile("KIPO_1", {" 1 ", " 1 "}, Size(800, 600, 776, 492));
    int runsFrom = 0;
    // Notes the card position at the moment the run starts. Positions count from 1, so 0 means
    // that no run was started.
    runHooks.StartRun = [&] { runsFrom = store::openFile.CardPosition; };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << ", machine " << c.machine);
        // Put back on each pass, or the colour left by a mode 2 case would show up in the next
        // mode 1 case.
        platform::SetControlBackColor("Form1", "Form1", -1);
        state.HomeTab = static_cast<int16_t>(c.tab);
        state.MachineNumber = QString::fromLatin1(c.machine);
        Select({{"ともだちの", "KIPO_1", "たろう ＜ひかり小学校3年2組＞"}});
        Command1_Click();
        EXPECT_EQ(state.CurrentPanelMode, c.mode);
        EXPECT_EQ(Visible("Command5"), c.mode == 1);
        EXPECT_EQ(Visible("Command21"), c.mode == 1);
        // "実　行" is pressed for a file that can only be run, and the run starts at its first card.
        EXPECT_EQ(platform::ControlBackColor("Form1", "Form1"), c.mode == 2 ? 0xD09090 : -1);
        EXPECT_EQ(runsFrom, c.mode == 2 ? 1 : 0);
        runsFrom = 0;
    }
    // The hook is global and refers to the local runsFrom, so it must be gone before this test
    // returns.
    runHooks = RunHooks{};
}

TEST_F(OpenFileTest, ASharedTabUsesTheFilesOwnPictureFolders) {
    // A count of 0 with no numbers after it is a valid order: the file opens without cards.
    WriteFile("KIPO_1", {" 0 "}, Size(800, 600, 440, 492));
    state.HomeTab = 1;
    state.SharedListFlag = 1;
    Select({{"ノート", "KIPO_1", "", "ノート"}});
    Command1_Click();
    EXPECT_EQ(store::folders.ImageFolder, kData + "KIPO_1\\IMG\\");
    EXPECT_EQ(store::folders.MediaFolder, kData + "KIPO_1\\MMDRV\\");
    // The search menu goes with the file type: it is shown for "ﾃﾞｰﾀﾍﾞｰｽ" and hidden for "ノート".
    EXPECT_FALSE(MenuVisible("MNUKENSAKU"));
}

TEST_F(OpenFileTest, NothingSelectedBeeps) {
    WriteFile("KIPO_1", {" 0 "}, Size(800, 600, 776, 492));
    Select({}, 0);
    platform::ScriptedDialogs dialogs;
    Command1_Click();
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(state.CurrentScreen, 1);
    // A double click and the Enter key (13) end in the same refusal as the button, one beep each,
    // which makes three.
    Picture16_DblClick();
    Picture16_KeyDown(13, 0);
    EXPECT_EQ(dialogs->beeps, 3);
}

TEST_F(OpenFileTest, AFileTooBigForTheScreenStaysClosed) {
    WriteFile("KIPO_1", {" 2 ", " 1 ", " 2 "}, Size(1024, 768, 1000, 650));
    Select({{"おおきい", "KIPO_1", Own()}});
    // Narrower than the 1024 the file asks for, which is enough to refuse it.
    state.ScreenPixelWidth = 1000;
    // A recognisable old value: it shows that the size is checked before any path, card order or
    // geometry is replaced.
    store::folders.FilePrefix = QStringLiteral("C:\\BEFORE\\N");
    platform::ScriptedDialogs dialogs;
    Command1_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{"このファイルは 1024,768 です。大きいので、開けません。"});
    EXPECT_EQ(dialogs->seen[0].title, QString());
    EXPECT_EQ(state.CurrentScreen, 1);
    EXPECT_TRUE(Visible("Picture1"));
    EXPECT_EQ(store::folders.FilePrefix, QStringLiteral("C:\\BEFORE\\N"));
    EXPECT_EQ(store::openFile.CardCount, 0);
    EXPECT_EQ(store::geometry.ScreenWidth, 800);
    EXPECT_FALSE(platform::FileExists(kProgram + "kipoinit.dat"));
}

TEST_F(OpenFileTest, AMissingSizeFileOpensAt800By600) {
    WriteFile("KIPO_1", {" 1 ", " 1 "}, {});
    // Differs from 800 by 600 in every size checked below, so leftovers cannot pass for the
    // defaults.
    store::geometry = store::Geometry{1024, 745, 8, 8, 1000, 650};
    Select({{"むかしの", "KIPO_1", Own()}});
    Command1_Click();
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_EQ(store::geometry.ScreenWidth, 800);
    EXPECT_EQ(store::geometry.CardWidth, 776);
    EXPECT_EQ(store::geometry.CardHeight, 492);
    EXPECT_EQ(Bytes(kProgram + "kipoinit.dat"), testenv::Cp932Lines(Size(800, 600, 776, 492)));
}

// Card 1 of the file opened before is not this file's card 1: its transition plays.
TEST_F(OpenFileTest, OpeningForgetsTheCardShownLast) {
    WriteFile("KIPO_1", {" 1 ", " 1 "}, Size(800, 600, 776, 492));
    Select({{"つぎの", "KIPO_1", Own()}});
    // The same number as the new file's only card, so comparing numbers alone would take that card
    // as already on show.
    render::view.ShownCardNumber = 1;
    Command1_Click();
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_EQ(render::view.ShownCardNumber, 0);
}

// A damaged size file from the share is passed over like a missing one: its
// numbers would size the canvases (a card 32767 pixels wide asked for gigabytes).
TEST_F(OpenFileTest, ADamagedSizeFileOpensAt800By600) {
    // Covers a card far larger than its screen, negative sizes and a zero. In the last case the
    // card fits its screen, so checking one against the other is not enough: the sizes themselves
    // need a limit.
    for (const QStringList& size : {Size(800, 600, 32767, 32767), Size(800, 600, -100, 492), Size(-1024, 768, 1000, 650),
                                    Size(800, 600, 0, 492), Size(30000, 30000, 20000, 20000)}) {
        WriteFile("KIPO_1", {" 1 ", " 1 "}, size);
        // Set again on each pass, since the pass before leaves the 800 by 600 defaults here.
        store::geometry = store::Geometry{1024, 745, 8, 8, 1000, 650};
        Select({{"こわれた", "KIPO_1", Own()}});
        Command1_Click();
        EXPECT_EQ(state.CurrentScreen, 2) << size.join(u',').toStdString();
        EXPECT_EQ(store::geometry.ScreenWidth, 800) << size.join(u',').toStdString();
        EXPECT_EQ(store::geometry.CardWidth, 776) << size.join(u',').toStdString();
        EXPECT_EQ(store::geometry.CardHeight, 492) << size.join(u',').toStdString();
        state.CurrentScreen = 1;
    }
}

TEST_F(OpenFileTest, UnreadableOrdersAndForeignFoldersAreNotOpened) {
    struct Case {
        const char* folder;
        QStringList order;  // empty: no order file
        QString message;
    };
    // The folder cases carry a good order, so only the name can be the reason for refusal. WORK
    // lies directly under the data folder and is still turned down.
    const Case cases[] = {
        {"KIPO_1", {}, kBadOrderMessage},
        {"KIPO_1", {" 3 ", " 1 ", " 2 "}, kBadOrderMessage},  // shorter than its count
        {"..\\SAKUHIN", {" 1 ", " 1 "}, kBadFolderMessage},
        {"WORK", {" 1 ", " 1 "}, kBadFolderMessage},
        {"C:\\KIPO_1", {" 1 ", " 1 "}, kBadFolderMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        testenv::TempDrives fresh;
        platform::MakeFolder(QStringLiteral("C:\\KIPORIN"));
        // WriteFile would create an empty order file, so the case without one skips it altogether.
        if (!c.order.isEmpty()) WriteFile(QString::fromLatin1(c.folder), c.order, Size(800, 600, 776, 492));
        Select({{"よめない", QString::fromLatin1(c.folder), Own()}});
        store::folders.FilePrefix.clear();
        platform::ScriptedDialogs dialogs;
        Command1_Click();
        EXPECT_EQ(dialogs->Texts(), QStringList{c.message});
        EXPECT_EQ(state.CurrentScreen, 1);
        EXPECT_TRUE(store::folders.FilePrefix.isEmpty());
        EXPECT_FALSE(platform::FileExists(kProgram + "KIPODRV2.DAT"));
        }
}

TEST_F(OpenFileTest, TheScrapbookListIsRead) {
    WriteFile("KIPO_1", {" 0 "}, Size(800, 600, 776, 492));
    store::folders.ScrapbookFolder = QStringLiteral("C:\\DATA\\SCRAPBOOK\\");
    QStringList scrap = {" 25 "};
    for (int k = 1; k <= 25; ++k) scrap << QStringLiteral(" %1 ").arg(100 + k);
    struct Case {
        QStringList lines;
        int count, first, last;
    };
    // 25 entries are cut to 20, so the last is 120 and not 125. A list that promises 4 but holds
    // one number gives a count of 1, where a card order that short would stop the file from
    // opening. No list at all counts as 0.
    const Case cases[] = {{{" 2 ", " 3 ", " 7 "}, 2, 3, 7}, {scrap, 20, 101, 120}, {{" 4 ", " 9 "}, 1, 9, 9}, {{}, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Without this the last case would still find the list of the case before.
        platform::RemoveFile("C:\\DATA\\SCRAPBOOK\\FRAME.DAT");
        if (!c.lines.isEmpty()) drives.WriteBytes("C:\\DATA\\SCRAPBOOK\\FRAME.DAT", testenv::Cp932Lines(c.lines));
        Select({{"一", "KIPO_1", Own()}});
        Command1_Click();
        EXPECT_EQ(state.CurrentScreen, 2);
        EXPECT_EQ(state.ScrapCount, c.count);
        EXPECT_EQ(state.ScrapOrder[1], c.first);
        // With a count of 0 this reads slot 1, which must then be 0.
        EXPECT_EQ(state.ScrapOrder[std::max(c.count, 1)], c.last);
        // The slot after the last must be cleared: the one-entry case follows the full one, which
        // left 102 in slot 2. A full list has no such slot to check.
        if (c.count < 20) {
            EXPECT_EQ(state.ScrapOrder[c.count + 1], 0);
        }
    }
}

TEST_F(OpenFileTest, AMadeFileOpensAgain) {
    WriteCatalogue({});
    Command13_Click();
    platform::SetControlText("Form1", "Text2", QStringLiteral("つくった"));
    platform::SetControlValue("Form1", "Option5", 1);
    platform::SetControlValue("Form1", "Option1", 0);
    Command2_Click();
    ASSERT_EQ(state.CurrentScreen, 2);
    ReturnToFileList();
    ASSERT_EQ(state.CurrentScreen, 1);
    // Clicks the row directly, because Select would write a new catalogue and lose the entry made
    // above.
    Picture16_MouseDown(1, 0, 10, 25);
    platform::ScriptedDialogs dialogs;
    Command1_Click();
    EXPECT_EQ(dialogs->seen.size(), 0u);
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_EQ(store::openFile.FileTitle, QStringLiteral("つくった"));
    EXPECT_EQ(store::openFile.CardCount, 0);
    EXPECT_EQ(store::geometry.CardWidth, 750);  // a wide screen presets 1024×768
    EXPECT_EQ(store::geometry.CardHeight, 500);
    EXPECT_TRUE(MenuVisible("MNUKENSAKU"));
}
