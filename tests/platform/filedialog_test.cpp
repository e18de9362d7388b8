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
    for (const char* bad : {"..\\..\\..\\..\\x.png", "/etc/passwd", "C:x.png"}) {
        d.SetFileName(QString::fromUtf8(bad));
        EXPECT_FALSE(d.Take()) << bad;
    }
    d.SetFileName(QStringLiteral("missing.png"));
    EXPECT_FALSE(d.Take());
    d.SetFileName(QStringLiteral("C.PNG"));
    EXPECT_TRUE(d.Take());
    EXPECT_EQ(d.Chosen(), QStringLiteral("C:\\DATA\\IMG\\sub\\C.PNG"));
    const QString keep = QStringLiteral("\n\\ / : * ? \" < > | のない名前にしてください。");
    EXPECT_EQ(
        dialogs->Texts(),
        (QStringList{"..\\..\\..\\..\\x.png は、ドライブの外を指すので、使えません。",
                     "/etc/passwd は、ドライブの外を指すので、使えません。",
                     "ファイル名に : は使えません。" + keep, "missing.png が見つかりません。"}));
}

// Why Windows cannot hold a name, said so that a teacher knows what to change.
TEST(FileNameRefusal, SaysWhyWindowsCannotHoldTheName) {
    const QString keep = QStringLiteral("\n\\ / : * ? \" < > | のない名前にしてください。");
    const QString device =
        QStringLiteral(" は、コンピュータが装置の名前に使っているので、ファイル名にできません。\nほかの名前にしてください。");
    const struct {
        QString name;
        QString why;
    } cases[] = {
        {QStringLiteral("page.htm"), QString()},
        {QStringLiteral("はっぴょう.html"), QString()},
        {QStringLiteral("a*b.htm"), "ファイル名に * は使えません。" + keep},
        {QStringLiteral("q?<a>|\"?.htm"), "ファイル名に ? < > | \" は使えません。" + keep},
        {QStringLiteral("CON.htm"), "CON" + device},
        {QStringLiteral("nul"), "nul" + device},
        {QStringLiteral("com1.html"), "com1" + device},
        {QStringLiteral("LPT9 .htm"), "LPT9" + device},
        {QStringLiteral("page."), QStringLiteral("ファイル名の最後に「.」や空白は使えません。")},
        {QStringLiteral("page "), QStringLiteral("ファイル名の最後に「.」や空白は使えません。")},
        {QStringLiteral(".."), QStringLiteral("「..」は、ファイル名にできません。")},
        {QStringLiteral("a\tb.htm"),
         QStringLiteral("ファイル名に、目に見えない文字が入っています。\nタイプしなおしてください。")},
        {QStringLiteral("あ").repeated(86) + QStringLiteral(".htm"), platform::kNameTooLongMessage},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::FileNameRefusal(c.name), c.why) << c.name.toStdString();
}

// A full path typed into the name box is taken as its folder and name: the
// folder is entered and the name taken there; a folder that is not there
// is told, the dialog staying where it was.
TEST_F(FileDialogTest, ATypedFullPathIsTakenAsItsFolderAndName) {
    drives.WriteBytes(QStringLiteral("C:\\HP\\old.html"), "old");
    const struct {
        const char* typed;
        const char* chosen;  // "" when nothing is taken
        const char* folder;  // the folder shown afterwards
        const char* told;
    } cases[] = {
        {"C:\\HP\\test1", "C:\\HP\\test1.html", "C:\\HP\\", ""},
        {"c:\\hp\\test2.htm", "C:\\hp\\test2.htm", "C:\\hp\\", ""},
        {"C:\\test3.html", "C:\\test3.html", "C:\\", ""},
        {"C:\\NOWHERE\\test4", "", "C:\\DATA\\", "C:\\NOWHERE\\ というフォルダが見つかりません。"},
        {"Q:\\HP\\test5", "", "C:\\DATA\\", "Q:\\HP\\ というフォルダが見つかりません。"},
        // A path that climbs stays a path: taken where it lands inside the
        // drives, and told as leaving them where it does.
        {"C:\\HP\\..\\HP\\test6", "C:\\HP\\test6.html", "C:\\HP\\", ""},
        {"..\\HP\\test7", "C:\\HP\\test7.html", "C:\\HP\\", ""},
        {"C:\\..\\..\\test8.html", "", "C:\\DATA\\",
         "C:\\..\\..\\test8.html は、ドライブの外を指すので、使えません。"},
        {"..\\..\\test9", "", "C:\\DATA\\",
         "..\\..\\test9 は、ドライブの外を指すので、使えません。"},
        {"/etc/test10.html", "", "C:\\DATA\\",
         "/etc/test10.html は、ドライブの外を指すので、使えません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        FileDialogSpec spec = PdfSaving();
        spec.defaultSuffix = QStringLiteral("html");
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {MsgAnswer::Ok};
        DriveFileDialog d(spec);
        d.SetFileName(QString::fromUtf8(c.typed));
        EXPECT_EQ(d.Take(), *c.chosen != '\0');
        EXPECT_EQ(d.Chosen(), QString::fromUtf8(c.chosen));
        EXPECT_EQ(d.Folder(), QString::fromUtf8(c.folder));
        EXPECT_EQ(dialogs->Texts(), *c.told ? QStringList{QString::fromUtf8(c.told)} : QStringList{});
    }
}

// A file the caller cannot use is refused in the dialog with the caller's
// reason, before any question about replacing it; the dialog stays in the
// folder chosen, and the next name is taken there.
TEST_F(FileDialogTest, AFileTheCallerRefusesIsToldAndTheDialogStaysInItsFolder) {
    FileDialogSpec spec = PdfSaving();
    QStringList asked;
    spec.refusal = [&asked](const QString& path) {
        asked << path;
        return path.contains(QStringLiteral("out"), Qt::CaseInsensitive) ? QStringLiteral("だめな名前です。")
                                                                          : QString();
    };
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    DriveFileDialog d(spec);
    d.ShowFolder(QStringLiteral("C:\\DATA\\IMG\\SUB\\"));
    d.SetFileName(QStringLiteral("out"));
    EXPECT_FALSE(d.Take());
    d.SetFileName(QStringLiteral("C:\\DATA\\OUT.PDF"));  // there: no question is asked
    EXPECT_FALSE(d.Take());
    EXPECT_EQ(d.Folder(), QStringLiteral("C:\\DATA\\"));
    d.SetFileName(QStringLiteral("kion"));
    EXPECT_TRUE(d.Take());
    EXPECT_EQ(d.Chosen(), QStringLiteral("C:\\DATA\\kion.pdf"));
    EXPECT_EQ(asked, (QStringList{"C:\\DATA\\IMG\\SUB\\out.pdf", "C:\\DATA\\OUT.PDF", "C:\\DATA\\kion.pdf"}));
    EXPECT_EQ(dialogs->Texts(), QStringList(2, QStringLiteral("だめな名前です。")));
}

// A scripted dialog refuses as the window does: the reason is told and the
// next answer taken, in the one dialog.
TEST_F(FileDialogTest, AScriptedDialogTellsTheRefusalAndTakesTheNextAnswer) {
    FileDialogSpec spec = PdfSaving();
    spec.refusal = [](const QString& path) {
        return path.endsWith(QStringLiteral(".txt")) ? QStringLiteral("だめな名前です。") : QString();
    };
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    dialogs->inputs = {QStringLiteral("C:\\DATA\\a.txt"), QStringLiteral("C:\\DATA\\a.pdf")};
    EXPECT_EQ(platform::FileDialog(spec), QStringLiteral("C:\\DATA\\a.pdf"));
    EXPECT_EQ(dialogs->Texts(), (QStringList{"印刷するファイル", "だめな名前です。"}));
    EXPECT_EQ(dialogs->unexpected, 0);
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

// A name saved for the cards is the one a CP932 file gives back: a picture
// of that name is asked about, and the name is what the dialog gives.
TEST_F(FileDialogTest, ASavedNameForTheCardsIsTheNameTheFileGivesBack) {
    drives.WriteBytes(QStringLiteral("C:\\DATA\\さくら～.pdf"), "pdf");
    FileDialogSpec spec = PdfSaving();
    spec.storedName = true;
    platform::ScriptedDialogs dialogs;
    DriveFileDialog d(spec);
    d.SetFileName(QStringLiteral("さくら〜"));
    dialogs->answers = {MsgAnswer::Yes};
    EXPECT_TRUE(d.Take());
    EXPECT_EQ(d.Chosen(), QStringLiteral("C:\\DATA\\さくら～.pdf"));
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("さくら～.pdf は、もうあります。\n置きかえますか。")});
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
