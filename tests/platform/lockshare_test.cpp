// The lock on a slow or refusing share, through a table of file calls that
// stands in for it: each removal acts on its own fresh look, a crashed
// machine's lock is taken over within one wait, a holder removes its own
// lock, and a wait ends on time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>
#include <cstring>

#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/callseam.h"
#include "support/hiddenshare.h"
#include "support/testenv.h"

using namespace platform;

namespace {

const QString kData = QStringLiteral("C:\\SHARE\\KIPO_1\\NFRAME.DAT");
const QString kLock = QStringLiteral("C:\\SHARE\\KIPO_1\\NFRAME.LCK");
const QString kGuard = kLock + QStringLiteral(".TAKE");

bool IsLockFile(const char* path) {
    const size_t n = path ? std::strlen(path) : 0;
    return (n > 4 && std::strcmp(path + n - 4, ".LCK") == 0) ||
           (n > 9 && std::strcmp(path + n - 9, ".LCK.TAKE") == 0);
}

class LockShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        drives.WriteBytes(kData, " 0 \r\n");
        if (OnRealShare()) clock.realMs = 10;
        InstallFakeClock(&clock);
    }
    bool OnRealShare() const {
        return testenv::OnRealShare(QFileInfo(drives.Local(kData)).absolutePath());
    }
    void TearDown() override { InstallFakeClock(nullptr); }

    // A share on which every open, stat and removal of a lock file takes `ms`.
    // With `every`, every call takes it, those on open files too.
    std::unique_ptr<testenv::CallSeam> SlowShare(int64_t ms, bool every = false) {
        return std::make_unique<testenv::CallSeam>(
            [this, ms, every](testenv::Call call, const char* path, const char*) {
                if (every || (IsLockFile(path) &&
                              (call == testenv::Call::Open || call == testenv::Call::Stat ||
                               call == testenv::Call::Unlink)))
                    clock.now += ms;
                return 0;
            },
            true);
    }

    testenv::TempDrives drives;
    FakeClock clock;
};

}  // namespace

// The share refuses a removal as busy (another machine has the file open
// for a look) and, before the removal is tried again, another machine has
// taken the lock over: the retry looks again and leaves the other's file.
TEST_F(LockShareTest, ARemovalRefusedAsBusyLooksAgainBeforeItsRetry) {
    const QByteArray crashed = LockContents(QStringLiteral("otherpc"), 4242, "feed");
    const QByteArray theirs = LockContents(QStringLiteral("laterpc"), 99, "later");
    struct Case {
        const char* what;
        QByteArray lock, guard;  // what stands before; no lock: ours, held
        QString refused;         // the file whose first removal is refused
    };
    const Case cases[] = {
        {"a holder removing its lock", {}, {}, kLock},
        {"a taker removing the stale lock", crashed, {}, kLock},
        {"a taker removing its guard", crashed, {}, kGuard},
        {"a waiter removing a stopped taker's guard", crashed, "stopped", kGuard},
    };
    for (const Case& c : cases) {
        QFile::remove(drives.Local(kLock));
        QFile::remove(drives.Local(kGuard));
        clock.now = 0;
        FileLock lock(kData);
        if (c.lock.isEmpty()) {
            ASSERT_EQ(lock.Acquire(), LockResult::Held) << c.what;
        } else {
            drives.WriteBytes(kLock, c.lock);
        }
        if (!c.guard.isEmpty()) drives.WriteBytes(kGuard, c.guard);
        const QByteArray refused = QFile::encodeName(drives.Local(c.refused));
        bool met = false, tookTheirs = false;
        int64_t metAt = 0;
        {
            testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
                if (call != testenv::Call::Unlink || refused != path) return 0;
                // Theirs goes only once it has stood the stale time, as a
                // stopped taker's guard.
                if (met) {
                    tookTheirs = tookTheirs || clock.now < metAt + kLockStaleMs;
                    return 0;
                }
                met = true;
                metAt = clock.now;
                // Another machine takes over between the tries.
                drives.WriteBytes(c.refused, theirs);
                return EBUSY;
            });
            // A taker's guard goes with its lock.
            if (!c.lock.isEmpty()) lock.Acquire();
            lock.Release();
        }
        EXPECT_TRUE(met) << c.what;
        EXPECT_FALSE(tookTheirs) << c.what;
        if (c.lock.isEmpty())
            EXPECT_EQ(drives.ReadBytes(c.refused).toStdString(), theirs.toStdString()) << c.what;
    }
}

// With each open, stat and removal of a lock file slow, a holder still
// removes its own lock: its look takes its time, but acts at once.
TEST_F(LockShareTest, AHolderRemovesItsOwnLockWhateverTheCallTime) {
    for (const int64_t ms : {300, 600, 1000}) {
        clock.now = 0;
        const auto share = SlowShare(ms);
        FileLock lock(kData);
        ASSERT_EQ(lock.Acquire(), LockResult::Held) << ms;
        lock.Release();
        EXPECT_FALSE(QFile::exists(drives.Local(kLock))) << ms;
    }
}

// A holder removes its own lock and its takeover's guard whatever one try
// met: a look that stalled (past the busy-retry time), a removal the share
// refused as busy while each call took its time, a few times more than the
// busy time holds at that call time.
TEST_F(LockShareTest, AHolderRemovesItsOwnLockAndGuardWhateverOneTryMet) {
    struct Case {
        const char* what;
        bool takeover;  // the lock was taken over from a crashed machine
        QString file;   // whose look stalls or whose removal is refused
        int64_t callMs;
        int stalls, refusals;
        int64_t refusalMs;  // what a refused removal takes besides the call time
    };
    const Case cases[] = {
        {"its lock's look stalls", false, kLock, 0, 1, 0, 0},
        {"its lock's looks stall eight times", false, kLock, 0, 8, 0, 0},
        {"its lock's removal is refused as busy on a slow share", false, kLock, 1000, 0, 2, 0},
        // The share's client still closing the holder's own look at each try.
        {"its lock's removal is refused as busy past the busy time on a slow share", false, kLock,
         1000, 0, 6, 0},
        {"its lock's removal stalls and is refused as busy", false, kLock, 0, 0, 1, kLockStaleMs},
        {"its guard's look stalls", true, kGuard, 0, 1, 0, 0},
        {"its guard's removal is refused as busy on a slow share", true, kGuard, 300, 0, 8, 0},
        {"its guard's removal stalls and is refused as busy", true, kGuard, 0, 0, 1, kLockStaleMs},
    };
    const QByteArray lockName = QFile::encodeName(drives.Local(kLock));
    for (const Case& c : cases) {
        QFile::remove(drives.Local(kLock));
        QFile::remove(drives.Local(kGuard));
        if (c.takeover)
            drives.WriteBytes(kLock, LockContents(QStringLiteral("otherpc"), 4242, "feed"));
        clock.now = 0;
        const QByteArray target = QFile::encodeName(drives.Local(c.file));
        QByteArray opened;
        // The taker's own steps begin once the crashed lock is gone.
        bool armed = !c.takeover;
        int stalls = c.stalls, refusals = c.refusals;
        {
            testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
                if (IsLockFile(path) &&
                    (call == testenv::Call::Open || call == testenv::Call::Stat ||
                     call == testenv::Call::Unlink))
                    clock.now += c.callMs;
                if (call == testenv::Call::Open) opened = path;
                if (!armed) {
                    armed = call == testenv::Call::Unlink && lockName == path;
                    return 0;
                }
                if (call == testenv::Call::Read && opened == target && stalls > 0) {
                    --stalls;
                    clock.now += kLockStaleMs;
                }
                if (call == testenv::Call::Unlink && target == path && refusals > 0) {
                    --refusals;
                    clock.now += c.refusalMs;
                    return EBUSY;
                }
                return 0;
            });
            FileLock lock(kData);
            ASSERT_EQ(lock.Acquire(), LockResult::Held) << c.what;
            lock.Release();
        }
        EXPECT_EQ(stalls + refusals, 0) << c.what;
        EXPECT_FALSE(FileExists(kLock)) << c.what;
        EXPECT_FALSE(FileExists(kGuard)) << c.what;
    }
}

// A holder whose confirm could not look at its lock (the look stalled) runs
// its change again, and still removes its lock at its release.
TEST_F(LockShareTest, AHolderWhoseConfirmStalledStillRemovesItsLock) {
    FileLock lock(kData);
    ASSERT_EQ(lock.Acquire(), LockResult::Held);
    {
        bool stalled = false;
        testenv::CallSeam seam([&](testenv::Call call, const char*, const char*) {
            if (call == testenv::Call::Read && !stalled) {
                stalled = true;
                clock.now += kLockStaleMs;
            }
            return 0;
        });
        EXPECT_FALSE(lock.Confirm());
        EXPECT_TRUE(lock.TakenOver());
        lock.Release();
        EXPECT_TRUE(stalled);
    }
    EXPECT_FALSE(FileExists(kLock));
}

// A look shows what stands under the name after its calls: a share may
// answer an open late, with the file that stood there before another machine
// replaced it. A removal leaves the file made meanwhile.
TEST_F(LockShareTest, ARemovalLeavesAFileThatReplacedTheOneItsLookOpened) {
    const QByteArray crashed = LockContents(QStringLiteral("otherpc"), 4242, "feed");
    const QByteArray theirs = LockContents(QStringLiteral("laterpc"), 99, "later");
    struct Case {
        const char* what;
        bool takeover;
        QString replaced;  // replaced while the removal's look has it open
    };
    const Case cases[] = {
        {"a holder removing its lock", false, kLock},
        {"a taker removing the stale lock", true, kLock},
        {"a taker removing its guard", true, kGuard},
    };
    const QByteArray lockName = QFile::encodeName(drives.Local(kLock));
    const QByteArray guardName = QFile::encodeName(drives.Local(kGuard));
    for (const Case& c : cases) {
        QFile::remove(drives.Local(kLock));
        QFile::remove(drives.Local(kGuard));
        if (c.takeover) drives.WriteBytes(kLock, crashed);
        clock.now = 0;
        const QByteArray target = QFile::encodeName(drives.Local(c.replaced));
        QByteArray opened;
        // The removal's look comes once the guard is made (the taker's look at
        // the stale lock), or the stale lock is gone (its guard's removal).
        bool armed = !c.takeover, met = false;
        {
            testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
                if (call == testenv::Call::Open) opened = path;
                if (!armed) {
                    armed = c.replaced == kLock
                                ? call == testenv::Call::Write && opened == guardName
                                : call == testenv::Call::Unlink && lockName == path;
                    return 0;
                }
                if (call == testenv::Call::Read && opened == target && !met) {
                    met = true;
                    QFile::remove(drives.Local(c.replaced));
                    drives.WriteBytes(c.replaced, theirs);
                }
                return 0;
            });
            FileLock lock(kData);
            if (c.takeover) {
                lock.Acquire();
            } else {
                ASSERT_EQ(lock.Acquire(), LockResult::Held) << c.what;
            }
            lock.Release();
        }
        EXPECT_TRUE(met) << c.what;
        EXPECT_EQ(drives.ReadBytes(c.replaced).toStdString(), theirs.toStdString()) << c.what;
    }
}

// A crashed machine's lock on a slow share is taken over within one wait,
// and a wait for a lock that is held ends on time. The takeover's look comes
// at the earliest when the lock has stood the stale time since the end of the
// first look's open, which follows the first create: two calls. Its stat, the
// removal and the new lock's create follow, at 6 s + 5 calls: where the
// share's opens, stats and removals take 1 s each, past the wait's end. A
// takeover under way (the lock, or a guard a crashed taker left, has stood
// the stale time by the wait's end) runs to its end.
TEST_F(LockShareTest, OnASlowShareACrashedLockIsTakenOverAndAWaitEndsOnTime) {
    // The real share's client answers a removal right after a look as busy
    // for some real milliseconds, which the fake clock counts as retries:
    // the times asked here hold for the share the calls stand in for.
    if (OnRealShare())
        GTEST_SKIP() << "timed on the fake clock against the share its calls stand in for";
    const QByteArray crashed = LockContents(QStringLiteral("otherpc"), 4242, "feed");
    struct Case {
        int64_t ms;
        bool every;  // reads, writes and closes too, not only what reaches the server's folder
        bool guard;  // a taker crashed too, leaving its guard beside the lock
    };
    const Case cases[] = {{300, false, false},  {600, false, false}, {800, false, false},
                          {1000, false, false}, {300, true, false},  {500, true, false},
                          {300, false, true},   {1000, false, true}, {300, true, true}};
    const int64_t slowCall = CurrentLockTiming().SlowCallMs();
    for (const Case& c : cases) {
        const auto share = SlowShare(c.ms, c.every);
        const std::string row =
            std::to_string(c.ms) + (c.every ? " every call" : "") + (c.guard ? " guard left" : "");
        drives.WriteBytes(kLock, crashed);
        if (c.guard) drives.WriteBytes(kGuard, crashed + "take=gone\n");
        {
            // The wait begins at the take: the lock object's look at its
            // folder before it (a link out of the drives) is not the wait's.
            FileLock taker(kData);
            clock.now = 0;
            EXPECT_EQ(taker.Acquire(), LockResult::Held) << row;
            // A guard left stands the stale time before the takeover begins:
            // the wait goes on, by the stale time at most, and the takeover's
            // calls.
            EXPECT_LE(clock.now,
                      c.guard ? kLockWaitMs + kLockStaleMs + 5 * c.ms : kLockWaitMs + 3 * slowCall)
                << row;
        }
        EXPECT_FALSE(QFile::exists(drives.Local(kLock))) << row;
        EXPECT_FALSE(QFile::exists(drives.Local(kGuard))) << row;
        if (c.every) continue;
        // A lock of this program that a lock object holds is never taken over.
        FileLock holder(kData);
        ASSERT_EQ(holder.Acquire(), LockResult::Held) << row;
        FileLock waiter(kData);
        clock.now = 0;
        EXPECT_EQ(waiter.Acquire(), LockResult::Busy) << row;
        EXPECT_GE(clock.now, kLockWaitMs) << row;
        EXPECT_LE(clock.now, kLockWaitMs + 3 * c.ms) << row;
        holder.Release();
        EXPECT_FALSE(QFile::exists(drives.Local(kLock))) << row;
    }
}

// A put that landed, and whose machine stalled right after it while another
// took the lock over (removing what the put took out of the name, by the
// lock's name), stands: the taker read the file put, so the change is in the
// files and runs no second time (a catalogue row would stand twice).
TEST_F(LockShareTest, APutThatLandedBeforeATakeoverStandsAndItsChangeRunsOnce) {
    if (OnRealShare()) GTEST_SKIP() << "the share's client swaps no names";
    const QByteArray theirs = LockContents(QStringLiteral("laterpc"), 99, "later");
    FileLock lock(kData);
    int runs = 0;
    bool swapped = false, met = false;
    LockResult result;
    {
        const testenv::CallSeam seam([&](testenv::Call call, const char* path, const char* to) {
            if (call == testenv::Call::Rename && to && QByteArray(to).endsWith("NFRAME.DAT")) {
                swapped = true;
            } else if (swapped && !met && call == testenv::Call::Stat && path &&
                       QByteArray(path).contains(".kptmp.")) {
                met = true;
                testenv::AsAnotherMachine([&] { return ::unlink(path); });
                drives.WriteBytes(kLock, theirs);
            }
            return 0;
        });
        result = lock.Run([&] {
            ++runs;
            EXPECT_EQ(WriteBinaryFileConfirmed(kData, "mine", lock.Confirmation()),
                      WriteResult::Ok);
        });
    }
    EXPECT_TRUE(met);
    EXPECT_EQ(result, LockResult::Held);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(drives.ReadBytes(kData), "mine");
    lock.Release();
    EXPECT_EQ(drives.ReadBytes(kLock), theirs);
}

// A writer under a lock puts its file through a temporary named after its
// lock (on a disk of this machine, given the swap name as a second name for
// its swap), which a taker of the lock removes by that name (below); its own
// earlier temporary standing under the name, whose removal was refused, goes.
TEST_F(LockShareTest, AWriterUnderALockPutsThroughTheTemporaryItsLockNames) {
    const QString data = drives.Local(kData);
    for (const bool leftover : {false, true}) {
        for (const bool share : {false, true}) {
            FileLock lock(kData);
            ASSERT_EQ(lock.Acquire(), LockResult::Held);
            const QString named = LockedTemporaryPath(data, drives.ReadBytes(kLock));
            if (leftover) QFile(named).open(QIODevice::WriteOnly);
            QString put;
            QHash<QString, QString> linked;  // a second name, and the file's first
            {
                const testenv::CallSeam seam(
                    [&](testenv::Call call, const char* from, const char* to) {
                        if (call == testenv::Call::Link && from && to)
                            linked.insert(QFile::decodeName(to), QFile::decodeName(from));
                        if (call == testenv::Call::Rename && to && QFile::decodeName(to) == data)
                            put = linked.value(QFile::decodeName(from), QFile::decodeName(from));
                        return 0;
                    },
                    share);
                EXPECT_EQ(WriteBinaryFileConfirmed(kData, "mine", lock.Confirmation()),
                          WriteResult::Ok);
            }
            EXPECT_EQ(put.toStdString(), named.toStdString()) << leftover << share;
            EXPECT_EQ(drives.ReadBytes(kData), "mine");
            EXPECT_FALSE(QFileInfo::exists(named));
        }
    }
}

// A taker removes the former holder's file on its way to the file the lock
// guards, by the name its lock gives, which a listing on a share may not
// show yet: the former holder may be stalled inside the rename that puts it,
// which then finds nothing to put. Files on their way elsewhere, another
// writer's or another lock's on their way to the same file, and old files
// kept beside, stay.
TEST_F(LockShareTest, ATakeoverRemovesThePutsOnTheirWayOfTheFormerHolder) {
    const QString folder = QStringLiteral("C:\\SHARE\\KIPO_1\\");
    const QString data = drives.Local(kData);
    const QByteArray stale = LockContents(QStringLiteral("otherpc"), 4242, "feed");
    const QString pending = LockedTemporaryPath(data, stale);
    const QStringList staying = {
        LockedTemporaryPath(drives.Local(folder + QStringLiteral("N_1.DAT")), stale),
        LockedTemporaryPath(data, LockContents(QStringLiteral("laterpc"), 99, "later")),
        TemporaryPathBeside(data),
        drives.Local(folder + QStringLiteral(".kptmp.kept.abcdefghijkl.NFRAME.DAT"))};
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    drives.WriteBytes(kLock, stale);
    write(pending, "stalled put");
    for (const QString& file : staying) write(file, "other");
    FileLock lock(kData);
    ASSERT_EQ(lock.Acquire(), LockResult::Held);
    EXPECT_FALSE(QFile::exists(pending));
    for (const QString& file : staying) EXPECT_TRUE(QFile::exists(file)) << qPrintable(file);
    // A lock that was free has no former holder: nothing is removed.
    lock.Release();
    write(pending, "a crash's leftover");
    ASSERT_EQ(lock.Acquire(), LockResult::Held);
    EXPECT_TRUE(QFile::exists(pending));
}
