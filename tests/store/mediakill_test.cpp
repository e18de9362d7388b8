// A program killed while it replaces a medium: the sound at the destination
// is always the old one or the new one, whole; never missing, never cut short.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <random>

#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "store/card.h"
#include "store/media.h"
#include "store/state.h"
#include "store/tables.h"
#include "support/testenv.h"

using namespace store;

namespace {

const QString kShare = QStringLiteral("C:\\SHARE\\");
const QString kOld = QStringLiteral("C:\\OLD\\");
const QString kNew = QStringLiteral("C:\\NEW\\");

QByteArray Pattern(char c, int size) {
    QByteArray bytes(size, c);
    bytes.back() = '$';  // a cut-short copy lacks its last byte
    return bytes;
}

}  // namespace

TEST(MediaKill, AKilledReplacementLeavesTheOldOrTheNewSoundWhole) {
    testenv::TempDrives drives;
    InitTables();
    ResetSharedState();
    card = CurrentCard{};
    card.CardLines[1] = QStringLiteral("＞サウンド 'song.wav',1,2,0,0");
    card.CardLineCount = 1;
    target.TargetBaseFolder = kShare;
    target.TargetFileFolder = kShare + QStringLiteral("KIPO_7\\");
    const QByteArray oldSound = Pattern('o', 512 << 10);
    const QByteArray newSound = Pattern('n', 1 << 20);
    drives.WriteBytes(kOld + QStringLiteral("MMDRV\\song.wav"), oldSound);
    drives.WriteBytes(kNew + QStringLiteral("MMDRV\\song.wav"), newSound);
    const QString destination = kShare + QStringLiteral("MMDRV\\song.wav");
    drives.WriteBytes(destination, oldSound);

    // One copy from the parent, to know how long the child's copies last.
    QElapsedTimer timer;
    timer.start();
    folders.MediaFolder = kNew + QStringLiteral("MMDRV\\");
    ASSERT_TRUE(CopyCardMediaToTarget().isEmpty());
    const qint64 copyUs = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
    ASSERT_EQ(drives.ReadBytes(destination), newSound);

    std::mt19937 random(8);
    std::uniform_int_distribution<qint64> delayUs(0, copyUs * 3 / 2);
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 24; ++round) {
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child replaces the sound over and over, from either folder,
            // and says so after each copy, until it is killed.
            ::close(done[0]);
            for (int i = 0; i < 100000; ++i) {
                folders.MediaFolder = (i + round) % 2 ? kNew + QStringLiteral("MMDRV\\")
                                                      : kOld + QStringLiteral("MMDRV\\");
                CopyCardMediaToTarget();
                if (::write(done[1], "c", 1) != 1) break;
            }
            ::_exit(0);
        }
        ::close(done[1]);
        // A few whole copies first, then the kill falls somewhere in the next one.
        char c;
        for (int k = 0; k < round % 3; ++k) ASSERT_EQ(::read(done[0], &c, 1), 1);
        ::usleep(useconds_t(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(done[0]);
        const QByteArray now = drives.ReadBytes(destination);
        ASSERT_TRUE(now == oldSound || now == newSound)
            << "round " << round << ": " << now.size() << " bytes at the destination";
        (now == newSound ? sawNew : sawOld)++;
    }
    // The children did their work: both contents were seen.
    EXPECT_GT(sawNew, 0);
    EXPECT_GT(sawOld, 0);

    // A temporary file a kill left is never listed as a sound, and goes once
    // it is old and the folder is written again.
    const QString folder = drives.Local(kShare + QStringLiteral("MMDRV"));
    EXPECT_EQ(platform::ListFiles(kShare + QStringLiteral("MMDRV\\")), QStringList{"song.wav"});
    if (!testenv::KeepsSetFileTimes(folder))
        GTEST_SKIP() << "SKIPPED: this file system does not keep a file time that is set";
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : left) {
        if (!platform::IsTemporaryName(name)) continue;
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-7200),
                      QFileDevice::FileModificationTime);
    }
    platform::ForgetSweepsForTest();  // two hours later
    folders.MediaFolder = kNew + QStringLiteral("MMDRV\\");
    EXPECT_TRUE(CopyCardMediaToTarget().isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"song.wav"});
    EXPECT_EQ(drives.ReadBytes(destination), newSound);
}
