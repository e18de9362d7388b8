// A writer whose put of the catalogue or the order file lands after its lock
// was lost: the machine stalled inside the rename past the stale time, or the
// share refused the rename as busy and another machine took the lock over
// before the next try. Another machine's change made meanwhile stays, and the
// writer's own change is made again from a new read.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <QFile>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/order.h"
#include "store/state.h"
#include "support/callseam.h"
#include "support/testenv.h"

using namespace store;

namespace {

const QString kFolder = QStringLiteral("C:\\SHARE\\KIPO_1\\");
const QString kCatalogue = kFolder + QStringLiteral("KIPOMENU2.DAT");
const QString kOrder = kFolder + QStringLiteral("NFRAME.DAT");

QString Record(int n) {
    return QStringLiteral("'作品%1','KIPO_%1','たろう','26/12/14 09','カード','','%1'").arg(n);
}

QByteArray CatalogueBytes(const QList<int>& records) {
    QStringList lines{QStringLiteral(" %1 ").arg(records.size())};
    for (int n : records) lines << Record(n);
    return testenv::Cp932Lines(lines);
}

QByteArray OrderBytes(const QList<int>& numbers) {
    QStringList lines{QStringLiteral(" %1 ").arg(numbers.size())};
    for (int n : numbers) lines.append(QStringLiteral(" %1 ").arg(n));
    return testenv::Cp932Lines(lines);
}

// How the writer's put meets the other machine.
enum class Meets {
    StallInside,        // stalls inside the rename past the stale time; the rename lands after
    BusyThenTakenOver,  // the rename is refused as busy; the lock is taken over before the next try
};

struct Case {
    const char* what;
    Meets meets;
    bool share;  // a file system with no swap of names
    bool takerRemovesPendingPuts;  // as a taker of this program does; an older one does not
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const Case kCases[] = {
    {"a stall inside the rename", Meets::StallInside, false, false},
    {"a stall inside the rename, on a share", Meets::StallInside, true, true},
    {"a busy refusal, then a takeover", Meets::BusyThenTakenOver, false, false},
    {"a busy refusal, then a takeover, on a share", Meets::BusyThenTakenOver, true, true},
};

class LatePutTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ResetSharedState();
        ResetCatalogueState();
        card = CurrentCard{};
        folders.CurrentFolder = kFolder;
        folders.FilePrefix = kFolder + QStringLiteral("N");
        session.UserName = QStringLiteral("たろう");
        platform::InstallFakeClock(&clock);
    }
    void TearDown() override { platform::InstallFakeClock(nullptr); }

    // A seam in which the first put of `target` meets another machine that
    // takes the lock over and puts `theirs` (with the other files it names).
    std::unique_ptr<testenv::CallSeam> MeetAnotherMachine(
        const QString& target, const QList<std::pair<QString, QByteArray>>& theirs) {
        const QString lock = drives.Local(target).chopped(4) + QStringLiteral(".LCK");
        const QByteArray local = QFile::encodeName(drives.Local(target));
        return std::make_unique<testenv::CallSeam>(
            [this, lock, local, theirs](testenv::Call call, const char*, const char* to) {
                if (met || call != testenv::Call::Rename || !to || local != to) return 0;
                met = true;
                if (GetParam().meets == Meets::StallInside)
                    clock.now += platform::kLockStaleMs + 2000;
                // Takes the lock over, puts its files each whole under a new
                // name, and lets the lock go.
                QFile held(lock);
                const QByteArray stale = held.open(QIODevice::ReadOnly) ? held.readAll() : "";
                held.close();
                EXPECT_TRUE(testenv::AsAnotherMachine(
                    [&] { return ::unlink(QFile::encodeName(lock).constData()); }));
                if (GetParam().takerRemovesPendingPuts) {
                    EXPECT_TRUE(testenv::AsAnotherMachine([&] {
                        return platform::RemovePendingPuts(QFile::decodeName(local), stale) ? 0
                                                                                            : -1;
                    }));
                }
                for (const auto& [path, bytes] : theirs) {
                    drives.WriteBytes(path + QStringLiteral(".other"), bytes);
                    ::rename(QFile::encodeName(drives.Local(path + QStringLiteral(".other"))),
                             QFile::encodeName(drives.Local(path)));
                }
                return GetParam().meets == Meets::StallInside ? 0 : EBUSY;
            },
            GetParam().share);
    }

    testenv::TempDrives drives;
    testenv::FixedClock fixed;
    platform::FakeClock clock;
    platform::ScriptedDialogs dialogs;
    bool met = false;
};

}  // namespace

TEST_P(LatePutTest, ACatalogueRowWrittenMeanwhileElsewhereIsKept) {
    drives.WriteBytes(kCatalogue, CatalogueBytes({1}));
    ASSERT_EQ(LoadCatalogue(), CatalogueRead::Read);
    CatalogueChange result;
    {
        const auto seam = MeetAnotherMachine(kCatalogue, {{kCatalogue, CatalogueBytes({2, 1})}});
        result = ChangeCatalogue([] {
            auto& cat = catalogue;
            for (int r = cat.CatalogueCount; r >= 1; --r) cat.Catalogue[r + 1] = cat.Catalogue[r];
            cat.CatalogueCount = static_cast<int16_t>(cat.CatalogueCount + 1);
            cat.Catalogue[1] = {QString(), QStringLiteral("新"), QStringLiteral("KIPO_9")};
            return true;
        });
    }
    EXPECT_TRUE(met);
    EXPECT_EQ(result, CatalogueChange::Written);
    ResetCatalogueState();
    ASSERT_EQ(LoadCatalogue(), CatalogueRead::Read);
    ASSERT_EQ(catalogue.CatalogueCount, 3);
    EXPECT_EQ(catalogue.Catalogue[1][1], QStringLiteral("新"));
    EXPECT_EQ(catalogue.Catalogue[2][1], QStringLiteral("作品2"));
    EXPECT_EQ(catalogue.Catalogue[3][1], QStringLiteral("作品1"));
    EXPECT_FALSE(platform::FileExists(kFolder + QStringLiteral("KIPOMENU2.LCK")));
}

TEST_P(LatePutTest, ACardAddedMeanwhileElsewhereKeepsItsNumber) {
    openFile.CardCount = 1;
    openFile.CardOrder[1] = 1;
    drives.WriteBytes(kOrder, OrderBytes({1}));
    const QString theirCard = kFolder + QStringLiteral("N_5.DAT");
    int result;
    {
        const auto seam =
            MeetAnotherMachine(kOrder, {{theirCard, "their card"}, {kOrder, OrderBytes({1, 5})}});
        result = AddNewCard();
    }
    EXPECT_TRUE(met);
    EXPECT_EQ(result, kCardAdded);
    EXPECT_EQ(drives.ReadBytes(kOrder), OrderBytes({1, 5, 2}));
    EXPECT_EQ(openFile.CurrentCardNumber, 2);
    EXPECT_EQ(drives.ReadBytes(theirCard), QByteArray("their card"));
    EXPECT_TRUE(platform::FileExists(kFolder + QStringLiteral("N_2.DAT")));
    EXPECT_FALSE(platform::FileExists(kFolder + QStringLiteral("NFRAME.LCK")));
}

INSTANTIATE_TEST_SUITE_P(Meetings, LatePutTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});
