#include "platform/filelock.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/paths.h"
#include "support/linkedout.h"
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
    void TearDown() override {
        InstallFakeClock(nullptr);
        SetLockStallHook({});
        SetHiddenProcessHook({});
    }

    testenv::TempDrives drives;
    FakeClock clock;
};

const QString kGuard = kLock + QStringLiteral(".TAKE");

// A lock file as a writer of this program but another system, or an older
// writer, would leave it: `key`'s line left out, or given `value`.
QByteArray Altered(const QByteArray& contents, const QByteArray& key,
                   const QByteArray& value = {}) {
    QList<QByteArray> lines = contents.split('\n');
    lines.removeIf([&key](const QByteArray& l) { return l.startsWith(key + '=') || l.isEmpty(); });
    if (!value.isEmpty()) lines << key + '=' + value;
    return lines.join('\n') + '\n';
}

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
    QString path;
    {
        FileLock lock(
            QStringLiteral("c:\\share\\kipo_1\\nframe.dat"));  // any case finds the same lock
        ASSERT_EQ(lock.Acquire(), LockResult::Held);
        EXPECT_TRUE(FileExists(kLock));
        // A share that ignores case keeps the spelling it was given.
        path = lock.LockPath();
        EXPECT_EQ(path.toCaseFolded(), drives.Local(kLock).toCaseFolded());
        // A second lock of this running process waits its bounded time and gives up.
        FileLock second(kData);
        EXPECT_EQ(second.Acquire(), LockResult::Busy);
        EXPECT_GE(clock.now, kLockWaitMs);
        EXPECT_LT(clock.now, kLockWaitMs + 200);
        EXPECT_FALSE(second.IsHeld());
        EXPECT_TRUE(FileExists(kLock));  // still the first one's
    }
    EXPECT_FALSE(QFileInfo::exists(path));  // released with the object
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
    EXPECT_LT(clock.now, 1000);  // no wait for a stale time; a share may take a retry's pause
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

// A class folder a link out of the drives stands in for: the lock is
// refused before its file is made or the guarded file looked for or read
// there, and names the folder that is the link; a change under it never runs.
TEST_F(FileLockTest, NoLockIsMadeWhereALinkOutOfTheDrivesLeads) {
    if (!testenv::HoldsLinks(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    const struct {
        const char* link;     // the folder that is the link
        const char* guarded;  // the file the lock guards, there or not yet
    } cases[] = {
        {"C:\\SHARE\\KIPO_1", "C:\\SHARE\\KIPO_1\\NFRAME.DAT"},
        {"C:\\SHARE\\KIPO_1", "C:\\SHARE\\KIPO_1\\MAILREC_A.TXT"},
        {"C:\\SHARE", "C:\\SHARE\\KIPO_1\\NFRAME.DAT"},
        {"C:\\SHARE", "C:\\SHARE\\KIPOMENU2.DAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guarded);
        const testenv::LinkedOutFolder linked(QString::fromUtf8(c.link));
        ASSERT_TRUE(linked.Moved());
        bool ran = false;
        const QStringList opened = linked.OpenedBy([&] {
            FileLock lock(QString::fromUtf8(c.guarded));
            EXPECT_EQ(lock.Run([&] { ran = true; }), LockResult::Failed);
            EXPECT_EQ(LockLinkedOutFolder(), QString::fromUtf8(c.link));
        });
        EXPECT_FALSE(ran);
        EXPECT_TRUE(opened.isEmpty()) << opened.join(u'\n').toStdString();
        EXPECT_EQ(linked.Changed().toStdString(), "");
    }
    // The folder back in its place: the next lock is had, and says nothing
    // of a link.
    FileLock lock(kData);
    EXPECT_EQ(lock.Acquire(), LockResult::Held);
    EXPECT_EQ(LockLinkedOutFolder(), QString());
}

TEST_F(FileLockTest, ALockFileThatCannotBeReadIsWaitedForNotSpunOn) {
    QDir().mkpath(drives.Local(kLock));  // a folder stands under the lock's name
    FileLock lock(kData);
    EXPECT_EQ(lock.Acquire(), LockResult::Busy);
    EXPECT_GE(clock.now, kLockWaitMs);
    EXPECT_TRUE(QFileInfo(drives.Local(kLock)).isDir());
    EXPECT_FALSE(QFileInfo::exists(drives.Local(kLock) + QStringLiteral(".TAKE")));
}

// Machines cloned from one image share their host name, and a process in
// another PID namespace has numbers that mean nothing here: such a lock is
// judged like one of another machine, never taken over at once.
TEST_F(FileLockTest, ALockOfTheSameHostNameButAnotherSystemWaitsTheStaleTime) {
    const QByteArray ours = LockContents(QSysInfo::machineHostName(), EndedProcess(), "dead");
    const std::pair<const char*, QByteArray> cases[] = {
        {"another boot", Altered(ours, "boot", "0b7e4a52-0000-4000-8000-000000000000")},
        {"another machine id", Altered(ours, "machine", "00000000000000000000000000000000")},
        {"another PID namespace", Altered(ours, "pidns", "pid:[4026531999]")},
        {"an older writer's lock", Altered(ours, "boot")},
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

// A taker that stopped in the middle of a takeover leaves its guard: it is
// removed once it has stood unchanged for the stale time, and the takeover
// goes on.
TEST_F(FileLockTest, AGuardLeftByATakerThatStoppedIsRemovedOnceItHasStoodLongEnough) {
    const QString guard = drives.Local(kLock) + QStringLiteral(".TAKE");
    drives.WriteBytes(kLock, LockContents(QSysInfo::machineHostName(), EndedProcess(), "dead"));
    QFile(guard).open(QIODevice::WriteOnly);
    FileLock lock(kData);
    EXPECT_EQ(lock.Acquire(kLockStaleMs / 2), LockResult::Busy);
    EXPECT_TRUE(QFileInfo::exists(guard));
    EXPECT_EQ(lock.Acquire(), LockResult::Held);
    EXPECT_GE(clock.now, kLockStaleMs / 2 + kLockStaleMs);
    EXPECT_LT(clock.now, kLockStaleMs / 2 + kLockStaleMs + 200);
    // What stands beside the lock now is the taker's own guard, which goes
    // with the lock.
    EXPECT_TRUE(!FileExists(kGuard) || drives.ReadBytes(kGuard).startsWith(drives.ReadBytes(kLock)));
    lock.Release();
    EXPECT_FALSE(QFileInfo::exists(guard));
}

// A taker killed, switched off or cut from the share between making its guard
// and removing it leaves the guard beside the lock. Lock and guard are judged
// from the start of one wait, so whatever lock was left, the takeover comes
// within that wait, not after it (which would lock the file out for good).
TEST_F(FileLockTest, AGuardLeftBesideALeftLockIsRemovedWithinOneWait) {
    const QByteArray ended = LockContents(QSysInfo::machineHostName(), EndedProcess(), "dead");
    const std::pair<const char*, QByteArray> cases[] = {
        {"another machine's lock", LockContents(QStringLiteral("otherpc"), 4242, "feed")},
        {"another boot's lock", Altered(ended, "boot", "0b7e4a52-0000-4000-8000-000000000000")},
        {"an older program's lock", Altered(Altered(Altered(ended, "boot"), "machine"), "pidns")},
        {"a lock that says nothing", QByteArray()},
        {"a lock of an ended process", ended},
    };
    for (const auto& [what, left] : cases) {
        drives.WriteBytes(kLock, left);
        drives.WriteBytes(kGuard, LockContents(QStringLiteral("otherpc"), 77, "taker"));
        clock.now = 0;
        FileLock lock(kData);
        EXPECT_EQ(lock.Acquire(), LockResult::Held) << what;
        EXPECT_GE(clock.now, kLockStaleMs) << what;
        EXPECT_LT(clock.now, kLockStaleMs + 200) << what;
        EXPECT_TRUE(!FileExists(kGuard) ||
                    drives.ReadBytes(kGuard).startsWith(drives.ReadBytes(kLock)))
            << what;
        lock.Release();
        EXPECT_FALSE(FileExists(kGuard)) << what;
    }
}

// A guard that has stood the stale time is a stopped taker's also beside a
// lock that is held: it goes, and the lock stays its holder's.
TEST_F(FileLockTest, AGuardThatHasStoodTheStaleTimeIsRemovedBesideAHeldLockToo) {
    FileLock holder(kData);
    ASSERT_EQ(holder.Acquire(), LockResult::Held);
    const QByteArray held = drives.ReadBytes(kLock);
    drives.WriteBytes(kGuard, LockContents(QStringLiteral("otherpc"), 77, "taker"));
    FileLock waiter(kData);
    EXPECT_EQ(waiter.Acquire(), LockResult::Busy);
    EXPECT_FALSE(FileExists(kGuard));
    EXPECT_EQ(drives.ReadBytes(kLock), held);
}

// A machine that stalls between its look at a file and the file's removal
// (suspended, swapping, a share call that hangs) past the stale time finds,
// when it goes on, that another machine has taken over meanwhile: its late
// removal leaves the other's lock or guard alone, so there are never two
// holders.
TEST_F(FileLockTest, ARemovalThatStalledPastTheStaleTimeLeavesTheFilesOfALaterTaker) {
    const QByteArray otherMachine = LockContents(QStringLiteral("otherpc"), 4242, "feed");
    const QByteArray ended = LockContents(QSysInfo::machineHostName(), EndedProcess(), "dead");
    const QByteArray theirs = LockContents(QStringLiteral("laterpc"), 99, "later");
    struct Case {
        const char* what;
        QByteArray lock, guard;  // what stands before; no lock: ours, held
        QString stalled;         // the file whose removal stalls
        bool guardTakenOver;     // the other machine removed the staller's guard
    };
    const Case cases[] = {
        {"a taker, before removing the stale lock", otherMachine, {}, kLock, true},
        {"a taker, before removing its guard", ended, {}, kGuard, false},
        {"a waiter, before removing a stopped taker's guard", otherMachine, "stopped", kGuard,
         false},
        {"a holder, before removing its lock", {}, {}, kLock, false},
    };
    for (const Case& c : cases) {
        RemoveFile(kLock);
        RemoveFile(kGuard);
        clock.now = 0;
        FileLock lock(kData);
        if (c.lock.isEmpty()) {
            ASSERT_EQ(lock.Acquire(), LockResult::Held) << c.what;
        } else {
            drives.WriteBytes(kLock, c.lock);
        }
        if (!c.guard.isEmpty()) drives.WriteBytes(kGuard, c.guard);
        bool stalled = false;
        SetLockStallHook([&](const QString& path) {
            if (stalled || path != drives.Local(c.stalled)) return;
            stalled = true;
            clock.now += kLockStaleMs + 2000;
            if (c.guardTakenOver) RemoveFile(kGuard);
            drives.WriteBytes(c.stalled, theirs);
        });
        // A taker's guard goes with its lock.
        if (!c.lock.isEmpty()) lock.Acquire();
        lock.Release();
        SetLockStallHook({});
        EXPECT_TRUE(stalled) << c.what;
        EXPECT_EQ(drives.ReadBytes(c.stalled).toStdString(), theirs.toStdString()) << c.what;
    }
}

// Where /proc hides other users' processes (hidepid, usual on shared terminal
// servers) an owner that cannot be looked at may well be alive: its lock is
// judged by the unchanged rule. One that is gone is still taken over at once.
TEST_F(FileLockTest, ALockOfAProcessThatProcHidesIsJudgedByTheUnchangedRule) {
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    const QString host = QSysInfo::machineHostName();
    const std::tuple<const char*, QByteArray, int64_t> cases[] = {
        {"another user's process", LockContents(host, 1, "init"), kLockStaleMs},
        {"a running process", LockContents(host, running.processId(), "sleep"), kLockStaleMs},
        {"an ended process", LockContents(host, EndedProcess(), "dead"), 0},
    };
    SetHiddenProcessHook([](int64_t) { return true; });
    for (const auto& [what, contents, wait] : cases) {
        drives.WriteBytes(kLock, contents);
        clock.now = 0;
        FileLock lock(kData);
        EXPECT_EQ(lock.Acquire(), LockResult::Held) << what;
        EXPECT_GE(clock.now, wait) << what;
        EXPECT_LT(clock.now, wait + 200) << what;
        lock.Release();
    }
    running.kill();
    running.waitForFinished();
}

// A lock naming this very program that none of its lock objects holds can
// only be its own leftover: nobody would ever release it, so it is taken
// over at once rather than waited on.
TEST_F(FileLockTest, ALockOfThisProgramThatNoLockObjectHoldsIsTakenOverAtOnce) {
    QByteArray refused;  // what a lock whose removal the share refused still holds
    {
        FileLock earlier(kData);
        ASSERT_EQ(earlier.Acquire(), LockResult::Held);
        refused = drives.ReadBytes(kLock);
    }
    const std::pair<const char*, QByteArray> cases[] = {
        {"its removal was refused", refused},
        {"its lock object is gone",
         LockContents(QSysInfo::machineHostName(), ::getpid(), "gone")},
    };
    for (const auto& [what, left] : cases) {
        drives.WriteBytes(kLock, left);
        clock.now = 0;
        FileLock lock(kData);
        EXPECT_EQ(lock.Acquire(), LockResult::Held) << what;
        EXPECT_LT(clock.now, 1000) << what;  // no wait for a stale time
        EXPECT_NE(drives.ReadBytes(kLock), left) << what;
        lock.Release();
        EXPECT_FALSE(FileExists(kLock)) << what;
    }
}

namespace {

const char* const kPeerVariable = "KIPORIN_LOCK_PEER";  // "turns", "unreadable" or "umask"

// Starts this test program as a peer that runs only the peer test below,
// under another user when `uid` is given.
std::unique_ptr<QProcess> StartPeer(const testenv::TempDrives& drives, const QString& job,
                                    int uid = -1, int umask = -1) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KIPORIN_ROOT"), drives.root());
    env.insert(QString::fromLatin1(kPeerVariable), job);
    p->setProcessEnvironment(env);
    p->setChildProcessModifier([uid, umask] {
        if (umask >= 0) ::umask(mode_t(umask));
        if (uid >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(3);
    });
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=FileLockPeer.*")});
    return p;
}

// The next line a peer says, past the lines of the test program itself;
// empty when it says nothing more.
QByteArray NextAnswer(QProcess& p) {
    while (true) {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(60000)) return {};
        const QByteArray line = p.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith('[') && !line.startsWith("Note:")) return line;
    }
}

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One waiter's turn: whether it got the lock, and when (on the machine's
// monotonic clock, the same in every process) it was inside.
struct Turn {
    bool held = false;
    int64_t in = 0, out = 0;
};

// Waits from the same moment as the others, as a class does at a lesson's start.
Turn TakeTurn(FileLock& lock, int64_t startNs) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(startNs)));
    Turn t;
    t.held = lock.Acquire() == LockResult::Held;
    if (!t.held) return t;
    t.in = SteadyNs();
    std::this_thread::sleep_for(std::chrono::microseconds(500));  // the writes of one change
    t.out = SteadyNs();
    lock.Release();
    return t;
}

constexpr int kWaiters = 12;
constexpr int kRounds = 100;
// On a share each round's takeovers pay its round trips, a second or more
// under load: fewer rounds there, the local run keeping the many.
constexpr int kShareRounds = 12;

}  // namespace

// What one peer does; it does nothing when not started as a peer.
TEST(FileLockPeer, WaitsForTheLockWhenStartedAsAPeer) {
    const QString job = qEnvironmentVariable(kPeerVariable);
    if (job.isEmpty()) return;
    SetDriveRoot(qEnvironmentVariable("KIPORIN_ROOT"));
    if (job == QStringLiteral("turns")) {
        // A turn at each "go <start>" from the test; the answer is one line.
        std::cout << "ready" << std::endl;
        std::string word;
        int64_t startNs = 0;
        while (std::cin >> word >> startNs && word == "go") {
            FileLock lock(kData);
            const Turn t = TakeTurn(lock, startNs);
            std::cout << (t.held ? "held " : "busy ") << t.in << ' ' << t.out << std::endl;
        }
    } else if (job == QStringLiteral("umask")) {
        // The mode of the lock it made, held.
        FileLock lock(kData);
        struct stat st;
        const bool made = lock.Acquire() == LockResult::Held &&
                          ::stat(QFile::encodeName(lock.LockPath()).constData(), &st) == 0;
        std::cout << (made ? int(st.st_mode & 0777) : -1) << std::endl;
    } else if (job == QStringLiteral("unreadable")) {
        QFile f(LocalPath(kLock));
        QFile mine(LocalPath(kData) + QStringLiteral(".peer"));
        if (f.open(QIODevice::ReadOnly) || !mine.open(QIODevice::WriteOnly) || !mine.remove()) {
            std::cout << "unfit" << std::endl;  // every file readable, or none writable
            return;
        }
        FakeClock clock;
        InstallFakeClock(&clock);
        FileLock lock(kData);
        const LockResult shortWait = lock.Acquire(kLockStaleMs / 2);
        const LockResult fullWait = lock.Acquire();
        InstallFakeClock(nullptr);
        std::cout << int(shortWait) << ' ' << int(fullWait) << ' ' << clock.now << std::endl;
    }
}

// A program started under a umask that takes the read bits away still makes
// its locks readable by everyone: a waiter of another user must be able to
// tell who holds one. The umask is the process's from its start.
TEST_F(FileLockTest, ALockFileIsReadableByEveryoneWhateverTheUmask) {
    // A share that keeps no modes has nothing to test.
    const QString probe = drives.Local(QStringLiteral("C:\\SHARE\\KIPO_1\\PROBE"));
    drives.WriteBytes(QStringLiteral("C:\\SHARE\\KIPO_1\\PROBE"), "x");
    ::chmod(QFile::encodeName(probe).constData(), 0600);
    struct stat st;
    if (::stat(QFile::encodeName(probe).constData(), &st) != 0 || (st.st_mode & 0777) != 0600)
        GTEST_SKIP() << "SKIPPED: this file system keeps no file modes";

    auto peer = StartPeer(drives, QStringLiteral("umask"), -1, 077);
    ASSERT_TRUE(peer->waitForStarted(30000));
    ASSERT_TRUE(peer->waitForFinished(60000));
    bool ok = false;
    const int mode = NextAnswer(*peer).toInt(&ok);
    ASSERT_TRUE(ok && mode >= 0);
    EXPECT_EQ(mode & 0444, 0444) << std::oct << mode;
}

// A lock that exists but cannot be read (a private lock of another user
// who then stopped) is judged like a lock of another machine: unchanged for
// the stale time, it is taken over.
TEST_F(FileLockTest, ALockFileThatCannotBeReadCountsAsUnchanged) {
    drives.WriteBytes(kLock, LockContents(QStringLiteral("otherpc"), 4242, "private"));
    const QByteArray lock = QFile::encodeName(drives.Local(kLock));
    ASSERT_EQ(::chmod(lock.constData(), 0600), 0);
    QString answer;
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(lock.constData(), 0), 0);
        FileLock waiter(kData);
        const LockResult shortWait = waiter.Acquire(kLockStaleMs / 2);
        const LockResult fullWait = waiter.Acquire();
        answer = QStringLiteral("%1 %2 %3").arg(int(shortWait)).arg(int(fullWait)).arg(clock.now);
    } else {
        // Root reads every file: the waiter runs as another user, in a
        // folder everyone may write.
        for (QString folder = drives.Local(QStringLiteral("C:\\SHARE\\KIPO_1"));
             folder.startsWith(drives.root()); folder = QFileInfo(folder).absolutePath())
            ::chmod(QFile::encodeName(folder).constData(), 0777);
        const int nobody = 65534;
        auto peer = StartPeer(drives, QStringLiteral("unreadable"), nobody);
        if (!peer->waitForStarted(30000))
            GTEST_SKIP() << "SKIPPED: this test program cannot be run as another user here";
        ASSERT_TRUE(peer->waitForFinished(60000));
        answer = QString::fromLatin1(NextAnswer(*peer));
        if (answer == QStringLiteral("unfit") || peer->exitCode() == 3)
            GTEST_SKIP() << "SKIPPED: another user here can read a private file or cannot write "
                            "the folder (a share without per-user modes), or no other user can be taken";
    }
    const QStringList got = answer.split(u' ');
    ASSERT_EQ(got.size(), 3) << qPrintable(answer);
    EXPECT_EQ(got[0].toInt(), int(LockResult::Busy));  // a shorter wait leaves it alone
    EXPECT_EQ(got[1].toInt(), int(LockResult::Held));  // a full wait takes it over
    EXPECT_GE(got[2].toLongLong(), kLockStaleMs);
    EXPECT_LT(got[2].toLongLong(), kLockStaleMs / 2 + kLockStaleMs + 200);
}

// A class's worth of waiters meets a lock left by an ended program, round
// after round: the takeover lets exactly one in at a time, each gets its turn,
// and nothing is left standing after the round.
class FileLockRace : public ::testing::TestWithParam<const char*> {};

TEST_P(FileLockRace, TwelveWaitersOnAStaleLockTakeTurnsOneAtATime) {
    testenv::TempDrives drives;
    drives.WriteBytes(kData, " 0 \r\n");
    const QByteArray stale = LockContents(QSysInfo::machineHostName(), EndedProcess(), "dead");
    const bool processes = QByteArray(GetParam()) == "processes";

    std::vector<std::unique_ptr<QProcess>> peers;
    if (processes) {
        for (int i = 0; i < kWaiters; ++i) peers.push_back(StartPeer(drives, QStringLiteral("turns")));
        // Started, so that the first round starts together too.
        for (auto& p : peers) ASSERT_EQ(NextAnswer(*p), "ready");
    }
    // The lock objects are made here: only the waits run side by side.
    std::vector<std::unique_ptr<FileLock>> locks;
    for (int i = 0; i < kWaiters && !processes; ++i) locks.push_back(std::make_unique<FileLock>(kData));

    int twoInside = 0, leftStanding = 0, notHeld = 0;
    const int rounds = testenv::IsShare(drives.root()) ? kShareRounds : kRounds;
    // A failed round is enough: the rest would only wait out their give-ups.
    for (int round = 0; round < rounds && twoInside + leftStanding + notHeld == 0; ++round) {
        drives.WriteBytes(kLock, stale);
        std::vector<Turn> turns(kWaiters);
        const int64_t startNs = SteadyNs() + 20000000;
        if (processes) {
            for (auto& p : peers) {
                p->write("go " + QByteArray::number(qlonglong(startNs)) + '\n');
                p->waitForBytesWritten(1000);
            }
            for (int i = 0; i < kWaiters; ++i) {
                const QList<QByteArray> f = NextAnswer(*peers[size_t(i)]).split(' ');
                ASSERT_EQ(f.size(), 3) << "peer " << i << " answered nothing";
                turns[size_t(i)] = {f[0] == "held", f[1].toLongLong(), f[2].toLongLong()};
            }
        } else {
            std::vector<std::thread> threads;
            for (int i = 0; i < kWaiters; ++i)
                threads.emplace_back([&, i] { turns[size_t(i)] = TakeTurn(*locks[size_t(i)], startNs); });
            for (auto& t : threads) t.join();
        }
        notHeld += int(std::count_if(turns.begin(), turns.end(), [](const Turn& t) { return !t.held; }));
        std::sort(turns.begin(), turns.end(), [](const Turn& a, const Turn& b) { return a.in < b.in; });
        for (size_t i = 1; i < turns.size(); ++i) {
            if (turns[i].held && turns[i - 1].held && turns[i].in < turns[i - 1].out) {
                ++twoInside;
                break;
            }
        }
        if (FileExists(kLock) || QFileInfo::exists(drives.Local(kLock) + QStringLiteral(".TAKE"))) {
            ++leftStanding;
            RemoveFile(kLock);
        }
    }
    for (auto& p : peers) {
        p->closeWriteChannel();
        EXPECT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().constData();
    }
    EXPECT_EQ(twoInside, 0) << "rounds with two holders at once";
    EXPECT_EQ(leftStanding, 0) << "rounds that left a lock standing";
    EXPECT_EQ(notHeld, 0) << "turns that gave up";
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndPrograms, FileLockRace, ::testing::Values("threads", "processes"),
                         [](const auto& info) { return std::string(info.param); });
