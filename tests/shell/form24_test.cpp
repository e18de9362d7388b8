#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "shell/form24.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "store/state.h"
#include "support/linkedout.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace shell;
using platform::MsgAnswer;

namespace {

const QString kProgram = QStringLiteral("C:\\KPOPRG\\");
const QString kEndText = QStringLiteral("ドライブ設定を変更しました。「きぽりん」を再度立ち上げしてください。");

class Form24Test : public ::testing::Test {
protected:
    void SetUp() override {
        store::ResetSharedState();
        ResetShellState();
        platform::ResetForms();
        store::folders.ProgramFolder = kProgram;
        platform::MakeFolder("C:\\KPOPRG");
        Form24_Load();
    }
    static void Fill(int driveButton, int folderIndex, bool network, const QString& number, const QString& server,
                     const QString& school) {
        if (driveButton >= 0) Form24_DriveButton_Click(driveButton);
        platform::SetControlValue(kForm24, "Combo1", folderIndex);
        platform::SetControlChecked(kForm24, "Check1", network);
        platform::SetControlText(kForm24, "Text2", number);
        platform::SetControlText(kForm24, "Text3", server);
        platform::SetControlText(kForm24, "Text4", school);
    }
    QByteArray DriveFile() const { return drives.ReadBytes(kProgram + "KIPODRV.DAT"); }

    testenv::TempDrives drives;
};

}  // namespace

TEST_F(Form24Test, OkWritesTheDriveSettingsAndEnds) {
    Fill(2, 0, true, "05", "Ｆ", "北小");
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    EXPECT_EQ(Form24_Command7_Click(), Form24Outcome::Ended);
    EXPECT_EQ(DriveFile(), testenv::Cp932Lines({"C:\\Kiporin\\", "C:\\Kiporin\\IMG\\", "C:\\Kiporin\\MMDRV\\",
                                                "C:\\Kiporin\\CRS\\", "F:\\DUVEZER\\", "5", "北小", "ネットワーク"}));
    ASSERT_EQ(dialogs->seen.size(), 1u);
    EXPECT_EQ(dialogs->seen[0].text, kEndText);
    EXPECT_EQ(dialogs->seen[0].title, QStringLiteral("終了メッセージ"));
    for (const char* f : {"C:\\Kiporin\\IMG", "C:\\Kiporin\\MMDRV", "C:\\Kiporin\\CRS"}) {
        EXPECT_TRUE(platform::FolderExists(f)) << f;
    }
    // An empty catalogue, so the next start finds the data folder; it holds
    // the count 0, which the list reads at the first attempt.
    EXPECT_EQ(drives.ReadBytes("C:\\Kiporin\\KIPOMENU2.DAT"), QByteArray(" 0 \r\n"));

    // Start-up reads back what OK wrote.
    EXPECT_EQ(ReadDriveSettings(), DriveSettingsRead::Read);
    EXPECT_EQ(store::folders.DataFolder, QStringLiteral("C:\\Kiporin\\"));
    EXPECT_EQ(state.MachineNumber, QStringLiteral("5"));
    EXPECT_EQ(state.SchoolName, QStringLiteral("北小"));
}

TEST_F(Form24Test, DrivesServersAndModes) {
    struct Case {
        int button;
        const char* typedDrive;  // typed into the save-drive box when the button is -1
        bool network;
        QString server;
        QStringList answers;  // "yes" / "no" to the server question
        QString root, networkRoot, mode;
    };
    const Case cases[] = {
        {9, "", true, "", {}, "J:\\Kiporin3\\", "A:\\DUVEZER\\", "ネットワーク"},
        {-1, "", true, "ｇ", {}, "A:\\Kiporin3\\", "G:\\DUVEZER\\", "ネットワーク"},
        {-1, "ｃ", true, "f", {}, "C:\\Kiporin3\\", "f:\\DUVEZER\\", "ネットワーク"},
        {8, "", false, "F", {}, "I:\\Kiporin3\\", "", "単体"},
        {0, "", true, "h", {"yes"}, "A:\\Kiporin3\\", "h:\\DUVEZER\\", "ネットワーク"},
    };
    for (const Case& c : cases) {
        SetUp();
        QDir(drives.root()).mkpath(c.root.left(1).toLower());  // a drive with a medium
        if (c.button < 0) platform::SetControlText(kForm24, "Text1", QString::fromUtf8(c.typedDrive));
        Fill(c.button, 3, c.network, "12", c.server, "ひかり");
        platform::ScriptedDialogs dialogs;
        for (const QString& a : c.answers) dialogs->answers.push_back(a == "yes" ? MsgAnswer::Yes : MsgAnswer::No);
        dialogs->answers.push_back(MsgAnswer::Ok);
        EXPECT_EQ(Form24_Command7_Click(), Form24Outcome::Ended) << c.root.toStdString();
        const QString r = c.root;
        EXPECT_EQ(DriveFile(), testenv::Cp932Lines({r, r + "IMG\\", r + "MMDRV\\", r + "CRS\\", c.networkRoot, "12",
                                                    "ひかり", c.mode}))
            << r.toStdString();
        if (!c.answers.isEmpty()) {
            EXPECT_EQ(dialogs->Texts().value(0), QStringLiteral("サーバードライブは、h:\\DUVEZER\\です。"));
            EXPECT_EQ(dialogs->seen[0].buttons, platform::MsgButtons::YesNo);
        }
        EXPECT_EQ(dialogs->unexpected, 0);
    }
}

TEST_F(Form24Test, RefusalsKeepTheDialogOpenAndWriteNothing) {
    struct Case {
        int folder;
        QString number, server, saveDrive;
        QString message;  // "" for a beep alone
        QStringList answers;
    };
    const Case cases[] = {
        {-1, "1", "", "", "登録フォルダを設定してください", {}},
        {0, "", "", "", "コンピュータ番号を設定してください", {}},
        {0, "abc", "", "", "コンピュータ番号は、０～９９の数字で設定してください", {}},
        {0, "100", "", "", "コンピュータ番号は、０～９９の数字で設定してください", {}},
        {0, "-1", "", "", "コンピュータ番号は、０～９９の数字で設定してください", {}},
        {0, "3x", "", "", "コンピュータ番号は、０～９９の数字で設定してください", {}},
        {0, "3", "", "1", "使用機保存ドライブ名を設定してください", {}},
        {0, "3", "\\", "", "", {}},
        {0, "3", "Ｈ", "", "", {}},
        {0, "3", "z", "", "サーバードライブは、z:\\DUVEZER\\です。", {"no"}},
    };
    for (const Case& c : cases) {
        SetUp();
        Fill(-1, c.folder, true, c.number, c.server, "s");
        platform::SetControlText(kForm24, "Text1", c.saveDrive);
        platform::ScriptedDialogs dialogs;
        for (const QString& a : c.answers) dialogs->answers.push_back(a == "yes" ? MsgAnswer::Yes : MsgAnswer::No);
        EXPECT_EQ(Form24_Command7_Click(), Form24Outcome::StayOpen) << c.number.toStdString();
        EXPECT_EQ(dialogs->beeps, 1) << c.number.toStdString();
        EXPECT_EQ(dialogs->Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_FALSE(platform::FileExists(kProgram + "KIPODRV.DAT"));
    }
}

// A data folder, or a folder of it, that a link out of the drives stands in
// for: nothing is made there (its folders, its catalogue, a lock), and the
// folder is named with what is done of it; the dialog stays for another.
TEST_F(Form24Test, NothingIsMadeInADataFolderThatLinksOutOfTheDrives) {
    if (!testenv::HoldsLinks(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    const struct {
        const char* link;
        const char* told;
    } cases[] = {
        {"C:\\Kiporin",
         "「C:\\Kiporin」は、ドライブの外を指すリンクなので、その中には書き込めません。\n"
         "リンクになっていない登録フォルダをえらんでください。"},
        {"C:\\Kiporin\\MMDRV",
         "「C:\\Kiporin\\MMDRV」は、ドライブの外を指すリンクなので、その中には書き込めません。\n"
         "先生に、このリンクを、ドライブの中のふつうのフォルダにかえてもらってください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        SetUp();
        QDir(drives.root()).mkpath(QStringLiteral("c/Kiporin/MMDRV"));
        Fill(2, 0, false, "3", "", "s");
        const testenv::LinkedOutFolder linked(QString::fromUtf8(c.link));
        ASSERT_TRUE(linked.Moved());
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {MsgAnswer::Ok};
        Form24Outcome outcome = Form24Outcome::Ended;
        const QStringList opened = linked.OpenedBy([&] { outcome = Form24_Command7_Click(); });
        EXPECT_EQ(outcome, Form24Outcome::StayOpen);
        EXPECT_EQ(dialogs->Texts(), QStringList{QString::fromUtf8(c.told)});
        EXPECT_TRUE(opened.isEmpty()) << opened.join(u'\n').toStdString();
        EXPECT_EQ(linked.Changed().toStdString(), "");
        EXPECT_FALSE(platform::FileExists(kProgram + "KIPODRV.DAT"));
        for (const char* f : {"C:\\Kiporin\\IMG", "C:\\Kiporin\\CRS"})
            EXPECT_FALSE(platform::FolderExists(f)) << f;
    }
}

TEST_F(Form24Test, FullWidthNumberAndCommaInTheSchoolName) {
    Fill(2, 1, false, "０７", "", "北小,分校's");
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    ASSERT_EQ(Form24_Command7_Click(), Form24Outcome::Ended);
    EXPECT_EQ(DriveFile(), testenv::Cp932Lines({"C:\\Kiporin1\\", "C:\\Kiporin1\\IMG\\", "C:\\Kiporin1\\MMDRV\\",
                                                "C:\\Kiporin1\\CRS\\", "", "7", "北小，分校’s", "単体"}));
}

TEST_F(Form24Test, CancelAndTheMenuChangeNothing) {
    state.NetworkModeText = QStringLiteral("単体");
    Fill(2, 0, true, "5", "", "s");
    EXPECT_EQ(Form24_Command8_Click(), Form24Outcome::Closed);
    EXPECT_FALSE(platform::FileExists(kProgram + "KIPODRV.DAT"));
    EXPECT_EQ(state.NetworkModeText, QStringLiteral("単体"));
    // Opening again starts from empty fields, network ticked.
    Form24_Load();
    EXPECT_EQ(platform::ControlText(kForm24, "Text2"), QString());
    EXPECT_TRUE(platform::ControlChecked(kForm24, "Check1"));
    EXPECT_EQ(platform::ControlItems(kForm24, "Combo1").size(), 10);
    EXPECT_EQ(platform::ControlItems(kForm24, "Combo1").value(9), QStringLiteral("Kiporin9"));
}

TEST_F(Form24Test, FloppyDriveName) {
    struct Case {
        QString answer;
        QString written;  // "" when nothing is written
        int beeps;
    };
    const Case cases[] = {
        {"e", "E:", 0},          {"e:\\camera\\", "e:\\camera", 0}, {"E:\\CAMERA", "E:\\CAMERA", 0},
        {"e:", "E:", 0},         {"1", "", 1},                     {"", "", 1},
        {"ab", "", 1},           {"e:camera", "", 0},              {"e:\\..\\..\\x", "", 1},
    };
    for (const Case& c : cases) {
        platform::RemoveFile(kProgram + "FDDRV.DAT");
        state.FloppyDrive = QStringLiteral("A:");
        platform::ScriptedDialogs dialogs;
        dialogs->inputs = {c.answer};
        MNUSETFDDRV_Click();
        ASSERT_EQ(dialogs->seen.size(), static_cast<size_t>(1 + c.beeps)) << c.answer.toStdString();
        EXPECT_EQ(dialogs->seen[0].text,
                  QStringLiteral("デジカメのデータ等がセットされるドライブ名を\n半角１文字でタイプしてください。"));
        EXPECT_EQ(dialogs->seen[0].title, QString());
        if (c.written.isEmpty()) {
            EXPECT_FALSE(platform::FileExists(kProgram + "FDDRV.DAT")) << c.answer.toStdString();
            EXPECT_EQ(state.FloppyDrive, QStringLiteral("A:"));
        } else {
            EXPECT_EQ(drives.ReadBytes(kProgram + "FDDRV.DAT"), testenv::Cp932Lines({c.written}));
            EXPECT_EQ(state.FloppyDrive, c.written);
        }
    }
}
