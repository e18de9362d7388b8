#include "platform/beneath.h"
#include "platform/archive.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filecalls.h"
#include "platform/forms.h"
#include "platform/imaging.h"
#include "platform/lefttemporaries.h"
#include "platform/openread.h"
#include "platform/ownfolder.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "platform/thismachine.h"
#include "platform/waiting.h"
#include "pictures/browser.h"
#include "pictures/connect.h"
#include "pictures/picker.h"
#include "pictures/state.h"
#include "render/loader.h"
#include "shell/form1.h"
#include "shell/machinefolder.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "support/callseam.h"
#include "support/diskfull.h"
#include "support/readonlymedium.h"
#include "support/stalledcall.h"
#include "support/testenv.h"
#include "support/waitprobe.h"

#include <dirent.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <optional>
#include <gtest/gtest.h>

using namespace shell;

namespace {

const QString kProgram = QStringLiteral("C:\\KIPORIN\\");

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        store::ResetSharedState();
        store::ResetCatalogueState();
        ResetShellState();
        platform::ResetForms();
        startupHooks = StartupHooks{};
        startupHooks.ShowDriveDialog = [this] {
            ++driveDialogs;
            return driveDialogEnds;
        };
        startupHooks.FirstStartInstall = [this] { ++installs; };
        startupHooks.OpenLogin = [this] { ++logins; };
        platform::MakeFolder("C:\\KIPORIN");
        // The test picture the program ships.
        QFile::copy(QStringLiteral(KIPORIN_DATA_DIR "/ayasiiotoko.png"), drives.Local(kProgram + "ayasiiotoko.png"));
    }
    void InstallStamps() const {
        drives.WriteBytes(kProgram + "IMG\\STPSET.DAT", "marker");
        drives.WriteBytes(kProgram + "IMG\\STPMST.TXT", testenv::Cp932Lines({"1"}));
    }
    void WriteDriveSettings(const QStringList& lines) const {
        drives.WriteBytes(kProgram + "KIPODRV.DAT", testenv::Cp932Lines(lines));
    }
    void WriteScreen(const QStringList& lines, const QString& folder = kProgram) const {
        drives.WriteBytes(folder + "kipoinit.dat", testenv::Cp932Lines(lines));
    }
    void ReadyToStart(const QString& mode) const {
        WriteScreen({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "});
        WriteDriveSettings({"C:\\DATA\\", "", "", "C:\\CRS\\", "F:\\DUVEZER\\", "3", "ひかり小学校", mode});
        InstallStamps();
        drives.WriteBytes("C:\\DATA\\KIPOMENU2.DAT", testenv::Cp932Lines({" 0 "}));
    }

    testenv::TempDrives drives;
    int driveDialogs = 0, installs = 0, logins = 0;
    bool driveDialogEnds = true;
};

}  // namespace

TEST_F(StartupTest, NormalStartInStandAloneMode) {
    ReadyToStart(QStringLiteral("単体"));
    platform::ScriptedDialogs dialogs;
    EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::Login);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(dialogs->seen.size(), 0u);
    EXPECT_EQ(store::folders.CurrentFolder, QStringLiteral("C:\\DATA\\"));
    EXPECT_EQ(store::folders.NetworkRoot, QStringLiteral("A:\\"));
    EXPECT_EQ(store::folders.WorkFolder, QStringLiteral("C:\\KIPORIN\\WORK"));
    EXPECT_TRUE(platform::FolderExists("C:\\KIPORIN\\WORK"));
    // The current settings keep line 5 as read, not the floppy root.
    EXPECT_EQ(drives.ReadBytes(kProgram + "KIPODRV2.DAT"),
              testenv::Cp932Lines({"C:\\DATA\\", "C:\\DATA\\IMG\\", "C:\\DATA\\MMDRV\\", "C:\\CRS\\", "F:\\DUVEZER\\",
                                   "3", "ひかり小学校", "単体"}));
    EXPECT_FALSE(platform::ControlVisible("Form1", "Command37"));
    EXPECT_EQ(platform::ControlText("Form1", "Label14"), QStringLiteral("フォルダ名=C:\\DATA\\"));
    EXPECT_EQ(render::pictureKeys.KeyColour1, 0x7DFF1D);
}

TEST_F(StartupTest, NetworkModeMakesTheShareFolders) {
    ReadyToStart(QStringLiteral("ネットワーク"));
    platform::MakeFolder("F:\\");
    QDir().mkpath(drives.root() + "/f");
    EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::Login);
    for (const char* f : {"SAKUHIN", "ZYUSIN", "SANKASYA", "GALLERY", "MAIL", "DB", "KEIJI"}) {
        EXPECT_TRUE(platform::FolderExists(QStringLiteral("F:\\DUVEZER\\") + f)) << f;
    }
    EXPECT_EQ(store::folders.NetworkRoot, QStringLiteral("F:\\DUVEZER\\"));
}

TEST_F(StartupTest, ScreenSettingsFallbacks) {
    // Only the fallback folder has the file: it becomes the program folder.
    WriteScreen({" 1024 ", " 768 ", " 8 ", " 8 ", " 1000 ", " 650 "}, "C:\\KPOPRG\\");
    WriteDriveSettings({"C:\\DATA\\"});
    {
        platform::ScriptedDialogs dialogs;
        RunStartup(kProgram, QString());
        EXPECT_EQ(store::folders.ProgramFolder, QStringLiteral("C:\\KPOPRG\\"));
        EXPECT_EQ(store::geometry.ScreenHeight, 745);
        EXPECT_EQ(dialogs->unexpected, 0);
    }
    // Neither: No writes the defaults into the program folder.
    platform::RemoveFile("C:\\KPOPRG\\kipoinit.dat");
    {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::No};
        RunStartup(kProgram, QString());
        EXPECT_EQ(dialogs->Texts().value(0), QStringLiteral("環境ドライブを変更する　はい =「C:\\KPOPRG」　いいえ =「ﾌﾟﾛｸﾞﾗﾑの登録ドライブ」"));
        EXPECT_EQ(drives.ReadBytes(kProgram + "kipoinit.dat"),
                  testenv::Cp932Lines({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "}));
    }
    // Yes makes C:\KPOPRG and reads it back.
    platform::RemoveFile(kProgram + "kipoinit.dat");
    {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Yes};
        RunStartup(kProgram, QString());
        EXPECT_EQ(store::folders.ProgramFolder, QStringLiteral("C:\\KPOPRG\\"));
        EXPECT_TRUE(platform::FileExists("C:\\KPOPRG\\KIPOINIT.DAT"));
    }
}

// Numbers that are no screen with its card count as a short file: the
// canvases are made from them.
TEST_F(StartupTest, DamagedScreenSettingsAreNotTaken) {
    const struct {
        QStringList lines;
        bool read;
    } cases[] = {
        {{" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "}, true},
        {{" 1024 ", " 768 ", " 8 ", " 8 ", " 1000 ", " 650 "}, true},
        {{" 800 ", " 600 ", " 8 ", " 8 ", " 32767 ", " 492 "}, false},
        {{" 800 ", " 600 ", " -8 ", " 8 ", " 776 ", " 492 "}, false},
        {{" 800 ", " 600 ", " 8 ", " 8 ", " 0 ", " 492 "}, false},
        {{" 30000 ", " 30000 ", " 8 ", " 8 ", " 20000 ", " 20000 "}, false},
        {{" 800 ", " 600 ", " 8 ", " 8 ", " 1E+30 ", " 492 "}, false},
    };
    for (const auto& c : cases) {
        store::geometry = store::Geometry{640, 480, 1, 2, 3, 4};
        WriteScreen(c.lines, kProgram);
        EXPECT_EQ(ReadScreenSettings(kProgram), c.read) << c.lines.join(u',').toStdString();
        EXPECT_EQ(store::geometry.ScreenWidth, c.read ? c.lines[0].trimmed().toInt() : 640);
    }
}

TEST_F(StartupTest, ScreenSettingsThatCannotBeWritten) {
    WriteDriveSettings({"C:\\DATA\\"});
    // The folder refuses writing, as a read-only one does.
    const auto failIn = [](const char* folder) {
        platform::SetWriteFaultHook([folder](const QString& local) {
            return local.contains(QString::fromLatin1(folder), Qt::CaseInsensitive)
                       ? platform::WriteResult::WriteProtected
                       : platform::WriteResult::Ok;
        });
    };
    const QString question = QStringLiteral("環境ドライブを変更する　はい =「C:\\KPOPRG」　いいえ =「ﾌﾟﾛｸﾞﾗﾑの登録ドライブ」");
    // The machine record's put is tried for seconds.
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    // A refusal is said to be one, with what a teacher does, before the
    // start ends or the question comes again.
    const QString mend = QStringLiteral("先生に、このコンピュータのどのアカウントでも、このフォルダに書き込めるようにしてもら");
    {
        // Yes, but C:\KPOPRG takes no file: the program ends.
        failIn("/c/kpoprg/");
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
        EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::End);
        EXPECT_EQ(dialogs->Texts(),
                  (QStringList{question,
                               QStringLiteral("「C:\\KPOPRG」に、このアカウントでは書き込めません。\n") + mend +
                                   QStringLiteral("ってください。"),
                               QStringLiteral("「C:\\KPOPRG」は　作成できません。終了します。")}));
        EXPECT_EQ(dialogs->seen[0].buttons, platform::MsgButtons::YesNo);
        EXPECT_EQ(dialogs->seen[0].title, QString());
        EXPECT_EQ(dialogs->seen.back().buttons, platform::MsgButtons::Ok);
        EXPECT_EQ(dialogs->seen.back().title, QString());
        EXPECT_EQ(driveDialogs, 0);
    }
    {
        // No, but the program folder takes no file: the question comes again.
        failIn("/c/kiporin/");
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::No, platform::MsgAnswer::Ok, platform::MsgAnswer::No,
                            platform::MsgAnswer::Ok, platform::MsgAnswer::Yes};
        RunStartup(kProgram, QString());
        platform::SetWriteFaultHook({});
        const QString refused = QStringLiteral("「C:\\KIPORIN」に、このアカウントでは書き込めません。\n") + mend +
                                QStringLiteral("うか、次の質問に「はい」と答えて、このコンピュータの「C:\\KPOPRG」を使ってください。");
        EXPECT_EQ(dialogs->Texts(), (QStringList{question, refused, question, refused, question}));
        EXPECT_EQ(store::folders.ProgramFolder, QStringLiteral("C:\\KPOPRG\\"));
        EXPECT_TRUE(platform::FileExists("C:\\KPOPRG\\kipoinit.dat"));
    }
    platform::SetWriteFaultHook({});
    platform::InstallFakeClock(nullptr);
}

// A program folder on a medium mounted read-only was told as this account's
// refusal, with a remedy no access mends. Now the drive is told read-only,
// with the step that works: the computer's own folder where the question
// offers it (the start then goes on there), else the drive made writable.
// One that stands there with its settings was told only to have the drive
// made writable, and the start ended: it is offered the computer's own
// folder as one never made is.
TEST_F(StartupTest, AProgramFolderOnAReadOnlyDriveIsToldAsOne) {
    using platform::MsgAnswer;
    const QString question = QStringLiteral("環境ドライブを変更する　はい =「C:\\KPOPRG」　いいえ =「ﾌﾟﾛｸﾞﾗﾑの登録ドライブ」");
    const QString readOnly = QStringLiteral("は、読み取り専用のドライブにあり、どのアカウントでも書き込めません。");
    const QString ending = QStringLiteral("きぽりんを終了します。\n先生に、このドライブに書き込めるようにしてもらってから、もう一度起動してください。");
    const struct {
        const char* what;
        QString program;
        QStringList readOnlyDrives;
        QString recorded;  // the machine the folder stands with its settings for; empty: never made
        std::deque<MsgAnswer> answers;
        QStringList told;
    } cases[] = {
        {"its drive read-only, はい then", "F:\\PRG\\", {"F:\\"}, {}, {MsgAnswer::No, MsgAnswer::Ok, MsgAnswer::Yes},
         {"C:\\KPOPRG\\kipoinit.dat", question,
          "「F:\\PRG」を作れません。「F:\\」" + readOnly +
              "\n次の質問に「はい」と答えて、このコンピュータの「C:\\KPOPRG」を使ってください。",
          question}},
        {"C: read-only too", "F:\\PRG\\", {"F:\\", "C:\\"}, {}, {MsgAnswer::No, MsgAnswer::Ok},
         {"nowhere", question, "「F:\\PRG」を作れません。「F:\\」" + readOnly + ending}},
        {"C: read-only, はい", kProgram, {"C:\\"}, {}, {MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Ok},
         {"nowhere", question,
          "「C:\\KPOPRG」を作れません。「C:\\」" + readOnly + "\n先生に、このドライブに書き込めるようにしてもらってください。",
          "「C:\\KPOPRG」は　作成できません。終了します。"}},
        {"this machine's folder", "F:\\PRG\\", {"F:\\"}, platform::ThisMachineName(), {}, {"C:\\KPOPRG\\kipoinit.dat", question}},
        {"a new machine's folder", "F:\\PRG\\", {"F:\\"}, "OTHER_0123abcd", {}, {"C:\\KPOPRG\\kipoinit.dat", question}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(drives.Local("C:\\KPOPRG")).removeRecursively();
        QDir(drives.root() + "/f").removeRecursively();
        ASSERT_TRUE(QDir().mkpath(drives.root() + "/f"));
        if (!c.recorded.isEmpty()) {
            WriteScreen({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "}, c.program);
            drives.WriteBytes(c.program + kMachineRecordFile, testenv::Cp932Lines({c.recorded}));
        }
        QStringList folders;
        for (const QString& drive : c.readOnlyDrives) folders << drives.Local(drive);
        const std::string told = testenv::WithReadOnlyFolders(folders, [&] {
            platform::FakeClock clock;
            platform::InstallFakeClock(&clock);
            platform::ScriptedDialogs dialogs;
            dialogs->answers = c.answers;
            // A question asked once more than answered ends at はい, not never.
            dialogs->fallback = platform::MsgAnswer::Yes;
            RunStartup(c.program, QString());
            // Where the start went on, its screen settings written.
            const QString settings = store::folders.ProgramFolder + kScreenSettingsFile;
            const QString went = platform::FileExists(settings) ? settings : QStringLiteral("nowhere");
            return (QStringList{went} + dialogs->Texts()).join(" | ").toStdString();
        });
        EXPECT_EQ(told, c.told.join(" | ").toStdString());
    }
}

TEST_F(StartupTest, EarlyEnds) {
    WriteScreen({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "});
    {
        // A second copy.
        startupHooks.OtherInstanceRunning = [] { return true; };
        platform::ScriptedDialogs dialogs;
        EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::End);
        EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("すでに、「きぽりん」が起動しています。")});
        startupHooks.OtherInstanceRunning = {};
    }
    {
        // No drive settings: the drive dialog, whose OK ends the program.
        EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::End);
        EXPECT_EQ(driveDialogs, 1);
        EXPECT_EQ(installs, 0);
    }
    {
        // No stamp library: the installation, which ends the program.
        WriteDriveSettings({"C:\\DATA\\", "", "", "", "", "0", "s", "単体"});
        drives.WriteBytes(kProgram + "IMG\\OLD.BMP", "x");
        EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::End);
        EXPECT_EQ(installs, 1);
        EXPECT_FALSE(platform::FileExists(kProgram + "IMG\\OLD.BMP"));
    }
    {
        // No catalogue in the data folder.
        InstallStamps();
        platform::ScriptedDialogs dialogs;
        EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::End);
        EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("C:\\DATA\\フォルダが見あたりません。")});
        EXPECT_EQ(driveDialogs, 2);
    }
}

// A cancelled first start was told that a folder of no name was missing.
TEST_F(StartupTest, AStartWithoutItsDataFolderSaysWhatIsMissing) {
    WriteScreen({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "});
    driveDialogEnds = false;  // キャンセル
    struct Case {
        QStringList driveSettings;  // none: the first start
        bool stamps;                // the stamp library is installed
        QString told;
    };
    const Case cases[] = {
        {{}, true, kDriveSettingsNotSet},
        // Nor is the stamp library installed for a start whose dialog was
        // cancelled: it is told what was not set, as ever.
        {{}, false, kDriveSettingsNotSet},
        {{"C:\\DATA\\", "", "", "", "", "0", "s", "単体"}, true,
         QStringLiteral("C:\\DATA\\フォルダが見あたりません。")},
    };
    for (const Case& c : cases) {
        platform::RemoveFile(kProgram + "KIPODRV.DAT");
        if (!c.driveSettings.isEmpty()) WriteDriveSettings(c.driveSettings);
        platform::RemoveFile(kProgram + "IMG\\STPSET.DAT");
        if (c.stamps) InstallStamps();
        driveDialogs = 0;
        installs = 0;
        platform::ScriptedDialogs dialogs;
        EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::End);
        EXPECT_EQ(dialogs->Texts(), QStringList{c.told});
        // Asked again after the message, then the program ends.
        EXPECT_EQ(driveDialogs, c.driveSettings.isEmpty() ? 2 : 1);
        EXPECT_EQ(installs, 0);
    }
}

TEST_F(StartupTest, ShortDriveSettingsKeepEmptyFields) {
    store::folders.ProgramFolder = kProgram;
    WriteDriveSettings({"C:\\DATA\\", "", "", "C:\\CRS\\", "F:\\DUVEZER\\"});
    EXPECT_EQ(ReadDriveSettings(), DriveSettingsRead::Short);
    EXPECT_EQ(state.MachineNumber, QString());
    WriteDriveSettings({"C:\\DATA\\", "", "", "", "", " 12 ", "\"a,b\"", "ネットワーク,x"});
    EXPECT_EQ(ReadDriveSettings(), DriveSettingsRead::Read);
    EXPECT_EQ(state.MachineNumber, QStringLiteral("12"));
    EXPECT_EQ(state.SchoolName, QStringLiteral("a,b"));
    EXPECT_EQ(state.NetworkModeText, QStringLiteral("ネットワーク"));
}

TEST_F(StartupTest, ArchiveOnTheCommandLineOpensOnTheCardPanel) {
    ReadyToStart(QStringLiteral("単体"));
    const QByteArray lzh = testenv::StoredLhaArchive({
        {"KIPOMENU.DAT", testenv::Cp932Lines({" 1 ", "うんどうかい"})},
        {"NFRAME.DAT", testenv::Cp932Lines({" 2 ", " 2 ", " 1 "})},
        {"N_1.DAT", testenv::Cp932Lines({"！カード 1"})},
        {"..\\evil.dat", "x"},
    });
    drives.WriteBytes("C:\\IN\\SAKU.KPO", lzh);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    EXPECT_EQ(RunStartup(kProgram, QStringLiteral("C:\\IN\\SAKU.KPO")), StartOutcome::Archive);
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture2"));
    EXPECT_EQ(platform::ControlGeometry("Form1", "Picture2").topLeft(), QPoint(0, 0));
    EXPECT_EQ(store::catalogue.Catalogue[1][1], QStringLiteral("うんどうかい"));
    EXPECT_EQ(store::openFile.CardCount, 2);
    EXPECT_EQ(store::openFile.CardOrder[1], 2);
    EXPECT_TRUE(platform::FileExists("C:\\KIPORIN\\WORK\\N_1.DAT"));
    EXPECT_FALSE(platform::FileExists("C:\\KIPORIN\\evil.dat"));
    EXPECT_EQ(store::folders.FilePrefix, QStringLiteral("C:\\KIPORIN\\WORK\\N"));
    // The member that would have left the work folder is named.
    ASSERT_EQ(dialogs->Texts().size(), 1);
    EXPECT_TRUE(
        dialogs->Texts()[0].startsWith(QStringLiteral("次のファイルは名前が安全でないため")));
    EXPECT_TRUE(dialogs->Texts()[0].endsWith(QStringLiteral("evil.dat")))
        << dialogs->Texts()[0].toStdString();
}

// A class file opened at start has no login and so no pupil's folder: the
// scrapbook's steps looked for their files in the process's current folder
// (a record told of a link out of the drives), and the picture picker, never
// readied, copied 画像コピー's pictures there and said it could not. The
// scrapbook's steps are not offered (ＦＤ still is: it has its own folder),
// and the picker copies into the opened file's pictures.
TEST_F(StartupTest, AClassFileOpenedAtStartOffersOnlyStepsThatHaveAFolder) {
    ReadyToStart(QStringLiteral("単体"));
    drives.WriteBytes("C:\\IN\\SAKU.KPO", testenv::StoredLhaArchive({
                                               {"KIPOMENU.DAT", testenv::Cp932Lines({" 1 ", "うんどうかい"})},
                                               {"NFRAME.DAT", testenv::Cp932Lines({" 1 ", " 1 "})},
                                               {"N_1.DAT", testenv::Cp932Lines({"！カード 1"})},
                                           }));
    QImage photo(8, 8, QImage::Format_RGB32);
    photo.fill(Qt::green);
    ASSERT_TRUE(photo.save(drives.Local("C:\\IN\\neko.png")));
    platform::ScriptedDialogs dialogs;
    ASSERT_EQ(RunStartup(kProgram, QStringLiteral("C:\\IN\\SAKU.KPO")), StartOutcome::Archive);
    for (const char* step : {"Command30", "Command3", "Command53", "Command54", "Command39", "Command55"})
        EXPECT_FALSE(platform::ControlEnabled("Form1", QString::fromLatin1(step))) << step;
    EXPECT_TRUE(platform::ControlEnabled("Form1", "Command56"));

    pictures::BuildPictureWindows();
    pictures::PreparePickerOnFirstUse();  // what each of the picker's buttons does first
    auto& browse = pictures::state;
    browse.BrowseFolder = QStringLiteral("C:\\IN\\");
    browse.BrowseFileNames[1] = QStringLiteral("neko.png");
    browse.BrowseMarks[1] = 1;
    browse.BrowseMarkCount = 1;
    pictures::CopyMarkedImages();
    EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'|').toStdString();
    EXPECT_TRUE(platform::FileExists("C:\\KIPORIN\\WORK\\IMG1\\neko.png"));
}

// A file opened at start may take long to unpack onto a share: the card
// panel shows the busy box from the start, not an empty window. It still
// stands when the unpacking is done and tells what it passed over.
TEST_F(StartupTest, AFileOpenedAtStartShowsTheBusyBoxWhileItUnpacks) {
    ReadyToStart(QStringLiteral("単体"));
    drives.WriteBytes("C:\\IN\\SAKU.KPO",
                      testenv::StoredLhaArchive({
                          {"KIPOMENU.DAT", testenv::Cp932Lines({" 1 ", "うんどうかい"})},
                          {"NFRAME.DAT", testenv::Cp932Lines({" 1 ", " 1 "})},
                          {"..\\evil.dat", "x"},
                      }));
    platform::Canvas& panel =
        platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture2"));
    panel.Resize(757, 513);
    panel.Cls();
    testenv::RealDialogs realDialogs;
    QColor whileTold;
    testenv::ModalSteps steps({[&](QWidget* told) {
        whileTold = QColor(std::as_const(panel).image().pixel(250, 180));
        QTest::keyClick(told, Qt::Key_Return);
    }});
    EXPECT_EQ(RunStartup(kProgram, QStringLiteral("C:\\IN\\SAKU.KPO")), StartOutcome::Archive);
    EXPECT_EQ(steps.Done(), 1);
    EXPECT_EQ(whileTold, QColor(255, 255, 96));
}

// When the unpacking ends, the busy box goes and the cards and the file's
// title appear at once: the panel's focus, which would draw them, does not
// come again once the window stands. No strip of the box stays between the
// card rows.
TEST_F(StartupTest, AFileOpenedAtStartShowsItsCardsAndTitleWhenUnpacked) {
    ReadyToStart(QStringLiteral("単体"));
    drives.WriteBytes("C:\\IN\\SAKU.KPO",
                      testenv::StoredLhaArchive({
                          {"KIPOMENU.DAT", testenv::Cp932Lines({" 1 ", "うんどうかい"})},
                          {"NFRAME.DAT", testenv::Cp932Lines({" 3 ", " 1 ", " 2 ", " 3 "})},
                          {"N_1.DAT", testenv::Cp932Lines({"！カード 1"})},
                      }));
    platform::Canvas& panel =
        platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture2"));
    panel.Resize(757, 513);
    panel.Cls();
    platform::ScriptedDialogs dialogs;
    EXPECT_EQ(RunStartup(kProgram, QStringLiteral("C:\\IN\\SAKU.KPO")), StartOutcome::Archive);
    EXPECT_TRUE(dialogs->Texts().isEmpty());
    const QImage& shown = std::as_const(panel).image();
    const auto at = [&](int x, int y) { return QColor(shown.pixel(x, y)); };
    // The label cells of the three cards (yellow) and of the new-card slot.
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(at(81 * column + 30, 63), QColor(255, 255, 0)) << column;
    EXPECT_EQ(at(81 * 3 + 30, 63), QColor(128, 128, 0));
    // Between the second and third rows, where the busy box stood.
    for (const QPoint p : {QPoint(245, 218), QPoint(390, 216)})
        EXPECT_EQ(shown.pixel(p), shown.pixel(5, 218)) << p.x() << "," << p.y();
    EXPECT_NE(at(245, 218), QColor(255, 255, 96));
    EXPECT_TRUE(WindowCaption().contains(QStringLiteral("「うんどうかい」")))
        << qPrintable(WindowCaption());
}

// An archive that cannot be opened says why, and the program ends with an
// error status rather than silently, leaving none of its members in the work
// folder. One without its menu file is no file of cards: it is not opened
// empty and without a title.
TEST_F(StartupTest, ADamagedArchiveOnTheCommandLineSaysWhy) {
    ReadyToStart(QStringLiteral("単体"));
    QByteArray badSum =
        testenv::StoredLhaArchive({{"KIPOMENU.DAT", testenv::Cp932Lines({" 1 ", "x"})}});
    badSum[1] = char(badSum[1] + 1);
    const QByteArray order = testenv::Cp932Lines({" 1 ", " 1 "});
    const QByteArray noMenu = testenv::StoredLhaArchive({{"NFRAME.DAT", order}, {"N_1.DAT", "x"}});
    for (const QByteArray& bytes : {QByteArray("not an archive at all"), badSum, noMenu}) {
        drives.WriteBytes("C:\\IN\\BAD.KPO", bytes);
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        EXPECT_EQ(RunStartup(kProgram, QStringLiteral("C:\\IN\\BAD.KPO")), StartOutcome::Failed);
        ASSERT_EQ(dialogs->Texts().size(), 1);
        EXPECT_TRUE(dialogs->Texts()[0].startsWith(QStringLiteral("このファイルは開けません。")));
        EXPECT_EQ(dialogs->unexpected, 0);
        EXPECT_EQ(logins, 0);
        EXPECT_EQ(QDir(drives.Local(kProgram + "WORK")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{});
    }
}

// A menu file of one line is there: the file opens, without a title.
TEST_F(StartupTest, AMenuFileOfOneLineOpensTheFileUntitled) {
    ReadyToStart(QStringLiteral("単体"));
    store::catalogue.Catalogue[1][1] = QStringLiteral("まえのファイル");
    drives.WriteBytes("C:\\IN\\SAKU.KPO",
                      testenv::StoredLhaArchive({{"KIPOMENU.DAT", testenv::Cp932Lines({" 1 "})},
                                                 {"NFRAME.DAT", testenv::Cp932Lines({" 1 ", " 1 "})}}));
    platform::ScriptedDialogs dialogs;
    EXPECT_EQ(RunStartup(kProgram, QStringLiteral("C:\\IN\\SAKU.KPO")), StartOutcome::Archive);
    EXPECT_TRUE(dialogs->Texts().isEmpty());
    EXPECT_EQ(store::catalogue.Catalogue[1][1], QString());
    EXPECT_EQ(store::openFile.CardCount, 1);
    EXPECT_EQ(store::folders.FilePrefix, QStringLiteral("C:\\KIPORIN\\WORK\\N"));
}

// A class file that cannot be opened from the running program leaves the
// pupil where they were: the folders, the screen without the busy box, and
// the work folder, which holds none of its members; the message says what is
// wrong with the file.
TEST_F(StartupTest, AClassFileThatCannotBeOpenedLeavesThePupilWhereTheyWere) {
    ReadyToStart(QStringLiteral("単体"));
    ASSERT_EQ(RunStartup(kProgram, QString()), StartOutcome::Login);
    platform::SetControlVisible("Form1", "Picture1", true);
    platform::SetControlVisible("Form1", "Picture2", false);
    platform::Canvas& panel = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture2"));
    panel.Resize(757, 513);
    panel.Cls();
    const store::Folders before = store::folders;
    const int16_t screen = state.CurrentScreen;
    const QString work = kProgram + "WORK";
    drives.WriteBytes(work + "\\OLD.DAT", "old");

    const QByteArray menu = testenv::Cp932Lines({" 1 ", "うんどうかい"});
    const QByteArray order = testenv::Cp932Lines({" 1 ", " 1 "});
    QByteArray badSum = testenv::StoredLhaArchive({{"KIPOMENU.DAT", menu}, {"NFRAME.DAT", order}});
    badSum[1] = char(badSum[1] + 1);
    const struct {
        const char* what;
        QByteArray bytes;
        QString told;
        rlim_t diskFillsAt;  // 0: the disk has room
    } cases[] = {
        {"no menu file", testenv::StoredLhaArchive({{"NFRAME.DAT", order}, {"N_1.DAT", "x"}}),
         kNotACardArchiveMessage, 0},
        {"a damaged header", badSum,
         QStringLiteral("このファイルは開けません。壊れているか、LHA形式の圧縮ファイルではありません。"), 0},
        {"a disk that fills while unpacking",
         testenv::StoredLhaArchive({{"KIPOMENU.DAT", menu}, {"NFRAME.DAT", order},
                                    {"N_1.BMP", QByteArray(10000, 'b')}}),
         QStringLiteral("このファイルは開けません。取り出す先の空きが足りません（N_1.BMP を書き出せません）。"), 4000},
        {"a menu file larger than any text file",
         testenv::StoredLhaArchive({{"KIPOMENU.DAT", QByteArray(platform::kLargestTextFile + 1, ' ')},
                                    {"NFRAME.DAT", order}}),
         kUnreadableMenuMessage, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drives.WriteBytes("C:\\IN\\BAD.KPO", c.bytes);
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        {
            std::optional<testenv::DiskFillsAt> full;
            if (c.diskFillsAt) full.emplace(c.diskFillsAt);
            EXPECT_FALSE(OpenArchiveFromCommandLine(QStringLiteral("C:\\IN\\BAD.KPO")));
        }
        EXPECT_EQ(dialogs->Texts(), QStringList{c.told});
        EXPECT_EQ(store::folders.CurrentFolder, before.CurrentFolder);
        EXPECT_EQ(store::folders.ImageFolder, before.ImageFolder);
        EXPECT_EQ(store::folders.MediaFolder, before.MediaFolder);
        EXPECT_EQ(state.CurrentScreen, screen);
        EXPECT_TRUE(state.CommandLineArchive.isEmpty());
        EXPECT_TRUE(platform::ControlVisible("Form1", "Picture1"));
        EXPECT_FALSE(platform::ControlVisible("Form1", "Picture2"));
        EXPECT_NE(QColor(std::as_const(panel).image().pixel(250, 180)), QColor(255, 255, 96));
        platform::FinishFolderRemovalsForTest();
        EXPECT_EQ(QDir(drives.Local(work)).entryList(QDir::Files | QDir::Hidden), QStringList{"OLD.DAT"});
        EXPECT_EQ(QDir(drives.Local(kProgram)).entryList({".kpaside*"}, QDir::AllEntries | QDir::Hidden),
                  QStringList{});
    }
}

TEST_F(StartupTest, FiveLineDriveSettingsMakeNeitherModesAdjustments) {
    // Written by hand on Windows: other case, CP932, CR LF.
    drives.WriteBytes(kProgram + "KIPOINIT.DAT", testenv::Cp932Lines({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "}));
    drives.WriteBytes(kProgram + "kipodrv.dat",
                      testenv::Cp932Lines({"C:\\DATA\\", "C:\\DATA\\IMG\\", "C:\\DATA\\MMDRV\\", "C:\\DATA\\CRS\\", "F:\\DUVEZER\\"}));
    InstallStamps();
    drives.WriteBytes("C:\\DATA\\kipomenu2.dat", testenv::Cp932Lines({" 0 "}));
    QDir().mkpath(drives.root() + "/f");
    platform::ScriptedDialogs dialogs;
    EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::Login);
    EXPECT_EQ(dialogs->seen.size(), 0u);
    EXPECT_EQ(state.MachineNumber, QString());
    EXPECT_EQ(state.SchoolName, QString());
    EXPECT_EQ(state.NetworkModeText, QString());
    // Neither the floppy root of stand-alone mode nor the share folders of network mode.
    EXPECT_EQ(store::folders.NetworkRoot, QStringLiteral("F:\\DUVEZER\\"));
    EXPECT_FALSE(platform::FolderExists("F:\\DUVEZER"));
    EXPECT_EQ(drives.ReadBytes(kProgram + "KIPODRV2.DAT"),
              testenv::Cp932Lines({"C:\\DATA\\", "C:\\DATA\\IMG\\", "C:\\DATA\\MMDRV\\", "C:\\DATA\\CRS\\",
                                   "F:\\DUVEZER\\", "", "", ""}));
}

TEST_F(StartupTest, AStampLibraryWithoutItsMasterIsInstalledAgainAndKept) {
    ReadyToStart(QStringLiteral("単体"));
    platform::RemoveFile(kProgram + "IMG\\STPMST.TXT");
    drives.WriteBytes(kProgram + "IMG\\STP01.PNG", "stamp");
    EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::End);
    EXPECT_EQ(installs, 1);
    EXPECT_TRUE(platform::FileExists(kProgram + "IMG\\STP01.PNG"));
    EXPECT_TRUE(platform::FileExists(kProgram + "IMG\\STPSET.DAT"));
    EXPECT_EQ(logins, 0);
}

TEST_F(StartupTest, A768HighSettingStartsAt745) {
    ReadyToStart(QStringLiteral("単体"));
    WriteScreen({" 1024 ", " 768 ", " 8 ", " 8 ", " 1000 ", " 650 "});
    EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::Login);
    EXPECT_EQ(store::geometry.ScreenWidth, 1024);
    EXPECT_EQ(store::geometry.ScreenHeight, 745);
    EXPECT_EQ(store::folders.ProgramFolder, kProgram);
}

TEST_F(StartupTest, AnEmptyCatalogueOfTheDataFolderGetsTheCountZero) {
    ReadyToStart(QStringLiteral("単体"));
    drives.WriteBytes("C:\\DATA\\KIPOMENU2.DAT", QByteArray());
    platform::ScriptedDialogs dialogs;
    EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::Login);
    EXPECT_EQ(dialogs->seen.size(), 0u);
    EXPECT_EQ(drives.ReadBytes("C:\\DATA\\KIPOMENU2.DAT"), QByteArray(" 0 \r\n"));
}

// A share that went away during an export kept the export's temporaries;
// the run that could not remove them recorded them where only this account
// of this machine writes. The next start removes them, and nothing else
// that is listed: not what a record in the copy's folder names (on a share
// another machine may have written it), nor a temporary reached through a
// link, nor an entry that is no regular file. So with the work folders a
// run set aside: the start cleared every folder under such a name, one
// another account renamed so too (the machines' folder); now only the one
// this copy recorded goes.
TEST_F(StartupTest, AStartRemovesOnlyTheTemporariesThisCopyLeft) {
    ReadyToStart(QStringLiteral("単体"));
    const QByteArray cacheBefore = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(drives.root() + "/cache"));
    const QString own = platform::LeftTemporariesRecordFor(platform::LocalFolderPath(kProgram.chopped(1)));
    ASSERT_FALSE(own.isEmpty());
    const QString inCopyFolder = drives.Local(kProgram + "LEFTTEMP.DAT");
    platform::MakeFolder("C:\\OUT");
    // C:\VIA leads to C:\OUT, where the file system has links.
    const bool links = ::symlink(QFile::encodeName(drives.Local("C:\\OUT")).constData(),
                                 QFile::encodeName(drives.root() + "/c/VIA").constData()) == 0;
    const QString page = drives.Local("C:\\OUT\\a.htm");
    const QString temp = drives.Local("C:\\OUT\\.kptmp.x1y2z3.a_img1.png");
    const QString link = drives.Local("C:\\OUT\\.kptmp.l1m2n3.a_img2.png");
    const QString viaLink = drives.root() + "/c/VIA/.kptmp.x1y2z3.a_img1.png";
    const struct Case {
        const char* what;
        QString record;
        QString named;
        bool gone;
        bool link = false;  // made of a link
    } cases[] = {
        {"a temporary this copy left", own, temp, true},
        {"a record in the copy's folder", inCopyFolder, temp, false},
        {"a temporary reached through a link", own, viaLink, false, true},
        {"a link named as a temporary", own, link, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drives.WriteBytes("C:\\OUT\\a.htm", "page");
        drives.WriteBytes("C:\\OUT\\.kptmp.x1y2z3.a_img1.png", "picture");
        QFile::remove(link);
        if (c.link && !(links && QFile::link(page, link))) continue;
        QFile::remove(own);
        QFile::remove(inCopyFolder);
        QFile record(c.record);
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write((c.named + u'\n' + page + u'\n').toUtf8());
        record.close();
        ResetShellState();
        platform::ScriptedDialogs dialogs;
        EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::Login);
        const QFileInfo named(c.named);
        EXPECT_EQ(!named.exists() && !named.isSymLink(), c.gone);
        EXPECT_TRUE(QFileInfo::exists(page));
        EXPECT_TRUE(QFileInfo::exists(temp) || c.gone);
        EXPECT_EQ(QFileInfo::exists(c.record), c.record == inCopyFolder);
        platform::ForgetLeftTemporariesForTest();
    }
    drives.WriteBytes(kProgram + ".kpaside.left.WORK\\IMG1\\A.BMP", "picture");
    drives.WriteBytes(kProgram + ".kpaside.renamed.WORK\\PC2\\KIPODRV.DAT", "settings");
    const QString left = drives.Local(kProgram + ".kpaside.left.WORK");
    // Recorded as a run that ended before it was cleared recorded it.
    const std::optional<platform::FolderSetAside> aside = platform::MarkFolderToSetAside(left);
    ASSERT_TRUE(aside);
    platform::RecordLeftTemporariesIn(own);
    platform::RecordFolderSetAside(*aside);
    platform::ForgetLeftTemporariesForTest();
    ResetShellState();
    platform::ScriptedDialogs dialogs;
    EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::Login);
    platform::FinishFolderRemovalsForTest();
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_EQ(drives.ReadBytes(kProgram + ".kpaside.renamed.WORK\\PC2\\KIPODRV.DAT"), QByteArray("settings"));
    EXPECT_FALSE(QFileInfo::exists(own));
    platform::ForgetLeftTemporariesForTest();
    if (cacheBefore.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", cacheBefore);
}

namespace {

// Listings of one folder that fail with EIO, as a share answers while it
// reconnects, before the folder is listed again.
struct FailedListings {
    static inline QByteArray folder;
    static inline int failures = 0;
    static DIR* OpenDir(const char* path) {
        if (folder == QByteArray::fromStdString(platform::NamedPath(path)) && failures > 0) {
            --failures;
            errno = EIO;
            return nullptr;
        }
        return ::opendir(path);
    }
    // Its files cannot be looked at either while it fails.
    static bool Failing(const char* path) {
        return failures > 0 && QByteArray::fromStdString(platform::NamedPath(path)).startsWith(folder + '/');
    }
    // Opens of the stamp master that fail once the listings answer.
    static inline int failedOpens = 0;
    static int Open(const char* path, int flags, mode_t mode) {
        if (failedOpens > 0 && QByteArray(path).endsWith("/STPMST.TXT")) {
            --failedOpens;
            errno = EIO;
            return -1;
        }
        return platform::sys::SystemCalls().open(path, flags, mode);
    }
    static int Stat(const char* path, struct stat* st) {
        if (!Failing(path)) return ::stat(path, st);
        errno = EIO;
        return -1;
    }
    static int Lstat(const char* path, struct stat* st) {
        if (!Failing(path)) return ::lstat(path, st);
        errno = EIO;
        return -1;
    }
    platform::sys::FileCalls calls = platform::sys::SystemCalls();
    FailedListings(const QString& local, int count, int opens) {
        folder = QFile::encodeName(local);
        failures = count;
        failedOpens = opens;
        calls.open = Open;
        calls.opendir = OpenDir;
        calls.stat = Stat;
        calls.lstat = Lstat;
        platform::sys::InstallFileCalls(&calls);
    }
    ~FailedListings() { platform::sys::InstallFileCalls(nullptr); }
};

struct StampLookCase {
    const char* name;
    int failedLooks;       // listings of IMG that fail before one answers
    int failedOpens;       // then opens of the stamp master that fail
    bool marker;           // the stamp marker stands
    bool otherMachine;     // another machine keeps its folder in the program folder
    const char* outcome;   // what the start came to, the stamps left of 5, the marker
};

class StampLookTest : public StartupTest, public ::testing::WithParamInterface<StampLookCase> {};

}  // namespace

TEST_P(StampLookTest, OnlyAMarkerPlainlyAbsentInstallsAndNothingIsRemovedOnAFailedLook) {
    const StampLookCase& c = GetParam();
    ReadyToStart(QStringLiteral("単体"));
    if (!c.marker) platform::RemoveFile(kProgram + "IMG\\STPSET.DAT");
    for (int i = 1; i <= 5; ++i) drives.WriteBytes(kProgram + QStringLiteral("IMG\\STP%1.PNG").arg(i), "stamp");
    if (c.otherMachine) drives.WriteBytes(kProgram + "MACHINES\\Q\\kipoinit.dat", "");
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    platform::ScriptedDialogs dialogs;
    dialogs->fallback = platform::MsgAnswer::Ok;
    StartOutcome o;
    {
        const FailedListings failing(drives.Local(kProgram + "IMG"), c.failedLooks, c.failedOpens);
        o = RunStartup(kProgram, QString());
    }
    platform::InstallFakeClock(nullptr);
    const QString said = dialogs->Texts().join(u' ');
    const QString outcome = installs > 0       ? QStringLiteral("install")
                            : o == StartOutcome::Login ? QStringLiteral("login")
                            : said.contains(QStringLiteral("を読み取れませんでした")) ? QStringLiteral("unreadable")
                                                                                       : said;
    int left = 0;
    for (int i = 1; i <= 5; ++i) left += platform::FileExists(kProgram + QStringLiteral("IMG\\STP%1.PNG").arg(i));
    EXPECT_EQ(QStringLiteral("%1 | %2 | %3")
                  .arg(outcome)
                  .arg(left)
                  .arg(platform::FileExists(kProgram + "IMG\\STPSET.DAT") ? "marker" : "no marker")
                  .toStdString(),
              c.outcome);
}

const StampLookCase kStampLookCases[] = {
    {"ALookThatFailsEndsTheStartAndRemovesNothing", 100, 0, true, false, "unreadable | 5 | marker"},
    {"ALookThatFailsWithoutAMarkerInstallsNothing", 100, 0, false, false, "unreadable | 5 | no marker"},
    {"ALookThatFailsForAMomentIsTriedAgain", 2, 0, true, false, "login | 5 | marker"},
    {"AMasterThatFailsToOpenForAMomentIsTriedAgain", 0, 2, true, false, "login | 5 | marker"},
    {"AMasterThatNeverOpensEndsTheStartAndRemovesNothing", 0, 100, true, false, "unreadable | 5 | marker"},
    {"AMarkerPlainlyAbsentInstallsAfresh", 0, 0, false, false, "install | 0 | no marker"},
    {"AMarkerPlainlyAbsentOnAFolderOfSeveralMachinesEmptiesNothing", 0, 0, false, true, "install | 5 | no marker"},
};

INSTANTIATE_TEST_SUITE_P(StampLibrary, StampLookTest, ::testing::ValuesIn(kStampLookCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Every call of the file-call table that names a path, counted by its path.
struct CountedCalls {
    static inline QHash<QByteArray, int> counts;
    static void Count(const char* path) { ++counts[QByteArray::fromStdString(platform::NamedPath(path))]; }
    static int Open(const char* path, int flags, mode_t mode) {
        Count(path);
        return platform::sys::SystemCalls().open(path, flags, mode);
    }
    static int Stat(const char* path, struct stat* st) {
        Count(path);
        return ::stat(path, st);
    }
    static int Lstat(const char* path, struct stat* st) {
        Count(path);
        return ::lstat(path, st);
    }
    static int Mkdir(const char* path, mode_t mode) {
        Count(path);
        return ::mkdir(path, mode);
    }
    static DIR* OpenDir(const char* path) {
        Count(path);
        return ::opendir(path);
    }
    platform::sys::FileCalls calls = platform::sys::SystemCalls();
    CountedCalls() {
        counts.clear();
        calls.open = Open;
        calls.stat = Stat;
        calls.lstat = Lstat;
        calls.mkdir = Mkdir;
        calls.opendir = OpenDir;
        platform::sys::InstallFileCalls(&calls);
    }
    ~CountedCalls() { platform::sys::InstallFileCalls(nullptr); }
    // The calls on the folder itself, with or without a trailing "/".
    static int On(const QString& local) {
        QByteArray path = QFile::encodeName(local);
        while (path.endsWith('/')) path.chop(1);
        return counts.value(path) + counts.value(path + '/');
    }
};

}  // namespace

// On a share each look is a round trip: a machine that keeps its own folder
// in a program folder another machine set up looks at each of its folders
// only a few times a start, at the folders on the way to its files once.
TEST_F(StartupTest, ASecondMachineLooksAtEachOfItsFoldersOnlyAFewTimes) {
    ReadyToStart(QStringLiteral("単体"));
    drives.WriteBytes(kProgram + "KIPOMACHINE.DAT", testenv::Cp932Lines({"OTHERPC"}));
    const QString mine = kProgram + "MACHINES\\" + platform::ThisMachineName() + "\\";
    WriteScreen({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "}, mine);
    drives.WriteBytes(mine + "KIPODRV.DAT", drives.ReadBytes(kProgram + "KIPODRV.DAT"));
    platform::MakeFolder(mine + "WORK");
    // The folder, the most calls on it a start may make: the program folder's
    // folders on the way are found once. What stays on the machine folder is
    // the lookup of the copy's lock and of the current settings not yet
    // written (a listing each), the writer's checks of the folder, one look
    // at whether this account may write it and one at the access a new file
    // there takes (once a run on a share). The folder of the machines is
    // looked at once more: it must be a real folder, not a link.
    const struct {
        QString folder;
        int most;
    } kFolders[] = {{kProgram, 3},
                    {kProgram + "IMG", 3},
                    {kProgram + "MACHINES", 3},
                    {mine, 10},
                    {mine + "WORK", 2}};
    QStringList locals;
    for (const auto& f : kFolders) locals << drives.Local(f.folder);
    StartOutcome o;
    QList<int> looks;
    {
        const CountedCalls counted;
        o = RunStartup(kProgram, QString());
        for (const QString& local : locals) looks << CountedCalls::On(local);
    }
    platform::FinishFolderRemovalsForTest();
    EXPECT_EQ(o, StartOutcome::Login);
    for (int i = 0; i < looks.size(); ++i)
        EXPECT_LE(looks[i], kFolders[i].most) << kFolders[i].folder.toStdString();
}

// A record left empty that the share never lets go is waited for, taken
// over and waited for again, some 30 s in all, before the start ends: no
// window stood meanwhile. Within half a second the start shows that it
// waits, in a box of its own, and the box goes when the start is told.
TEST_F(StartupTest, AStartWaitingForAnEmptyRecordShowsItWithinHalfASecond) {
    ReadyToStart(QStringLiteral("単体"));
    drives.WriteBytes(kProgram + kMachineRecordFile, QByteArray());
    InstallWaitSign();
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    bool boxShown = false;
    testenv::WaitProbe probe(nullptr, [&] { boxShown = testenv::WaitBoxOnItsOwn() != nullptr; });
    platform::ScriptedDialogs dialogs;
    dialogs->fallback = platform::MsgAnswer::Ok;
    StartOutcome o;
    {
        const testenv::CallSeam share([](testenv::Call call, const char* path, const char*) {
            return call == testenv::Call::Unlink && QByteArray(path).endsWith(kMachineRecordFile.toLatin1())
                       ? EBUSY
                       : 0;
        });
        o = RunStartup(kProgram, QString());
    }
    platform::InstallFakeClock(nullptr);
    probe.Stop();
    platform::SetWaitSign({});
    EXPECT_EQ(o, StartOutcome::End);
    EXPECT_EQ(dialogs->Texts(), QStringList{ProgramFolderUnreadableMessage()});
    EXPECT_GE(probe.shownAt, 0) << "the wait pointer never showed";
    EXPECT_LE(probe.shownAt, 500);
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(testenv::WaitBoxOnItsOwn(), nullptr);
}

// Where the work folder cannot be set aside (the share keeps it open), the
// start emptied it in place before any window stood, for seconds on the
// share with nothing shown: one call of it that stalls shows the wait in a
// box of its own within half a second.
TEST_F(StartupTest, AWorkFolderEmptiedInPlaceAtTheStartShowsTheWait) {
    ReadyToStart(QStringLiteral("単体"));
    drives.WriteBytes(kProgram + "WORK\\MMDRV1\\FILM.MPG", "film");
    InstallWaitSign();
    static platform::sys::FileCalls calls = platform::sys::SystemCalls();
    calls.rename = [](const char* from, const char* to) {
        if (!std::strstr(to, "/.kpaside.")) return platform::sys::SystemCalls().rename(from, to);
        errno = EBUSY;
        return -1;
    };
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    bool boxShown = false;
    StartOutcome o;
    {
        testenv::StalledCall stall(clock, "/WORK/MMDRV1", 3000, &calls);
        testenv::WaitProbe probe(nullptr, [&] {
            boxShown = testenv::WaitBoxOnItsOwn() != nullptr;
            stall.Shown();
        });
        platform::ScriptedDialogs dialogs;
        o = RunStartup(kProgram, QString());
        probe.Stop();
        EXPECT_TRUE(stall.Stalled());
        EXPECT_TRUE(stall.ShownDuringTheStall()) << "nothing showed while the work folder was emptied";
    }
    platform::InstallFakeClock(nullptr);
    platform::SetWaitSign({});
    EXPECT_EQ(o, StartOutcome::Login);
    EXPECT_TRUE(boxShown);
    EXPECT_FALSE(platform::FolderExists(kProgram + "WORK\\MMDRV1"));
}

// The record's put, tried again for seconds while the folder takes no file,
// showed 【順番を待っています。】 although it waits for no other machine.
TEST_F(StartupTest, ARecordPutTriedAgainShowsThatItWaitsForTheFolder) {
    ReadyToStart(QStringLiteral("単体"));
    QStringList headings;
    platform::SetWaitSign({[&](const QString& heading) { headings << heading; }, [] {}, {}});
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    StartOutcome o;
    {
        platform::ScriptedDialogs dialogs;
        std::optional<int64_t> from;  // when the put began
        const testenv::CallSeam reconnecting([&](testenv::Call call, const char* path, const char*) {
            if (!from && call == testenv::Call::Open && path &&
                QByteArray(path).contains(kMachineRecordFile.toLatin1()))
                from = clock.now;
            return from && clock.now - *from < 2000 ? EIO : 0;
        });
        o = RunStartup(kProgram, QString());
    }
    platform::InstallFakeClock(nullptr);
    platform::SetWaitSign({});
    EXPECT_EQ(o, StartOutcome::Login);
    EXPECT_EQ(headings, QStringList{kRecordPutHeading});
}

// The usual screen settings of a first start were written at the top of the
// program folder before the machine's place there was known: also where
// another machine took the folder while the question stood, and by a start
// whose record could not then be put. They go where the machine's own
// settings go, once the record says where.
TEST_F(StartupTest, TheUsualScreenSettingsGoWhereTheMachinesOwnSettingsGo) {
    const QString question = QStringLiteral(
        "環境ドライブを変更する　はい =「C:\\KPOPRG」　いいえ =「ﾌﾟﾛｸﾞﾗﾑの登録ドライブ」");
    const QString own = kProgram + kMachinesFolder + platform::ThisMachineName() + u'\\';
    enum class Meanwhile { Nothing, AnotherTakesTheFolder, TheFolderTakesNoRecord };
    struct Case {
        const char* what;
        Meanwhile meanwhile;
        std::vector<platform::MsgAnswer> answers;
        QString written;  // the folder the settings are in, the only one; none: empty
        QStringList told;
    };
    using A = platform::MsgAnswer;
    const Case cases[] = {
        {"the folder is this machine's", Meanwhile::Nothing, {A::No}, kProgram, {question}},
        {"another machine took the folder meanwhile", Meanwhile::AnotherTakesTheFolder, {A::No},
         own, {question}},
        // Nothing is written at the top, and the start ends: asked again,
        // the question came back after every wait for the put, for good.
        {"the folder takes no record", Meanwhile::TheFolderTakesNoRecord, {A::No, A::Yes}, QString(),
         {question, QStringLiteral("「C:\\KIPORIN」に書き込めませんでした。きぽりんを終了します。\n"
                                   "しばらくしてから、もう一度起動してください。")}},
    };
    const QStringList folders = {kProgram, own, QStringLiteral("C:\\KPOPRG\\")};
    for (const Case& c : cases) {
        for (const QString& folder : folders)
            for (const QString& file : {kScreenSettingsFile, kMachineRecordFile})
                platform::RemoveFile(folder + file);
        WriteDriveSettings({"C:\\DATA\\"});
        store::ResetSharedState();
        ResetShellState();
        platform::FakeClock clock;
        platform::InstallFakeClock(&clock);
        platform::ScriptedDialogs dialogs;
        dialogs->answers.assign(c.answers.begin(), c.answers.end());
        {
            bool tookOver = false;
            const testenv::CallSeam meanwhile([&](testenv::Call call, const char* path, const char*) {
                if (call != testenv::Call::Open || !path) return 0;
                const QByteArray p = QByteArray(path).toLower();
                if (!p.contains("/c/kiporin/") || !p.endsWith("kipomachine.dat")) return 0;
                if (c.meanwhile == Meanwhile::TheFolderTakesNoRecord) return EIO;
                if (c.meanwhile == Meanwhile::AnotherTakesTheFolder && !tookOver) {
                    tookOver = true;
                    drives.WriteBytes(kProgram + kMachineRecordFile, testenv::Cp932Lines({"OTHER"}));
                }
                return 0;
            });
            RunStartup(kProgram, QString());
        }
        platform::InstallFakeClock(nullptr);
        QStringList written;
        for (const QString& folder : folders)
            if (platform::FileExists(folder + kScreenSettingsFile)) written << folder;
        EXPECT_EQ(written, c.written.isEmpty() ? QStringList() : QStringList{c.written}) << c.what;
        EXPECT_EQ(dialogs->Texts(), c.told) << c.what;
    }
}
