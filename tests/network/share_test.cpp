/*
 * Tests what machines do with the shared folders: publishing a fragment, merging fragments into a
 * catalogue, judging folder names, and opening the lists behind the home tabs. A fragment is a
 * small file with one row; MergeFragments moves its row into the folder's catalogue and then
 * deletes it, or sets it aside when it is unusable. Tests of the merge write catalogue and
 * fragments straight to the temporary drives and read the result back line by line. Tests of the
 * tabs run the click commands and look at the folders, flags and controls they leave behind.
 */
#include "network/home.h"
#include "network_fixture.h"
#include "platform/atomicfile.h"
#include "platform/filelock.h"
#include "support/callseam.h"
#include "support/hiddenshare.h"

using namespace netfixture;

namespace {

// Fragment writes the lines as they are, without checking them, so a test can also put a broken or
// empty fragment on the board.
class ShareTest : public NetworkTest {
protected:
    QString Board() const { return network::BoardFolder(); }
    void Fragment(const QString& name, const QStringList& lines) const {
        drives.WriteBytes(Board() + name, testenv::Cp932Lines(lines));
    }
};

}  // namespace

// Each fragment goes on top of the list in turn: 1_1, 1_2 and 1_3 above the old row end as C, B,
// A, まえ.
TEST_F(ShareTest, FragmentsMergeNewestOnTopAndAreDeleted) {
    WriteCatalogue(Board(), {{QStringLiteral("まえ"), QStringLiteral("TKIPO_2_1"), QString()}});
    Fragment("TKIPOMENU2_1_1.DAT",
             {"1", "'A','TKIPO_1_1','たろう ＜ひかり小3-1＞','26/12/01 10','カード','め'"});
    Fragment("TKIPOMENU2_1_2.DAT", {"1", "'B','TKIPO_1_2','','26/12/01 10','ノート',''"});
    Fragment("TKIPOMENU2_1_3.DAT", {"1", "'C','TKIPO_1_3','','26/12/01 10','カード',''"});

    const network::MergeResult r = network::MergeFragments(Board());
    EXPECT_EQ(r.merged, 3);
    EXPECT_TRUE(Files(Board(), QStringLiteral("TKIPOMENU*.*")).isEmpty());
    const QStringList lines = Lines(Board() + store::kCatalogueFileName);
    // The count line and four rows, three new and one old.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].trimmed(), QStringLiteral("4"));
    // The fragment had six fields; the merge adds an empty seventh, so the row has the form of the
    // others in the catalogue.
    EXPECT_EQ(lines[1], QStringLiteral("'C','TKIPO_1_3','','26/12/01 10','カード','',''"));
    EXPECT_EQ(lines[2], QStringLiteral("'B','TKIPO_1_2','','26/12/01 10','ノート','',''"));
    EXPECT_EQ(
        lines[3],
        QStringLiteral("'A','TKIPO_1_1','たろう ＜ひかり小3-1＞','26/12/01 10','カード','め',''"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("'まえ','TKIPO_2_1'")));
}

// A published file (a fragment, a mail) is written under a hidden name first,
// yet shows on the share as any other file does.
TEST_F(ShareTest, APublishedFileIsNotHidden) {
    const QString path = Board() + QStringLiteral("TKIPOMENU2_1_1.DAT");
    // On a real share nothing needs to be imitated. Elsewhere the seam plays that part, and the
    // variable holds it until the file has been published and looked at.
    const auto seam =
        testenv::OnRealShare(drives.Local(Board())) ? nullptr : testenv::HidingShare();
    ASSERT_TRUE(network::PublishTextFile(path, {"1", "'A','TKIPO_1_1','','','カード',''"}));
    EXPECT_EQ(Lines(path), (QStringList{"1", "'A','TKIPO_1_1','','','カード',''"}));
    // An optional without a value differs from false too, so the test also fails when the hidden
    // state cannot be read.
    EXPECT_EQ(testenv::ShownHidden(drives.Local(path)), std::optional<bool>(false));
}

// On a share without links a published file is put by a rename under the
// folder's publishing lock. A rename that stalls past the stale time lands
// after another machine took the lock over and published the same name: it
// finds nothing to put, and the other machine's file stays.
TEST_F(ShareTest, APublishThatLandsLateAfterATakeoverErasesNothing) {
    const QString path = Board() + QStringLiteral("TKIPOMENU2_1_1.DAT");
    const QString publishData = drives.Local(Board() + QStringLiteral("KPPUBLISH.DAT"));
    const QString lockFile = drives.Local(Board() + QStringLiteral("KPPUBLISH.LCK"));
    // The seam receives paths as bytes, so the target is encoded in the same way before the two
    // are compared.
    const QByteArray target = QFile::encodeName(drives.Local(path));
    const QByteArray theirs = testenv::Cp932Lines({"1", "'B','TKIPO_1_2','','','カード',''"});
    bool met = false;
    {
        testenv::CallSeam share(
            [&](testenv::Call call, const char*, const char* to) {
                // Only the first rename onto the fragment's own name is caught; other calls go on
                // unchanged. The flag is set before the file work below, so a rename made there is
                // not caught again.
                if (met || call != testenv::Call::Rename || !to || target != to) return 0;
                met = true;
                // Stalled inside the rename: another machine takes the lock over,
                // removes what its former holder was putting, and publishes.
                QFile lock(lockFile);
                EXPECT_TRUE(lock.open(QIODevice::ReadOnly));
                // The lock's contents tell whose unfinished puts are to be removed. They must be
                // read before the lock is overwritten with the other machine's.
                const QByteArray ours = lock.readAll();
                lock.close();
                drives.WriteBytes(Board() + QStringLiteral("KPPUBLISH.LCK"),
                                  platform::LockContents(QStringLiteral("otherpc"), 4242, "taker"));
                platform::RemovePendingPuts(publishData, ours);
                drives.WriteBytes(path, theirs);
                return 0;
            },
            true);
        // The late publisher has to be told that its file did not go out; a true here would lose
        // the row without a word.
        EXPECT_FALSE(network::PublishTextFile(path, {"1", "'A','TKIPO_1_1','','','カード',''"}));
    }
    // Shows that the stalled rename was really reached; without it the checks could pass with the
    // takeover never played.
    EXPECT_TRUE(met);
    EXPECT_EQ(drives.ReadBytes(path), theirs);
    // The lock now belongs to the imagined other machine, which will not release it, so the test
    // removes it.
    QFile::remove(lockFile);
}

// No empty catalogue may appear here: a post takes the presence of one as the sign that the board
// has been put together.
TEST_F(ShareTest, AFolderWithoutFragmentsIsLeftAlone) {
    EXPECT_EQ(network::MergeFragments(Board()).merged, 0);
    EXPECT_FALSE(platform::FileExists(Board() + store::kCatalogueFileName));
}

// Fragments that would name a path outside the folder, or none, or that were
// cut short, are set aside once: they neither block the good one nor loop.
TEST_F(ShareTest, BadFragmentsAreSetAside) {
    struct Case {
        const char* name;
        QStringList lines;
    };
    // In order: a folder that climbs out, an empty folder, a count without its row, a quote inside
    // a quoted title, an absolute path, and a file with no lines.
    const Case cases[] = {
        {"TKIPOMENU2_1_1.DAT", {"1", "'悪い','..\\..\\','','','カード',''"}},
        {"TKIPOMENU2_1_2.DAT", {"1", "'からっぽ','','','','カード',''"}},
        {"TKIPOMENU2_1_3.DAT", {"1"}},
        {"TKIPOMENU2_1_4.DAT", {"1", "'it's','TKIPO_1_4','','','カード',''"}},
        {"TKIPOMENU2_1_5.DAT", {"1", "'C:\\','C:\\DATA','','','カード',''"}},
        {"TKIPOMENU2_1_6.DAT", {}},
    };
    for (const Case& c : cases) Fragment(QString::fromLatin1(c.name), c.lines);
    // The good fragment has the highest number, so it comes after the bad ones by name and is
    // merged only if they do not stop the pass.
    Fragment("TKIPOMENU2_1_9.DAT", {"1", "'よい','TKIPO_1_9','','','カード',''"});

    const network::MergeResult r = network::MergeFragments(Board());
    EXPECT_EQ(r.merged, 1);
    EXPECT_EQ(r.setAside, int(std::size(cases)));
    EXPECT_TRUE(Files(Board(), QStringLiteral("TKIPOMENU*.*")).isEmpty());
    // Under the new name they no longer match TKIPOMENU*, and so the second pass below does not
    // meet them again.
    EXPECT_EQ(Files(Board(), QStringLiteral("BAD_*.*")).size(), qsizetype(std::size(cases)));
    const QStringList lines = Lines(Board() + store::kCatalogueFileName);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("'よい','TKIPO_1_9'")));
    // A second pass finds nothing more to do.
    EXPECT_EQ(network::MergeFragments(Board()).merged, 0);
}

// A fragment whose row is already listed (a merge stopped before it could
// delete it) is not listed twice.
TEST_F(ShareTest, AFragmentAlreadyListedIsNotListedTwice) {
    WriteCatalogue(Board(), {{QStringLiteral("A"), QStringLiteral("TKIPO_1_1"), QString()}});
    Fragment("TKIPOMENU2_1_1.DAT", {"1", "'A','TKIPO_1_1','','','カード',''"});
    // The row is recognised as already listed, yet the fragment is still deleted; if it stayed,
    // each later merge would meet it again.
    network::MergeFragments(Board());
    EXPECT_EQ(Lines(Board() + store::kCatalogueFileName).size(), 2);
    EXPECT_TRUE(Files(Board(), QStringLiteral("TKIPOMENU*.*")).isEmpty());
}

TEST_F(ShareTest, AFullCatalogueLeavesTheFragmentsWaiting) {
    QList<QStringList> rows;
    // Fills the catalogue to exactly the limit, so a single row more is already too many.
    for (int i = 1; i <= store::kMaxCatalogueRows; ++i)
        rows << QStringList{QStringLiteral("f"), QStringLiteral("TKIPO_2_%1").arg(i), QString()};
    WriteCatalogue(Board(), rows);
    Fragment("TKIPOMENU2_1_1.DAT", {"1", "'A','TKIPO_1_1','','','カード',''"});
    const network::MergeResult r = network::MergeFragments(Board());
    // A full list is reported, and the fragment is neither deleted nor set aside, so its row is
    // not lost.
    EXPECT_TRUE(r.full);
    EXPECT_EQ(Files(Board(), QStringLiteral("TKIPOMENU*.*")).size(), 1);
}

TEST_F(ShareTest, SharedFolderNamesAreTheOnlyUsableOnes) {
    // The usable names show the allowed forms, with or without a suffix after the number. The
    // others fail on a separator, a drive, a missing last number or a machine number of three
    // digits.
    const struct {
        const char* name;
        bool usable;
    } cases[] = {
        {"KIPO_3", true},          {"TKIPO_5_3", true}, {"TKIPO_1_2_AKU", true},
        {"TKIPO_1_2_AKU_2", true}, {"..\\..\\", false}, {"", false},
        {"TKIPO_5_3\\..", false},  {"TKIPO_5_", false}, {"TKIPO_123_1", false},
        {"KIPO_1\\IMG", false},    {"C:", false},       {"TKIPO_1_2_A/B", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::IsUsableCatalogueFolder(QString::fromLatin1(c.name)), c.usable) << c.name;
}

TEST_F(ShareTest, FriendsTabMergesTheInboxAndTheTeacherHasAClasslessInbox) {
    const QString inbox = network::MachineInbox(QStringLiteral("5"));
    EXPECT_EQ(inbox, kRoot + QStringLiteral("ZYUSIN\\CLASS3-1\\NODE5\\"));
    QDir().mkpath(drives.Local(inbox));
    drives.WriteBytes(inbox + QStringLiteral("TKIPOMENU2_1_2_AKU.DAT"),
                      testenv::Cp932Lines({"1", "'おくりもの','TKIPO_1_2_AKU','','','カード',''"}));
    // The inbox holds only a fragment and no catalogue, so the one row listed below proves that
    // the tab merges before it loads.
    network::Command50_Click();
    EXPECT_EQ(shell::state.HomeTab, 1);
    EXPECT_EQ(shell::state.SharedListFlag, 1);
    EXPECT_EQ(store::folders.CurrentFolder, inbox);
    EXPECT_EQ(store::catalogue.CatalogueCount, 1);
    EXPECT_EQ(store::catalogue.Catalogue[1][1], QStringLiteral("おくりもの"));
    EXPECT_TRUE(dialogs->seen.empty());

    // With no class code, as for the teacher, the folder name is CLASS with nothing after it.
    shell::state.ClassCode.clear();
    EXPECT_EQ(network::ClassInbox(), kRoot + QStringLiteral("ZYUSIN\\CLASS\\"));
}

TEST_F(ShareTest, TabsSetTheListFolderAndColours) {
    // The tabs are opened one after another without a reset, so each has to replace what the tab
    // before it left.
    network::Command49_Click();
    EXPECT_EQ(store::folders.CurrentFolder, kRoot + QStringLiteral("SAKUHIN\\"));
    EXPECT_EQ(platform::ControlBackColor("Form1", "Picture1"), 0x00F000);
    EXPECT_EQ(platform::ControlBackColor("Form1", "Command49"), 0xFFC0C0);
    EXPECT_EQ(platform::ControlBackColor("Form1", "Command48"), 0xC0FFFF);
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture23"));
    EXPECT_FALSE(platform::ControlVisible("Form1", "Picture25"));
    network::Command61_Click();
    EXPECT_EQ(store::folders.CurrentFolder, kRoot + QStringLiteral("GALLERY\\"));
    EXPECT_EQ(shell::state.HomeTab, 3);
    // Going back to the pupil's own files must also clear the shared flag and point the picture
    // folder at the pupil's IMG again.
    network::Command48_Click();
    EXPECT_EQ(store::folders.CurrentFolder, kUser);
    EXPECT_EQ(shell::state.SharedListFlag, 0);
    EXPECT_EQ(store::folders.ImageFolder, kUser + QStringLiteral("IMG\\"));
}

TEST_F(ShareTest, StandAloneFriendsTabAsksForTheFloppy) {
    shell::state.NetworkModeText = QStringLiteral("単体");
    shell::state.FloppyDrive = QStringLiteral("A:");
    // SetUp has put the root on S:, so the test moves it to the floppy by hand; the folders below
    // the root are the same.
    store::folders.NetworkRoot = QStringLiteral("A:\\");
    network::Command50_Click();
    ASSERT_EQ(dialogs->seen.size(), 1u);
    EXPECT_EQ(dialogs->seen[0].text, QStringLiteral("フロッピーディスクを、A:に入れてください。"));
    // The folder is set even though nothing is on the floppy: the message asks for the disk but
    // does not stop the tab.
    EXPECT_EQ(store::folders.CurrentFolder, QStringLiteral("A:\\ZYUSIN\\CLASS3-1\\NODE5\\"));
}
