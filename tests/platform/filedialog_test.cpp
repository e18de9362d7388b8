#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "platform/filedialog_window.h"
#include "platform/paths.h"
#include "support/testenv.h"

using platform::DriveFileDialog;
using platform::FileDialogSpec;
using platform::MsgAnswer;

namespace {

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        drives.WriteBytes(QStringLiteral("C:\\DATA\\IMG\\b.PNG"), "png");
        drives.WriteBytes(QStringLiteral("C:\\DATA\\IMG\\a.bmp"), "bmp");
        drives.WriteBytes(QStringLiteral("C:\\DATA\\IMG\\note.txt"), "txt");
        drives.WriteBytes(QStringLiteral("C:\\DATA\\IMG\\SUB\\c.png"), "png");
        drives.WriteBytes(QStringLiteral("C:\\DATA\\OUT.PDF"), "pdf");
    }
    static FileDialogSpec Pictures() {
        return {QStringLiteral("イメージファイル　選択"),
                QStringLiteral("C:\\DATA\\IMG\\"),
                {QStringLiteral("画像"), QStringLiteral("*.PNG;*.BMP;"), QStringLiteral("すべて"),
                 QStringLiteral("*.*")}};
    }
    testenv::TempDrives drives;
};

}  // namespace

// Folders first, then the files of the chosen type, matched as Windows does.
TEST_F(FileDialogTest, ListsFoldersThenFilesOfTheType) {
    DriveFileDialog d(Pictures());
    EXPECT_EQ(d.Folder(), QStringLiteral("C:\\DATA\\IMG\\"));
    EXPECT_EQ(d.ListedNames(), (QStringList{"SUB\\", "a.bmp", "b.PNG"}));
}

// Whatever folder is asked for, the dialog stays on the drives.
TEST_F(FileDialogTest, StaysOnTheDrives) {
    struct Case {
        const char* asked;
        const char* shown;
    };
    const Case cases[] = {
        {"C:\\DATA\\IMG\\SUB", "C:\\DATA\\IMG\\SUB\\"},
        {"c:\\data\\missing\\deeper\\", "C:\\data\\"},  // as typed: Windows paths ignore case
        {"C:\\DATA\\..\\..\\", "C:\\"},
        {"/etc/", "C:\\"},
        {"Q:\\DATA\\", "C:\\"},
        {"", "C:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        DriveFileDialog d(Pictures());
        d.ShowFolder(QString::fromUtf8(c.asked));
        EXPECT_EQ(d.Folder(), QString::fromUtf8(c.shown));
    }
    DriveFileDialog d(Pictures());
    d.ShowFolder(QStringLiteral("C:\\"));
    d.SetFileName(QStringLiteral(".."));
    EXPECT_FALSE(d.Take());
    EXPECT_EQ(d.Folder(), QStringLiteral("C:\\"));
}

// A typed folder is entered; a name with a path in it is refused; an open
// dialog takes only a file that is there.
TEST_F(FileDialogTest, TakesAFileOfTheFolderShown) {
    platform::ScriptedDialogs dialogs;
    DriveFileDialog d(Pictures());
    d.SetFileName(QStringLiteral("sub"));
    EXPECT_FALSE(d.Take());
    EXPECT_EQ(d.Folder(), QStringLiteral("C:\\DATA\\IMG\\sub\\"));
    for (const char* bad : {"..\\..\\x.png", "/etc/passwd", "C:x.png"}) {
        d.SetFileName(QString::fromUtf8(bad));
        EXPECT_FALSE(d.Take()) << bad;
    }
    d.SetFileName(QStringLiteral("missing.png"));
    EXPECT_FALSE(d.Take());
    d.SetFileName(QStringLiteral("C.PNG"));
    EXPECT_TRUE(d.Take());
    EXPECT_EQ(d.Chosen(), QStringLiteral("C:\\DATA\\IMG\\sub\\C.PNG"));
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{"このファイル名は使えません。", "このファイル名は使えません。",
                           "このファイル名は使えません。", "missing.png が見つかりません。"}));
}

// Saving over a file asks first; No keeps the dialog open.
TEST_F(FileDialogTest, SavingOverAFileAsks) {
    FileDialogSpec spec{QStringLiteral("印刷するファイル"),
                        QStringLiteral("C:\\DATA\\"),
                        {QStringLiteral("PDF ファイル"), QStringLiteral("*.PDF;")},
                        true};
    spec.defaultSuffix = QStringLiteral("pdf");
    platform::ScriptedDialogs dialogs;
    DriveFileDialog d(spec);
    d.SetFileName(QStringLiteral("out"));  // the suffix is added: OUT.PDF is there
    dialogs->answers = {MsgAnswer::No, MsgAnswer::Yes};
    EXPECT_FALSE(d.Take());
    EXPECT_TRUE(d.Chosen().isEmpty());
    EXPECT_TRUE(d.Take());
    EXPECT_EQ(d.Chosen(), QStringLiteral("C:\\DATA\\out.pdf"));
    ASSERT_EQ(dialogs->seen.size(), 2u);
    EXPECT_EQ(dialogs->seen[0].text,
              QStringLiteral("out.pdf は、もうあります。\n置きかえますか。"));
    EXPECT_EQ(dialogs->seen[0].buttons, platform::MsgButtons::YesNo);
    // A new name is taken without a question.
    d.SetFileName(QStringLiteral("new.pdf"));
    EXPECT_TRUE(d.Take());
    EXPECT_EQ(dialogs->seen.size(), 2u);
}
