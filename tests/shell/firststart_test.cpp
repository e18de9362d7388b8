// The drive dialog's OK on machines where the data folder cannot be made,
// and on a registration folder whose catalogue is already there.
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shell/form24.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "store/state.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace shell;
using platform::MsgAnswer;

namespace {

const QString kProgram = QStringLiteral("C:\\KPOPRG\\");
const QString kEndText = QStringLiteral("ドライブ設定を変更しました。「きぽりん」を再度立ち上げしてください。");
const QString kCatalogue = QStringLiteral("C:\\Kiporin\\KIPOMENU2.DAT");

// Prepares the drive dialog as on a machine with drive C alone. Each test fills it in, presses OK
// and checks the outcome, the messages and whether the settings file was written.
class FirstStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        store::ResetSharedState();
        ResetShellState();
        platform::ResetForms();
        // The program folder is set and made before the form is loaded, since the settings file
        // belongs there.
        store::folders.ProgramFolder = kProgram;
        platform::MakeFolder("C:\\KPOPRG");
        Form24_Load();
    }
    // The hook is global; left in place it would make writes fail in later tests too.
    void TearDown() override { platform::SetWriteFaultHook({}); }
    // Registration folder "Kiporin", stand-alone, computer 3; the save drive
    // from button `driveButton` (0 is Ａ, 2 is Ｃ) or, for -1, left empty.
    static void Fill(int driveButton) {
        // For -1 no button is pressed, so the save drive stays as Form24_Load left it.
        if (driveButton >= 0) Form24_DriveButton_Click(driveButton);
        platform::SetControlValue(kForm24, "Combo1", 0);
        platform::SetControlChecked(kForm24, "Check1", false);
        platform::SetControlText(kForm24, "Text2", "3");
    }
    // The settings file is the sign that the dialog was completed; a failed OK must not leave one.
    bool SettingsWritten() const { return platform::FileExists(kProgram + kDriveSettingsFile); }

    testenv::TempDrives drives;  // drive C only
};

}  // namespace

TEST_F(FirstStartTest, AnEmptySaveDriveOnAMachineWithoutDriveAKeepsTheDialogOpen) {
    // With no button pressed the dialog falls back to drive A, as the A:\Kiporin in the message
    // shows.
    Fill(-1);
    {
        // The block removes these scripted dialogs before the second set is made below.
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {MsgAnswer::Ok};
        EXPECT_EQ(Form24_Command7_Click(), Form24Outcome::StayOpen);
        EXPECT_EQ(dialogs->Texts(),
                  QStringList{QStringLiteral("「A:\\Kiporin」フォルダを作れませんでした。使用機保存ドライブを確かめてください。")});
        EXPECT_EQ(dialogs->seen[0].title, QStringLiteral("エラーメッセージ"));
        EXPECT_FALSE(SettingsWritten());
        EXPECT_FALSE(platform::DriveExists(u'A'));  // nothing made, not even the drive
    }
    // With a medium in drive A the same OK makes the folders and ends.
    QDir(drives.root()).mkpath(QStringLiteral("a"));
    // The fields are not filled again: the dialog stayed open and keeps what was entered.
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    EXPECT_EQ(Form24_Command7_Click(), Form24Outcome::Ended);
    EXPECT_EQ(dialogs->Texts(), QStringList{kEndText});
    EXPECT_TRUE(platform::FolderExists("A:\\Kiporin\\CRS"));
    // A new catalogue is just its count line, with zero rows.
    EXPECT_EQ(drives.ReadBytes("A:\\Kiporin\\KIPOMENU2.DAT"), QByteArray(" 0 \r\n"));
    EXPECT_TRUE(SettingsWritten());
}

TEST_F(FirstStartTest, TheFolderThatCouldNotBeMadeIsNamed) {
    // A file stands where the picture folder should be made.
    drives.WriteBytes("C:\\Kiporin\\IMG", "not a folder");
    // Writing the IMG file already made C:\Kiporin, so the failure comes one level down and the
    // message has to name that subfolder.
    Fill(2);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    EXPECT_EQ(Form24_Command7_Click(), Form24Outcome::StayOpen);
    EXPECT_EQ(dialogs->Texts(), QStringList{FolderNotMadeMessage(QStringLiteral("C:\\Kiporin\\IMG"))});
    EXPECT_FALSE(SettingsWritten());
    // No catalogue is left behind when a folder is missing.
    EXPECT_FALSE(platform::FileExists(kCatalogue));
}

TEST_F(FirstStartTest, ACatalogueThatIsThereKeepsItsRows) {
    // The two rows without a count line; each case puts its own in front or leaves it out.
    const QByteArray rows = testenv::Cp932Lines(
        {"'うさぎ','KIPO_2','たろう ＜1-1＞','26/12/14 09','カード','','2'", "'かめ','KIPO_1','','26/12/13 10','ノート','','1'"});
    struct Case {
        const char* what;
        QByteArray bytes;
        bool readable;
        QByteArray after;  // empty: as it was
    };
    // A count that cannot be read, or is below zero, makes the catalogue unreadable even when
    // sound rows follow. A file of no bytes counts as an empty list and gets its count line.
    const Case cases[] = {
        {"two rows", " 2 \r\n" + rows, true, {}},
        {"empty file of an older dialog", {}, true, " 0 \r\n"},
        {"count line damaged", "#!?\r\n" + rows, false, {}},
        {"negative count", " -2 \r\n" + rows, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called by hand to reset the state and load the dialog anew for each case. The drives are
        // a member and keep their files.
        SetUp();
        // The two readable cases leave a settings file behind; without this the damaged cases
        // would find it and fail their check.
        platform::RemoveFile(kProgram + kDriveSettingsFile);
        drives.WriteBytes(kCatalogue, c.bytes);
        Fill(2);
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {MsgAnswer::Ok};
        const Form24Outcome outcome = Form24_Command7_Click();
        // An empty after means the bytes must be unchanged, which holds for the refused files as
        // well.
        EXPECT_EQ(drives.ReadBytes(kCatalogue), c.after.isEmpty() ? c.bytes : c.after);
        if (c.readable) {
            EXPECT_EQ(outcome, Form24Outcome::Ended);
            EXPECT_EQ(dialogs->Texts(), QStringList{kEndText});
            EXPECT_TRUE(SettingsWritten());
        } else {
            EXPECT_EQ(outcome, Form24Outcome::StayOpen);
            EXPECT_EQ(dialogs->Texts(),
                      QStringList{QStringLiteral("ファイルの一覧「C:\\Kiporin\\KIPOMENU2.DAT」が読めません。"
                                                 "一覧はそのままにしてあります。別の登録フォルダをえらんでください。")});
            EXPECT_FALSE(SettingsWritten());
        }
    }
}

TEST_F(FirstStartTest, ACatalogueThatCannotBeWrittenKeepsTheDialogOpen) {
    // Only the write of the catalogue fails; other writes pass, so the message names the catalogue
    // and not a folder.
    platform::SetWriteFaultHook([](const QString& local) {
        return local.endsWith(QStringLiteral("KIPOMENU2.DAT")) ? platform::WriteResult::Failed : platform::WriteResult::Ok;
    });
    Fill(2);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    EXPECT_EQ(Form24_Command7_Click(), Form24Outcome::StayOpen);
    EXPECT_EQ(dialogs->Texts(),
              QStringList{QStringLiteral("「C:\\Kiporin\\KIPOMENU2.DAT」を作れませんでした。使用機保存ドライブを確かめてください。")});
    // The settings must not be saved once the catalogue has failed, or the next start would use a
    // folder without one.
    EXPECT_FALSE(SettingsWritten());
}
