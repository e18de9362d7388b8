#include "output/archives.h"
#include "output_fixture.h"
#include "platform/archive.h"

using output_test::OutputTest;

namespace {

class ArchivesTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        output::hooks.ChooseFile = [this](const QString& title, const QString&, const QString&, bool save,
                                     const output::FileRefusal& refusal) {
            titles << title;
            EXPECT_FALSE(save);  // both use the open form of the dialog
            return chosen;
        };
    }
    QString chosen;
    QStringList titles;
};

}  // namespace

// Three cards, none marked: all of them, their thumbnails and the order go
// into the archive, which our reader unpacks as they were written.
TEST_F(ArchivesTest, PacksEveryCard) {
    MakeCards({3, 1, 2});
    chosen = QStringLiteral("C:\\OUT\\A.KPO");
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes};
    output::mnumakekpo_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{"C:\\OUT\\A.KPO を 作成してよろしいですか？"});
    EXPECT_EQ(titles, QStringList{"「きぽりん」圧縮ファイル　(保存）"});
    platform::MakeFolder("C:\\BACK");
    const platform::ExtractResult x = platform::ExtractArchive("C:\\OUT\\A.KPO", "C:\\BACK\\");
    ASSERT_TRUE(x.ok) << x.error.toStdString();
    QStringList names = x.written;
    names.sort();
    EXPECT_EQ(names, (QStringList{"FRAMESIZE.DAT", "KIPOMENU.DAT", "NFILEINF.DAT", "NFRAME.DAT", "N_1.BMP", "N_1.DAT",
                                  "N_2.BMP", "N_2.DAT", "N_3.BMP", "N_3.DAT"}));
    EXPECT_EQ(drives->ReadBytes("C:\\BACK\\NFRAME.DAT"), testenv::Cp932Lines({" 3 ", " 3 ", " 1 ", " 2 "}));
    EXPECT_EQ(drives->ReadBytes("C:\\BACK\\KIPOMENU.DAT"), testenv::Cp932Lines({" 1 ", "はっぴょう"}));
    EXPECT_EQ(drives->ReadBytes("C:\\BACK\\N_2.BMP"), drives->ReadBytes(output_test::kFileFolder + "N_2.BMP"));
    // No information file: the default one, ten lines.
    EXPECT_EQ(platform::TextReader("C:\\BACK\\NFILEINF.DAT").Lines().size(), 10);
    EXPECT_EQ(store::openFile.CardPosition, 4);
}

TEST_F(ArchivesTest, CancelAndNoWriteNothing) {
    MakeCards({1});
    platform::ScriptedDialogs dialogs;
    output::mnumakekpo_Click();  // no file chosen
    chosen = QStringLiteral("C:\\OUT\\A.KPO");
    dialogs->answers = {platform::MsgAnswer::No};
    output::mnumakekpo_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{"C:\\OUT\\A.KPO を 作成してよろしいですか？"});
    EXPECT_EQ(dialogs->beeps, 0);
    EXPECT_FALSE(platform::FileExists("C:\\OUT\\A.KPO"));
}

// A disk that fills while the file is collected or the archive written:
// told, and the old archive stays as it was.
TEST_F(ArchivesTest, FullDiskIsToldAndLeavesTheOldArchive) {
    MakeCards({1, 2});
    chosen = QStringLiteral("C:\\OUT\\A.KPO");
    drives->WriteBytes("C:\\OUT\\A.KPO", "old");
    // Thumbnails that do not pack smaller: each fits the disk, both do not.
    for (int n : {1, 2}) {
        QByteArray noise(30000, '\0');
        for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + n * 131) % 251 ^ (i >> 3));
        drives->WriteBytes(output_test::kFileFolder + QStringLiteral("N_%1.BMP").arg(n), noise);
    }
    for (rlim_t limit : {rlim_t(500), rlim_t(40000)}) {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
        {
            output_test::DiskFillsAt full(limit);
            output::mnumakekpo_Click();
        }
        ASSERT_EQ(dialogs->Texts().size(), 2);
        EXPECT_TRUE(dialogs->Texts()[1].startsWith(QStringLiteral("圧縮ファイルを作成できませんでした。\r\nC:\\")))
            << dialogs->Texts()[1].toStdString();
        EXPECT_EQ(drives->ReadBytes("C:\\OUT\\A.KPO"), QByteArray("old"));
        EXPECT_EQ(QDir(drives->Local("C:\\OUT")).entryList(QDir::Files | QDir::Hidden), QStringList{"A.KPO"});
    }
}

TEST_F(ArchivesTest, ReaderHandsTheArchiveToTheShell) {
    drives->WriteBytes("C:\\KIPORIN\\WORK\\OLD.DAT", "x");
    QString opened;
    output::hooks.OpenArchive = [&](const QString& path) {
        opened = path;
        return false;
    };
    chosen = QStringLiteral("C:\\OUT\\B.KPO");
    platform::ScriptedDialogs dialogs;
    output::mnuopenkpo_Click();
    EXPECT_EQ(opened, chosen);
    EXPECT_EQ(titles, QStringList{"「きぽりん」圧縮ファイル　（開く）"});
    EXPECT_FALSE(platform::FileExists("C:\\KIPORIN\\WORK\\OLD.DAT"));
    // The shell has told why; one box is enough.
    EXPECT_TRUE(dialogs->seen.empty());
    EXPECT_EQ(dialogs->unexpected, 0);
}
