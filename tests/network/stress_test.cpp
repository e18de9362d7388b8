// Several programs on one class share at once: pupils post, mail and remove
// their posts while the master machine merges and reads its mail. Nothing may
// be lost, listed twice or left half-written, and no process may hang.
#include <sys/wait.h>
#include <unistd.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <csignal>

#include "network/home.h"
#include "network/mailfiles.h"
#include "network/polling.h"
#include "network/takenmails.h"
#include "network_fixture.h"
#include "platform/atomicfile.h"

using namespace netfixture;

namespace {

constexpr int kPupils = 3;
constexpr int kPosts = 6;
constexpr int kMails = 10;
constexpr int kDeleted = 3;  // posts the last pupil removes again
constexpr int kMaxSeconds = 60;

class StressTest : public NetworkTest {
protected:
    void TearDown() override {
        platform::SetRefusedFileHook({});
        NetworkTest::TearDown();
    }
    QString UserOf(int m) const { return QStringLiteral("C:\\DATA\\U%1\\").arg(m); }

    QString PupilName(int m) const { return QStringLiteral("ぴゅぴる%1").arg(m); }

    // Pupil m's folder with one file of two cards, made before the processes start.
    void MakePupil(int m) const {
        QDir().mkpath(drives.Local(UserOf(m) + QStringLiteral("IMG")));
        MakeUserFile(1, {1, 2}, QStringLiteral("pic.bmp"), UserOf(m));
        WriteCatalogue(UserOf(m),
                       {{QStringLiteral("さくひん%1").arg(m), QStringLiteral("KIPO_1"),
                         store::OwnerValue(PupilName(m), store::session.SchoolClassName)}});
    }

    void BecomePupil(int m) {
        shell::state.MachineNumber = QString::number(m);
        store::session.UserName = PupilName(m);
        auto& f = store::folders;
        f.UserFolder = f.CurrentFolder = UserOf(m);
        f.ImageFolder = f.UserFolder + QStringLiteral("IMG\\");
        dialogs->fallback = platform::MsgAnswer::Yes;
    }

    void Pupil(int m) {
        BecomePupil(m);
        for (int i = 0; i < kPosts; ++i) {
            ShowList(UserOf(m), 1);
            network::Command37_Click();
            network::WriteDropFile(QStringLiteral("0"), QString(),
                                   QStringLiteral("%1").arg(i, 3, 10, QChar(u'0')),
                                   QStringLiteral("p%1-%2").arg(m).arg(i), store::session.UserName,
                                   QStringLiteral("本文"));
        }
        for (int i = kPosts; i < kMails; ++i)
            network::WriteDropFile(QStringLiteral("0"), QString(), QStringLiteral("ZZZ"),
                                   QStringLiteral("p%1-%2").arg(m).arg(i), store::session.UserName,
                                   QStringLiteral("本文"));
        if (m != kPupils) return;
        // Remove some posts once the master has listed them.
        const QString board = network::BoardFolder();
        for (int d = 0; d < kDeleted; ++d) {
            const QString folder = d == 0 ? QStringLiteral("TKIPO_%1_1").arg(m)
                                          : QStringLiteral("TKIPO_%1_%2").arg(m).arg(1000 + d);
            for (int wait = 0; wait < 1500; ++wait) {
                ShowList(board, 0);
                int row = 0;
                for (int r = 1; r <= store::catalogue.CatalogueCount; ++r)
                    if (store::catalogue.Catalogue[r][2] == folder) row = r;
                if (row > 0) {
                    // The list scrolled so that the post is its first row.
                    store::catalogue.ListRowMap[1] = static_cast<int16_t>(row);
                    store::catalogue.SelectedListRow = 1;
                    dialogs->answers = {platform::MsgAnswer::Ok};
                    network::Command31_Click();
                    break;
                }
                ::usleep(20000);
            }
        }
    }

    // The master polls until the pupils are done (the parent then makes the
    // stop file) and every mail is read, so a slow machine cannot leave posts
    // unmerged or mail for a second reader of the same record file.
    void Master(const QString& stopFile) {
        shell::state.MachineNumber = QStringLiteral("0");
        store::session.UserName = QStringLiteral("せんせい");
        store::folders.UserFolder = kUser;
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < kMaxSeconds * 1000) {
            const bool stopping = QFileInfo::exists(stopFile);
            network::MergeFragments(network::BoardFolder());
            const bool read = network::ReadOneMail();
            if (stopping && !read) break;
            ::usleep(5000);
        }
    }
};

}  // namespace

TEST_F(StressTest, ManyWritersOneShare) {
    for (int m = 1; m <= kPupils; ++m) MakePupil(m);
    const QString stopFile = drives.Local(QStringLiteral("C:\\MASTER.STOP"));
    QList<pid_t> children;
    for (int m = 0; m <= kPupils; ++m) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (m == 0)
                Master(stopFile);
            else
                Pupil(m);
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        children << pid;
    }
    QElapsedTimer waited;
    waited.start();
    // The pupils first, then the master once it is told to stop.
    children.move(0, children.size() - 1);
    for (pid_t pid : children) {
        if (pid == children.last()) QFile(stopFile).open(QIODevice::WriteOnly);
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (waited.elapsed() > kMaxSeconds * 1000) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "a writer was stuck";
                break;
            }
            ::usleep(10000);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // The master's last cycles.
    shell::state.MachineNumber = QStringLiteral("0");
    store::session.UserName = QStringLiteral("せんせい");
    network::MergeFragments(network::BoardFolder());
    while (network::ReadOneMail()) {
    }

    const QString board = network::BoardFolder();
    EXPECT_TRUE(Files(board, QStringLiteral("TKIPOMENU*.*")).isEmpty());
    EXPECT_TRUE(Files(board, QStringLiteral("BAD_*")).isEmpty());
    store::LoadCatalogueFrom(board + store::kCatalogueFileName);
    const auto& c = store::catalogue;
    QSet<QString> listed;
    for (int r = 1; r <= c.MergeCatalogueCount; ++r) {
        const QString folder = c.MergeCatalogue[r][2];
        EXPECT_FALSE(listed.contains(folder)) << "listed twice: " << qPrintable(folder);
        listed.insert(folder);
        // Every listed post is whole.
        EXPECT_EQ(Lines(board + folder + QStringLiteral("\\NFRAME.DAT")).size(), 3)
            << qPrintable(folder);
        EXPECT_EQ(Lines(board + folder + QStringLiteral("\\N_2.DAT")).value(0).left(6),
                  QStringLiteral("！カード 2"));
    }
    EXPECT_EQ(c.MergeCatalogueCount, kPupils * kPosts - kDeleted);
    EXPECT_EQ(platform::ListFolders(board).size(), kPupils * kPosts - kDeleted);

    EXPECT_TRUE(Files(network::MailFolder()).isEmpty());
    QSet<QString> titles;
    for (int r = 1; r <= shell::mail.ReceivedMailCount; ++r)
        titles.insert(shell::mail.ReceivedMails[r][0]);
    // The master's process read some mail and kept it in its record file;
    // with what is read here, every mail arrived once.
    shell::MailTable kept;
    const int recorded =
        shell::ReadMailRecords(kUser + QStringLiteral("MAILREC_せんせい.TXT"), kept);
    QSet<QString> all = titles;
    for (int r = 1; r <= recorded; ++r) all.insert(kept[r][0]);
    EXPECT_EQ(all.size(), kPupils * kMails);
    EXPECT_EQ(recorded + shell::mail.ReceivedMailCount, kPupils * kMails);

    // Nothing half-written is left anywhere on the share.
    QDirIterator it(drives.Local(kRoot), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        EXPECT_FALSE(name.startsWith(QStringLiteral(".kptmp"))) << qPrintable(name);
        EXPECT_FALSE(name.endsWith(QStringLiteral(".LCK"))) << qPrintable(name);
    }
}

// Machines 5, 7 and 9 run from one program folder on the server and read
// their mail at once, on a share that keeps every taken drop file: each
// mail arrives once, and none is taken again when a machine starts anew.
TEST_F(StressTest, MachinesSharingTheProgramFolderTakeEachMailOnce) {
    constexpr int kEach = 25;
    const QList<int> machines = {5, 7, 9};
    for (int m : machines)
        for (int i = 0; i < kEach; ++i)
            drives.WriteBytes(
                network::MailFolder() + QStringLiteral("MAIL_%1_3_A%2.TXT").arg(m).arg(i),
                testenv::Cp932Lines({QStringLiteral("t%1").arg(i), "たろう", "x"}));
    platform::SetRefusedFileHook([](const QString& from, const QString& to) {
        return to.isEmpty() && from.contains(QStringLiteral("/MAIL/")) ? EACCES : 0;
    });
    // Machine m's program started (again), its user's mail record read back.
    const auto start = [](int m) {
        network::ResetNetworkState();
        shell::ResetMailState();
        shell::state.MachineNumber = QString::number(m);
        store::session.UserName = QStringLiteral("ぴゅぴる%1").arg(m);
        shell::mail.ReceivedMailCount = int16_t(shell::ReadMailRecords(
            kUser + QStringLiteral("MAILREC_ぴゅぴる%1.TXT").arg(m), shell::mail.ReceivedMails));
    };
    QList<pid_t> children;
    for (int m : machines) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            start(m);
            int taken = 0;
            for (int tick = 0; tick < 2 * kEach; ++tick) taken += network::ReadOneMail() ? 1 : 0;
            network::FinishTakenMails();  // as the program's end does
            ::_exit(taken == kEach ? 0 : 1);
        }
        children << pid;
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Lines(store::folders.ProgramFolder + QStringLiteral("MAILTAKEN.DAT")).size(),
              kEach * machines.size());
    for (int m : machines) {
        start(m);
        EXPECT_FALSE(network::ReadOneMail()) << m;
        EXPECT_EQ(shell::mail.ReceivedMailCount, kEach) << m;
    }
}
