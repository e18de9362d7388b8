#include "platform/putfiles.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "support/callseam.h"
#include "support/testenv.h"

using namespace platform;

namespace {

// What the file system answers a hard link and a no-replace rename with; 0
// lets the call go on.
int g_linkError = 0;
int g_renameNoReplaceError = 0;

int RefusingLink(const char* from, const char* to) {
    if (g_linkError == 0) return sys::SystemCalls().link(from, to);
    errno = g_linkError;
    return -1;
}

int RefusingRenameNoReplace(const char* from, const char* to) {
    if (g_renameNoReplaceError == 0) return sys::SystemCalls().renameNoReplace(from, to);
    errno = g_renameNoReplaceError;
    return -1;
}

const QString kCard = QStringLiteral("C:\\KIPO_1\\N_2.DAT");

}  // namespace

// A new file is put only where none stands, on every kind of file system, and
// taking it back removes it only while it is still the file put.
TEST(PutFiles, ANewFileNeverReplacesOneAndUndoTakesBackOnlyItsOwn) {
    struct Case {
        const char* what;
        int linkError, renameNoReplaceError;
    };
    const Case cases[] = {
        {"hard links", 0, 0},
        {"no hard links", EPERM, 0},
        {"neither links nor a no-replace rename (a share)", ENOSYS, EINVAL},
    };
    sys::FileCalls calls = sys::SystemCalls();
    calls.link = RefusingLink;
    calls.renameNoReplace = RefusingRenameNoReplace;
    sys::InstallFileCalls(&calls);
    for (const Case& c : cases) {
        testenv::TempDrives drives;
        g_linkError = c.linkError;
        g_renameNoReplaceError = c.renameNoReplaceError;
        FileLock lock(QStringLiteral("C:\\KIPO_1\\NFRAME.DAT"));
        drives.WriteBytes(kCard, "theirs");
        ASSERT_EQ(lock.Acquire(), LockResult::Held) << c.what;
        PutFiles put(lock);

        EXPECT_EQ(put.PutNew(kCard, "mine"), WriteResult::Failed) << c.what;
        EXPECT_TRUE(put.NameTaken()) << c.what;
        EXPECT_EQ(drives.ReadBytes(kCard), "theirs") << c.what;

        RemoveFile(kCard);
        ASSERT_EQ(put.PutNew(kCard, "mine"), WriteResult::Ok) << c.what;
        EXPECT_FALSE(put.NameTaken()) << c.what;
        EXPECT_EQ(drives.ReadBytes(kCard), "mine") << c.what;
        const QString folder = drives.Local(QStringLiteral("C:\\KIPO_1"));
        QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        entries.sort();
        EXPECT_EQ(entries, (QStringList{"NFRAME.LCK", "N_2.DAT"})) << c.what;

        // Written over in place by another machine, or replaced by its file
        // of the same bytes: its file stays.
        drives.WriteBytes(kCard, "theirs");
        put.Undo();
        EXPECT_EQ(drives.ReadBytes(kCard), "theirs") << c.what;
        RemoveFile(kCard);
        ASSERT_EQ(put.PutNew(kCard, "mine"), WriteResult::Ok) << c.what;
        const QString local = drives.Local(kCard);
        drives.WriteBytes(kCard + ".NEW", "mine");
        ASSERT_EQ(::rename(QFile::encodeName(local + ".NEW"), QFile::encodeName(local)), 0);
        put.Undo();
        EXPECT_EQ(drives.ReadBytes(kCard), "mine") << c.what;

        RemoveFile(kCard);
        ASSERT_EQ(put.PutNew(kCard, "mine"), WriteResult::Ok) << c.what;
        put.Undo();
        EXPECT_FALSE(FileExists(kCard)) << c.what;
    }
    sys::InstallFileCalls(nullptr);
    g_linkError = g_renameNoReplaceError = 0;
}

// A change that did not keep its files takes them back after its last run,
// also when the looks that confirm its lock stall on the first tries (a
// machine that stalls, a share call that hangs), the share refuses a
// removal as busy past the retry time, or the look at the card itself fails
// (a read that says nothing of whose file it is); and a run again never begins while a
// former run's file stands not taken back. No card file is left that no
// order names.
TEST(PutFiles, FilesNotKeptAreTakenBackThoughTheirUndoMeetsStallsAndRefusals) {
    struct Case {
        const char* what;
        int lockStalls;  // the looks at the lock that stall, once the card stands
        int refusals;    // removals of the card refused as busy past the retry time
        int unreadable;  // reads of the card that fail (a share's hiccup, a file held open)
        bool overtaken;  // the lock is lost after the first run's put; a later run keeps N_3
    };
    const Case cases[] = {
        {"one confirm stalls", 1, 0, 0, false},
        {"two confirms stall", 2, 0, 0, false},
        {"four confirms stall", 4, 0, 0, false},
        {"the removal is refused", 0, 1, 0, false},
        {"the removal is refused in the run again", 0, 1, 0, true},
        {"the card cannot be read once", 0, 0, 1, false},
        {"the card cannot be read past the retry time", 0, 0, 40, false},
    };
    testenv::TempDrives drives;
    drives.WriteBytes(QStringLiteral("C:\\KIPO_1\\NFRAME.DAT"), " 0 \r\n");
    const QString later = QStringLiteral("C:\\KIPO_1\\N_3.DAT");
    FakeClock clock;
    InstallFakeClock(&clock);
    const int64_t stall = 2 * CurrentLockTiming().SlowCallMs();
    for (const Case& c : cases) {
        RemoveFile(kCard);
        RemoveFile(later);
        int stallsLeft = 0, refusalsLeft = 0, unreadableLeft = 0, runs = 0;
        {
            const testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
                const QByteArray name(path ? path : "");
                if (call == testenv::Call::Open && stallsLeft > 0 && name.endsWith("NFRAME.LCK")) {
                    --stallsLeft;
                    clock.now += stall;
                }
                if (call == testenv::Call::Open && unreadableLeft > 0 && name.endsWith("N_2.DAT")) {
                    --unreadableLeft;
                    clock.now += 100;
                    return EIO;
                }
                if (call == testenv::Call::Unlink && refusalsLeft > 0 && name.endsWith("N_2.DAT")) {
                    --refusalsLeft;
                    clock.now += CurrentLockTiming().busyRetryMs;
                    return EBUSY;
                }
                return 0;
            });
            FileLock lock(QStringLiteral("C:\\KIPO_1\\NFRAME.DAT"));
            PutFiles put(lock);
            put.Run([&] {
                if (++runs > 1) {
                    ASSERT_EQ(put.PutNew(later, "mine"), WriteResult::Ok) << c.what;
                    put.Keep();
                    return;
                }
                ASSERT_EQ(put.PutNew(kCard, "mine"), WriteResult::Ok) << c.what;
                stallsLeft = c.lockStalls;
                refusalsLeft = c.refusals;
                unreadableLeft = c.unreadable;
                // Its order's write failed, or another machine took the lock over.
                if (c.overtaken) lock.Overtaken();
            });
        }
        EXPECT_FALSE(FileExists(kCard)) << c.what;
        EXPECT_EQ(FileExists(later), c.overtaken) << c.what;
        EXPECT_FALSE(FileExists(QStringLiteral("C:\\KIPO_1\\NFRAME.LCK"))) << c.what;
    }
    InstallFakeClock(nullptr);
}

// On a share with neither links nor a no-replace rename, a new file whose
// rename over its claim is refused (another machine holds the name open)
// takes its empty claim back, also when the share refuses that removal as
// busy for a moment: no empty card file is left that no order names.
TEST(PutFiles, AClaimWhoseRenameWasRefusedIsTakenBackThoughItsRemovalIsRefusedOnce) {
    testenv::TempDrives drives;
    drives.WriteBytes(QStringLiteral("C:\\KIPO_1\\NFRAME.DAT"), " 0 \r\n");
    FileLock lock(QStringLiteral("C:\\KIPO_1\\NFRAME.DAT"));
    ASSERT_EQ(lock.Acquire(), LockResult::Held);
    PutFiles put(lock);
    bool renameRefused = false, removalRefused = false;
    {
        const testenv::CallSeam seam(
            [&](testenv::Call call, const char* path, const char* to) {
                const QByteArray target(to ? to : "");
                const QByteArray name(path ? path : "");
                if (call == testenv::Call::Rename && target.endsWith("/N_2.DAT") &&
                    !renameRefused) {
                    renameRefused = true;
                    return EEXIST;
                }
                if (call == testenv::Call::Unlink && name.endsWith("/N_2.DAT") && !removalRefused) {
                    removalRefused = true;
                    return EBUSY;
                }
                return 0;
            },
            true);
        EXPECT_EQ(put.PutNew(kCard, "mine"), WriteResult::Failed);
    }
    EXPECT_TRUE(renameRefused);
    EXPECT_TRUE(removalRefused);
    EXPECT_FALSE(FileExists(kCard));
}

// On such a share a new file stands as an empty claim until it is renamed
// over it. Its maker stalled after the claim (its close hung) past the time
// a claim may stand, and another machine took the claim over and put its
// own file: the late rename replaced that file.
TEST(PutFiles, AClaimTakenOverWhileItsMakerStalledIsNotRenamedOver) {
    testenv::TempDrives drives;
    drives.WriteBytes(QStringLiteral("C:\\KIPO_1\\NFRAME.DAT"), " 0 \r\n");
    bool claimed = false, takenOver = false;
    {
        const testenv::CallSeam seam(
            [&](testenv::Call call, const char* path, const char*) {
                if (call == testenv::Call::Open && path && QByteArray(path).endsWith("/KIPO_1/N_2.DAT"))
                    claimed = true;
                if (call == testenv::Call::Close && claimed && !takenOver) {
                    takenOver = true;
                    RemoveFile(kCard);
                    drives.WriteBytes(kCard, "theirs");
                }
                return 0;
            },
            true);
        EXPECT_EQ(WriteNewFile(kCard, "mine"), WriteResult::Failed);
    }
    EXPECT_TRUE(takenOver);
    QFile card(LocalPath(kCard));
    ASSERT_TRUE(card.open(QIODevice::ReadOnly));
    EXPECT_EQ(card.readAll(), QByteArray("theirs"));
    // Nothing of its own is left beside it.
    QStringList left = QDir(LocalPath(QStringLiteral("C:\\KIPO_1"))).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{"NFRAME.DAT", "N_2.DAT"}));
}

// What a failed change could not take back at all (every removal refused as
// busy, a share that would not answer for its claim) is not forgotten: the
// next change under that lock takes it back first, and so does the
// program's end. Either way no card file or claim is left that no order names.
TEST(PutFiles, WhatAChangeCouldNotTakeBackIsTakenBackLater) {
    struct Case {
        const char* what;
        bool claim;      // the name is claimed (a share) and the claim's own look fails
        bool atTheEnd;   // taken back at the program's end, not by the next change
    };
    const Case cases[] = {
        {"a card file, by the next change", false, false},
        {"a card file, at the end", false, true},
        {"an unlooked claim, by the next change", true, false},
        {"an unlooked claim, at the end", true, true},
    };
    FakeClock clock;
    InstallFakeClock(&clock);
    for (const Case& c : cases) {
        testenv::TempDrives drives;
        drives.WriteBytes(QStringLiteral("C:\\KIPO_1\\NFRAME.DAT"), " 0 \r\n");
        bool refuse = true, statFailed = false;
        const testenv::CallSeam seam(
            [&](testenv::Call call, const char* path, const char* to) {
                const QByteArray name(path ? path : ""), target(to ? to : "");
                if (!refuse) return 0;
                if (call == testenv::Call::Stat && !path && c.claim && !statFailed) {
                    statFailed = true;
                    return EIO;
                }
                if (call == testenv::Call::Rename && target.endsWith("/N_2.DAT") && c.claim)
                    return EEXIST;
                if (call == testenv::Call::Unlink && name.endsWith("/N_2.DAT")) {
                    clock.now += CurrentLockTiming().busyRetryMs;
                    return EBUSY;
                }
                return 0;
            },
            c.claim);
        {
            FileLock lock(QStringLiteral("C:\\KIPO_1\\NFRAME.DAT"));
            PutFiles put(lock);
            put.Run([&] {
                put.PutNew(kCard, "mine");
                put.Undo();  // its order could not be written
            });
        }
        ASSERT_TRUE(FileExists(kCard)) << c.what;
        refuse = false;
        if (c.atTheEnd) {
            TakeBackLeftPuts();
        } else {
            FileLock lock(QStringLiteral("C:\\KIPO_1\\NFRAME.DAT"));
            PutFiles put(lock);
            put.Run([&] { put.Keep(); });
        }
        EXPECT_FALSE(FileExists(kCard)) << c.what;
        EXPECT_FALSE(FileExists(QStringLiteral("C:\\KIPO_1\\NFRAME.LCK"))) << c.what;
    }
    InstallFakeClock(nullptr);
}
