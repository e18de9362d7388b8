/*
 * Drives the home screen's copy, delete and rename commands against real folders on temporary
 * drives. A test writes a catalogue with its folders, loads the list, selects a row, queues the
 * dialog answers and then calls the click handler. The answers have to be queued first, because
 * the handler asks its questions while it runs. Results are read both from store::catalogue in
 * memory and from the files on disk, so a change that reaches just one of the two is noticed.
 */
#include "files_fixture.h"
#include "platform/clock.h"
#include "platform/filelock.h"
#include "shell/fileops.h"
#include "store/filelist.h"
#include "support/diskfull.h"
#include "platform/folders.h"
#include "support/heldopen.h"

#include <QDir>
#include <QFile>

using filesfixture::FilesTest;
using filesfixture::kData;
using filesfixture::Row;

namespace {

class FileOpsTest : public FilesTest {
protected:
    // The catalogue and a folder with a card, a picture and a sound per row.
    void MakeFiles(const QList<Row>& rows) {
        // The catalogue has to be on disk before LoadCatalogue below, which fills the list the
        // commands work on.
        WriteCatalogue(rows);
        for (const Row& r : rows) {
            // The card's text names its folder, so a copy taken from the wrong row shows: KIPO_2
            // holds "card of KIPO_2".
            drives.WriteBytes(kData + r.folder + "\\N_1.DAT", "card of " + r.folder.toLatin1());
            drives.WriteBytes(kData + r.folder + "\\NFRAME.DAT", " 1 \r\n 1 \r\n");
            drives.WriteBytes(kData + r.folder + "\\IMG1\\P.PNG", "png");
            drives.WriteBytes(kData + r.folder + "\\MMDRV1\\S.WAV", "wav");
        }
        store::LoadCatalogue();
        store::DrawCatalogue();
    }
    // Rows count from 1 in the order listed; 0 means that nothing is selected.
    void Select(int visibleRow) { store::catalogue.SelectedListRow = int16_t(visibleRow); }
    // Reads the titles from the catalogue file, not from memory, so it shows what a command really
    // saved.
    QStringList Titles() const {
        platform::TextReader r(kData + store::kCatalogueFileName);
        QStringList t;
        // The first line is the row count and is skipped. Cut at the quotes, 'ファイル1','KIPO_1'
        // gives an empty part 0 and the title as part 1. A plain quote inside a title would cut it
        // short.
        for (const QString& line : r.Lines().mid(1)) t << line.section(u'\'', 1, 1);
        return t;
    }
    QString Local(const QString& p) const { return drives.Local(p); }
};

}  // namespace

// KIPO_1 and KIPO_2 are taken, so the copy of row 2 goes to KIPO_3 and its row is put above the
// others.
TEST_F(FileOpsTest, CopyMakesTheNextFolderListedFirst) {
    MakeFiles(Files(2));
    Select(2);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
    shell::Command52_Click();
    EXPECT_EQ(dialogs->Texts(), (QStringList{"えらんだファイルをコピーします。", "えらんだファイルをコピーしました。"}));
    EXPECT_EQ(Titles(), (QStringList{"ファイル2 ｺﾋﾟｰ", "ファイル1", "ファイル2"}));
    // In memory the rows start at 1, with the owner in column 0 and the folder in column 2. This
    // is not the order of the fields in the file.
    EXPECT_EQ(store::catalogue.Catalogue[1][2], QStringLiteral("KIPO_3"));
    EXPECT_EQ(store::catalogue.Catalogue[1][0], Own());
    EXPECT_EQ(Bytes(kData + "KIPO_3\\N_1.DAT"), Bytes(kData + "KIPO_2\\N_1.DAT"));
    EXPECT_EQ(Bytes(kData + "KIPO_3\\IMG1\\P.PNG"), QByteArray("png"));
    EXPECT_EQ(Bytes(kData + "KIPO_3\\MMDRV1\\S.WAV"), QByteArray("wav"));
    // MakeFiles puts no IMG2 in the source, so the copy has to make this folder itself.
    EXPECT_TRUE(platform::FolderExists(kData + "KIPO_3\\IMG2"));
    // The selection moves from row 2 to the new copy in row 1.
    EXPECT_EQ(store::catalogue.SelectedListRow, 1);
}

// A disk that fills during the copy: told, no row and no half-made folder.
TEST_F(FileOpsTest, FailedCopyLeavesNothing) {
    MakeFiles(Files(1));
    // Kept as raw bytes, so that even a rewrite with the same rows but another layout would fail
    // the comparison.
    const QByteArray catalogue = Bytes(kData + store::kCatalogueFileName);
    Select(1);
    // This picture alone is larger than the 4000 given to DiskFillsAt, while the other files of
    // KIPO_1 come to 30 bytes. It is written before the fault is set up, so that the test's own
    // preparation is not hit.
    drives.WriteBytes(kData + "KIPO_1\\IMG2\\BIG.PNG", QByteArray(5000, 'x'));
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
    {
        // The block ends the fault before the checks run.
        testenv::DiskFillsAt full(4000);
        shell::Command52_Click();
    }
    EXPECT_EQ(dialogs->Texts(), (QStringList{"えらんだファイルをコピーします。", shell::kFileNotCopiedMessage}));
    EXPECT_EQ(Bytes(kData + store::kCatalogueFileName), catalogue);
    EXPECT_FALSE(platform::FolderExists(kData + "KIPO_2"));
}

// The copy is made before the catalogue's lock is sought: a failed copy is
// told at once, without waiting for (or taking over) another machine's lock.
TEST_F(FileOpsTest, TheCopyComesBeforeTheCatalogueLock) {
    MakeFiles(Files(1));
    const QByteArray catalogue = Bytes(kData + store::kCatalogueFileName);
    // The path is asked of FileLock itself, so the file planted below lies just where the
    // catalogue's lock would be.
    const QString lock = platform::FileLock(kData + store::kCatalogueFileName).LockPath();
    const QByteArray other = platform::LockContents(QStringLiteral("other-pc"), 4242, "token");
    {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(other);
    }
    drives.WriteBytes(kData + "KIPO_1\\IMG2\\BIG.PNG", QByteArray(5000, 'x'));
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    Select(1);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
    {
        testenv::DiskFillsAt full(4000);
        shell::Command52_Click();
    }
    // The clock is a local object, so it is taken out before the test ends and leaves a dangling
    // pointer. An ASSERT between installing and this line would return early and skip it.
    platform::InstallFakeClock(nullptr);
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{"えらんだファイルをコピーします。", shell::kFileNotCopiedMessage}));
    // Waiting for the lock would have moved the fake clock on from 0.
    EXPECT_EQ(clock.now, 0);
    QFile f(lock);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The other machine's lock is still there byte for byte, neither taken over nor removed.
    EXPECT_EQ(f.readAll(), other);
    EXPECT_EQ(Bytes(kData + store::kCatalogueFileName), catalogue);
    EXPECT_FALSE(platform::FolderExists(kData + "KIPO_2"));
}

TEST_F(FileOpsTest, FullCatalogueBeeps) {
    MakeFiles(Files(2));
    // Only the count in memory is raised; the file still has two rows. The command has to refuse
    // by this count, before it makes the next folder, KIPO_3.
    store::catalogue.CatalogueCount = 1000;
    Select(1);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes};
    shell::Command52_Click();
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_FALSE(platform::FolderExists(kData + "KIPO_3"));
}

TEST_F(FileOpsTest, DeleteRemovesRowThenFolder) {
    MakeFiles(Files(2));
    Select(1);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    shell::Command15_Click();
    EXPECT_EQ(dialogs->seen.at(0).title, QStringLiteral("削除メッセージ"));
    EXPECT_EQ(dialogs->Texts(), QStringList{"ファイルを削除します。"});
    EXPECT_EQ(Titles(), QStringList{"ファイル2"});
    EXPECT_FALSE(platform::FolderExists(kData + "KIPO_1"));
    // Only the selected row's folder goes. ファイル2 then moves up to row 1, which is why row 1 is
    // selected again below.
    EXPECT_TRUE(platform::FolderExists(kData + "KIPO_2"));
    // The only file left: the list is empty, nothing selected.
    Select(1);
    dialogs->answers = {platform::MsgAnswer::Ok};
    shell::Command15_Click();
    EXPECT_EQ(store::catalogue.CatalogueCount, 0);
    // Row 1 was selected before the command, so the delete itself has to set this back to 0.
    EXPECT_EQ(store::catalogue.SelectedListRow, 0);
}

// Another user's file is not deleted; an extra folder inside a file keeps it on disk, told.
TEST_F(FileOpsTest, DeleteOnlyOwnFilesAndTellWhatStays) {
    QList<Row> rows = Files(2);
    rows[0].owner = QStringLiteral("たろう ＜ひかり小学校3年1組＞");
    MakeFiles(rows);
    Select(1);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    shell::Command15_Click();
    // The refusal is the single message: no delete question comes before it.
    EXPECT_EQ(dialogs->Texts(), QStringList{shell::kNotOwnFileDeleteMessage});
    EXPECT_EQ(Titles().size(), 2);
    drives.WriteBytes(kData + "KIPO_2\\EXTRA\\X.DAT", "x");
    Select(2);
    // The first Ok confirms the delete, the second closes the message about what stayed.
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
    shell::Command15_Click();
    // Texts() gathers everything since the dialogs were made, so the refusal from the first half
    // is skipped.
    EXPECT_EQ(dialogs->Texts().mid(1),
              (QStringList{"ファイルを削除します。", platform::NotAllRemovedMessage({kData + "KIPO_2"})}));
    // The row leaves the list even though part of its folder stays on disk.
    EXPECT_EQ(Titles(), QStringList{"ファイル1"});
    EXPECT_TRUE(platform::FileExists(kData + "KIPO_2\\EXTRA\\X.DAT"));
}

// 消す of a file of 20 cards whose picture another machine held open took
// 18.7 s on the share and told only that a part stayed. The step waits one
// busy time in all, takes every other file and names the picture.
TEST_F(FileOpsTest, DeleteGivesUpAPictureHeldElsewhereWithinOneBusyTimeAndNamesIt) {
    MakeFiles(Files(2));
    // MakeFiles already wrote N_1.DAT, so 2 to 20 makes twenty cards.
    for (int i = 2; i <= 20; ++i) drives.WriteBytes(kData + QStringLiteral("KIPO_1\\N_%1.DAT").arg(i), "card");
    Select(1);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
    {
        const testenv::HeldOpen held({"P.PNG"});
        shell::Command15_Click();
        EXPECT_LE(held.Tries(), held.TriesOfOneBusyTime());
        EXPECT_EQ(held.RemovalsOutsideWaits(), 0);
    }
    EXPECT_EQ(dialogs->Texts(), (QStringList{"ファイルを削除します。",
                                             platform::NotAllRemovedMessage({kData + "KIPO_1\\IMG1\\P.PNG"})}));
    EXPECT_EQ(Titles(), QStringList{"ファイル2"});
    // Looks only at files directly in KIPO_1: all cards and NFRAME.DAT are gone, while the IMG1
    // folder remains around the held picture.
    EXPECT_EQ(QDir(Local(kData + "KIPO_1")).entryList(QDir::Files), QStringList{});
    EXPECT_TRUE(platform::FileExists(kData + "KIPO_1\\IMG1\\P.PNG"));
    EXPECT_TRUE(platform::FileExists(kData + "KIPO_2\\IMG1\\P.PNG"));
}

// A row naming a folder that is not one of ours: its owner or the teacher may
// take it off the list after a question; what it names stays on disk.
TEST_F(FileOpsTest, ABrokenRowLeavesTheListOnlyAfterAQuestion) {
    // One login and answer with the expected outcome; rowsLeft is checked against both the file
    // and the count in memory.
    struct Case {
        const char* name;
        bool own, teacher;
        platform::MsgAnswer answer;
        QStringList texts;
        int rowsLeft;
    };
    const QString other = QStringLiteral("たろう ＜ひかり小学校3年1組＞");
    const Case cases[] = {
        {"own, yes", true, false, platform::MsgAnswer::Yes, {shell::kBrokenRowQuestion}, 1},
        {"own, no", true, false, platform::MsgAnswer::No, {shell::kBrokenRowQuestion}, 2},
        {"another pupil's",
         false,
         false,
         platform::MsgAnswer::Ok,
         {shell::kNotOwnFileDeleteMessage},
         2},
        {"the teacher", false, true, platform::MsgAnswer::Yes, {shell::kBrokenRowQuestion}, 1},
    };
    // The drives are not renewed between cases, so each pass writes the files, catalogue and login
    // state again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Row> rows = Files(2);
        MakeFiles(rows);
        drives.WriteBytes(QStringLiteral("C:\\SAKUHIN\\N_1.DAT"), "board");
        rows[0].folder = QStringLiteral("..\\SAKUHIN");
        if (!c.own) rows[0].owner = other;
        // The files were made from the sound rows first; only now is the altered row written and
        // loaded. Given the altered row, MakeFiles would have put files under the broken folder
        // name.
        WriteCatalogue(rows);
        store::LoadCatalogue();
        store::DrawCatalogue();
        // The teacher is login class 0 with no class code; a pupil has 1 and a code.
        shell::state.LoginClass = c.teacher ? 0 : 1;
        shell::state.ClassCode = c.teacher ? QString() : QStringLiteral("3-1");
        store::folders.UserFolder = store::folders.CurrentFolder;  // as a login sets it
        Select(1);
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {c.answer};
        shell::Command15_Click();
        EXPECT_EQ(dialogs->Texts(), c.texts);
        EXPECT_EQ(Titles().size(), c.rowsLeft);
        EXPECT_EQ(store::catalogue.CatalogueCount, c.rowsLeft);
        EXPECT_TRUE(platform::FileExists(QStringLiteral("C:\\SAKUHIN\\N_1.DAT")));
        EXPECT_TRUE(platform::FolderExists(kData + "KIPO_2"));
    }
}

TEST_F(FileOpsTest, RenameAsksForOthersAndKeepsQuotesOut) {
    QList<Row> rows = Files(2);
    rows[1].owner = QStringLiteral("たろう");
    MakeFiles(rows);
    platform::ScriptedDialogs dialogs;
    Select(2);
    dialogs->answers = {platform::MsgAnswer::No};
    shell::Command29_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{"他の人が作ったファイルです。名前の変更を続けますか。"});
    EXPECT_EQ(Titles(), (QStringList{"ファイル1", "ファイル2"}));
    Select(1);
    // Text inputs are queued apart from the button answers. The row is the user's own, so no
    // question comes first and no answer is needed.
    dialogs->inputs = {QStringLiteral("ぼくの'へや'")};
    shell::Command29_Click();
    // Plain quotes are stored as ’ because the catalogue encloses its fields in them. Left as
    // typed, the title would read back as ぼくの.
    EXPECT_EQ(Titles(), (QStringList{"ぼくの’へや’", "ファイル2"}));
    // An empty answer changes nothing; no selection beeps.
    Select(1);
    dialogs->inputs = {QString()};
    shell::Command29_Click();
    EXPECT_EQ(Titles()[0], QStringLiteral("ぼくの’へや’"));
    Select(0);
    shell::Command29_Click();
    // The count runs over the whole test, so 1 also shows that the refused, accepted and empty
    // renames did not beep.
    EXPECT_EQ(dialogs->beeps, 1);
}
