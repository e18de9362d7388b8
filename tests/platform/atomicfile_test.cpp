#include "platform/atomicfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cerrno>

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/testenv.h"

using namespace platform;

namespace {

// Every entry of a local folder, hidden ones included.
QStringList Entries(const QString& localFolder) {
    QStringList names =
        QDir(localFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

void Age(const QString& localPath, qint64 seconds) {
    QFile f(localPath);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds),
                              QFileDevice::FileModificationTime));
}

}  // namespace

TEST(AtomicFile, TemporaryIsHiddenBesideTheTargetAndNamesIt) {
    testenv::TempDrives drives;
    const QString target = drives.Local(QStringLiteral("C:\\N_12.DAT"));
    AtomicFile f(target);
    ASSERT_TRUE(f.Open());
    const QFileInfo temp(f.TemporaryPath());
    EXPECT_EQ(temp.absolutePath(), QFileInfo(target).absolutePath());
    EXPECT_TRUE(temp.fileName().startsWith(QStringLiteral(".kptmp.")))
        << temp.fileName().toStdString();
    EXPECT_TRUE(temp.fileName().endsWith(QStringLiteral(".N_12.DAT")));
    EXPECT_TRUE(IsTemporaryName(temp.fileName()));
    // Two writers of one target never share a temporary file.
    AtomicFile g(target);
    ASSERT_TRUE(g.Open());
    EXPECT_NE(g.TemporaryPath(), f.TemporaryPath());
    // Neither shows as a card while it is written.
    EXPECT_TRUE(ListFiles(QStringLiteral("C:\\"), QStringLiteral("*.*")).isEmpty());
    EXPECT_TRUE(ListFiles(QStringLiteral("C:\\"), QStringLiteral("*N_12.DAT")).isEmpty());
    ASSERT_TRUE(f.Write(QByteArray("one")));
    ASSERT_TRUE(f.Commit());
    EXPECT_EQ(ListFiles(QStringLiteral("C:\\")), QStringList{"N_12.DAT"});
    g.Discard();
    EXPECT_EQ(Entries(QFileInfo(target).absolutePath()), QStringList{"N_12.DAT"});
    EXPECT_EQ(drives.ReadBytes(QStringLiteral("C:\\N_12.DAT")), QByteArray("one"));

    for (const char* name : {"N_1.DAT", ".kptmp", "x.kptmp.N_1.DAT", "N_1.DAT.kptmp"})
        EXPECT_FALSE(IsTemporaryName(QString::fromLatin1(name))) << name;
}

TEST(AtomicFile, LongTargetNameStillGivesALegalTemporaryName) {
    testenv::TempDrives drives;
    const QString name =
        QString(120, QChar(u'あ')) + QStringLiteral(".wav");  // 364 bytes: too long for the disk
    const QString longest =
        QString(80, QChar(u'あ')) + QStringLiteral(".wav");  // 244 bytes: a legal name
    {
        // A name too long for the disk is refused before any call is made with it.
        AtomicFile f(drives.Local(QStringLiteral("C:\\")) + u'/' + name);
        EXPECT_FALSE(f.Open());
        EXPECT_EQ(f.Error(), ENAMETOOLONG);
    }
    AtomicFile f(drives.Local(QStringLiteral("C:\\")) + u'/' + longest);
    ASSERT_TRUE(f.Open());
    EXPECT_LE(QFile::encodeName(QFileInfo(f.TemporaryPath()).fileName()).size(), 255);
    EXPECT_TRUE(IsTemporaryName(QFileInfo(f.TemporaryPath()).fileName()));
    ASSERT_TRUE(f.Write(QByteArray("x")));
    EXPECT_TRUE(f.Commit());
}

TEST(AtomicFile, DiscardAndFailedRenameLeaveTheTargetAsItWas) {
    testenv::TempDrives drives;
    drives.WriteBytes(QStringLiteral("C:\\A.DAT"), "old");
    const QString target = drives.Local(QStringLiteral("C:\\A.DAT"));
    {
        AtomicFile f(target);
        ASSERT_TRUE(f.Open());
        ASSERT_TRUE(f.Write(QByteArray("new, never committed")));
    }  // dropped
    EXPECT_EQ(drives.ReadBytes(QStringLiteral("C:\\A.DAT")), QByteArray("old"));
    {
        // A target that became a folder meanwhile: the rename fails, the temporary goes.
        AtomicFile f(drives.Local(QStringLiteral("C:\\SUB")));
        ASSERT_TRUE(f.Open());
        QDir().mkpath(drives.Local(QStringLiteral("C:\\SUB\\X")));
        ASSERT_TRUE(f.Write(QByteArray("x")));
        EXPECT_FALSE(f.Commit());
        EXPECT_NE(f.Error(), 0);
    }
    EXPECT_EQ(Entries(drives.Local(QStringLiteral("C:\\"))), (QStringList{"A.DAT", "SUB"}));
    AtomicFile missing(drives.Local(QStringLiteral("C:\\NOFOLDER\\A.DAT")));
    EXPECT_FALSE(missing.Open());
    EXPECT_EQ(missing.Error(), ENOENT);
}

TEST(AtomicFile, ReplacementKeepsPermissionsAndFollowsALink) {
    testenv::TempDrives drives;
    if (!testenv::HoldsLinks(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    drives.WriteBytes(QStringLiteral("C:\\REAL.DAT"), "old");
    const QString real = drives.Local(QStringLiteral("C:\\REAL.DAT"));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    const QString link = drives.Local(QStringLiteral("C:\\")) + QStringLiteral("/LINK.DAT");
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_EQ(WriteBinaryFile(QStringLiteral("C:\\LINK.DAT"), "new"), WriteResult::Ok);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(drives.ReadBytes(QStringLiteral("C:\\REAL.DAT")), QByteArray("new"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(AtomicFile, StaleTemporariesGoWhenTheirFolderIsNextWritten) {
    testenv::TempDrives drives;
    if (!testenv::KeepsSetFileTimes(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system does not keep a file time that is set";
    QDir().mkpath(drives.Local(QStringLiteral("C:\\F")));
    QDir().mkpath(drives.Local(QStringLiteral("C:\\G")));
    const QString f = drives.Local(QStringLiteral("C:\\F"));
    const QString g = drives.Local(QStringLiteral("C:\\G"));
    struct Case {
        QString path;
        qint64 age;  // seconds since its last write
        bool stays;
    };
    const QList<Case> cases = {
        {f + QStringLiteral("/.kptmp.aaaaaaaaaaaa.N_1.DAT"), 2 * 3600, false},  // left by a crash
        {f + QStringLiteral("/.kptmp.bbbbbbbbbbbb.back.PNG"), 3700, false},
        {f + QStringLiteral("/.kptmp.cccccccccccc.N_2.DAT"), 60,
         true},                                            // another machine writing now
        {f + QStringLiteral("/N_3.DAT"), 2 * 3600, true},  // an old card is a card
        {f + QStringLiteral("/x.kptmp"), 2 * 3600, true},  // not ours
        {g + QStringLiteral("/.kptmp.dddddddddddd.N_1.DAT"), 2 * 3600,
         true},  // another folder, not written
    };
    for (const Case& c : cases) {
        QFile file(c.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("part");
        file.close();
        Age(c.path, c.age);
    }
    EXPECT_EQ(ListFiles(QStringLiteral("C:\\F")), (QStringList{"N_3.DAT", "x.kptmp"}));
    EXPECT_EQ(WriteTextFile(QStringLiteral("C:\\F\\N_9.DAT"), {QStringLiteral("x")}),
              WriteResult::Ok);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(c.path), c.stays) << c.path.toStdString();
    // A folder with nothing stale loses nothing, and the count says so.
    EXPECT_EQ(RemoveStaleTemporaries(f), 0);
    EXPECT_EQ(RemoveStaleTemporaries(g, 3600), 1);
}

// A share refuses a rename or removal for a moment while another machine has
// the file open (EBUSY): tried again, spaced, within a bounded time; any
// other error at once.
TEST(AtomicFile, AFileKeptBusyByAnotherMachineIsTriedAgainForABoundedTime) {
    FakeClock clock;
    InstallFakeClock(&clock);
    struct Case {
        int busyTimes;   // how often the share says EBUSY first
        int otherErrno;  // then this (0: success)
        int result;
        int calls;
    } cases[] = {
        {0, 0, 0, 1},
        {3, 0, 0, 4},
        {1, ENOENT, -1, 2},
        {0, EACCES, -1, 1},
    };
    for (const Case& c : cases) {
        clock.now = 0;
        int calls = 0;
        const int result = RetryWhileBusy([&] {
            ++calls;
            if (calls <= c.busyTimes) return errno = EBUSY, -1;
            if (c.otherErrno != 0) return errno = c.otherErrno, -1;
            return 0;
        });
        EXPECT_EQ(result, c.result) << c.busyTimes << " " << c.otherErrno;
        EXPECT_EQ(calls, c.calls) << c.busyTimes << " " << c.otherErrno;
        EXPECT_LT(clock.now, 1000);
    }
    // Busy for good: given up once the bounded time has passed.
    clock.now = 0;
    int calls = 0;
    EXPECT_EQ(RetryWhileBusy([&] { return ++calls, errno = EBUSY, -1; }), -1);
    EXPECT_EQ(errno, EBUSY);
    EXPECT_GE(clock.now, kBusyRetryMs);
    EXPECT_LT(clock.now, kBusyRetryMs + 100);
    EXPECT_GT(calls, 10);
    InstallFakeClock(nullptr);
}

TEST(Cp932, UnencodableCharactersAreNamedOnceEach) {
    struct Case {
        const char* text;
        const char* lost;
    };
    const Case cases[] = {
        {"はるの海～①㈱ｱ", ""},       {"café", "é"}, {"😀と😀", "😀"}, {"𠮷野家のé😀", "𠮷é😀"},
        {"壊れた\xEF\xBF\xBD字", ""},  // U+FFFD stands for bytes already unreadable when read
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnencodableCharacters(QString::fromUtf8(c.text)), QString::fromUtf8(c.lost))
            << c.text;
}

// A rename refused part-way (another machine holds that file open) puts back
// the files replaced before it and removes those the batch made: the folder
// holds the old set whole, whichever rename was refused. On a file system
// without hard links (a share) the old files are copied aside instead.
TEST(SyncBatch, ARefusedRenameLeavesTheOldSetWhole) {
    testenv::TempDrives drives;
    const QString folder = drives.Local(QStringLiteral("C:\\"));
    const QStringList olds = {"A.DAT", "B.DAT", "D.DAT"};
    for (const char* refused : {"A.DAT", "B.DAT", "C.DAT", "D.DAT"}) {
        SCOPED_TRACE(refused);
        for (const QString& n : olds) drives.WriteBytes(QStringLiteral("C:\\") + n, "old " + n.toLatin1());
        int refusals = 0;
        const QString target = u'/' + QString::fromLatin1(refused);
        SetRefusedFileHook([&](const QString&, const QString& to) {
            if (to.isEmpty() || !to.endsWith(target) || refusals > 0) return 0;
            ++refusals;
            return EBUSY;
        });
        {
            SyncBatch batch(folder);
            for (const char* n : {"A.DAT", "B.DAT", "C.DAT", "D.DAT"})
                ASSERT_EQ(WriteLocalFile(folder + u'/' + QString::fromLatin1(n), QByteArray("new ") + n, &batch),
                          WriteResult::Ok);
            EXPECT_FALSE(batch.Finish());
        }
        SetRefusedFileHook({});
        EXPECT_EQ(refusals, 1);
        EXPECT_EQ(Entries(folder), olds);
        for (const QString& n : olds)
            EXPECT_EQ(drives.ReadBytes(QStringLiteral("C:\\") + n), "old " + n.toLatin1()) << n.toStdString();
    }
    SyncBatch batch(folder);
    for (const char* n : {"A.DAT", "C.DAT"})
        ASSERT_EQ(WriteLocalFile(folder + u'/' + QString::fromLatin1(n), QByteArray("new ") + n, &batch),
                  WriteResult::Ok);
    EXPECT_TRUE(batch.Finish());
    EXPECT_EQ(Entries(folder), (QStringList{"A.DAT", "B.DAT", "C.DAT", "D.DAT"}));
    EXPECT_EQ(drives.ReadBytes(QStringLiteral("C:\\A.DAT")), QByteArray("new A.DAT"));
}

// On a file system without hard links (a share) a batch whose names may
// stand empty for a moment moves each old file aside instead of copying it
// through: a refused rename puts back the very files that were there, and a
// finished batch leaves nothing beside the new set.
TEST(SyncBatch, ABatchThatMayMoveSetsTheOldFilesAsideWithoutCopyingThem) {
    testenv::TempDrives drives;
    const QString folder = drives.Local(QStringLiteral("C:\\"));
    const QStringList names = {"A.DAT", "B.DAT", "C.DAT", "D.DAT"};
    const QStringList olds = {"A.DAT", "B.DAT", "D.DAT"};
    const auto inode = [&](const QString& n) {
        struct stat st {};
        return ::lstat(QFile::encodeName(folder + u'/' + n).constData(), &st) == 0 ? st.st_ino
                                                                                   : ino_t(0);
    };
    SetHardLinksRefusedForTest(true);
    for (const char* refused : {"", "A.DAT", "B.DAT", "C.DAT", "D.DAT"}) {
        SCOPED_TRACE(refused);
        for (const QString& n : Entries(folder)) QFile::remove(folder + u'/' + n);
        QMap<QString, ino_t> before;
        for (const QString& n : olds) {
            drives.WriteBytes(QStringLiteral("C:\\") + n, "old " + n.toLatin1());
            before.insert(n, inode(n));
        }
        const QString target = u'/' + QString::fromLatin1(refused);
        bool done = false;
        SetRefusedFileHook([&](const QString&, const QString& to) {
            if (to.isEmpty() || *refused == 0 || !to.endsWith(target) || done) return 0;
            done = true;
            return EBUSY;
        });
        bool finished;
        {
            SyncBatch batch(folder, SyncBatch::Sync::EachFile, SyncBatch::Aside::MayMove);
            for (const QString& n : names)
                ASSERT_EQ(WriteLocalFile(folder + u'/' + n, "new " + n.toLatin1(), &batch),
                          WriteResult::Ok);
            finished = batch.Finish();
        }
        SetRefusedFileHook({});
        EXPECT_EQ(finished, *refused == 0);
        EXPECT_EQ(Entries(folder), finished ? names : olds);
        for (const QString& n : finished ? names : olds) {
            EXPECT_EQ(drives.ReadBytes(QStringLiteral("C:\\") + n),
                      (finished ? "new " : "old ") + n.toLatin1())
                << n.toStdString();
        }
        if (!finished) {
            for (const QString& n : olds) EXPECT_EQ(inode(n), before.value(n)) << n.toStdString();
        }
    }
    SetHardLinksRefusedForTest(false);
}

// At every step of a batch each replaced name holds a whole file, old or new,
// with hard links or without (a share): a reader never finds it missing. An
// old file whose putting back is refused too stays in the folder, never
// swept as a stale temporary; a refused replacement leaves the old file.
TEST(SyncBatch, EveryNameHoldsAWholeFileAtEveryStepAndNoOldFileIsSwept) {
    testenv::TempDrives drives;
    const QString folder = drives.Local(QStringLiteral("C:\\"));
    const QStringList names = {"A.DAT", "B.DAT", "C.DAT", "D.DAT"};
    const QStringList olds = {"A.DAT", "B.DAT", "D.DAT"};
    struct Case {
        bool links;              // the file system holds hard links
        QString refused;         // the rename of this file's replacement is refused
        QString putBackRefused;  // and then the putting back of this old file
    };
    const Case cases[] = {
        {true, "", ""},
        {false, "", ""},
        {false, "C.DAT", ""},
        {false, "A.DAT", "A.DAT"},
        {false, "C.DAT", "A.DAT"},
        {true, "C.DAT", "B.DAT"},
    };
    // Asked of the root, not of the folder whose entries are counted.
    const bool canLink = testenv::HoldsLinks(drives.root());
    const bool keepsTimes = testenv::KeepsSetFileTimes(drives.root());
    for (const Case& c : cases) {
        if (c.links && !canLink) continue;
        SCOPED_TRACE(testing::Message() << c.links << " " << c.refused.toStdString() << " "
                                        << c.putBackRefused.toStdString());
        for (const QString& n : Entries(folder)) QFile::remove(folder + u'/' + n);
        for (const QString& n : olds)
            drives.WriteBytes(QStringLiteral("C:\\") + n, "old " + n.toLatin1());
        SetHardLinksRefusedForTest(!c.links);
        QMap<QString, int> renames;  // renames to each name so far
        QStringList broken;          // a name found without a whole file
        SetRefusedFileHook([&](const QString&, const QString& to) {
            for (const QString& n : names) {
                const QByteArray bytes = drives.ReadBytes(QStringLiteral("C:\\") + n);
                if (bytes != "old " + n.toLatin1() && bytes != "new " + n.toLatin1() &&
                    (olds.contains(n) || QFileInfo::exists(folder + u'/' + n)))
                    broken << n;
            }
            const QString name = QFileInfo(to).fileName();
            if (to.isEmpty() || !names.contains(name)) return 0;
            const int nth = ++renames[name];
            const bool refuse =
                (nth == 1 && name == c.refused) || (nth == 2 && name == c.putBackRefused);
            return refuse ? EBUSY : 0;
        });
        bool finished;
        {
            SyncBatch batch(folder);
            for (const QString& n : names)
                ASSERT_EQ(WriteLocalFile(folder + u'/' + n, "new " + n.toLatin1(), &batch),
                          WriteResult::Ok);
            finished = batch.Finish();
        }
        SetRefusedFileHook({});
        SetHardLinksRefusedForTest(false);
        EXPECT_EQ(finished, c.refused.isEmpty());
        EXPECT_EQ(broken, QStringList());
        // An old file that could not be put back is kept, whatever its age.
        if (keepsTimes)
            for (const QString& n : Entries(folder)) Age(folder + u'/' + n, 2 * 3600);
        RemoveStaleTemporaries(folder);
        QStringList contents;
        for (const QString& n : Entries(folder)) {
            const QByteArray bytes = drives.ReadBytes(QStringLiteral("C:\\") + n);
            contents << QString::fromLatin1(IsTemporaryName(n) ? "kept " + bytes
                                                               : n.toLatin1() + ": " + bytes);
        }
        QStringList expected;
        const bool keptNew = !c.putBackRefused.isEmpty() && c.putBackRefused != c.refused;
        for (const QString& n : names) {
            if (!c.refused.isEmpty() && !olds.contains(n)) continue;
            const bool isNew = c.refused.isEmpty() || (keptNew && n == c.putBackRefused);
            expected << n + QStringLiteral(": ") + (isNew ? "new " : "old ") + n;
        }
        if (keptNew) expected.prepend(QStringLiteral("kept old ") + c.putBackRefused);
        EXPECT_EQ(contents, expected);
    }
}
