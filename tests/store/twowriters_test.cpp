// Two programs changing one file at the same time: two processes (this test
// program started again as a peer) add cards to one file and rows to one
// catalogue through the store's own procedures.
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/order.h"
#include "store/state.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <memory>

using namespace store;

namespace {

constexpr int kEach = 100;
const char* const kPeerVariable = "KIPORIN_TWO_WRITERS_PEER";  // "cards <name>" or "rows <name>"
const QString kFile = QStringLiteral("C:\\SHARE\\KIPO_1\\");
const QString kShare = QStringLiteral("C:\\SHARE\\");

// Starts this test program as a peer that runs only the peer test below.
std::unique_ptr<QProcess> StartPeer(const testenv::TempDrives& drives, const QString& job) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KIPORIN_ROOT"), drives.root());
    env.insert(QString::fromLatin1(kPeerVariable), job);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TwoWritersPeer.*")});
    return p;
}

void RunPeers(const testenv::TempDrives& drives, const QString& kind) {
    auto a = StartPeer(drives, kind + QStringLiteral(" A"));
    auto b = StartPeer(drives, kind + QStringLiteral(" B"));
    for (QProcess* p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(300000));
        const QByteArray out = p->readAll();
        EXPECT_EQ(p->exitCode(), 0) << out.constData();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
    }
}

// The author of a card file, from its third line.
QString CardAuthor(int number) {
    platform::TextReader r(kFile + QStringLiteral("N_%1.DAT").arg(number));
    const QString line = r.Lines().value(2);
    const qsizetype open = line.indexOf(u'\'');
    return line.mid(open + 1, line.indexOf(u'\'', open + 1) - open - 1);
}

}  // namespace

// What one peer does; it does nothing when not started as a peer.
TEST(TwoWritersPeer, AddsWhenStartedAsAPeer) {
    const QStringList job = qEnvironmentVariable(kPeerVariable).split(u' ');
    if (job.size() != 2) return;
    platform::SetDriveRoot(qEnvironmentVariable("KIPORIN_ROOT"));
    platform::ScriptedDialogs dialogs;
    ResetSharedState();
    ResetCatalogueState();
    session.UserName = job[1];
    if (job[0] == QStringLiteral("cards")) {
        // The file stays open: memory keeps its order, as the card panel does.
        folders.FilePrefix = kFile + QStringLiteral("N");
        for (int i = 1; i <= kEach; ++i) {
            // A peer adding cards back to back can win the lock for the whole
            // wait on a loaded machine; "busy" changes nothing and the pupil
            // simply tries again.
            int result = AddNewCard();
            for (int tries = 1; result == kOrderFileBusy && tries < 10; ++tries) result = AddNewCard();
            ASSERT_EQ(result, kCardAdded) << i;
        }
    } else {
        folders.CurrentFolder = kShare;
        for (int i = 1; i <= kEach; ++i) {
            const CatalogueChange result = ChangeCatalogue([&] {
                auto& cat = catalogue;
                for (int r = cat.CatalogueCount; r >= 1; --r) cat.Catalogue[r + 1] = cat.Catalogue[r];
                cat.CatalogueCount = static_cast<int16_t>(cat.CatalogueCount + 1);
                cat.Catalogue[1] = {};
                cat.Catalogue[1][0] = job[1];
                cat.Catalogue[1][1] = job[1] + QString::number(i);
                cat.Catalogue[1][2] = QStringLiteral("KIPO_") + job[1] + QString::number(i);
                return true;
            });
            ASSERT_EQ(result, CatalogueChange::Written) << i;
        }
    }
    EXPECT_TRUE(dialogs->seen.empty());
}

TEST(TwoWriters, TwoProcessesAddingCardsToOneFileKeepEveryCardUnderItsOwnNumber) {
    testenv::TempDrives drives;
    drives.WriteBytes(kFile + QStringLiteral("NFRAME.DAT"), " 0 \r\n");
    RunPeers(drives, QStringLiteral("cards"));

    QList<int16_t> order;
    ASSERT_TRUE(ReadCardOrderFile(kFile + QStringLiteral("NFRAME.DAT"), order));
    ASSERT_EQ(order.size(), 2 * kEach);
    QMap<int, int> seen;
    QMap<QString, int> byAuthor;
    for (int16_t n : order) {
        ++seen[n];
        ++byAuthor[CardAuthor(n)];
    }
    EXPECT_EQ(seen.size(), 2 * kEach);  // no number given twice
    EXPECT_EQ(seen.firstKey(), 1);
    EXPECT_EQ(seen.lastKey(), 2 * kEach);
    EXPECT_EQ(byAuthor.value(QStringLiteral("A")), kEach);  // no card written over another
    EXPECT_EQ(byAuthor.value(QStringLiteral("B")), kEach);
    EXPECT_EQ(platform::ListFiles(kFile, QStringLiteral("*.LCK")), QStringList());
}

TEST(TwoWriters, TwoProcessesAddingRowsToOneCatalogueKeepEveryRow) {
    testenv::TempDrives drives;
    drives.WriteBytes(kShare + kCatalogueFileName, " 0 \r\n");
    RunPeers(drives, QStringLiteral("rows"));

    ResetCatalogueState();
    folders.CurrentFolder = kShare;
    ASSERT_EQ(LoadCatalogue(), CatalogueRead::Read);
    ASSERT_EQ(catalogue.CatalogueCount, 2 * kEach);
    QStringList titles;
    for (int r = 1; r <= catalogue.CatalogueCount; ++r) titles << catalogue.Catalogue[r][1];
    titles.removeDuplicates();
    EXPECT_EQ(titles.size(), 2 * kEach);
    for (const char* who : {"A", "B"}) {
        for (int i = 1; i <= kEach; ++i) EXPECT_TRUE(titles.contains(QString::fromLatin1(who) + QString::number(i)));
    }
    EXPECT_EQ(platform::ListFiles(kShare, QStringLiteral("*.LCK")), QStringList());
}

namespace {

const QString kOrder = kFile + QStringLiteral("NFRAME.DAT");

QByteArray OrderBytes(const QList<int>& numbers) {
    QStringList lines{QStringLiteral(" %1 ").arg(numbers.size())};
    for (int n : numbers) lines.append(QStringLiteral(" %1 ").arg(n));
    return testenv::Cp932Lines(lines);
}

class SharedOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        card = CurrentCard{};
        folders.FilePrefix = kFile + QStringLiteral("N");
        session.UserName = QStringLiteral("たろう");
        platform::InstallFakeClock(&fakeClock);
    }
    void TearDown() override { platform::InstallFakeClock(nullptr); }
    // The file as this program opened it: `numbers` in memory, marked.
    void Open(const QList<int>& numbers) {
        openFile.CardCount = static_cast<int16_t>(numbers.size());
        for (int i = 0; i < numbers.size(); ++i) {
            openFile.CardOrder[i + 1] = static_cast<int16_t>(numbers[i]);
            openFile.CardMarks[i + 1] = 1;
        }
    }

    testenv::TempDrives drives;
    testenv::FixedClock clock;
    platform::FakeClock fakeClock;
    platform::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(SharedOrderTest, CardsAddedElsewhereStayAndTheirNumbersAreNotGivenAgain) {
    Open({1, 2});
    // Since the file was opened another machine added card 3 and gave out 6
    // for a card it is still sending; card 4's file was left behind.
    drives.WriteBytes(kOrder, OrderBytes({1, 2, 3, 6}));
    for (int n : {1, 2, 3, 4}) drives.WriteBytes(kFile + QStringLiteral("N_%1.DAT").arg(n), "card");
    ASSERT_EQ(AddNewCard(), kCardAdded);
    EXPECT_EQ(openFile.CurrentCardNumber, 5);
    EXPECT_EQ(drives.ReadBytes(kOrder), OrderBytes({1, 2, 3, 6, 5}));
    EXPECT_EQ(drives.ReadBytes(kFile + QStringLiteral("N_4.DAT")), QByteArray("card"));
    EXPECT_EQ(openFile.CardCount, 5);
    const int expected[] = {0, 1, 2, 3, 6, 5};
    const int marks[] = {0, 1, 1, 0, 0, 0};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(openFile.CardOrder[i], expected[i]) << i;
        EXPECT_EQ(openFile.CardMarks[i], marks[i]) << i;
    }
    EXPECT_EQ(openFile.CardPosition, 5);
    EXPECT_FALSE(platform::FileExists(kFile + QStringLiteral("NFRAME.LCK")));
}

TEST_F(SharedOrderTest, AnOrderFileLockedElsewhereChangesNothing) {
    Open({1});
    drives.WriteBytes(kOrder, OrderBytes({1}));
    platform::FileLock other(kOrder);  // held by a running program of this machine
    ASSERT_EQ(other.Acquire(), platform::LockResult::Held);
    card.CardTitle = QStringLiteral("そのまま");
    EXPECT_EQ(AddNewCard(), kOrderFileBusy);
    EXPECT_GE(fakeClock.now, platform::kLockWaitMs);
    EXPECT_EQ(openFile.CardCount, 1);
    EXPECT_EQ(card.CardTitle, QStringLiteral("そのまま"));
    EXPECT_EQ(drives.ReadBytes(kOrder), OrderBytes({1}));
    EXPECT_FALSE(platform::FileExists(kFile + QStringLiteral("N_2.DAT")));

    target.TargetFileFolder = kFile;
    EXPECT_EQ(AddTargetCardNumber(), kOrderFileBusy);
    EXPECT_EQ(target.TargetCardNumber, 0);
}

TEST_F(SharedOrderTest, ACardWhoseThumbnailCannotBeWrittenIsMadeAndSaysSo) {
    Open({});
    drives.WriteBytes(kOrder, OrderBytes({}));
    platform::MakeFolder(kFile + QStringLiteral("N_1.BMP"));  // a folder where the thumbnail goes
    EXPECT_EQ(AddNewCard(), kCardAddedWithoutThumbnail);
    EXPECT_EQ(openFile.CurrentCardNumber, 1);
    EXPECT_EQ(openFile.CardCount, 1);
    EXPECT_TRUE(platform::FileExists(kFile + QStringLiteral("N_1.DAT")));
    EXPECT_EQ(drives.ReadBytes(kOrder), OrderBytes({1}));
}

TEST_F(SharedOrderTest, AnOrderFileThatCannotBeWrittenLeavesNoCardFiles) {
    Open({1});
    drives.WriteBytes(kOrder, OrderBytes({1}));
    platform::SetWriteFaultHook([](const QString& local) {
        return local.endsWith(QStringLiteral("NFRAME.DAT")) ? platform::WriteResult::Failed : platform::WriteResult::Ok;
    });
    EXPECT_EQ(AddNewCard(), kCardNotAdded);
    platform::SetWriteFaultHook({});
    EXPECT_FALSE(platform::FileExists(kFile + QStringLiteral("N_2.DAT")));
    EXPECT_FALSE(platform::FileExists(kFile + QStringLiteral("N_2.BMP")));
    EXPECT_EQ(openFile.CardCount, 1);
}

// A machine that stalls past the stale time after choosing a number finds its
// lock taken over meanwhile by another, which gave that number to a card of
// its own: the card goes in again under the next number, and the other's
// card stays as it was, also when the other wrote over the card file this
// machine had put already (a machine whose look came before it).
TEST_F(SharedOrderTest, AWriterWhoseLockWasTakenOverMeanwhileGivesNoNumberTwice) {
    const std::pair<const char*, const char*> cases[] = {
        {"stalled at its card file", "N_2.DAT"},
        {"stalled at its thumbnail, its card file written over", "N_2.BMP"},
    };
    for (const auto& [what, stallAt] : cases) {
        for (const QString& name : platform::ListFiles(kFile)) platform::RemoveFile(kFile + name);
        Open({1});
        drives.WriteBytes(kOrder, OrderBytes({1}));
        const QString theirCard = kFile + QStringLiteral("N_2.DAT");
        const QString theirThumbnail = kFile + QStringLiteral("N_2.BMP");
        bool stalled = false;
        platform::SetWriteFaultHook([&, stallAt = stallAt](const QString& local) {
            if (!stalled && local == platform::LocalPath(kFile + QString::fromLatin1(stallAt))) {
                stalled = true;
                fakeClock.now += platform::kLockStaleMs + 2000;
                // The other machine took the lock over, added its card 2 and let the lock go.
                drives.WriteBytes(theirCard, "their card");
                drives.WriteBytes(theirThumbnail, "their thumbnail");
                drives.WriteBytes(kOrder, OrderBytes({1, 2}));
                platform::RemoveFile(kFile + QStringLiteral("NFRAME.LCK"));
            }
            return platform::WriteResult::Ok;
        });
        EXPECT_EQ(AddNewCard(), kCardAdded) << what;
        platform::SetWriteFaultHook({});
        EXPECT_TRUE(stalled) << what;
        EXPECT_EQ(openFile.CurrentCardNumber, 3) << what;
        EXPECT_EQ(drives.ReadBytes(kOrder), OrderBytes({1, 2, 3})) << what;
        EXPECT_EQ(drives.ReadBytes(theirCard), QByteArray("their card")) << what;
        EXPECT_EQ(drives.ReadBytes(theirThumbnail), QByteArray("their thumbnail")) << what;
        EXPECT_TRUE(platform::FileExists(kFile + QStringLiteral("N_3.DAT"))) << what;
    }
}
