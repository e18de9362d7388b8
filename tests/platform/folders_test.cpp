#include "platform/folders.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>

#include "platform/beneath.h"
#include "platform/clock.h"
#include "platform/locktiming.h"
#include "platform/filecalls.h"
#include "platform/lefttemporaries.h"
#include "platform/locktiming.h"
#include "platform/paths.h"
#include "platform/ownfolder.h"
#include "platform/waiting.h"
#include "support/accounts.h"
#include "support/callseam.h"
#include "support/heldopen.h"
#include "support/machines.h"
#include "support/testenv.h"

using namespace platform;

namespace {

// A pupil's own folder outside the drives, where a link another account
// puts on the way leads: `windows` ("C:\\MINE\\...") names its place there.
struct OwnFolder {
    QTemporaryDir dir;
    QString Path(const QString& windows) const {
        return dir.path() + u'/' + windows.mid(3).replace(u'\\', u'/');
    }
    void Write(const QString& windows, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(Path(windows)).absolutePath());
        QFile f(Path(windows));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
    QByteArray Read(const QString& windows) const {
        QFile f(Path(windows));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
};

class FoldersTest : public ::testing::Test {
protected:
    // Every case plants links beside the plain files (and a "\\" in a name,
    // and a pipe).
    void SetUp() override {
        if (!testenv::HoldsLinks(drives.root()))
            GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    }
    // What a case set aside is no other's to clear.
    void TearDown() override {
        FinishFolderRemovalsForTest();
        ForgetLeftTemporariesForTest();
    }
    QString Local(const QString& w) const { return drives.Local(w); }
    // The folder as this copy set it aside in a run that ended before it was cleared.
    void SetAsideBefore(const QString& folder) const {
        const std::optional<FolderSetAside> aside = MarkFolderToSetAside(Local(folder));
        ASSERT_TRUE(aside);
        RecordFolderSetAside(*aside);
    }
    void Raw(const QString& folder, const QString& name, const QByteArray& bytes = "x") const {
        QDir().mkpath(Local(folder));
        QFile f(Local(folder) + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Entries of D:\D that no listing may yield, each reaching outside it.
    void PlantHostileEntries() const {
        drives.WriteBytes("C:\\MINE\\CARD.DAT", "mine");
        const QString d = Local("D:\\D");
        QDir().mkpath(d);
        QFile::link(Local("C:\\MINE\\CARD.DAT"), d + "/LINK.DAT");
        QFile::link(Local("C:\\MINE"), d + "/LINKDIR");
        QFile::link(d + "/GONE.DAT", d + "/DANGLING.DAT");
        Raw("D:\\D", "..\\..\\C\\MINE\\CARD.DAT");
        Raw("D:\\D", QStringLiteral("BELL\aNAME.DAT"));
        ::mkfifo(QFile::encodeName(d + "/PIPE.DAT").constData(), 0600);
    }
    testenv::TempDrives drives;
};

// What sets a folder aside and clears it plants no link: on a share too.
// The account's cache folder lies on this machine's disk, as the record
// of what is set aside must (a share's is nobody's own).
class FoldersAsideTest : public FoldersTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(cache_.isValid());
        cacheBefore_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
    }
    void TearDown() override {
        FoldersTest::TearDown();
        if (cacheBefore_.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", cacheBefore_);
    }
    QString Cache() const { return cache_.path(); }

private:
    QTemporaryDir cache_{QStringLiteral("/tmp/kiporin-test-cache-XXXXXX")};
    QByteArray cacheBefore_;
};

}  // namespace

TEST_F(FoldersTest, ListingsYieldOnlyPlainNamesOfFilesAndFoldersInThemselves) {
    PlantHostileEntries();
    Raw("D:\\D", "A.DAT");
    QDir().mkpath(Local("D:\\D\\SUB"));
    EXPECT_EQ(ListFiles("D:\\D\\"), QStringList{"A.DAT"});
    EXPECT_EQ(ListFiles("D:\\D\\", "*.DAT"), QStringList{"A.DAT"});
    EXPECT_EQ(ListFolders("D:\\D"), QStringList{"SUB"});
    // The program's own folder may link alike files.
    EXPECT_EQ(ListShippedFiles(Local("D:\\D")), (QStringList{"A.DAT", "LINK.DAT"}));
}

TEST(PlainNames, ControlCharactersSeparatorsAndDrivesAreNotPlain) {
    for (const char* name : {"A.DAT", "あ.bmp", "x y.wav"})
        EXPECT_TRUE(IsPlainName(QString::fromUtf8(name))) << name;
    for (const char* name : {"", ".", "..", "a\\b", "a/b", "C:x", "a\tb", "a\nb", "a\x7f"})
        EXPECT_FALSE(IsPlainName(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(IsPlainName(QString(QChar(0))));
}

TEST_F(FoldersTest, RemovingATreeTakesOnlyWhatIsInIt) {
    PlantHostileEntries();
    Raw("D:\\D", "N_1.DAT");
    Raw("D:\\D\\IMG1", "a.bmp");
    QFile::link(Local("C:\\MINE"), Local("D:\\D") + "/IMG2");
    // What the listings do not yield stays, and so does the folder holding it.
    EXPECT_FALSE(RemoveFolderTree("D:\\D", {"IMG1", "IMG2", "MMDRV1"}));
    EXPECT_FALSE(FileExists("D:\\D\\N_1.DAT"));
    EXPECT_FALSE(FolderExists("D:\\D\\IMG1"));
    EXPECT_EQ(drives.ReadBytes("C:\\MINE\\CARD.DAT"), QByteArray("mine"));
    EXPECT_TRUE(FolderExists("D:\\D"));

    // A folder of plain files goes whole; a link to a folder is not emptied.
    Raw("D:\\E", "N_1.DAT");
    Raw("D:\\E\\MMDRV1", "s.wav");
    EXPECT_TRUE(RemoveFolderTree("D:\\E\\", {"IMG1", "MMDRV1"}));
    EXPECT_FALSE(FolderExists("D:\\E"));
    // A link out of the drives is not followed (one inside them is).
    const OwnFolder own;
    own.Write("C:\\MINE\\CARD.DAT", "mine");
    QFile::link(own.Path("C:\\MINE"), Local("D:\\L"));
    EXPECT_FALSE(RemoveFolderTree("D:\\L", {}));
    EXPECT_FALSE(EmptyFolder("D:\\L"));
    EXPECT_EQ(own.Read("C:\\MINE\\CARD.DAT"), QByteArray("mine"));
}

namespace {

// A share that answers the look at a folder just opened as if it were gone,
// the next `g_vanishing` times; and one that refuses to open it for good.
int g_vanishing = 0;
int g_folderOpens = 0;  // of D:\F, once a pass
const char* g_refusedFolder = "";
int VanishingFstat(int fd, struct stat* st) {
    const int result = sys::SystemCalls().fstat(fd, st);
    if (result == 0 && S_ISDIR(st->st_mode) && g_vanishing > 0) {
        --g_vanishing;
        errno = ENOENT;
        return -1;
    }
    return result;
}
int CountedOpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    if (std::strcmp(name, "F") == 0) ++g_folderOpens;
    if (std::strcmp(name, g_refusedFolder) == 0) {
        errno = EACCES;
        return -1;
    }
    return sys::SystemCalls().openAt(dirFd, name, flags, mode);
}

}  // namespace

// A share failed the look at a folder just opened a few times in a row: the
// file folder stayed with nothing naming it after two passes. A lasting
// refusal is not tried again.
TEST_F(FoldersTest, AFolderWhoseLooksAShareFailsForAMomentIsStillTakenWhole) {
    static sys::FileCalls calls = sys::SystemCalls();
    calls.fstat = VanishingFstat;
    calls.openAt = CountedOpenAt;
    const struct {
        const char* how;
        std::function<bool()> take;
        bool folderStays;
    } takings[] = {
        {"removed", [] { return RemoveFolderTree("D:\\F", {"IMG1", "MMDRV1"}); }, false},
        {"emptied", [] { return EmptyFolder("D:\\F", {"IMG1", "MMDRV1"}); }, true},
    };
    for (const auto& t : takings) {
        SCOPED_TRACE(t.how);
        QDir(Local("D:\\F")).removeRecursively();
        Raw("D:\\F", "N_1.DAT");
        Raw("D:\\F\\IMG1", "a.bmp");
        Raw("D:\\F\\MMDRV1", "s.wav");
        g_vanishing = 4;
        sys::InstallFileCalls(&calls);
        EXPECT_TRUE(t.take());
        sys::InstallFileCalls(nullptr);
        EXPECT_EQ(g_vanishing, 0);
        EXPECT_EQ(FolderExists("D:\\F"), t.folderStays);
        EXPECT_FALSE(FileExists("D:\\F\\N_1.DAT"));
        EXPECT_FALSE(FileExists("D:\\F\\IMG1\\a.bmp"));
        EXPECT_FALSE(FileExists("D:\\F\\MMDRV1\\s.wav"));

        Raw("D:\\F\\IMG1", "b.bmp");
        Raw("D:\\F", "N_2.DAT");
        g_folderOpens = 0;
        g_refusedFolder = "IMG1";
        sys::InstallFileCalls(&calls);
        EXPECT_FALSE(t.take());
        sys::InstallFileCalls(nullptr);
        g_refusedFolder = "";
        EXPECT_EQ(g_folderOpens, 1);
        EXPECT_FALSE(FileExists("D:\\F\\N_2.DAT"));
    }
}

namespace {

// A folder another account turns into a link to a folder of its choice once
// the call whose path ends with `at` is made (before the call itself); none
// made beforehand.
struct Turned {
    QString folder;  // local
    QString towards;
    QString at;
    bool done = false;
};
Turned g_turned;

// The local path a call names, relative to an open folder or whole.
QString CalledPath(int dirFd, const char* name) {
    if (dirFd == AT_FDCWD || name[0] == '/') return QFile::decodeName(name);
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(dirFd)) + u'/' + QFile::decodeName(name);
}

void TurnAt(const QString& called) {
    if (g_turned.done || !QDir::cleanPath(called).endsWith(g_turned.at)) return;
    g_turned.done = true;
    const QByteArray folder = QFile::encodeName(g_turned.folder);
    ::rename(folder.constData(), (folder + ".was").constData());
    ::symlink(QFile::encodeName(g_turned.towards).constData(), folder.constData());
}
int TurningStat(const char* path, struct stat* st) {
    TurnAt(QString::fromStdString(platform::NamedPath(path)));
    return sys::SystemCalls().stat(path, st);
}
int TurningLstat(const char* path, struct stat* st) {
    TurnAt(QString::fromStdString(platform::NamedPath(path)));
    return sys::SystemCalls().lstat(path, st);
}
int TurningFstatAt(int dirFd, const char* name, struct stat* st, int flags) {
    TurnAt(CalledPath(dirFd, name));
    return sys::SystemCalls().fstatAt(dirFd, name, st, flags);
}
int TurningOpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    TurnAt(CalledPath(dirFd, name));
    return sys::SystemCalls().openAt(dirFd, name, flags, mode);
}

}  // namespace

// The scrapbook, a pupil's folder, IMG and the file folders are every
// account's to write: another account turned one of them, or a folder on
// the way to it, into a link to a pupil's own folder, and the emptying or
// removal went on by whole paths into that folder and removed its files.
TEST_F(FoldersTest, NoFolderTurnedIntoALinkLeadsItsEmptyingOrRemovalOutOfIt) {
    const QString folder = QStringLiteral("D:\\P\\D");
    const struct {
        const char* what;
        const char* turned;   // the folder turned into a link
        const char* towards;  // the pupil's folder it leads to
        const char* at;       // the call it is turned at; none: beforehand
    } cases[] = {
        {"the folder, at the look at its media folder", "D:\\P\\D", "C:\\MINE", "/P/D/IMG1"},
        {"its media folder, at its look", "D:\\P\\D\\IMG1", "C:\\MINE\\IMG1", "/P/D/IMG1"},
        {"the folder it is in, beforehand", "D:\\P", "C:\\MINEP", nullptr},
    };
    const struct {
        const char* how;
        std::function<bool()> remove;
    } removals[] = {
        {"emptied", [&] { return EmptyFolder(folder, {"IMG1"}); }},
        {"removed", [&] { return RemoveFolderTree(folder, {"IMG1"}); }},
    };
    static sys::FileCalls calls = sys::SystemCalls();
    calls.stat = TurningStat;
    calls.lstat = TurningLstat;
    calls.fstatAt = TurningFstatAt;
    calls.openAt = TurningOpenAt;
    const OwnFolder own;
    const QStringList mine = {"C:\\MINE\\N_1.DAT", "C:\\MINE\\IMG1\\a.bmp", "C:\\MINEP\\D\\N_1.DAT",
                              "C:\\MINEP\\D\\IMG1\\a.bmp"};
    for (const auto& c : cases) {
        for (const auto& r : removals) {
            SCOPED_TRACE(std::string(c.what) + ", " + r.how);
            for (const char* f : {"D:\\P", "D:\\P.was"}) {
                if (QFileInfo(Local(f)).isSymLink()) QFile::remove(Local(f));
                QDir(Local(f)).removeRecursively();
            }
            for (const char* f : {"C:\\MINE", "C:\\MINEP"}) QDir(own.Path(f)).removeRecursively();
            Raw(folder, "N_1.DAT");
            Raw(folder + "\\IMG1", "a.bmp");
            for (const QString& file : mine) own.Write(file, "mine");
            g_turned = {Local(c.turned), own.Path(c.towards), c.at ? QString::fromLatin1(c.at) : QString()};
            if (!c.at) TurnAt(g_turned.at);
            sys::InstallFileCalls(&calls);
            r.remove();
            sys::InstallFileCalls(nullptr);
            EXPECT_TRUE(g_turned.done);
            for (const QString& file : mine) EXPECT_EQ(own.Read(file), QByteArray("mine")) << file.toStdString();
        }
    }
}

// A file or an empty folder removed by its name: a folder on its way that
// another account turned into a link to a pupil's own leads nowhere.
TEST_F(FoldersTest, ARemovalByNameIsNotLedOutThroughAFolderTurnedIntoALink) {
    Raw("D:\\P\\S", "N_1.DAT");
    QDir().mkpath(Local("D:\\P\\S\\IMG"));
    EXPECT_TRUE(RemoveFile("D:\\P\\S\\N_1.DAT"));
    EXPECT_TRUE(RemoveFolder("D:\\P\\S\\IMG"));
    EXPECT_FALSE(RemoveFile("D:\\P\\S\\N_1.DAT"));

    const OwnFolder own;
    own.Write("C:\\MINE\\N_1.DAT", "mine");
    QDir().mkpath(own.Path("C:\\MINE\\IMG"));
    QDir(Local("D:\\P")).removeRecursively();
    QDir().mkpath(Local("D:\\P"));
    ASSERT_TRUE(QFile::link(own.Path("C:\\MINE"), Local("D:\\P\\S")));
    EXPECT_FALSE(RemoveFile("D:\\P\\S\\N_1.DAT"));
    EXPECT_FALSE(RemoveFolder("D:\\P\\S\\IMG"));
    EXPECT_EQ(own.Read("C:\\MINE\\N_1.DAT"), QByteArray("mine"));
    EXPECT_TRUE(QFileInfo(own.Path("C:\\MINE\\IMG")).isDir());
}

TEST_F(FoldersTest, EmptyingKeepsTheFoldersAndCopyingTakesPlainFiles) {
    Raw("D:\\S", "N_1.DAT", "one");
    Raw("D:\\S\\IMG", "a.bmp");
    EXPECT_TRUE(EmptyFolder("D:\\S\\", {"IMG", "MMDRV"}));
    EXPECT_TRUE(ListFiles("D:\\S").isEmpty());
    EXPECT_TRUE(FolderExists("D:\\S\\IMG"));
    EXPECT_TRUE(EmptyFolder("D:\\MISSING"));

    Raw("D:\\F", "N_1.DAT", "one");
    Raw("D:\\F", "N_2.DAT", "two");
    drives.WriteBytes("C:\\MINE\\CARD.DAT", "mine");
    QFile::link(Local("C:\\MINE\\CARD.DAT"), Local("D:\\F") + "/N_3.DAT");
    QDir().mkpath(Local("D:\\G"));
    EXPECT_TRUE(CopyFolderFiles("D:\\F", "D:\\G\\"));
    EXPECT_EQ(ListFiles("D:\\G"), (QStringList{"N_1.DAT", "N_2.DAT"}));
    EXPECT_EQ(drives.ReadBytes("D:\\G\\N_2.DAT"), QByteArray("two"));
    EXPECT_FALSE(CopyFolderFiles("D:\\F", "D:\\NOWHERE\\X"));
}

// Emptying the work folder after a file of thousands of members: the window's
// thread renames it aside and makes it afresh, and removes nothing itself;
// what it held goes off that thread, links without what they name, and so
// does what an earlier emptying left aside when the program ended first.
// Its folders go too (a class file's media folders would turn up in the next
// file opened), and never what a link in them leads to. A work folder that is
// a link is not emptied, nor what it leads to. A pipe or a device in it goes
// as itself: left, it kept the folder set aside for good. A folder another
// account renamed to the name of one set aside (its own, or another's it
// may rename) was emptied: only those this copy set aside are.
TEST_F(FoldersTest, EmptyingTheWorkFolderSetsItAsideAndRemovesItOffTheCallersThread) {
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool emptied;
        QStringList kept;  // what the work folder holds at once
        bool setAside = true;  // an empty one is left as it stands: on a share that is four round trips
        QStringList stays = {};  // what stays beside it
    };
    const QString work = QStringLiteral("C:\\K\\WORK");
    const Case cases[] = {
        {"members of an opening",
         [&] {
             for (int i = 1; i <= 300; ++i) Raw(work, QStringLiteral("N_%1.DAT").arg(i));
             QFile::link(Local("C:\\MINE\\CARD.DAT"), Local(work) + "/LINK.DAT");
             Raw(work, ".kptmp.abc.N_1.DAT");
             Raw(work + "\\MMDRV1", "FILM.MPG");
             Raw(work + "\\MMDRV1", "SONG.WAV");
             Raw(work + "\\IMG1\\DEEPER", "A.BMP");
             QFile::link(Local("C:\\MINE"), Local(work) + "/IMG1/MINE");
             QFile::link(Local("C:\\MINE\\CARD.DAT"), Local(work) + "/IMG1/DEEPER/CARD.DAT");
         },
         true,
         {}},
        {"left aside by an end before",
         [&] {
             Raw(work, "N_1.DAT");
             for (int i = 1; i <= 20; ++i) Raw("C:\\K\\.kpaside.old.WORK", QStringLiteral("N_%1.DAT").arg(i));
             SetAsideBefore("C:\\K\\.kpaside.old.WORK");
         },
         true,
         {}},
        {"a pipe and a device in it",
         [&] {
             QDir().mkpath(Local(work + "\\IMG1"));
             ::mkfifo(QFile::encodeName(Local(work) + "/PIPE").constData(), 0600);
             ::mkfifo(QFile::encodeName(Local(work) + "/IMG1/PIPE").constData(), 0600);
             // Where this account may make one.
             ::mknod(QFile::encodeName(Local(work) + "/NULL").constData(), S_IFCHR | 0600, makedev(1, 3));
         },
         true,
         {}},
        {"folders of other names renamed to a set-aside name",
         [&] {
             Raw(work, "N_1.DAT");
             Raw("C:\\K\\.kpaside.machines.WORK\\PC2", "KIPODRV.DAT");
             Raw("C:\\K\\.kpaside.own.WORK", "MINE.DAT");
             // One set aside by this copy whose place another took since.
             Raw("C:\\K\\.kpaside.taken.WORK", "N_1.DAT");
             SetAsideBefore("C:\\K\\.kpaside.taken.WORK");
             QDir(Local("C:\\K")).rename(".kpaside.taken.WORK", "GONE");
             Raw("C:\\K\\.kpaside.taken.WORK", "THEIRS.DAT");
             QDir(Local("C:\\K\\GONE")).removeRecursively();
         },
         true,
         {},
         true,
         {".kpaside.machines.WORK", ".kpaside.own.WORK", ".kpaside.taken.WORK"}},
        {"nothing but a class file's media folder",
         [&] {
             QDir().mkpath(Local(work));
             Raw(work + "\\MMDRV1", "FILM.MPG");
         },
         true,
         {}},
        {"left aside with its folders by an end before",
         [&] {
             QDir().mkpath(Local(work));
             Raw("C:\\K\\.kpaside.deep.WORK\\MMDRV1", "FILM.MPG");
             SetAsideBefore("C:\\K\\.kpaside.deep.WORK");
         },
         true,
         {},
         false},
        {"empty, a folder left aside by an end before",
         [&] {
             QDir().mkpath(Local(work));
             Raw("C:\\K\\.kpaside.older.WORK", "N_1.DAT");
             SetAsideBefore("C:\\K\\.kpaside.older.WORK");
         },
         true,
         {},
         false},
        {"missing", [&] { QDir().mkpath(Local("C:\\K")); }, true, {}, false},
        {"a link to another folder",
         [&] {
             QDir().mkpath(Local("C:\\K"));
             QFile::link(Local("C:\\MINE"), Local(work));
         },
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(Local("C:\\K")).removeRecursively();
        drives.WriteBytes("C:\\MINE\\CARD.DAT", "mine");
        c.plant();
        int removedHere = 0, renamed = 0;
        {
            // The emptying's own calls: on the window's thread, or on the
            // helper its wait hands them to.
            const auto emptying = [] { return QThread::currentThread() == qApp->thread() || WaitUnderWay(); };
            testenv::CallSeam seam([&](testenv::Call call, const char*, const char*) {
                if (call == testenv::Call::Unlink && emptying()) ++removedHere;
                if (call == testenv::Call::Rename && emptying()) ++renamed;
                return 0;
            });
            EmptyOwnFolder(work);
            EXPECT_EQ(removedHere, 0);
            if (c.emptied) EXPECT_EQ(renamed > 0, c.setAside);
            if (c.emptied) {
                EXPECT_TRUE(IsRealFolder(work));
                EXPECT_EQ(QDir(Local(work)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), c.kept);
            }
            FinishFolderRemovalsForTest();
        }
        EXPECT_EQ(QDir(Local("C:\\K")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.stays + QStringList{"WORK"});
        EXPECT_EQ(drives.ReadBytes("C:\\MINE\\CARD.DAT"), QByteArray("mine"));
        // What is cleared is off the record; what is not this copy's never came on it.
        EXPECT_TRUE(FoldersSetAside().isEmpty());
        ForgetLeftTemporariesForTest();
    }
}

namespace {

// How a file system shows its folders: numbered anew, as a share's client
// numbers them at each mount; one number shown for another, as a disk hands
// a freed number to the next folder made; with no birth times; as a FUSE
// mount (a share, or one that keeps owners); its files as another account's.
struct Showing {
    bool newMount = false;
    ino_t from = 0, as = 0;
    bool noBirthTimes = false;
    bool share = false;
    bool otherOwner = false;
};
Showing g_showing;

void Shown(dev_t* dev, ino_t* ino) {
    if (*ino == g_showing.from) *ino = g_showing.as;
    if (g_showing.newMount) {
        *dev = makedev(major(*dev), minor(*dev) + 1);
        *ino += 1000;
    }
}
int ShownFstat(int fd, struct stat* st) {
    const int r = sys::SystemCalls().fstat(fd, st);
    Shown(&st->st_dev, &st->st_ino);
    if (g_showing.otherOwner && S_ISREG(st->st_mode)) st->st_uid += 1;
    return r;
}
int ShownLstat(const char* path, struct stat* st) {
    const int r = sys::SystemCalls().lstat(path, st);
    Shown(&st->st_dev, &st->st_ino);
    return r;
}
int ShownStat(const char* path, struct stat* st) {
    const int r = sys::SystemCalls().stat(path, st);
    Shown(&st->st_dev, &st->st_ino);
    return r;
}
int ShownFstatAt(int dirFd, const char* name, struct stat* st, int flags) {
    const int r = sys::SystemCalls().fstatAt(dirFd, name, st, flags);
    Shown(&st->st_dev, &st->st_ino);
    return r;
}
int ShownStatx(int dirFd, const char* path, int flags, unsigned mask, struct statx* sx) {
    const int r = ::statx(dirFd, path, flags, mask, sx);
    dev_t dev = makedev(sx->stx_dev_major, sx->stx_dev_minor);
    ino_t ino = sx->stx_ino;
    Shown(&dev, &ino);
    sx->stx_dev_major = major(dev);
    sx->stx_dev_minor = minor(dev);
    sx->stx_ino = ino;
    if (g_showing.noBirthTimes) {
        sx->stx_mask &= ~unsigned(STATX_BTIME);
        sx->stx_btime = {};
    }
    return r;
}
int ShownStatfs(const char* path, struct statfs* fs) {
    const int r = sys::SystemCalls().statfs(path, fs);
    if (g_showing.share) fs->f_type = 0x65735546;  // FUSE
    return r;
}

// Runs `body` with the file system shown as told.
void ShownAs(const Showing& showing, const std::function<void()>& body) {
    static sys::FileCalls calls = sys::SystemCalls();
    calls.fstat = ShownFstat;
    calls.lstat = ShownLstat;
    calls.stat = ShownStat;
    calls.fstatAt = ShownFstatAt;
    calls.statx = ShownStatx;
    calls.statfs = ShownStatfs;
    g_showing = showing;
    sys::InstallFileCalls(&calls);
    body();
    sys::InstallFileCalls(nullptr);
    g_showing = {};
}

}  // namespace

// A folder set aside was known by its device and inode, then by when it
// was made, and where its file system keeps no such time by its name
// alone, where that file system was taken for one where every account
// writes as one. On a disk that keeps owners and no birth times (ext4 of
// small inodes, ext3, NFS 3) nothing set aside was ever cleared; on a FUSE
// mount that keeps owners, a pupil's folder another account renamed to the
// recorded name was removed whole. It is known by its mark, whatever its
// file system shows of it: a file made in it before it was set aside, of
// the owner it showed then, holding a secret only this copy's record holds.
// Of an earlier version's entries only one by birth time tells its folder.
TEST_F(FoldersAsideTest, AFolderSetAsideIsKnownByItsMark) {
    const QString record = LeftTemporariesRecordFor(Local("C:\\K"));
    ASSERT_FALSE(record.isEmpty());
    const Showing newMount{.newMount = true};
    const Showing share{.newMount = true, .noBirthTimes = true, .share = true};
    const Showing ownersKept{.noBirthTimes = true};
    const Showing fuseKeepingOwners{.noBirthTimes = true, .share = true};
    enum class Entry { Marked, ByBirthTime, ByNameAlone, ByDeviceAndInode };
    const struct {
        const char* what;
        Showing setAside;  // as the file system showed it when set aside
        bool later;        // another folder put under its name since, given its number
        Entry entry;
        Showing clearing;
        bool cleared;
        bool markCopied = false;  // into the later folder, by another account
    } cases[] = {
        {"a new mount", {}, false, Entry::Marked, newMount, true},
        {"a disk that keeps owners and no birth times", ownersKept, false, Entry::Marked, ownersKept, true},
        {"a new mount of a share that keeps no birth times", share, false, Entry::Marked, share, true},
        {"a later folder", {}, true, Entry::Marked, {}, false},
        {"a later folder on a FUSE mount that keeps owners", fuseKeepingOwners, true, Entry::Marked,
         fuseKeepingOwners, false},
        {"a later folder on a share that keeps no birth times", share, true, Entry::Marked, share, false},
        {"a later folder holding a copy of the mark", {}, true, Entry::Marked,
         Showing{.otherOwner = true}, false, true},
        {"an earlier version's entry by birth time", {}, false, Entry::ByBirthTime, {}, true},
        {"an earlier version's entry by birth time, a later folder", {}, true, Entry::ByBirthTime, {}, false},
        {"an earlier version's entry by name alone on a share", share, false, Entry::ByNameAlone, share, false},
        {"an earlier version's entry by device and inode on a share", share, false, Entry::ByDeviceAndInode,
         share, false},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each a name of its own: one is handed over once a run.
        const QString aside = QStringLiteral("C:\\K\\.kpaside.left%1.WORK").arg(++run);
        ForgetLeftTemporariesForTest();
        QDir(Local("C:\\K")).removeRecursively();
        QFile::remove(record);
        Raw(aside, "N_1.DAT");
        struct stat was {};
        ASSERT_EQ(::lstat(QFile::encodeName(Local(aside)).constData(), &was), 0);
        struct statx born {};
        ASSERT_EQ(::statx(AT_FDCWD, QFile::encodeName(Local(aside)).constData(), AT_SYMLINK_NOFOLLOW,
                          STATX_BTIME, &born),
                  0);
        if (c.entry == Entry::ByBirthTime && !(born.stx_mask & STATX_BTIME)) {
            std::cout << "SKIPPED: " << c.what << ": this file system keeps no birth times" << std::endl;
            continue;
        }
        if (c.entry == Entry::Marked) {
            RecordLeftTemporariesIn(record);
            ShownAs(c.setAside, [&] { SetAsideBefore(aside); });
        }
        Showing clearing = c.clearing;
        if (c.later) {
            Raw("C:\\K\\MINE", "MINE.DAT");
            const QString mark = QLatin1String(kAsideMark);
            if (c.markCopied) ASSERT_TRUE(QFile::copy(Local(aside) + u'/' + mark, Local("C:\\K\\MINE") + u'/' + mark));
            QDir(Local(aside)).removeRecursively();
            ASSERT_TRUE(QDir(Local("C:\\K")).rename("MINE", QFileInfo(Local(aside)).fileName()));
            struct stat later {};
            ASSERT_EQ(::lstat(QFile::encodeName(Local(aside)).constData(), &later), 0);
            clearing.from = later.st_ino;
            clearing.as = was.st_ino;
        }
        if (c.entry != Entry::Marked) {
            QFile f(record);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            const QString path = Local(aside);
            const QString entry =
                c.entry == Entry::ByBirthTime
                    ? QStringLiteral("%1\tborn\t%2.%3\n")
                          .arg(path)
                          .arg(born.stx_btime.tv_sec)
                          .arg(born.stx_btime.tv_nsec, 9, 10, QChar(u'0'))
                : c.entry == Entry::ByNameAlone ? path + QStringLiteral("\tborn\t-\n")
                                                : QStringLiteral("%1\t%2\t%3\n").arg(path).arg(was.st_dev).arg(was.st_ino);
            f.write(entry.toUtf8());
            f.close();
            ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        // The next start.
        ForgetLeftTemporariesForTest();
        RecordLeftTemporariesIn(record);
        ShownAs(clearing, [&] {
            DropFolderBeside(aside);
            FinishFolderRemovalsForTest();
        });
        EXPECT_EQ(!QFileInfo::exists(Local(aside)), c.cleared);
        if (!c.cleared) EXPECT_TRUE(QFileInfo(Local(aside) + (c.later ? "/MINE.DAT" : "/N_1.DAT")).isFile());
        EXPECT_TRUE(FoldersSetAside().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(record));
    }
}

// The record of what a copy set aside went to /tmp/kiporin-<uid>: the
// thumbnails' cache had made the account's cache folder `kiporin` readable
// by every account, and it was refused as not this account's alone. A
// restart of the machine empties /tmp, and the work folder an end left set
// aside stayed for good. That folder is made this account's alone,
// whoever made it first, and holds the record.
TEST_F(FoldersAsideTest, WhatAnEndLeftSetAsideIsClearedAfterTheMachineRestarts) {
    const QString cache = Cache();
    // Made first as the thumbnails' cache made it, under the usual umask.
    const mode_t umaskBefore = ::umask(022);
    ASSERT_TRUE(QDir().mkpath(cache + QStringLiteral("/kiporin/thumbnails")));
    ::umask(umaskBefore);
    const QString record = LeftTemporariesRecordFor(Local("C:\\K"));
    EXPECT_EQ(QFileInfo(record).absolutePath(), cache + QStringLiteral("/kiporin"));
    struct stat own {};
    ASSERT_EQ(::lstat(QFile::encodeName(cache + QStringLiteral("/kiporin")).constData(), &own), 0);
    EXPECT_EQ(own.st_mode & 0777, 0700u);
    // A run set the work folder aside, on a disk that keeps no birth times,
    // and ended before it was cleared.
    const Showing noBirthTimes{.noBirthTimes = true};
    RecordLeftTemporariesIn(record);
    QDir().mkpath(Local("C:\\K\\WORK"));
    Raw("C:\\K\\.kpaside.ended.WORK\\IMG1", "A.BMP");
    ShownAs(noBirthTimes, [&] { SetAsideBefore("C:\\K\\.kpaside.ended.WORK"); });
    // The machine restarts: /tmp is emptied.
    QFile::remove(QStringLiteral("/tmp/kiporin-%1/").arg(::getuid()) + QFileInfo(record).fileName());
    ForgetLeftTemporariesForTest();
    // The next start.
    RecordLeftTemporariesIn(LeftTemporariesRecordFor(Local("C:\\K")));
    ShownAs(noBirthTimes, [&] {
        EXPECT_TRUE(EmptyOwnFolder(QStringLiteral("C:\\K\\WORK")));
        FinishFolderRemovalsForTest();
    });
    EXPECT_EQ(QDir(Local("C:\\K")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"WORK"});
    EXPECT_TRUE(FoldersSetAside().isEmpty());
}

// A record an earlier version kept in /tmp/kiporin-<uid>, for want of a
// private cache folder, is taken over by the next start: what it names is
// tried again, and it goes, so that a restart of the machine loses nothing.
TEST_F(FoldersAsideTest, ARecordAnEarlierVersionKeptInTmpIsTakenOver) {
    const QString record = LeftTemporariesRecordFor(Local("C:\\K"));
    ASSERT_EQ(QFileInfo(record).absolutePath(), Cache() + QStringLiteral("/kiporin"));
    const QString tmp = QStringLiteral("/tmp/kiporin-%1").arg(::getuid());
    ::mkdir(QFile::encodeName(tmp).constData(), 0700);
    struct stat st {};
    if (::lstat(QFile::encodeName(tmp).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::getuid() || (st.st_mode & 077))
        GTEST_SKIP() << "SKIPPED: " << tmp.toStdString() << " is not this account's alone";
    const QString earlier = tmp + u'/' + QFileInfo(record).fileName();
    drives.WriteBytes("C:\\OUT\\.kptmp.x1y2z3.a_img1.png", "picture");
    const QString temp = Local("C:\\OUT") + QStringLiteral("/.kptmp.x1y2z3.a_img1.png");
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((temp + u'\n').toUtf8());
    f.close();
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    RecordLeftTemporariesIn(record);
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_FALSE(QFileInfo::exists(earlier));
    QFile::remove(earlier);
}

namespace {

// Another account turning a folder of the work folder set aside into
// something else at one of the remover's calls on it: a link to a folder of
// its own, another folder, or a look that finds it on another file system
// (a mount there).
enum class Moment { Listing, Look };
enum class Into { Link, Folder, OtherDevice };
struct Swap {
    Moment at;
    QString target;   // the end of the path of the call that swaps
    QString swapped;  // the end of the path then turned (the target's, or its folder's)
    Into into;
    QString towards;  // the link's or the folder's local path
    QString done;     // the path turned, once
    int refused = 0;  // how the work folder's rename aside is refused, if it is
};
Swap g_swap;

// Swaps when `path` is the call's target, once; whether it did.
bool SwapAt(Moment at, const QString& called) {
    const QString path = QDir::cleanPath(called);
    if (at != g_swap.at || !g_swap.done.isEmpty() ||
        !(g_swap.refused || path.contains(QStringLiteral("/.kpaside."))) || !path.endsWith(g_swap.target))
        return false;
    g_swap.done = path.chopped(g_swap.target.size()) + g_swap.swapped;
    if (g_swap.into == Into::OtherDevice) return true;
    const QByteArray turned = QFile::encodeName(g_swap.done);
    ::rename(turned.constData(), QFile::encodeName(g_swap.done + QStringLiteral(".was")).constData());
    if (g_swap.into == Into::Link)
        ::symlink(QFile::encodeName(g_swap.towards).constData(), turned.constData());
    else
        ::rename(QFile::encodeName(g_swap.towards).constData(), turned.constData());
    return true;
}

// Each way the remover may look at an entry or open a folder to list it.
int SwappingLstat(const char* path, struct stat* st) {
    const int r = sys::SystemCalls().lstat(path, st);
    if (SwapAt(Moment::Look, QString::fromStdString(platform::NamedPath(path))) && g_swap.into == Into::OtherDevice) ++st->st_dev;
    return r;
}
int SwappingFstatAt(int dirFd, const char* name, struct stat* st, int flags) {
    const int r = sys::SystemCalls().fstatAt(dirFd, name, st, flags);
    if (SwapAt(Moment::Look, CalledPath(dirFd, name)) && g_swap.into == Into::OtherDevice) ++st->st_dev;
    return r;
}
DIR* SwappingOpenDir(const char* path) {
    SwapAt(Moment::Listing, QString::fromStdString(platform::NamedPath(path)));
    return sys::SystemCalls().opendir(path);
}
int SwappingOpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    if (flags & O_DIRECTORY) SwapAt(Moment::Listing, CalledPath(dirFd, name));
    return sys::SystemCalls().openAt(dirFd, name, flags, mode);
}
// The rename that sets a folder aside, refused as told (a mount point, a
// sticky folder, a folder a share keeps open).
int g_renameRefused = 0;
int RefusedRename(const char* from, const char* to) {
    if (g_renameRefused && std::strstr(to, "/.kpaside.")) {
        errno = g_renameRefused;
        return -1;
    }
    return sys::SystemCalls().rename(from, to);
}

}  // namespace

// The folders in the work folder set aside are removed after their look, and
// anyone may make one there (it is every account's in a shared program
// folder): one turned into a link to another account's folder at its listing
// or its look, or at the look of a file in it, had that folder's files
// removed; so had the folder set aside itself turned so at its listing. A
// folder put in place of one looked at is not the one looked at, and a file
// system mounted in it is not emptied with it. A work folder that could not
// be set aside was emptied by whole paths: turned into a link at the look of
// a file in it, it had the files of that name removed where the link led,
// and the start was told it was emptied.
TEST_F(FoldersTest, NothingTurnedInTheFolderSetAsideLeadsItsRemovalOutOfIt) {
    const QString mine = Local("C:\\MINE"), other = Local("C:\\OTHER");
    const struct {
        const char* what;
        Moment at;
        const char* target;
        const char* swapped;
        Into into;
        int refused = 0;
    } cases[] = {
        {"a folder in it at its listing", Moment::Listing, "/SUB", "/SUB", Into::Link},
        {"a folder in it at its look", Moment::Look, "/SUB", "/SUB", Into::Link},
        {"a folder in it at the look of a file in it", Moment::Look, "/SUB/CARD.DAT", "/SUB", Into::Link},
        {"the folder set aside at its listing", Moment::Listing, ".WORK", ".WORK", Into::Link},
        {"a folder in it for another at its look", Moment::Look, "/SUB", "/SUB", Into::Folder},
        {"a folder in it on another file system", Moment::Look, "/SUB", "/SUB", Into::OtherDevice},
        {"the work folder not set aside, at the look of a file in it", Moment::Look, "/WORK/A.DAT", "/WORK",
         Into::Link, EPERM},
        {"a folder in the work folder not set aside, at its look", Moment::Look, "/WORK/SUB", "/WORK/SUB",
         Into::Link, EBUSY},
    };
    static sys::FileCalls calls = sys::SystemCalls();
    calls.lstat = SwappingLstat;
    calls.fstatAt = SwappingFstatAt;
    calls.opendir = SwappingOpenDir;
    calls.openAt = SwappingOpenAt;
    calls.rename = RefusedRename;
    const QString work = QStringLiteral("C:\\K\\WORK");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& folder : {Local("C:\\K"), mine, other}) QDir(folder).removeRecursively();
        for (const char* name : {"CARD.DAT", "A.DAT", "B.DAT"}) Raw("C:\\MINE", QString::fromLatin1(name), "mine");
        Raw("C:\\OTHER", "OTHER.DAT", "other");
        for (const char* name : {"N_1.DAT", "A.DAT", "B.DAT"}) Raw(work, QString::fromLatin1(name));
        Raw(work + "\\SUB", "CARD.DAT");
        g_swap = {c.at, QString::fromLatin1(c.target), QString::fromLatin1(c.swapped), c.into,
                  c.into == Into::Folder ? other : mine, QString(), c.refused};
        g_renameRefused = c.refused;
        sys::InstallFileCalls(&calls);
        const bool emptied = EmptyOwnFolder(work);
        FinishFolderRemovalsForTest();
        sys::InstallFileCalls(nullptr);
        EXPECT_FALSE(g_swap.done.isEmpty());
        // What the start is told of a work folder turned into a link.
        if (c.refused && g_swap.done.endsWith(QStringLiteral("/WORK"))) EXPECT_FALSE(emptied);
        const QStringList kept = c.into == Into::Link    ? QStringList{mine + "/A.DAT", mine + "/B.DAT", mine + "/CARD.DAT"}
                                 : c.into == Into::Folder ? QStringList{g_swap.done + "/OTHER.DAT"}
                                                          : QStringList{g_swap.done + "/CARD.DAT"};
        for (const QString& file : kept) EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        EXPECT_TRUE(IsRealFolder(work) || g_swap.done.endsWith(QStringLiteral("/WORK")));
    }
    g_renameRefused = 0;
}

// A file system mounted in the work folder (a pupil's stick) is not emptied
// with it, nor a folder bound there from the same file system: told by its
// device, the bound folder, which lies outside the work folder, was emptied.
// So also where the work folder is emptied in place. Mounted in a child's
// mount namespace, where this machine allows one.
TEST_F(FoldersTest, AFileSystemMountedInTheFolderSetAsideIsNotEntered) {
    const QString work = QStringLiteral("C:\\K\\WORK");
    const QString k = Local("C:\\K");
    static sys::FileCalls calls = sys::SystemCalls();
    calls.rename = RefusedRename;
    const struct {
        const char* what;
        bool bound;       // else a tmpfs
        int refused = 0;  // the rename aside refused: emptied in place
    } cases[] = {
        {"a file system of its own", false},
        {"a folder of the same file system bound there", true},
        {"a folder bound there, the work folder emptied in place", true, EBUSY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& folder : {k, Local("C:\\OUTSIDE")}) QDir(folder).removeRecursively();
        Raw(work, "N_1.DAT");
        QDir().mkpath(Local(work + "\\STICK"));
        Raw("C:\\OUTSIDE", "PHOTO.JPG", "photo");
        const pid_t child = testenv::ForkWithOwnMounts([&] {
            const QByteArray stick = QFile::encodeName(Local(work + "\\STICK"));
            const int mounted =
                c.bound ? ::mount(QFile::encodeName(Local("C:\\OUTSIDE")).constData(), stick.constData(), nullptr,
                                  MS_BIND, nullptr)
                        : ::mount("kptest", stick.constData(), "tmpfs", 0, "size=1m");
            if (mounted != 0) return 77;
            if (!c.bound) {
                QFile photo(Local(work + "\\STICK\\PHOTO.JPG"));
                if (!photo.open(QIODevice::WriteOnly) || photo.write("photo") != 5) return 2;
            }
            g_renameRefused = c.refused;
            sys::InstallFileCalls(&calls);
            EmptyOwnFolder(work);
            FinishFolderRemovalsForTest();
            sys::InstallFileCalls(nullptr);
            for (const QString& e : QDir(k).entryList({"WORK", ".kpaside.*"}, QDir::Dirs | QDir::Hidden))
                if (QFileInfo(k + u'/' + e + "/STICK/PHOTO.JPG").isFile()) return 0;
            return 1;
        });
        const int code = testenv::ExitCode(child);
        if (code == 77) GTEST_SKIP() << "SKIPPED: no file system can be mounted here";
        EXPECT_EQ(code, 0) << "the mounted folder's file was removed";
        if (c.bound) EXPECT_TRUE(QFileInfo(Local("C:\\OUTSIDE\\PHOTO.JPG")).isFile());
    }
}

// Where the work folder cannot be set aside (a mount point, a folder the
// share keeps open), it was emptied of its files only: a class file's media
// folders and a pipe stayed in it while the start was told it was empty. It
// is emptied as a folder set aside is, in place; what a link in it names
// stays. Links and pipes where the file system holds them (not on a share).
TEST(FoldersInPlace, AWorkFolderThatCannotBeSetAsideIsEmptiedWhole) {
    testenv::TempDrives drives;
    const QString work = QStringLiteral("C:\\K\\WORK");
    const QString local = drives.Local(work);
    drives.WriteBytes("C:\\MINE\\CARD.DAT", "mine");
    drives.WriteBytes(work + "\\N_1.DAT", "card");
    drives.WriteBytes(work + "\\MMDRV1\\FILM.MPG", "film");
    drives.WriteBytes(work + "\\IMG1\\DEEPER\\A.BMP", "picture");
    QFile::link(drives.Local("C:\\MINE"), local + "/IMG1/MINE");
    QFile::link(drives.Local("C:\\MINE\\CARD.DAT"), local + "/CARD.DAT");
    ::mkfifo(QFile::encodeName(local + "/PIPE").constData(), 0600);
    for (const int refused : {EPERM, EBUSY}) {
        static sys::FileCalls calls = sys::SystemCalls();
        calls.rename = RefusedRename;
        g_renameRefused = refused;
        sys::InstallFileCalls(&calls);
        EXPECT_TRUE(EmptyOwnFolder(work));
        sys::InstallFileCalls(nullptr);
        g_renameRefused = 0;
        EXPECT_EQ(QDir(local).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{});
        EXPECT_EQ(QDir(drives.Local("C:\\K")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"WORK"});
        EXPECT_EQ(drives.ReadBytes("C:\\MINE\\CARD.DAT"), QByteArray("mine"));
        drives.WriteBytes(work + "\\IMG2\\B.BMP", "picture");
    }
}

namespace {

// A folder in the work folder that this account may not open (another
// account's own), as the system refuses it.
int RefusedPrivateFolder(int dirFd, const char* name, int flags, mode_t mode) {
    if (std::strcmp(name, "PRIV") == 0) {
        errno = EACCES;
        return -1;
    }
    return sys::SystemCalls().openAt(dirFd, name, flags, mode);
}

}  // namespace

// Where the work folder cannot be set aside it is emptied in place, and the
// emptying's last look read on from a listing already at its end: a folder
// in it that it could not open (another account's own), or a tree nested
// deeper than it goes, stayed while the start was told it was empty.
TEST(FoldersInPlace, AWorkFolderEmptiedInPlaceIsToldEmptiedOnlyWhenNothingStays) {
    testenv::TempDrives drives;
    const QString work = QStringLiteral("C:\\K\\WORK");
    QString deep = work;
    for (int i = 0; i < 40; ++i) deep += QStringLiteral("\\D");
    const struct {
        const char* what;
        QString stays;
    } cases[] = {
        {"a folder it may not open", work + "\\PRIV\\MINE.DAT"},
        {"a tree nested deeper than it goes", deep + "\\N_1.DAT"},
    };
    static sys::FileCalls calls = sys::SystemCalls();
    calls.rename = RefusedRename;
    calls.openAt = RefusedPrivateFolder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(drives.Local("C:\\K")).removeRecursively();
        drives.WriteBytes(work + "\\N_1.DAT", "card");
        drives.WriteBytes(c.stays, "x");
        g_renameRefused = EBUSY;
        sys::InstallFileCalls(&calls);
        EXPECT_FALSE(EmptyOwnFolder(work));
        sys::InstallFileCalls(nullptr);
        g_renameRefused = 0;
        EXPECT_FALSE(FileExists(work + "\\N_1.DAT"));
        EXPECT_TRUE(QFileInfo(drives.Local(c.stays)).isFile());
    }
}

// The same with two real accounts: the other account's work folder in a
// sticky program folder, which this account cannot set aside, holds a
// folder of that account's own (0700).
TEST(FoldersInPlace, AnotherAccountsOwnFolderInTheWorkFolderIsNotToldEmptied) {
    if (::geteuid() != 0) GTEST_SKIP() << "SKIPPED: accounts of their own need root (useradd, setuid)";
    const auto pupil = testenv::ClassAccount("kppupil1"), other = testenv::ClassAccount("kppupil2");
    if (!pupil || !other) GTEST_SKIP() << "SKIPPED: no accounts can be made here (useradd)";
    testenv::TempDrives drives;
    if (testenv::IsShare(drives.root())) GTEST_SKIP() << "SKIPPED: every account writes on a share as one";
    const QString work = QStringLiteral("C:\\K\\WORK");
    drives.WriteBytes(work + "\\N_1.DAT", "card");
    drives.WriteBytes(work + "\\PRIV\\MINE.DAT", "mine");
    const auto set = [&](const char* folder, mode_t mode, uid_t owner) {
        const QByteArray path = QFile::encodeName(drives.Local(QString::fromLatin1(folder)));
        return ::chown(path.constData(), owner, owner == 0 ? 0 : other->gid) == 0 &&
               ::chmod(path.constData(), mode) == 0;
    };
    ASSERT_TRUE(::chmod(QFile::encodeName(drives.root()).constData(), 0755) == 0 && set("C:\\", 0755, 0) &&
                set("C:\\K", 01777, 0) && set("C:\\K\\WORK", 0777, other->uid) &&
                set("C:\\K\\WORK\\N_1.DAT", 0666, other->uid) && set("C:\\K\\WORK\\PRIV", 0700, other->uid));
    const pid_t start = testenv::ForkAs(*pupil, [&] { return EmptyOwnFolder(work) ? 1 : 0; });
    EXPECT_EQ(testenv::ExitCode(start), 0) << "told emptied";
    EXPECT_FALSE(QFileInfo::exists(drives.Local(work + "\\N_1.DAT")));
    EXPECT_EQ(drives.ReadBytes(work + "\\PRIV\\MINE.DAT"), QByteArray("mine"));
}

namespace {

// The removals of the work folder's emptying in place: inside a wait, on
// the helper it hands its calls to, or elsewhere.
std::atomic<int> g_removedAside = 0, g_removedElsewhere = 0;
int CountedUnlinkAt(int dirFd, const char* name, int flags) {
    ++(WaitUnderWay() && QThread::currentThread() != qApp->thread() ? g_removedAside : g_removedElsewhere);
    return sys::SystemCalls().unlinkAt(dirFd, name, flags);
}

}  // namespace

// The emptying in place took seconds on the share (a removal for each
// entry) on the window's thread, with no sign, at a start, at 終わり and
// before 圧縮ファイル（開く）: it runs inside a wait, handed whole to the
// helper while the window paints.
TEST(FoldersInPlace, AWorkFolderEmptiedInPlaceIsEmptiedInsideAWait) {
    testenv::TempDrives drives;
    const QString work = QStringLiteral("C:\\K\\WORK");
    for (int i = 1; i <= 20; ++i) drives.WriteBytes(work + QStringLiteral("\\N_%1.DAT").arg(i), "card");
    drives.WriteBytes(work + "\\MMDRV1\\FILM.MPG", "film");
    static sys::FileCalls calls = sys::SystemCalls();
    calls.rename = RefusedRename;
    calls.unlinkAt = CountedUnlinkAt;
    g_renameRefused = EBUSY;
    const int64_t before = HandOvers();
    sys::InstallFileCalls(&calls);
    EXPECT_TRUE(EmptyOwnFolder(work));
    sys::InstallFileCalls(nullptr);
    g_renameRefused = 0;
    EXPECT_EQ(HandOvers() - before, 1);
    // Its files and folder, and the mark made in it before its rename aside was refused.
    EXPECT_EQ(g_removedAside, 23);
    EXPECT_EQ(g_removedElsewhere, 0);
}

// A file another machine held open was tried for the whole busy time in each
// of at least six fresh passes, each file on its own: three such files held
// a removal or an emptying 54 s. The step waits one busy time in all, takes
// the rest and tells what stays.
TEST_F(FoldersTest, FilesHeldOpenElsewhereAreGivenUpWithinOneBusyTimeForTheWholeStep) {
    const QString work = QStringLiteral("D:\\K\\WORK");
    static sys::FileCalls workCalls = sys::SystemCalls();
    workCalls.rename = RefusedRename;  // the work folder emptied in place
    const struct {
        const char* how;
        QString folder;
        std::function<bool(LeftInFolder&)> take;
        const sys::FileCalls& calls;
    } takings[] = {
        {"removed", "D:\\F", [](LeftInFolder& left) { return RemoveFolderTree("D:\\F", {"IMG1", "MMDRV1"}, left); },
         sys::SystemCalls()},
        {"emptied", "D:\\F", [](LeftInFolder& left) { return EmptyFolder("D:\\F", {"IMG1", "MMDRV1"}, left); },
         sys::SystemCalls()},
        {"the work folder emptied in place", work, [&](LeftInFolder&) { return EmptyOwnFolder(work); }, workCalls},
    };
    for (const auto& t : takings) {
        SCOPED_TRACE(t.how);
        QDir(Local(t.folder)).removeRecursively();
        for (int i = 1; i <= 40; ++i) Raw(t.folder, QStringLiteral("N_%1.DAT").arg(i));
        Raw(t.folder + "\\IMG1", "a.bmp");
        Raw(t.folder + "\\IMG1", "b.bmp");
        Raw(t.folder + "\\MMDRV1", "s.wav");
        g_renameRefused = EBUSY;
        LeftInFolder left;
        bool taken = true;
        int tries = 0, alone = 0;
        int64_t waited = 0;
        {
            const testenv::HeldOpen held({"N_7.DAT", "b.bmp", "s.wav"}, t.calls);
            taken = t.take(left);
            tries = held.Tries();
            alone = held.TriesOfOneBusyTime();
            waited = held.Elapsed();
        }
        g_renameRefused = 0;
        EXPECT_FALSE(taken);
        // One busy time's tries, and a try of each of the others.
        EXPECT_LE(tries, alone + 2);
        EXPECT_LE(waited, CurrentLockTiming().busyRetryMs + 100);
        QStringList files = QDir(Local(t.folder)).entryList(QDir::Files | QDir::Hidden);
        files += QDir(Local(t.folder + "\\IMG1")).entryList(QDir::Files | QDir::Hidden);
        files += QDir(Local(t.folder + "\\MMDRV1")).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        EXPECT_EQ(files, (QStringList{"N_7.DAT", "b.bmp", "s.wav"}));
        if (t.folder == work) continue;
        left.sort();
        EXPECT_EQ(left, (QStringList{"D:\\F\\IMG1\\b.bmp", "D:\\F\\MMDRV1\\s.wav", "D:\\F\\N_7.DAT"}));
    }
}

namespace {

// The share answers the removal of a folder in the work folder busy until
// this moment of the clock (it is still closing what it listed there; nobody
// holds anything).
int64_t g_busyUntil = 0;
int BusyAWhile(int dirFd, const char* name, int flags) {
    if ((flags & AT_REMOVEDIR) && std::strcmp(name, "MMDRV1") == 0 && MonotonicMs() < g_busyUntil) {
        errno = EBUSY;
        return -1;
    }
    return sys::SystemCalls().unlinkAt(dirFd, name, flags);
}

}  // namespace

// While the work folder was emptied in place, a removal the share answered
// busy put up the sign of a wait for another machine's turn, flipping with
// the emptying's own every busy-retry time, though no lock was waited for:
// the emptying's sign stands from its start to its end, the only one.
TEST(FoldersInPlace, AWorkFolderEmptiedInPlaceShowsItsOwnSignThroughout) {
    testenv::TempDrives drives;
    const QString work = QStringLiteral("C:\\K\\WORK");
    for (int i = 1; i <= 5; ++i) drives.WriteBytes(work + QStringLiteral("\\N_%1.DAT").arg(i), "card");
    drives.WriteBytes(work + "\\MMDRV1\\FILM.MPG", "film");
    QStringList shown;
    int hidden = 0;
    SetWaitSign({[&](const QString& heading) { shown << heading; }, [&] { ++hidden; }, {}});
    FakeClock clock;
    clock.realMs = 2;  // the window looks at the step's sign as it goes
    InstallFakeClock(&clock);
    // Busy for most of the busy time, which the whole step shares.
    g_busyUntil = CurrentLockTiming().busyRetryMs - 500;
    static sys::FileCalls calls = sys::SystemCalls();
    calls.rename = RefusedRename;
    calls.unlinkAt = BusyAWhile;
    g_renameRefused = EBUSY;
    sys::InstallFileCalls(&calls);
    const bool emptied = EmptyOwnFolder(work);
    sys::InstallFileCalls(nullptr);
    g_renameRefused = 0;
    const int64_t took = clock.now;
    InstallFakeClock(nullptr);
    SetWaitSign({});
    EXPECT_TRUE(emptied);
    EXPECT_GE(took, g_busyUntil);
    EXPECT_EQ(shown, QStringList{kEmptyingHeading});
    EXPECT_EQ(hidden, 1);
}

namespace {

const char* const kEndPeerVariable = "KIPORIN_END_PEER";  // the count of files in its work folder

std::atomic<bool> g_listing = false;
bool g_neverListed = false;
bool g_goneAtEnd = false;
std::atomic<bool> g_ended = false;

// Opens a folder set aside off the window's thread to list it, telling that
// it began; with g_neverListed as a share that never answers does: the end
// must not wait for it; with g_goneAtEnd it answers once the end began that
// the folder is gone.
int ListedAside(int dirFd, const char* name, int flags, mode_t mode) {
    if (std::strstr(name, "/.kpaside.") && QThread::currentThread() != qApp->thread()) {
        g_listing = true;
        while (g_neverListed) QThread::sleep(60);
        if (g_goneAtEnd) {
            while (!g_ended) QThread::msleep(1);
            errno = ENOENT;
            return -1;
        }
    }
    return sys::SystemCalls().openAt(dirFd, name, flags, mode);
}

}  // namespace

// What the peer does: it empties its work folder of the files asked for and
// ends, as 終わり does, once the folder set aside is being listed (with
// KIPORIN_END_PEER_NEVER a listing that never answers, with
// KIPORIN_END_PEER_GONE one that answers during the end that the folder is
// gone). Nothing when not started as the peer.
TEST(FoldersEndPeer, EndsWhileTheFolderSetAsideIsListedWhenStartedAsThePeer) {
    const QString files = qEnvironmentVariable(kEndPeerVariable);
    if (files.isEmpty()) return;
    g_goneAtEnd = qEnvironmentVariableIsSet("KIPORIN_END_PEER_GONE");
    // Registered before anything of the program's: it runs last of the end,
    // once what the program keeps is destroyed, and lets the listing answer.
    if (g_goneAtEnd) {
        std::atexit([] {
            g_ended = true;
            FinishFolderRemovalsForTest();
        });
    }
    SetDriveRoot(qEnvironmentVariable("KIPORIN_ROOT"));
    const QString work = QStringLiteral("C:\\K\\WORK");
    MakeFolder(QStringLiteral("C:\\K"));
    MakeFolder(work);
    RecordLeftTemporariesIn(LeftTemporariesRecordFor(LocalPath(QStringLiteral("C:\\K"))));
    for (int i = 1; i <= files.toInt(); ++i) {
        QFile f(LocalPath(work) + QStringLiteral("/N_%1.DAT").arg(i));
        if (!f.open(QIODevice::WriteOnly)) std::_Exit(2);
    }
    static sys::FileCalls calls = sys::SystemCalls();
    g_neverListed = qEnvironmentVariableIsSet("KIPORIN_END_PEER_NEVER");
    calls.openAt = ListedAside;
    sys::InstallFileCalls(&calls);
    if (!EmptyOwnFolder(work)) std::_Exit(3);
    while (!g_listing) QThread::msleep(5);
    std::cout << "listing" << std::endl;
    // The end as the program's: nothing is left to wait for.
    std::cout << "ending " << MonotonicMs() << std::endl;
    std::exit(0);
}

// The end does not wait for the removal of the folder set aside: what is
// left goes at the next start, as after a crash, by this copy's record of
// what it set aside. A peer ends while that folder's listing never answers,
// or while it answers only once the end is under way: the removal then
// touches nothing the end destroys (it crashed the end), and the record
// still names the folder.
TEST(FoldersEnd, TheEndDoesNotWaitForTheFolderSetAside) {
    for (const char* listing : {"KIPORIN_END_PEER_NEVER", "KIPORIN_END_PEER_GONE"}) {
        SCOPED_TRACE(listing);
        ForgetLeftTemporariesForTest();
        testenv::TempDrives drives;
        QProcess peer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KIPORIN_ROOT"), drives.root());
        env.insert(QString::fromLatin1(kEndPeerVariable), QStringLiteral("20"));
        env.insert(QString::fromLatin1(listing), QStringLiteral("1"));
        peer.setProcessEnvironment(env);
        peer.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=FoldersEndPeer.*")});
        ASSERT_TRUE(peer.waitForStarted(30000));
        const bool ended = peer.waitForFinished(60000);
        if (!ended) peer.kill();
        const QByteArray said = peer.readAllStandardOutput();
        EXPECT_TRUE(said.contains("listing")) << said.toStdString();
        EXPECT_TRUE(said.contains("ending")) << said.toStdString();
        EXPECT_TRUE(ended);
        EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(peer.exitCode(), 0);
        // The next start of the copy.
        const QString k = drives.Local("C:\\K");
        ASSERT_EQ(QDir(k).entryList({".kpaside.*"}, QDir::Dirs | QDir::Hidden).size(), 1);
        RecordLeftTemporariesIn(LeftTemporariesRecordFor(k));
        EXPECT_EQ(FoldersSetAside().size(), 1);
        EmptyOwnFolder(QStringLiteral("C:\\K\\WORK"));
        FinishFolderRemovalsForTest();
        EXPECT_EQ(QDir(k).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"WORK"});
        EXPECT_TRUE(FoldersSetAside().isEmpty());
        ForgetLeftTemporariesForTest();
    }
}
