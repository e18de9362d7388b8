/*
 * Drives the panel that makes a new file through its click and key handlers, then checks what
 * ended up on the drives, in the shared state and on the form. A file goes through a fixed path:
 * the panel is opened, a name, type and size are set, and the create click claims a folder, writes
 * the file's own files into it and puts a new row at the top of the catalogue. Success opens the
 * file on screen 2, or stays in the list for a gallery file; a refusal or failure leaves screen 4
 * up and the catalogue as it was. Because the handlers share global state, each test writes its
 * catalogue before it opens the panel.
 */
#include "files_fixture.h"

#include "platform/clock.h"
#include "platform/filelock.h"
#include "shell/form1.h"
#include "shell/newfile.h"
#include "store/card.h"

#include <QDir>

using namespace filesfixture;
using namespace shell;

namespace {

// Adds to the shared file fixture a counter in place of the program's end, and one helper that
// makes a file the way a user does.
class NewFileTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        // Ending the program is only counted, so a test can go on after it and check how often it
        // was asked for.
        endProgramNow = [this] { ++ends; };
    }
    // The hook outlives a test, and one of them captures the test's locals by reference, so it is
    // cleared here even if a test stops early.
    void TearDown() override { platform::SetWriteFaultHook({}); }

    // Opens the panel, types a name and chooses a type option and a size option.
    void Make(const QString& name, const char* typeOption = "Option1", bool wide = false) {
        // Opening must come first: it empties the name box and picks a size from the screen width,
        // which would undo what is set below.
        Command13_Click();
        platform::SetControlText("Form1", "Text2", name);
        // All three type options are cleared before one is set, so exactly one is chosen whatever
        // the panel held before.
        for (const char* o : {"Option1", "Option4", "Option5"}) platform::SetControlValue("Form1", o, 0);
        platform::SetControlValue("Form1", typeOption, 1);
        platform::SetControlValue("Form1", "Option2", wide ? 0 : 1);
        platform::SetControlValue("Form1", "Option3", wide ? 1 : 0);
        Command2_Click();
    }
    int ends = 0;
};

const QString kSettingsAfterCreate = QStringLiteral("KIPODRV2.DAT");

}  // namespace

// The list marks each row by owner: ◎ for the user's own file, a full-width space for someone
// else's, ○ for one without an owner. The old name in the box must be gone once the panel opens.
TEST_F(NewFileTest, OpeningThePanelListsTheFolder) {
    WriteCatalogue({{"自分の", "KIPO_1", Own()}, {"だれかの", "KIPO_2", "たろう ＜ひかり小学校3年1組＞"}, {"持ち主なし", "KIPO_3", ""}});
    platform::SetControlText("Form1", "Text2", "前の名前");
    // 1000 is the lowest width at which the panel proposes the large size; 999 below gives the
    // small one.
    state.ScreenPixelWidth = 1000;
    Command13_Click();
    EXPECT_EQ(state.CurrentScreen, 4);
    EXPECT_TRUE(Visible("Picture4"));
    EXPECT_FALSE(Visible("Picture1"));
    // The panel is centred in the 800×600 window, not on the 1000 pixel screen: (800 - 661) / 2
    // gives 69 and (600 - 481) / 2 gives 59 in whole numbers.
    EXPECT_EQ(platform::ControlGeometry("Form1", "Picture4"), QRect((800 - 661) / 2, (600 - 481) / 2, 661, 481));
    EXPECT_EQ(platform::ControlText("Form1", "Text2"), QString());
    EXPECT_EQ(platform::ControlValue("Form1", "Option3"), 1);
    EXPECT_EQ(platform::ControlValue("Form1", "Option2"), 0);
    EXPECT_EQ(platform::ControlText("Form1", "Label14"), QStringLiteral("フォルダ名=C:\\DATA\\CLASS_31\\"));
    EXPECT_EQ(platform::ControlItems("Form1", "List2"), (QStringList{"◎自分の", "　だれかの", "○持ち主なし"}));

    state.ScreenPixelWidth = 999;
    Command13_Click();
    EXPECT_EQ(platform::ControlValue("Form1", "Option2"), 1);
    EXPECT_EQ(platform::ControlValue("Form1", "Option3"), 0);
}

// Only machine number 0 may open the panel from the gallery. The refusal shows one message and
// keeps the screen; the second click opens the panel, and the message count stays at 1.
TEST_F(NewFileTest, OnlyTheMasterMachineMakesGalleryFiles) {
    WriteCatalogue({});
    platform::ScriptedDialogs dialogs;
    Command62_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{"親機だけが、新しいファイルを作成できます。"});
    EXPECT_NE(state.CurrentScreen, 4);
    state.MachineNumber = QStringLiteral("0");
    Command62_Click();
    EXPECT_EQ(state.CurrentScreen, 4);
    EXPECT_EQ(dialogs->seen.size(), 1u);
}

TEST_F(NewFileTest, MakesTheFileWithItsFilesAndOpensIt) {
    // Folder numbers 1, 2 and 4 are taken, so the new file must fill the gap as KIPO_3 and not
    // continue with 5.
    WriteCatalogue({{"一", "KIPO_1", Own()}, {"二", "KIPO_2", Own()}, {"四", "KIPO_4", "たろう"}});
    // Drops the count line, " 3 " with its line end, which is 5 bytes. The rows after it must come
    // back byte for byte behind the new one.
    const QByteArray oldRows = Bytes(kData + "KIPOMENU2.DAT").mid(5);
    platform::ScriptedDialogs dialogs;
    Make(QStringLiteral("こんちゅう"));
    EXPECT_EQ(dialogs->seen.size(), 0u);

    const QString folder = kData + "KIPO_3\\";
    EXPECT_EQ(Bytes(folder + "NFRAME.DAT"), QByteArray(" 0 \r\n"));
    EXPECT_EQ(Bytes(folder + "NFRAMESIZE.DAT"), testenv::Cp932Lines({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "}));
    EXPECT_EQ(Bytes(folder + "NFILEINF.DAT"),
              testenv::Cp932Lines({"ファイル名 ='こんちゅう'", "サブタイトル=''", "タグ(1)='',''", "タグ(2)='',''", "タグ(3)='',''",
                                   "タグ(4)='',''", "項目(1)='',''", "項目(2)='',''", "項目(3)='',''", "項目(4)='',''"}));
    for (const char* sub : {"IMG1", "IMG2", "MMDRV1"}) EXPECT_TRUE(platform::FolderExists(folder + sub)) << sub;
    // The new file is row 1; the others follow unchanged.
    EXPECT_EQ(Bytes(kData + "KIPOMENU2.DAT"),
              " 4 \r\n" +
                  testenv::Cp932Lines({"'こんちゅう','KIPO_3','はなこ ＜ひかり小学校3年1組＞','26/12/14 09','カード','','0'"}) +
                  oldRows);

    auto& f = store::folders;
    // The prefix ends in the N that starts the file names, so prefix plus "FRAME.DAT" gives
    // NFRAME.DAT.
    EXPECT_EQ(f.FilePrefix, kData + "KIPO_3\\N");
    EXPECT_EQ(f.FileFolder, folder);
    EXPECT_EQ(store::openFile.FileTitle, QStringLiteral("こんちゅう"));
    EXPECT_EQ(store::openFile.FileTypeCode, QStringLiteral("カード"));
    EXPECT_EQ(store::openFile.CardCount, 0);
    // The same six values as in the file's NFRAMESIZE.DAT: the program folder's start settings
    // follow the size of the file just made.
    EXPECT_EQ(Bytes(kProgram + "kipoinit.dat"), testenv::Cp932Lines({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "}));
    EXPECT_EQ(Bytes(kProgram + kSettingsAfterCreate),
              testenv::Cp932Lines({kData, kData + "IMG\\", kData + "MMDRV\\", "", "A:\\", "3", "ひかり小学校3年1組", "単体"}));
    EXPECT_EQ(WindowCaption(), QStringLiteral("「きぽりん」 Ver3.5.2 (2002.6.23)  「こんちゅう」"));
    const QString caption = QStringLiteral("こんちゅう　　　　　　　　　　　 作者:はなこ ＜ひかり小学校3年1組＞");
    EXPECT_EQ(platform::ControlText("Form1", "Label26"), caption);
    EXPECT_EQ(store::card.CardTitle, caption);

    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_TRUE(Visible("Picture2"));
    EXPECT_FALSE(Visible("Picture4"));
    EXPECT_TRUE(MenuVisible("MNUFILE2"));
    EXPECT_FALSE(MenuVisible("MNUFILE1"));
    EXPECT_TRUE(Visible("Command5"));
    EXPECT_TRUE(Visible("Command21"));
    EXPECT_TRUE(Visible("Command16"));
    EXPECT_TRUE(platform::ControlFontBold("Form1", "Command5"));
    EXPECT_EQ(platform::ControlBackColor("Form1", "Command5"), 0xC0C0FF);
    EXPECT_EQ(platform::ControlBackColor("Form1", "Command6"), 0xC0FFFF);
    EXPECT_EQ(state.CurrentPanelMode, 1);
    // The selection stays 0 although the new file is row 1; a gallery file sets it instead.
    EXPECT_EQ(store::catalogue.SelectedListRow, 0);
}

// The size option fixes the first two values, the window, and type and size together fix the last
// two. All six files go into one catalogue under one name, so the folder numbers must run from
// KIPO_1 to KIPO_6 while the newest is always row 1.
TEST_F(NewFileTest, TheTypeAndSizeFixTheCard) {
    struct Case {
        const char* option;
        bool wide;
        const char* type;
        QStringList size;
    };
    const Case cases[] = {
        {"Option1", false, "カード", {" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "}},
        {"Option4", false, "ノート", {" 800 ", " 600 ", " 8 ", " 8 ", " 440 ", " 492 "}},
        {"Option5", false, "ﾃﾞｰﾀﾍﾞｰｽ", {" 800 ", " 600 ", " 8 ", " 8 ", " 530 ", " 400 "}},
        {"Option1", true, "カード", {" 1024 ", " 768 ", " 8 ", " 8 ", " 1000 ", " 650 "}},
        {"Option4", true, "ノート", {" 1024 ", " 768 ", " 8 ", " 8 ", " 600 ", " 650 "}},
        {"Option5", true, "ﾃﾞｰﾀﾍﾞｰｽ", {" 1024 ", " 768 ", " 8 ", " 8 ", " 750 ", " 500 "}},
    };
    WriteCatalogue({});
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.option << (c.wide ? " 1024" : " 800"));
        Make(QStringLiteral("同じ名前"), c.option, c.wide);
        ++n;
        const QString folder = kData + QStringLiteral("KIPO_%1\\").arg(n);
        EXPECT_EQ(Bytes(folder + "NFRAMESIZE.DAT"), testenv::Cp932Lines(c.size));
        // The type is at index 4 in memory although it is the fifth value of a row on disk.
        EXPECT_EQ(store::catalogue.Catalogue[1][4], QString::fromUtf8(c.type));
        EXPECT_EQ(store::catalogue.Catalogue[1][2], QStringLiteral("KIPO_%1").arg(n));
        // The window takes the new file's size (768 is held as 745).
        EXPECT_EQ(store::geometry.ScreenHeight, c.wide ? 745 : 600);
        EXPECT_EQ(placement.window.size(), c.wide ? QSize(1024, 745) : QSize(800, 600));
    }
    // Read again from disk, so that the count covers the rows written and not just those in
    // memory.
    store::LoadCatalogue();
    EXPECT_EQ(store::catalogue.CatalogueCount, 6);  // files may share a name
}

// No message and no beep text appear: the panel stays open for a name, and neither a folder nor a
// row is made.
TEST_F(NewFileTest, AnEmptyNameDoesNothing) {
    WriteCatalogue({});
    platform::ScriptedDialogs dialogs;
    Make(QString());
    EXPECT_EQ(dialogs->seen.size(), 0u);
    EXPECT_EQ(state.CurrentScreen, 4);
    EXPECT_FALSE(platform::FolderExists(kData + "KIPO_1"));
    EXPECT_EQ(Bytes(kData + "KIPOMENU2.DAT"), QByteArray(" 0 \r\n"));
}

TEST_F(NewFileTest, AScreenTooNarrowForTheSizeIsRefused) {
    WriteCatalogue({});
    // At 800 the panel proposes the small size by itself, so the refusal is reached only because
    // the helper sets the large option afterwards. A width equal to the file's is enough, as the
    // second file shows.
    state.ScreenPixelWidth = 800;
    platform::ScriptedDialogs dialogs;
    Make(QStringLiteral("おおきい"), "Option1", true);
    ASSERT_EQ(dialogs->seen.size(), 1u);
    EXPECT_EQ(dialogs->seen[0].text, QStringLiteral("この画面サイズでは、表示できません"));
    EXPECT_EQ(dialogs->seen[0].title, QStringLiteral("エラーメッセージ"));
    EXPECT_EQ(state.CurrentScreen, 4);
    EXPECT_FALSE(platform::FolderExists(kData + "KIPO_1"));
    EXPECT_EQ(store::geometry.ScreenWidth, 800);
    // 800×600 fits that screen.
    Make(QStringLiteral("ふつう"));
    EXPECT_EQ(dialogs->seen.size(), 1u);
    EXPECT_TRUE(platform::FolderExists(kData + "KIPO_1"));
}

// Values stand between single quotes in both files, so a plain quote in a name would end its value
// early and shift those after it. It is stored as ’ instead, and the reload proves that the folder
// name is still read from its own place.
TEST_F(NewFileTest, AQuoteInTheNameCannotEndAValue) {
    WriteCatalogue({});
    Make(QStringLiteral("ぼくの'えほん"));
    EXPECT_EQ(store::catalogue.Catalogue[1][1], QStringLiteral("ぼくの’えほん"));
    EXPECT_TRUE(Bytes(kData + "KIPO_1\\NFILEINF.DAT").startsWith(testenv::Cp932Lines({"ファイル名 ='ぼくの’えほん'"})));
    store::LoadCatalogue();
    EXPECT_EQ(store::catalogue.Catalogue[1][1], QStringLiteral("ぼくの’えほん"));
    EXPECT_EQ(store::catalogue.Catalogue[1][2], QStringLiteral("KIPO_1"));
}

// 1000 rows is the limit. The next file is refused with a beep alone, before a folder is made or
// the catalogue touched.
TEST_F(NewFileTest, AFullCatalogueTakesNoMoreFiles) {
    WriteCatalogue(Files(1000));
    const QByteArray before = Bytes(kData + "KIPOMENU2.DAT");
    platform::ScriptedDialogs dialogs;
    Make(QStringLiteral("千一"));
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(dialogs->Texts(), QStringList());
    EXPECT_EQ(Bytes(kData + "KIPOMENU2.DAT"), before);
    EXPECT_FALSE(platform::FolderExists(kData + "KIPO_1001"));
    EXPECT_EQ(state.CurrentScreen, 4);
}

TEST_F(NewFileTest, AFailurePartWayLeavesNeitherFolderNorRow) {
    // The two writes fail at different stages: the first inside the new folder, the second when
    // the row is to be listed. Both must take the folder away again and restore the catalogue in
    // memory as well as on disk, each with a message of its own.
    for (const char* failing : {"NFILEINF.DAT", "KIPOMENU2.DAT"}) {
        SCOPED_TRACE(failing);
        WriteCatalogue({{"一", "KIPO_1", Own()}});
        const QByteArray before = Bytes(kData + "KIPOMENU2.DAT");
        platform::SetWriteFaultHook([failing](const QString& local) {
            return local.endsWith(QString::fromLatin1(failing)) ? platform::WriteResult::Failed : platform::WriteResult::Ok;
        });
        platform::ScriptedDialogs dialogs;
        Make(QStringLiteral("だめ"));
        platform::SetWriteFaultHook({});
        const QString message = QString::fromLatin1(failing) == "KIPOMENU2.DAT" ? store::kCatalogueWriteFailedMessage
                                                                                : kNewFileFailedMessage;
        EXPECT_EQ(dialogs->Texts(), QStringList{message});
        EXPECT_FALSE(platform::FolderExists(kData + "KIPO_2"));
        EXPECT_EQ(Bytes(kData + "KIPOMENU2.DAT"), before);
        EXPECT_EQ(store::catalogue.CatalogueCount, 1);
        EXPECT_EQ(store::catalogue.Catalogue[1][1], QStringLiteral("一"));
        EXPECT_EQ(state.CurrentScreen, 4);
        EXPECT_EQ(store::geometry.CardWidth, 776);
    }
}

TEST_F(NewFileTest, AFolderLeftOnDiskIsNotTakenOver) {
    WriteCatalogue({{"一", "KIPO_1", Own()}});
    // The folder is on disk but in no row, and in lower case. The number must be skipped all the
    // same, as names on these drives match without regard to case; taking it over would mix an old
    // card into the new file.
    drives.WriteBytes(kData + "kipo_2\\N_1.DAT", "old card");
    Make(QStringLiteral("あたらしい"));
    EXPECT_EQ(store::catalogue.Catalogue[1][2], QStringLiteral("KIPO_3"));
    EXPECT_EQ(Bytes(kData + "KIPO_2\\N_1.DAT"), QByteArray("old card"));
    EXPECT_FALSE(platform::FileExists(kData + "KIPO_2\\NFRAME.DAT"));
}

// A machine that stalls past the stale time before its catalogue is put in
// place finds its lock taken over and makes the file again from a new read:
// the folder its first run claimed does not stay behind, listed nowhere.
TEST_F(NewFileTest, AFileMadeAgainAfterATakeoverLeavesNoFolderOfItsFirstRun) {
    WriteCatalogue({{"一", "KIPO_1", Own()}});
    platform::FakeClock fake;
    // The clock is a local of this test, so it has to be uninstalled before the test ends.
    platform::InstallFakeClock(&fake);
    const QString catalogue = kData + store::kCatalogueFileName;
    int puts = 0;
    platform::SetWriteFaultHook([&](const QString& local) {
        // Only writes of the catalogue itself count, and only the first one stalls; the second run
        // must get through undisturbed.
        if (local == platform::LocalPath(catalogue) && ++puts == 1) {
            fake.now += platform::kLockStaleMs + 2000;
            // Another machine took the lock over, added its file and let the lock go.
            WriteCatalogue({{"よそ", "KIPO_5", "たろう"}, {"一", "KIPO_1", Own()}});
            // With the lock gone the second run can take it at once instead of waiting for it to
            // grow stale.
            platform::RemoveFile(kData + platform::LockFileName(store::kCatalogueFileName));
        }
        return platform::WriteResult::Ok;
    });
    platform::ScriptedDialogs dialogs;
    Make(QStringLiteral("あたらしい"));
    platform::SetWriteFaultHook({});
    platform::InstallFakeClock(nullptr);
    // One put by the run that lost its lock and one by the run that replaced it.
    EXPECT_EQ(puts, 2);
    EXPECT_TRUE(dialogs->seen.empty());
    // Memory is emptied first, so the three rows checked below come from the file: the new one,
    // the other machine's KIPO_5 and the old KIPO_1.
    store::ResetCatalogueState();
    ASSERT_EQ(store::LoadCatalogue(), store::CatalogueRead::Read);
    ASSERT_EQ(store::catalogue.CatalogueCount, 3);
    EXPECT_EQ(store::catalogue.Catalogue[1][1], QStringLiteral("あたらしい"));
    // The number is read back and not fixed here, since what matters is that the listed folder
    // exists and no other is left.
    const QString listed = store::catalogue.Catalogue[1][2];
    EXPECT_TRUE(platform::FileExists(kData + listed + "\\NFRAME.DAT"));
    // Every KIPO_ folder on disk is one the catalogue lists.
    for (const QString& name : QDir(platform::LocalPath(kData)).entryList({"KIPO_*"}, QDir::Dirs)) {
        bool found = false;
        for (int r = 1; r <= store::catalogue.CatalogueCount; ++r)
            found =
                found || store::catalogue.Catalogue[r][2].compare(name, Qt::CaseInsensitive) == 0;
        EXPECT_TRUE(found) << name.toStdString();
    }
}

TEST_F(NewFileTest, AGalleryFileStaysInTheList) {
    WriteCatalogue(Files(4));
    state.HomeTab = 3;
    state.SharedListFlag = 1;
    state.MachineNumber = QStringLiteral("0");
    state.CurrentScreen = 1;
    Command62_Click();
    platform::SetControlText("Form1", "Text2", QStringLiteral("作品集"));
    // The create click is called directly because the helper would open the panel by the ordinary
    // button and not by the gallery's.
    Command2_Click();
    EXPECT_TRUE(Visible("Picture1"));
    EXPECT_FALSE(Visible("Picture2"));
    EXPECT_FALSE(Visible("Picture4"));
    EXPECT_EQ(store::catalogue.Catalogue[1][2], QStringLiteral("KIPO_5"));
    EXPECT_EQ(store::catalogue.SelectedListRow, 5);  // the row of the folder number
    // Images and media point into the file's own folder here, while an ordinary file keeps those
    // of the class folder.
    EXPECT_EQ(store::folders.ImageFolder, kData + "KIPO_5\\IMG\\");
    EXPECT_EQ(store::folders.MediaFolder, kData + "KIPO_5\\MMDRV\\");
}

TEST_F(NewFileTest, EnterInTheNameBoxMakesTheFile) {
    WriteCatalogue({});
    Command13_Click();
    platform::SetControlText("Form1", "Text2", QStringLiteral("えんたー"));
    // Key 65 is the letter A and must do nothing; 13 is Enter and acts as the create button.
    Text2_KeyDown(65, 0);
    EXPECT_EQ(state.CurrentScreen, 4);
    Text2_KeyDown(13, 0);
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_EQ(store::catalogue.Catalogue[1][1], QStringLiteral("えんたー"));
}

// With a file in the catalogue, cancel goes back to the list without asking. With none there is no
// list to go back to, so it offers to end the program.
TEST_F(NewFileTest, CancelReturnsOrOffersToEnd) {
    WriteCatalogue(Files(1));
    Command13_Click();
    platform::ScriptedDialogs dialogs;
    Command4_Click();
    EXPECT_EQ(state.CurrentScreen, 1);
    EXPECT_TRUE(Visible("Picture1"));
    EXPECT_FALSE(Visible("Picture4"));
    EXPECT_EQ(dialogs->seen.size(), 0u);

    WriteCatalogue({});
    Command13_Click();
    // The answers are used in order, one for each click: the first keeps the panel open, the
    // second ends the program once.
    dialogs->answers = {platform::MsgAnswer::Cancel, platform::MsgAnswer::Ok};
    Command4_Click();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(state.CurrentScreen, 4);
    Command4_Click();
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(dialogs->seen.size(), 2u);
    EXPECT_EQ(dialogs->seen[1].text, QStringLiteral("「きぽりん」を終了します。"));
    EXPECT_EQ(dialogs->seen[1].title, QStringLiteral("きぽりん"));
    EXPECT_EQ(dialogs->seen[1].buttons, platform::MsgButtons::OkCancel);
}
