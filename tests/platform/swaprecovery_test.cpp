// A put under a lock on a disk of this machine swaps names and compares what
// came out with what its change read. A machine that stops inside such a put
// leaves what the swap took out where the lock's next holder finds it: a
// newer file of another writer goes back in place, anything else goes, and
// a put that never landed is never put in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <ctime>

#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/filelock.h"
#include "platform/locktiming.h"
#include "platform/textfile.h"
#include "support/callseam.h"
#include "support/machines.h"
#include "support/testenv.h"

using namespace platform;

namespace {

const QString kData = QStringLiteral("C:\\SHARE\\KIPO_1\\KIPOMENU2.DAT");
const QString kLock = QStringLiteral("C:\\SHARE\\KIPO_1\\KIPOMENU2.LCK");

class SwapRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        drives.WriteBytes(kData, "old");
        data = drives.Local(kData);
        folder = QFileInfo(data).absolutePath();
        if (testenv::IsShare(folder)) GTEST_SKIP() << "the share's client swaps no names";
    }

    // Another writer's file put in place the way a put does (a new file),
    // written a moment after ours: a takeover comes only after the stale time.
    // Or written a moment before ours, its put stalled until after our
    // change read the file.
    // Or written in the same second as `ours`, the file on its way in.
    void TheirsLands(bool writtenBefore = false, const char* ours = nullptr) const {
        const QString theirs = folder + QStringLiteral("/theirs.tmp");
        {
            QFile file(theirs);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write("theirs"), 6);
        }
        struct timespec later[2];
        ::clock_gettime(CLOCK_REALTIME, &later[0]);
        later[0].tv_sec += writtenBefore ? -2 : 2;
        struct stat put;
        if (ours && ::lstat(ours, &put) == 0) later[0] = {put.st_mtim.tv_sec, 0};
        later[1] = later[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(theirs).constData(), later, 0), 0);
        ASSERT_EQ(::rename(QFile::encodeName(theirs).constData(),
                           QFile::encodeName(data).constData()),
                  0);
    }

    // The hidden entries of the folder: temporaries, swap and kept files.
    QStringList Hidden() const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)
            .filter(QStringLiteral(".kptmp."));
    }

    // What the lock's next holder reads, and the hidden files left once it and
    // one more holder have had the lock.
    QByteArray NextHolderReads() {
        FileLock next(kData);
        EXPECT_EQ(next.Acquire(), LockResult::Held);
        const QByteArray read = drives.ReadBytes(kData);
        next.Release();
        EXPECT_EQ(next.Acquire(), LockResult::Held);
        next.Release();
        return read;
    }

    testenv::TempDrives drives;
    QString data, folder;
};

bool IsPutOf(const char* to, const QString& data) { return to && QFile::decodeName(to) == data; }

// What the disk keeps of a file's times: to the nanosecond, whole seconds
// (an ext4 of 128-byte inodes), or what another account's file keeps: its
// times are not ours to set.
enum class Times { Kept, WholeSeconds, NotOurs };

// The calls of the table installed now (a CallSeam's), times as `times`
// says, while it stands.
class TimesSeam {
public:
    explicit TimesSeam(Times times) {
        if (times == Times::Kept) return;
        Inner() = sys::detail::g_calls;
        table_ = *Inner();
        if (times == Times::WholeSeconds) {
            table_.fstat = [](int fd, struct stat* st) { return Whole(Inner()->fstat(fd, st), st); };
            table_.stat = [](const char* p, struct stat* st) { return Whole(Inner()->stat(p, st), st); };
            table_.lstat = [](const char* p, struct stat* st) { return Whole(Inner()->lstat(p, st), st); };
            table_.futimens = [](int fd, const struct timespec times[2]) {
                const struct timespec whole[2] = {
                    {times[0].tv_sec, times[0].tv_nsec == UTIME_OMIT ? UTIME_OMIT : 0},
                    {times[1].tv_sec, times[1].tv_nsec == UTIME_OMIT ? UTIME_OMIT : 0}};
                return ::futimens(fd, whole);
            };
        } else {
            table_.futimens = [](int, const struct timespec*) {
                errno = EPERM;
                return -1;
            };
        }
        sys::InstallFileCalls(&table_);
    }
    ~TimesSeam() {
        if (Inner()) sys::InstallFileCalls(Inner());
        Inner() = nullptr;
    }
    TimesSeam(const TimesSeam&) = delete;
    TimesSeam& operator=(const TimesSeam&) = delete;

private:
    static const sys::FileCalls*& Inner() {
        static const sys::FileCalls* inner = nullptr;
        return inner;
    }
    static int Whole(int result, struct stat* st) {
        if (result == 0) st->st_atim.tv_nsec = st->st_mtim.tv_nsec = st->st_ctim.tv_nsec = 0;
        return result;
    }
    sys::FileCalls table_{};
};

}  // namespace

// The machine stops (its process ends at once) inside its put: before its
// swap, with its file on its way, or right after its swap, before it could
// compare. Where a taker that could not read its lock (or an older build)
// had put another writer's file meanwhile, that file is what the swap took
// out; the next holder puts it back and reads it. Stopped right after it put
// that file back itself, its own file out is never put back, whatever the
// times of the two.
TEST_F(SwapRecoveryTest, APutWhoseMachineStoppedIsFinishedByTheNextHolder) {
    enum class Stop { BeforeSwap, AfterSwap, AfterPutBack };
    struct Case {
        const char* name;
        bool takenOver;    // by a taker that left the put on its way, and let go
        bool theirsLands;  // that taker put its file first
        Stop stop;
        QByteArray read;  // what the next holder reads
    };
    const Case cases[] = {
        {"theirs came out of the swap", true, true, Stop::AfterSwap, "theirs"},
        {"what the change read came out", false, false, Stop::AfterSwap, "mine"},
        {"theirs put back, its own out", true, true, Stop::AfterPutBack, "theirs"},
        {"stopped on its way, theirs in place", true, true, Stop::BeforeSwap, "theirs"},
        {"stopped on its way, taken over", true, false, Stop::BeforeSwap, "old"},
        {"stopped on its way, its lock left", false, false, Stop::BeforeSwap, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drives.WriteBytes(kData, "old");
        const pid_t child = ::fork();
        if (child == 0) {
            bool swapped = false;
            FileLock lock(kData);
            if (lock.Acquire() != LockResult::Held) ::_exit(2);
            const testenv::CallSeam seam([&](testenv::Call call, const char*, const char* to) {
                if (swapped) ::_exit(0);
                if (call == testenv::Call::Rename && IsPutOf(to, data) && c.stop == Stop::AfterPutBack &&
                    !drives.ReadBytes(kData).startsWith("old")) {
                    swapped = true;  // this swap puts theirs back
                    return 0;
                }
                if (call == testenv::Call::Rename && IsPutOf(to, data)) {
                    if (c.takenOver) ::unlink(QFile::encodeName(drives.Local(kLock)).constData());
                    if (c.theirsLands) TheirsLands();
                    if (c.stop == Stop::BeforeSwap) ::_exit(0);
                    swapped = c.stop == Stop::AfterSwap;
                }
                return 0;
            });
            WriteBinaryFileConfirmed(kData, "mine", lock.Confirmation());
            ::_exit(3);
        }
        ASSERT_EQ(testenv::ExitCode(child), 0);
        EXPECT_EQ(NextHolderReads(), c.read);
        for (const QString& left : Hidden())
            EXPECT_FALSE(left.startsWith(QStringLiteral(".kptmp.swap."))) << qPrintable(left);
        for (const QString& left : Hidden()) QFile::remove(folder + u'/' + left);
    }
}

// A machine that goes on puts as before: alone, it leaves nothing beside the
// file; overtaken, it puts the other writer's file back and runs its change
// again; where a taker that read its lock removed its put on its way, its
// late swap finds nothing to put; where the next holder put back a newer
// file while it stood still after its swap, it finds its own file out and
// runs its change again; where another machine's put holds the swap name,
// it puts through its own name.
TEST_F(SwapRecoveryTest, AMachineThatGoesOnPutsOrRunsItsChangeAgain) {
    enum class Meets { Nothing, TakerLeftPut, TakerRemovedPut, NextHolderPutBack, SwapNameTaken };
    struct Case {
        const char* name;
        Meets meets;
        bool told;        // the put is told done
        QByteArray read;  // what stands in the end
    };
    const Case cases[] = {
        {"alone", Meets::Nothing, true, "mine"},
        {"overtaken, its put left", Meets::TakerLeftPut, false, "theirs"},
        {"overtaken, its put removed", Meets::TakerRemovedPut, false, "theirs"},
        {"stood still after its swap", Meets::NextHolderPutBack, false, "theirs"},
        {"the swap name taken", Meets::SwapNameTaken, true, "mine"},
    };
    const QString swapName = folder + QStringLiteral("/.kptmp.swap.KIPOMENU2.DAT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drives.WriteBytes(kData, "old");
        FileLock lock(kData);
        ASSERT_EQ(lock.Acquire(), LockResult::Held);
        const QByteArray held = drives.ReadBytes(kLock);
        const QString other = folder + QStringLiteral("/.kptmp.abcdefghijkl.KIPOMENU2.DAT");
        if (c.meets == Meets::SwapNameTaken) {
            drives.WriteBytes(QStringLiteral("C:\\SHARE\\KIPO_1\\.kptmp.abcdefghijkl.KIPOMENU2.DAT"),
                              "another put");
            ASSERT_EQ(::link(QFile::encodeName(other).constData(),
                             QFile::encodeName(swapName).constData()),
                      0);
        }
        bool swapped = false, after = false;
        WriteResult result;
        {
            const testenv::CallSeam seam([&](testenv::Call call, const char*, const char* to) {
                if (swapped && !after) {
                    after = true;
                    if (c.meets == Meets::NextHolderPutBack) {
                        std::optional<FileIdentity> inPlace = IdentityOf(data);
                        RecoverSwap(data, inPlace);
                    }
                }
                if (call != testenv::Call::Rename || !IsPutOf(to, data) || swapped) return 0;
                swapped = true;
                if (c.meets == Meets::Nothing || c.meets == Meets::SwapNameTaken) return 0;
                if (c.meets == Meets::TakerRemovedPut) RemovePendingPuts(data, held);
                drives.WriteBytes(kLock, LockContents(QStringLiteral("laterpc"), 99, "later"));
                TheirsLands();
                return 0;
            });
            result = WriteBinaryFileConfirmed(kData, "mine", lock.Confirmation());
        }
        EXPECT_TRUE(swapped);
        EXPECT_EQ(result == WriteResult::Ok, c.told);
        EXPECT_EQ(drives.ReadBytes(kData), c.read);
        lock.Release();
        QStringList left = Hidden();
        if (c.meets == Meets::SwapNameTaken) {
            EXPECT_EQ(left, QStringList({QStringLiteral(".kptmp.abcdefghijkl.KIPOMENU2.DAT"),
                                         QStringLiteral(".kptmp.swap.KIPOMENU2.DAT")}));
            QFile::remove(other);
            QFile::remove(swapName);
        } else if (c.meets == Meets::NextHolderPutBack) {
            // Its own file stays under the swap name until the next holder,
            // with a second name that marks it as never to go back.
            ASSERT_EQ(left.size(), 2);
            EXPECT_EQ(left.back(), QStringLiteral(".kptmp.swap.KIPOMENU2.DAT"));
            struct stat mark, out;
            ASSERT_EQ(::lstat(QFile::encodeName(folder + u'/' + left.front()).constData(), &mark), 0);
            ASSERT_EQ(::lstat(QFile::encodeName(swapName).constData(), &out), 0);
            EXPECT_EQ(mark.st_ino, out.st_ino);
            QFile::remove(drives.Local(kLock));
            ASSERT_EQ(lock.Acquire(), LockResult::Held);
            lock.Release();
            EXPECT_EQ(Hidden(), QStringList());
        } else {
            EXPECT_EQ(left, QStringList());
        }
        for (const QString& file : Hidden()) QFile::remove(folder + u'/' + file);
        QFile::remove(drives.Local(kLock));  // the other machine's lock, let go
    }
}

// A put whose swap the file system refused as busy, and whose look at its
// lock before the next try stalled past the time a call may take, counts its
// lock lost and gives up; where its swap name could not be removed then,
// its file stays under it with a second name, and the lock's next holder
// (here the same change run again) removes it instead of putting it: the
// change lands once, and nothing stays under the swap name.
TEST_F(SwapRecoveryTest, APutGivenUpNeverLandsLater) {
    struct Case {
        const char* name;
        int refusals;  // of the swap name's removals, each as busy
    };
    const Case cases[] = {
        {"its removal refused once", 1},
        {"its removal refused while the change runs", 1 << 20},
    };
    const QString swapName = folder + QStringLiteral("/.kptmp.swap.KIPOMENU2.DAT");
    const QString lockFile = drives.Local(kLock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drives.WriteBytes(kData, "old");
        // Written a while ago: the given-up file is the newer one.
        struct timespec earlier[2];
        ::clock_gettime(CLOCK_REALTIME, &earlier[0]);
        earlier[0].tv_sec -= 10;
        earlier[1] = earlier[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(data).constData(), earlier, 0), 0);
        FakeClock clock;
        InstallFakeClock(&clock);
        bool swapRefused = false, lookStalled = false;
        int refusals = c.refusals;
        LockResult locked = LockResult::Failed;
        {
            const testenv::CallSeam seam([&](testenv::Call call, const char* path, const char* to) {
                if (!path) return 0;
                const QString at = QFile::decodeName(path);
                if (call == testenv::Call::Rename && IsPutOf(to, data) && !swapRefused) {
                    swapRefused = true;
                    return EBUSY;
                }
                if (swapRefused && !lookStalled && at == lockFile) {
                    lookStalled = true;
                    clock.now += CurrentLockTiming().staleMs;
                }
                if (call == testenv::Call::Unlink && at == swapName && refusals > 0) {
                    --refusals;
                    return EBUSY;
                }
                return 0;
            });
            FileLock lock(kData);
            locked = lock.Run([&] {
                WriteBinaryFileConfirmed(kData, drives.ReadBytes(kData) + "+", lock.Confirmation());
            });
            lock.Release();
        }
        InstallFakeClock(nullptr);
        EXPECT_TRUE(swapRefused && lookStalled);
        EXPECT_EQ(locked, LockResult::Held);
        EXPECT_EQ(drives.ReadBytes(kData), "old+");
        EXPECT_EQ(NextHolderReads(), "old+");
        EXPECT_FALSE(Hidden().contains(QStringLiteral(".kptmp.swap.KIPOMENU2.DAT")));
        for (const QString& file : Hidden()) QFile::remove(folder + u'/' + file);
    }
}

// The stale sweep leaves a put's file that stands under its target's swap
// name as well, however old: its two names tell the lock's next holder that
// it never landed. Alone under a temporary name, an old one goes.
TEST_F(SwapRecoveryTest, TheSweepLeavesAPutThatNeverLandedToTheNextHolder) {
    const QString swapName = QStringLiteral(".kptmp.swap.KIPOMENU2.DAT");
    const QString pending = QStringLiteral(".kptmp.abcdefghijkl.KIPOMENU2.DAT");
    const QString alone = QStringLiteral(".kptmp.mnopqrstuvwx.KIPOMENU2.DAT");
    for (const QString& name : {pending, alone}) {
        const QString path = folder + u'/' + name;
        drives.WriteBytes(QStringLiteral("C:\\SHARE\\KIPO_1\\") + name, "given up");
        struct timespec old[2];
        ::clock_gettime(CLOCK_REALTIME, &old[0]);
        old[0].tv_sec -= 2 * 3600;
        old[1] = old[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), old, 0), 0);
    }
    ASSERT_EQ(::link(QFile::encodeName(folder + u'/' + pending).constData(),
                     QFile::encodeName(folder + u'/' + swapName).constData()),
              0);
    EXPECT_EQ(RemoveStaleTemporaries(folder), 1);
    EXPECT_EQ(Hidden(), QStringList({pending, swapName}));
    EXPECT_EQ(NextHolderReads(), "old");
    EXPECT_EQ(Hidden(), QStringList({pending}));
    EXPECT_EQ(RemoveStaleTemporaries(folder), 1);
}

// The next holder removes a put on its way that stands under the swap name;
// where its removal is refused as busy and the stalled put's swap lands
// meanwhile, the try after looks again: what the swap took out of the name,
// another writer's file, stays for that put's machine to put back.
TEST_F(SwapRecoveryTest, ARemovalTriedAgainAfterALateSwapLeavesWhatTheSwapTookOut) {
    drives.WriteBytes(kData, "theirs");
    const QString pending = folder + QStringLiteral("/.kptmp.abcdefghijkl.KIPOMENU2.DAT");
    const QString swapName = folder + QStringLiteral("/.kptmp.swap.KIPOMENU2.DAT");
    {
        QFile file(pending);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("late"), 4);
    }
    ASSERT_EQ(::link(QFile::encodeName(pending).constData(), QFile::encodeName(swapName).constData()),
              0);
    bool landed = false;
    {
        const testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
            if (call != testenv::Call::Unlink || !path || QFile::decodeName(path) != swapName || landed)
                return 0;
            landed = true;
            EXPECT_EQ(sys::SystemCalls().renameExchange(QFile::encodeName(swapName).constData(),
                                                         QFile::encodeName(data).constData()),
                      0);
            return EBUSY;
        });
        FileLock lock(kData);
        EXPECT_EQ(lock.Acquire(), LockResult::Held);
    }
    EXPECT_TRUE(landed);
    EXPECT_EQ(drives.ReadBytes(kData), "late");
    QFile swapped(swapName);
    ASSERT_TRUE(swapped.open(QIODevice::ReadOnly));
    EXPECT_EQ(swapped.readAll(), "theirs");
    QFile::remove(pending);
    QFile::remove(swapName);
}

// A taker of a stale lock removes the former holder's put on its way; where
// the put's swap name cannot be removed, its pending name stays too, so that
// the file keeps the two names that tell the next holder it never landed.
TEST_F(SwapRecoveryTest, APendingPutWhoseSwapNameStaysKeepsItsSecondName) {
    struct timespec earlier[2];
    ::clock_gettime(CLOCK_REALTIME, &earlier[0]);
    earlier[0].tv_sec -= 10;
    earlier[1] = earlier[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(data).constData(), earlier, 0), 0);
    const QByteArray stale = LockContents(QStringLiteral("stoppedpc"), 42, "stale");
    const QString pending = LockedTemporaryPath(data, stale);
    const QString swapName = folder + QStringLiteral("/.kptmp.swap.KIPOMENU2.DAT");
    {
        QFile file(pending);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("mine"), 4);
    }
    ASSERT_EQ(::link(QFile::encodeName(pending).constData(), QFile::encodeName(swapName).constData()),
              0);
    FakeClock clock;
    InstallFakeClock(&clock);
    {
        const testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
            return call == testenv::Call::Unlink && path && QFile::decodeName(path) == swapName
                       ? EBUSY
                       : 0;
        });
        EXPECT_FALSE(RemovePendingPuts(data, stale));
    }
    InstallFakeClock(nullptr);
    EXPECT_TRUE(QFileInfo::exists(pending));
    EXPECT_EQ(NextHolderReads(), "old");
    EXPECT_FALSE(Hidden().contains(QStringLiteral(".kptmp.swap.KIPOMENU2.DAT")));
    QFile::remove(pending);
}

// A put that lands after its lock was taken over, and another writer's file
// put meanwhile, swaps that file out; where the swap that puts it back fails
// (refused as busy for the retry time, a disk error), that file waits where
// every next holder of the lock looks, also where another put holds the swap
// name, and the change's next run puts it back before it reads: the change
// lands once, on the other writer's file. Where the swap is refused then
// too, a rename puts it back over the late file; where the change is given
// up after a late put, it goes back first. Only where no call can put it back
// is the change told failed with its file in place, and the lock's next
// holder puts the other writer's file back.
TEST_F(SwapRecoveryTest, AnotherWritersFileThatCouldNotGoBackIsPutBackBeforeTheChangeRunsAgain) {
    constexpr int kUntilRelocked = -1, kForGood = 1 << 20;
    struct Case {
        const char* name;
        int refusals;  // of the puts back into place after a put landed late
        int error;
        bool swapsOnly;      // only swaps are refused, not renames
        bool swapNameTaken;  // by another put, when the first run puts
        bool lateEveryRun;   // each run's put lands late
        LockResult locked;
        QByteArray after;  // what stands once the change is done
        QByteArray read;   // what the lock's next holder then reads
        bool theirsWrittenBefore = false;
        Times times = Times::Kept;
        bool sameSecond = false;  // theirs written in the second ours was
        // The lock's next holder, another machine, takes it while the late
        // put's swap back is refused.
        bool nextHolderMeanwhile = false;
        bool backNameRefused = false;  // as busy, as the put back is
    };
    const Case cases[] = {
        {"refused as busy for the retry time", kUntilRelocked, EBUSY, false, false, false,
         LockResult::Held, "theirs+", "theirs+"},
        {"a disk error", 1, EIO, false, false, false, LockResult::Held, "theirs+", "theirs+"},
        {"the swap name taken", kUntilRelocked, EBUSY, false, true, false, LockResult::Held,
         "theirs+", "theirs+"},
        {"the swap name taken, refused for good", kForGood, EBUSY, false, true, false,
         LockResult::Busy, "old+", "theirs"},
        {"the swap name taken, a disk error for good", kForGood, EIO, false, true, false,
         LockResult::Failed, "old+", "theirs"},
        {"swaps refused for good", kForGood, EBUSY, true, false, false, LockResult::Held, "theirs",
         "theirs"},
        {"late at every run", kUntilRelocked, EBUSY, false, false, true, LockResult::Busy,
         "theirs", "theirs"},
        {"refused as busy for good", kForGood, EBUSY, false, false, false, LockResult::Busy, "old+",
         "theirs"},
        {"a disk error for good", kForGood, EIO, false, false, false, LockResult::Failed, "old+",
         "theirs"},
        {"refused as busy for good, theirs written before ours", kForGood, EBUSY, false, false,
         false, LockResult::Busy, "old+", "theirs", true},
        {"the swap name taken, refused for good, theirs written before ours", kForGood, EBUSY,
         false, true, false, LockResult::Busy, "old+", "theirs", true},
        {"refused as busy for good, theirs in ours's second, whole seconds kept", kForGood, EBUSY,
         false, false, false, LockResult::Busy, "old+", "theirs", false, Times::WholeSeconds, true},
        {"the swap name taken, refused for good, whole seconds kept", kForGood, EBUSY, false,
         true, false, LockResult::Busy, "old+", "theirs", false, Times::WholeSeconds, true},
        {"refused as busy for good, theirs written before ours, another account's", kForGood,
         EBUSY, false, false, false, LockResult::Busy, "old+", "theirs", true, Times::NotOurs},
        {"the next holder meanwhile, theirs written before ours", kUntilRelocked, EBUSY, false,
         false, false, LockResult::Held, "theirs+", "theirs+", true, Times::Kept, false, true},
        {"the next holder meanwhile, whole seconds kept", kUntilRelocked, EBUSY, false, false,
         false, LockResult::Held, "theirs+", "theirs+", false, Times::WholeSeconds, true, true},
        {"the swap name taken, the back name refused too", kUntilRelocked, EBUSY, false, true,
         false, LockResult::Held, "theirs+", "theirs+", false, Times::Kept, false, false, true},
    };
    const QString lockFile = drives.Local(kLock);
    const QString swapName = folder + QStringLiteral("/.kptmp.swap.KIPOMENU2.DAT");
    const QString planted = folder + QStringLiteral("/.kptmp.abcdefghijkl.KIPOMENU2.DAT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drives.WriteBytes(kData, "old");
        FakeClock clock;
        InstallFakeClock(&clock);
        bool landed = false, nextHeld = false;
        int refusals = 0;
        LockResult locked = LockResult::Failed;
        {
            const testenv::CallSeam seam([&](testenv::Call call, const char* path, const char* to) {
                if (landed && call == testenv::Call::Open && path && QFile::decodeName(path) == lockFile &&
                    refusals == kUntilRelocked)
                    refusals = 0;
                if (c.backNameRefused && refusals != 0 && call == testenv::Call::Rename && to &&
                    QFile::decodeName(to).endsWith(QStringLiteral("/.kptmp.back.KIPOMENU2.DAT")))
                    return EBUSY;
                if (call != testenv::Call::Rename || !IsPutOf(to, data)) return 0;
                QFile from(QFile::decodeName(path));
                const bool put = from.open(QIODevice::ReadOnly) && from.readAll().endsWith('+');
                if (put && (!landed || c.lateEveryRun)) {
                    // The other machine took the stale lock over, put its
                    // file and let go, just before this put lands.
                    landed = true;
                    refusals = c.refusals;
                    drives.WriteBytes(kLock, LockContents(QStringLiteral("laterpc"), 99, "later"));
                    TheirsLands(c.theirsWrittenBefore, c.sameSecond ? path : nullptr);
                    QFile::remove(lockFile);
                    return 0;
                }
                if (refusals == 0 || (c.swapsOnly && !testenv::CallSeam::Swapping())) return 0;
                if (c.nextHolderMeanwhile && !nextHeld) {
                    nextHeld = true;
                    FileLock next(kData);
                    EXPECT_EQ(next.Acquire(), LockResult::Held);
                    EXPECT_EQ(drives.ReadBytes(kData), "theirs");
                    next.Release();
                }
                if (refusals > 0) --refusals;
                return c.error;
            });
            const TimesSeam times(c.times);
            FileLock lock(kData);
            bool first = true;
            locked = lock.Run([&] {
                if (c.swapNameTaken && first) {
                    QFile planting(planted);
                    ASSERT_TRUE(planting.open(QIODevice::WriteOnly));
                    planting.write("another put");
                    planting.close();
                    ASSERT_EQ(::link(QFile::encodeName(planted).constData(),
                                     QFile::encodeName(swapName).constData()),
                              0);
                }
                first = false;
                WriteBinaryFileConfirmed(kData, drives.ReadBytes(kData) + "+", lock.Confirmation());
            });
        }
        InstallFakeClock(nullptr);
        EXPECT_TRUE(landed);
        EXPECT_EQ(nextHeld, c.nextHolderMeanwhile);
        EXPECT_EQ(locked, c.locked);
        EXPECT_EQ(drives.ReadBytes(kData), c.after);
        {
            const TimesSeam times(c.times);
            EXPECT_EQ(NextHolderReads(), c.read);
        }
        QFile::remove(planted);
        EXPECT_TRUE(Hidden().isEmpty()) << qPrintable(Hidden().join(u' '));
        for (const QString& file : Hidden()) QFile::remove(folder + u'/' + file);
        QFile::remove(lockFile);
    }
}

// Another writer's file that a late swap took out waits under the swap name
// for the lock's next holder; where it cannot go back (refused as busy for
// the retry time, a disk error), the lock is not handed to a change, which
// would put that writer's change out for good, and it goes back at a later
// taking. Nor is it where another machine's put on its way stands under the
// swap name and cannot be removed: it may land while the change reads.
TEST_F(SwapRecoveryTest, ALockWhoseTakingCannotPutAnotherWritersFileBackIsNotHeld) {
    const struct {
        const char* name;
        bool onItsWay;  // what stands under the swap name: a put on its way, else a newer file
        int error;      // of the swaps into place, or of the removals of a put on its way
        LockResult locked;
        QByteArray read;  // by a later holder
    } cases[] = {
        {"a newer file, refused as busy", false, EBUSY, LockResult::Busy, "theirs"},
        {"a newer file, a disk error", false, EIO, LockResult::Failed, "theirs"},
        {"a put on its way, refused as busy", true, EBUSY, LockResult::Busy, "mine"},
    };
    const QString swapName = folder + QStringLiteral("/.kptmp.swap.KIPOMENU2.DAT");
    const QString pending = folder + QStringLiteral("/.kptmp.abcdefghijkl.KIPOMENU2.DAT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drives.WriteBytes(kData, "mine");
        TheirsLands();
        if (c.onItsWay) {
            ASSERT_EQ(::rename(QFile::encodeName(data).constData(), QFile::encodeName(pending).constData()), 0);
            ASSERT_EQ(::link(QFile::encodeName(pending).constData(), QFile::encodeName(swapName).constData()), 0);
        } else {
            ASSERT_EQ(::rename(QFile::encodeName(data).constData(), QFile::encodeName(swapName).constData()), 0);
        }
        drives.WriteBytes(kData, "mine");
        FakeClock clock;
        InstallFakeClock(&clock);
        {
            const testenv::CallSeam seam([&](testenv::Call call, const char* path, const char* to) {
                const bool refused = c.onItsWay ? call == testenv::Call::Unlink && path &&
                                                      QFile::decodeName(path) == swapName
                                                : call == testenv::Call::Rename && IsPutOf(to, data);
                return refused ? c.error : 0;
            });
            FileLock lock(kData);
            EXPECT_EQ(lock.Acquire(), c.locked);
            EXPECT_FALSE(lock.IsHeld());
        }
        InstallFakeClock(nullptr);
        EXPECT_FALSE(QFileInfo::exists(drives.Local(kLock)));
        EXPECT_EQ(NextHolderReads(), c.read);
        QFile::remove(pending);
        EXPECT_TRUE(Hidden().isEmpty()) << qPrintable(Hidden().join(u' '));
    }
}
