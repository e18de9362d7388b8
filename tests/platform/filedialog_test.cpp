#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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
    // Saving a PDF, as printing to a file asks for one.
    static FileDialogSpec PdfSaving() {
        FileDialogSpec spec{QStringLiteral("印刷するファイル"),
                            QStringLiteral("C:\\DATA\\"),
                            {QStringLiteral("PDF ファイル"), QStringLiteral("*.PDF;")},
                            true};
        spec.defaultSuffix = QStringLiteral("pdf");
        return spec;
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
    const FileDialogSpec spec = PdfSaving();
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

// A name near the disk's limit of 255 bytes: one the disk holds is taken, a
// longer one is refused as too long, also where the added suffix makes it so.
TEST_F(FileDialogTest, ANameTooLongForTheDiskIsToldSo) {
    const FileDialogSpec spec = PdfSaving();
    const QString a = QStringLiteral("あ");
    const struct {
        QString typed;
        bool taken;
    } cases[] = {
        {a.repeated(83) + ".pdf", true},  // 253 bytes
        {a.repeated(83), true},           // 253 bytes with the suffix
        {a.repeated(85), false},          // 255 bytes, 259 with the suffix
        {a.repeated(85) + ".pdf", false},
        {a.repeated(90), false},
        {QStringLiteral("C:\\DATA\\") + a.repeated(86) + ".pdf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QFile::encodeName(c.typed).size());
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {MsgAnswer::Ok};
        DriveFileDialog d(spec);
        d.SetFileName(c.typed);
        EXPECT_EQ(d.Take(), c.taken);
        EXPECT_EQ(dialogs->Texts(),
                  c.taken ? QStringList{}
                          : QStringList{"ファイル名が長すぎます。短い名前にしてください。"});
    }
}

namespace {

// A share whose classmates may make links: a typed folder or file is taken
// only when, every link on its way followed, it stays inside the drives.
class FileDialogLinkTest : public FileDialogTest {
protected:
    void SetUp() override {
        FileDialogTest::SetUp();
        if (!testenv::HoldsLinks(drives.root()))
            GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
        QDir().mkpath(outside.path() + QStringLiteral("/SUB"));
        QFile out(outside.path() + QStringLiteral("/OUT.HTM"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Drive S: is a mounted share.
        QDir().mkpath(share.path() + QStringLiteral("/DOCS"));
        ASSERT_TRUE(QFile::link(share.path(), drives.root() + QStringLiteral("/s")));
        const QString c = drives.Local(QStringLiteral("C:\\"));
        QDir().mkpath(c + QStringLiteral("/SHARE"));
        Link(outside.path(), QStringLiteral("C:\\SHARE\\LINK"));
        // Relative: up out of the drive root and into the folder outside.
        Link(QStringLiteral("../../../") + QFileInfo(outside.path()).fileName(),
             QStringLiteral("C:\\SHARE\\UP"));
        Link(c + QStringLiteral("/DATA/IMG"), QStringLiteral("C:\\SHARE\\INLINK"));
        Link(outside.path() + QStringLiteral("/OUT.HTM"), QStringLiteral("C:\\SHARE\\FILE.HTM"));
        Link(QStringLiteral("../DATA/OUT.PDF"), QStringLiteral("C:\\SHARE\\GOOD.PDF"));
        Link(c + QStringLiteral("/DATA"), QStringLiteral("S:\\TOC"));
        Link(outside.path(), QStringLiteral("S:\\DOCS\\AWAY"));
        // The folder that holds the drives, by its path and climbed to.
        Link(drives.root(), QStringLiteral("C:\\SHARE\\ROOT"));
        Link(QStringLiteral("../.."), QStringLiteral("C:\\SHARE\\UPROOT"));
    }
    void Link(const QString& to, const QString& windowsPath) {
        ASSERT_TRUE(QFile::link(to, drives.Local(windowsPath)));
    }
    QTemporaryDir outside;  // folders of this machine, outside the drive root
    QTemporaryDir share;
};

}  // namespace

TEST_F(FileDialogLinkTest, ATypedPathIsTakenOnlyWhenItStaysInsideTheDrives) {
    struct Case {
        const char* typed;
        bool save;
        const char* folder;  // the folder shown afterwards
        const char* chosen;  // "" when nothing is taken
        bool refused;        // told that it leads out of the drives
    };
    const Case cases[] = {
        {"LINK", false, "C:\\SHARE\\", "", true},
        {"link", true, "C:\\SHARE\\", "", true},
        {"C:\\SHARE\\LINK\\", false, "C:\\SHARE\\", "", true},
        {"C:\\SHARE\\LINK\\SUB\\", false, "C:\\SHARE\\", "", true},
        {"UP", false, "C:\\SHARE\\", "", true},
        {"S:\\DOCS\\AWAY\\", false, "C:\\SHARE\\", "", true},
        {"FILE.HTM", false, "C:\\SHARE\\", "", true},
        {"FILE.HTM", true, "C:\\SHARE\\", "", true},
        // Beside the drives is in no drive.
        {"ROOT", true, "C:\\SHARE\\", "", true},
        {"C:\\SHARE\\UPROOT\\", false, "C:\\SHARE\\", "", true},
        // Links that stay inside, and a drive that is a share, are followed.
        {"INLINK", false, "C:\\SHARE\\INLINK\\", "", false},
        {"S:\\DOCS\\", false, "S:\\DOCS\\", "", false},
        {"S:\\TOC\\IMG\\", false, "S:\\TOC\\IMG\\", "", false},
        {"GOOD.PDF", false, "C:\\SHARE\\", "C:\\SHARE\\GOOD.PDF", false},
        {"NEW.PDF", true, "C:\\SHARE\\", "C:\\SHARE\\NEW.PDF", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        FileDialogSpec spec = Pictures();
        spec.initialFolder = QStringLiteral("C:\\SHARE\\");
        spec.save = k.save;
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {MsgAnswer::Ok};
        DriveFileDialog d(spec);
        d.SetFileName(QString::fromUtf8(k.typed));
        EXPECT_EQ(d.Take(), *k.chosen != '\0');
        EXPECT_EQ(d.Folder(), QString::fromUtf8(k.folder));
        EXPECT_EQ(d.Chosen(), QString::fromUtf8(k.chosen));
        const QStringList told = {QString::fromUtf8(k.typed) +
                                  QStringLiteral(" は、ドライブの外を指すリンクなので、使えません。")};
        EXPECT_EQ(dialogs->Texts(), k.refused ? told : QStringList{});
    }
}

// A folder asked for by a caller is shown only inside the drives too.
TEST_F(FileDialogLinkTest, AFolderThatLeadsOutShowsTheNearestOneInside) {
    DriveFileDialog d(Pictures());
    for (const char* asked :
         {"C:\\SHARE\\LINK\\", "C:\\SHARE\\LINK\\SUB", "C:\\SHARE\\UP\\", "C:\\SHARE\\ROOT\\"}) {
        d.ShowFolder(QString::fromUtf8(asked));
        EXPECT_EQ(d.Folder(), QStringLiteral("C:\\SHARE\\")) << asked;
    }
}
