#include "platform/filelock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include "platform/clock.h"
#include "platform/paths.h"
#include "support/testenv.h"

using namespace platform;

namespace {

const QString kData = QStringLiteral("C:\\SHARE\\KIPO_1\\NFRAME.DAT");
const QString kLock = QStringLiteral("C:\\SHARE\\KIPO_1\\NFRAME.LCK");

class FileLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        drives.WriteBytes(kData, " 0 \r\n");
        InstallFakeClock(&clock);
    }
    void TearDown() override { InstallFakeClock(nullptr); }

    testenv::TempDrives drives;
    FakeClock clock;
};

// The number of a process of this machine that has ended.
int64_t EndedProcess() {
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForFinished();
    return p.processId() > 0 ? p.processId() : 999999;
}

}  // namespace

TEST(FileLockName, IsTheDataFileNameInCapitalsWithLCK) {
    const std::pair<const char*, const char*> cases[] = {
        {"nframe.dat", "NFRAME.LCK"},
        {"NFRAME.DAT", "NFRAME.LCK"},
        {"KIPOMENU2.DAT", "KIPOMENU2.LCK"},
        {"FRAME.DAT", "FRAME.LCK"},
        {"noext", "NOEXT.LCK"},
        {"a.b.txt", "A.B.LCK"},
    };
    for (const auto& [data, lock] : cases)
        EXPECT_EQ(LockFileName(QString::fromLatin1(data)), QString::fromLatin1(lock));
}

TEST_F(FileLockTest, HeldUntilReleasedAndOnlyOnce) {
    // The lock is asked for in another case than it is checked in.
    if (!testenv::TellsCaseApart(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system does not tell case apart";
    {
        FileLock lock(
            QStringLiteral("c:\\share\\kipo_1\\nframe.dat"));  // any case finds the same lock
        ASSERT_EQ(lock.Acquire(), LockResult::Held);
        EXPECT_TRUE(FileExists(kLock));
        EXPECT_EQ(lock.LockPath(), drives.Local(kLock));
        // A second lock of this running process waits its bounded time and gives up.
        FileLock second(kData);
        EXPECT_EQ(second.Acquire(), LockResult::Busy);
        EXPECT_GE(clock.now, kLockWaitMs);
        EXPECT_LT(clock.now, kLockWaitMs + 200);
        EXPECT_FALSE(second.IsHeld());
        EXPECT_TRUE(FileExists(kLock));  // still the first one's
    }
    EXPECT_FALSE(FileExists(kLock));  // released with the object
    FileLock again(kData);
    EXPECT_EQ(again.Acquire(), LockResult::Held);
}

TEST_F(FileLockTest, ALockOfAnotherMachineIsTakenOverOnceItHasStoodLongEnough) {
    const QByteArray other = LockContents(QStringLiteral("otherpc"), 4242, "feed");
    drives.WriteBytes(kLock, other);
    FileLock lock(kData);
    // A wait shorter than the stale time gives up and leaves it alone.
    EXPECT_EQ(lock.Acquire(kLockStaleMs / 2), LockResult::Busy);
    EXPECT_EQ(drives.ReadBytes(kLock), other);
    // A full wait takes it over once it has stood unchanged for the stale time.
    clock.now = 100000;
    EXPECT_EQ(lock.Acquire(), LockResult::Held);
    EXPECT_GE(clock.now, 100000 + kLockStaleMs);
    EXPECT_LT(clock.now, 100000 + kLockStaleMs + 200);
    EXPECT_NE(drives.ReadBytes(kLock), other);
    lock.Release();
    EXPECT_FALSE(FileExists(kLock));
}

TEST_F(FileLockTest, ALockThatSaysNothingIsTakenOverLikeOneOfAnotherMachine) {
    drives.WriteBytes(kLock, QByteArray());  // its maker stopped before writing it
    FileLock lock(kData);
    EXPECT_EQ(lock.Acquire(), LockResult::Held);
    EXPECT_GE(clock.now, kLockStaleMs);
}

TEST_F(FileLockTest, ALockOfAnEndedProcessOfThisMachineIsTakenOverAtOnce) {
    drives.WriteBytes(kLock, LockContents(QSysInfo::machineHostName(), EndedProcess(), "dead"));
    FileLock lock(kData);
    EXPECT_EQ(lock.Acquire(), LockResult::Held);
    EXPECT_EQ(clock.now, 0);
}

TEST_F(FileLockTest, ALockTakenOverByAnotherIsNotRemovedByItsFormerOwner) {
    FileLock lock(kData);
    ASSERT_EQ(lock.Acquire(), LockResult::Held);
    const QByteArray theirs = LockContents(QStringLiteral("otherpc"), 1, "new");
    drives.WriteBytes(kLock, theirs);
    lock.Release();
    EXPECT_EQ(drives.ReadBytes(kLock), theirs);
}

TEST_F(FileLockTest, NoLockWhereNoFileCanBeMade) {
    FileLock lock(QStringLiteral("C:\\NOWHERE\\NFRAME.DAT"));
    EXPECT_EQ(lock.Acquire(), LockResult::Failed);
    EXPECT_EQ(clock.now, 0);
}

TEST_F(FileLockTest, ALockFileThatCannotBeReadIsWaitedForNotSpunOn) {
    QDir().mkpath(drives.Local(kLock));  // a folder stands under the lock's name
    FileLock lock(kData);
    EXPECT_EQ(lock.Acquire(), LockResult::Busy);
    EXPECT_GE(clock.now, kLockWaitMs);
}

// Machines cloned from one image share their host name, and a process in
// another PID namespace has numbers that mean nothing here: such a lock is
// judged like one of another machine, never taken over at once.
TEST_F(FileLockTest, ALockOfTheSameHostNameButAnotherSystemWaitsTheStaleTime) {
    const QByteArray ours = LockContents(QSysInfo::machineHostName(), EndedProcess(), "dead");
    const auto without = [&ours](const QByteArray& key) {
        QList<QByteArray> lines = ours.split('\n');
        lines.removeIf([&key](const QByteArray& l) { return l.startsWith(key + '='); });
        return lines.join('\n');
    };
    const auto with = [&without](const QByteArray& key, const QByteArray& value) {
        return without(key) + key + '=' + value + '\n';
    };
    const std::pair<const char*, QByteArray> cases[] = {
        {"another boot", with("boot", "0b7e4a52-0000-4000-8000-000000000000")},
        {"another machine id", with("machine", "00000000000000000000000000000000")},
        {"another PID namespace", with("pidns", "pid:[4026531999]")},
        {"an older writer's lock", without("boot")},
    };
    for (const auto& [what, contents] : cases) {
        drives.WriteBytes(kLock, contents);
        clock.now = 0;
        FileLock lock(kData);
        EXPECT_EQ(lock.Acquire(kLockStaleMs / 2), LockResult::Busy) << what;
        EXPECT_EQ(drives.ReadBytes(kLock), contents) << what;
        EXPECT_EQ(lock.Acquire(), LockResult::Held) << what;
        EXPECT_GE(clock.now, kLockStaleMs) << what;
        lock.Release();
    }
}

TEST_F(FileLockTest, ALockNamesTheSystemOfItsOwner) {
    const QByteArray contents = LockContents(QStringLiteral("pc"), 1, "t");
    for (const char* key : {"host=", "pid=", "start=", "token=", "boot=", "machine=", "pidns="})
        EXPECT_TRUE(contents.contains(QByteArray("\n") + key)) << key;
    // The fields older writers read come first, as before.
    EXPECT_TRUE(contents.startsWith("kiporin lock\nhost=pc\npid=1\nstart="));
    EXPECT_TRUE(contents.contains("\npidns=pid:[")) << contents.constData();
}
