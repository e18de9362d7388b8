// The lock on a slow or refusing share, through a table of file calls that
// stands in for it: each removal acts on its own fresh look, a crashed
// machine's lock is taken over within one wait, a holder removes its own
// lock, and a wait ends on time.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cstring>

#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/callseam.h"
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
        InstallFakeClock(&clock);
    }
    void TearDown() override { InstallFakeClock(nullptr); }

    // A share on which every open, stat and removal of a lock file takes `ms`.
    std::unique_ptr<testenv::CallSeam> SlowShare(int64_t ms) {
        return std::make_unique<testenv::CallSeam>(
            [this, ms](testenv::Call call, const char* path, const char*) {
                if (IsLockFile(path) &&
                    (call == testenv::Call::Open || call == testenv::Call::Stat ||
                     call == testenv::Call::Unlink))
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
        bool met = false;
        {
            testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
                if (met || call != testenv::Call::Unlink || refused != path) return 0;
                met = true;
                // Another machine takes over between the tries.
                drives.WriteBytes(c.refused, theirs);
                return EBUSY;
            });
            if (c.lock.isEmpty()) {
                lock.Release();
            } else {
                lock.Acquire();
            }
        }
        EXPECT_TRUE(met) << c.what;
        EXPECT_EQ(drives.ReadBytes(c.refused).toStdString(), theirs.toStdString()) << c.what;
        lock.Release();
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

// A crashed machine's lock on a slow share is taken over within one wait,
// and a wait for a lock that is held ends on time.
TEST_F(LockShareTest, OnASlowShareACrashedLockIsTakenOverAndAWaitEndsOnTime) {
    const QByteArray crashed = LockContents(QStringLiteral("otherpc"), 4242, "feed");
    for (const int64_t ms : {300, 600, 1000}) {
        const auto share = SlowShare(ms);
        if (ms <= 300) {
            drives.WriteBytes(kLock, crashed);
            clock.now = 0;
            FileLock taker(kData);
            EXPECT_EQ(taker.Acquire(), LockResult::Held) << ms;
            EXPECT_LE(clock.now, kLockWaitMs) << ms;
            taker.Release();
        }
        // A lock of this program that a lock object holds is never taken over.
        FileLock holder(kData);
        ASSERT_EQ(holder.Acquire(), LockResult::Held) << ms;
        clock.now = 0;
        FileLock waiter(kData);
        EXPECT_EQ(waiter.Acquire(), LockResult::Busy) << ms;
        EXPECT_GE(clock.now, kLockWaitMs) << ms;
        EXPECT_LE(clock.now, kLockWaitMs + 3 * ms) << ms;
        holder.Release();
        EXPECT_FALSE(QFile::exists(drives.Local(kLock))) << ms;
    }
}

// A writer under a lock puts its file through a temporary named after its
// lock, which a taker of the lock removes by that name (below); its own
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
            {
                const testenv::CallSeam seam(
                    [&](testenv::Call call, const char* from, const char* to) {
                        if (call == testenv::Call::Rename && to && QFile::decodeName(to) == data)
                            put = QFile::decodeName(from);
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
