#include "platform/beneath.h"
#include "platform/readfile.h"

#include <gtest/gtest.h>

#include <sys/statfs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/paths.h"
#include "support/hiddenshare.h"
#include "support/testenv.h"

using namespace platform;

namespace {

// The file calls of a share where another machine's replacement lands
// between a reader's open and its read: the next `fails` calls of one kind
// answer `error`.
struct Faults {
    bool atFstat = true;
    int error = 0;
    int fails = 0;
};
Faults g_faults;

bool Fault() {
    if (g_faults.fails <= 0) return false;
    --g_faults.fails;
    errno = g_faults.error;
    return true;
}

int FaultyFstat(int fd, struct stat* st) {
    if (g_faults.atFstat && Fault()) return -1;
    return sys::SystemCalls().fstat(fd, st);
}

ssize_t FaultyRead(int fd, void* buf, size_t size) {
    if (!g_faults.atFstat && Fault()) return -1;
    return sys::SystemCalls().read(fd, buf, size);
}

class FaultyCalls {
public:
    FaultyCalls() : calls_(sys::SystemCalls()) {
        calls_.fstat = FaultyFstat;
        calls_.read = FaultyRead;
        sys::InstallFileCalls(&calls_);
    }
    ~FaultyCalls() {
        sys::InstallFileCalls(nullptr);
        g_faults = {};
    }

private:
    sys::FileCalls calls_;
};

}  // namespace

// A file opened and then gone before it is read was replaced meanwhile (a
// second mount of a share sees the new file land so): it is opened again,
// and read whole, not given up. A read that fails otherwise gives nothing,
// never a part taken for the whole.
TEST(ReadFile, AFileGoneBetweenItsOpenAndItsReadIsOpenedAgain) {
    testenv::TempDrives drives;
    drives.WriteBytes(QStringLiteral("C:\\N_1.DAT"), "new card\r\n");
    const struct {
        const char* what;
        Faults faults;
        bool read;
        bool waits;  // the whole replacement wait
    } cases[] = {
        {"fstat ENOENT once", {true, ENOENT, 1}, true, false},
        {"fstat ESTALE once", {true, ESTALE, 1}, true, false},
        {"read ENOENT once", {false, ENOENT, 1}, true, false},
        {"fstat ENOENT twice", {true, ENOENT, 2}, true, false},
        {"fstat ENOENT every time", {true, ENOENT, 1000}, false, true},
        {"read EIO once", {false, EIO, 1}, false, false},
        {"fstat EACCES once", {true, EACCES, 1}, false, false},
    };
    FakeClock clock;
    InstallFakeClock(&clock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clock.now = 0;
        std::optional<QByteArray> read;
        {
            FaultyCalls calls;
            g_faults = c.faults;
            read = ReadFile(QStringLiteral("C:\\N_1.DAT"));
        }
        EXPECT_EQ(read.has_value(), c.read);
        if (c.read) EXPECT_EQ(*read, QByteArray("new card\r\n"));
        if (c.waits) {
            EXPECT_GE(clock.now, kReplacementWaitMs);
            EXPECT_LT(clock.now, kReplacementWaitMs + 100);
        } else {
            EXPECT_LT(clock.now, 10);
        }
    }
    InstallFakeClock(nullptr);
}

// Temporaries a crash left beside missing files each hold one read for the
// replacement wait, however many stand in the folder, and no later read,
// also after the folder changed.
TEST(ReadFile, EachLeftoverTemporaryDelaysOneReadHoweverMany) {
    FakeClock clock;
    InstallFakeClock(&clock);
    for (const int leftovers : {1, 64, 65, 200}) {
        SCOPED_TRACE(leftovers);
        testenv::TempDrives drives;
        const auto picture = [](int i) { return QStringLiteral("C:\\IMG1\\P_%1.PNG").arg(i); };
        for (int i = 1; i <= leftovers; ++i)
            drives.WriteBytes(QStringLiteral("C:\\IMG1\\.kptmp.%1.P_%2.PNG")
                                  .arg(QString::number(i).rightJustified(12, u'a'))
                                  .arg(i),
                              "part");
        int waited = 0;
        for (int i = 1; i <= leftovers; ++i) {
            clock.now = 0;
            EXPECT_FALSE(ReadFile(picture(i)));
            if (clock.now >= kReplacementWaitMs) ++waited;
        }
        EXPECT_EQ(waited, leftovers);
        for (const bool changed : {false, true}) {
            if (changed) drives.WriteBytes(QStringLiteral("C:\\IMG1\\OTHER.PNG"), "x");
            waited = 0;
            for (int round = 0; round < 2; ++round)
                for (int i = 1; i <= leftovers; ++i) {
                    clock.now = 0;
                    EXPECT_FALSE(ReadFile(picture(i)));
                    if (clock.now > 0) ++waited;
                }
            EXPECT_EQ(waited, 0) << "folder changed: " << changed;
        }
    }
    InstallFakeClock(nullptr);
}

namespace {

// A share whose client has not seen another machine's rename yet: the open
// right after the rename still finds nothing, though the listing made next
// shows the file and no temporary.
struct LateRename {
    QString temp, target;
    int opens = 0;
    int renameAt = 0;  // the open of the target at which the rename lands; 0: never
    bool removeInstead = false;
};
LateRename g_late;

int OpenMissingOnceRenamed(const char* path, int flags, mode_t mode) {
    if (QString::fromStdString(platform::NamedPath(path)) == g_late.target && ++g_late.opens == g_late.renameAt) {
        const QByteArray from = QFile::encodeName(g_late.temp);
        if (g_late.removeInstead)
            ::unlink(from.constData());
        else
            ::rename(from.constData(), path);
        errno = ENOENT;
        return -1;
    }
    return sys::SystemCalls().open(path, flags, mode);
}

}  // namespace

// A read that finds a file missing opens the name again once the look at its
// folder shows no temporary of it (the replacement landed between the open
// and the look, or while the read waited for it), before it calls the file
// missing.
TEST(ReadFile, AReplacementThatLandsAsTheReaderLooksIsRead) {
    const struct {
        const char* what;
        int renameAt;
        bool removeInstead;
        bool read;
    } cases[] = {
        {"lands at the first look", 1, false, true},
        {"the temporary taken away at the first look, no file", 1, true, false},
        {"lands at the second look", 2, false, true},
        {"lands at the fourth look", 4, false, true},
        {"the temporary taken away, no file", 2, true, false},
    };
    FakeClock clock;
    InstallFakeClock(&clock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::TempDrives drives;
        drives.WriteBytes(QStringLiteral("C:\\IMG1\\.kptmp.aaaaaaaaaaa1.PIC2.BMP"), "picture");
        clock.now = 0;
        g_late = {drives.Local(QStringLiteral("C:\\IMG1\\.kptmp.aaaaaaaaaaa1.PIC2.BMP")),
                  drives.Local(QStringLiteral("C:\\IMG1")) + QStringLiteral("/PIC2.BMP"), 0,
                  c.renameAt, c.removeInstead};
        sys::FileCalls calls = sys::SystemCalls();
        calls.open = OpenMissingOnceRenamed;
        sys::InstallFileCalls(&calls);
        const std::optional<QByteArray> read = ReadFile(QStringLiteral("C:\\IMG1\\PIC2.BMP"));
        sys::InstallFileCalls(nullptr);
        EXPECT_EQ(read.has_value(), c.read);
        if (c.read) EXPECT_EQ(*read, QByteArray("picture"));
        EXPECT_LT(clock.now, kReplacementWaitMs);
    }
    InstallFakeClock(nullptr);
}

namespace {

// Another machine's replacement of a picture, begun a moment after this
// machine looked for it: its temporary stands in the folder (made where the
// server keeps the folder, `serverFolder`), and its rename lands at the
// reader's third open of the name. With `frozen`, every look at the folder
// shows it as it was before, as a share's client that shows a folder's
// change time late does.
struct Replacement {
    QByteArray folder, temp, target;
    std::optional<struct stat> frozen;
    int opens = 0;
};
Replacement g_replacement;

int LateFolderStat(const char* path, struct stat* st) {
    if (g_replacement.frozen && g_replacement.folder == QByteArray::fromStdString(platform::NamedPath(path))) {
        *st = *g_replacement.frozen;
        return 0;
    }
    return sys::SystemCalls().stat(path, st);
}

int OpenLandingAtTheThird(const char* path, int flags, mode_t mode) {
    if (g_replacement.target.endsWith(QByteArray(path).mid(QByteArray(path).lastIndexOf('/'))) &&
        ++g_replacement.opens == 3)
        testenv::AsAnotherMachine([] {
            return ::rename(g_replacement.temp.constData(), g_replacement.target.constData());
        });
    return sys::SystemCalls().open(path, flags, mode);
}

int NoFileSystemType(const char*, struct statfs*) {
    errno = ENOSYS;
    return -1;
}

// Reads each picture while another machine replaces it; how many came out
// missing. `serverFolder` is where the other machine writes the folder.
int MissedReplacements(const testenv::TempDrives& drives, const QString& serverFolder, bool freeze) {
    FakeClock clock;
    InstallFakeClock(&clock);
    drives.WriteBytes(QStringLiteral("C:\\IMG1\\P_1.PNG"), "x");
    const QString folder = QFileInfo(drives.Local(QStringLiteral("C:\\IMG1\\P_1.PNG"))).absolutePath();
    int missed = 0;
    for (int round = 1; round <= 3; ++round) {
        const QString name = QStringLiteral("PIC%1.BMP").arg(round);
        const QString picture = QStringLiteral("C:\\IMG1\\") + name;
        g_replacement = {};
        g_replacement.folder = QFile::encodeName(folder);
        g_replacement.temp = QFile::encodeName(serverFolder + QStringLiteral("/.kptmp.aaaaaaaaaaa%1.").arg(round) + name);
        g_replacement.target = QFile::encodeName(serverFolder + u'/' + name);
        sys::FileCalls calls = sys::SystemCalls();
        calls.stat = LateFolderStat;
        calls.open = OpenLandingAtTheThird;
        if (freeze) calls.statfs = NoFileSystemType;  // a share's folder
        sys::InstallFileCalls(&calls);
        // Looked for a moment before, twice a tick apart: the listing kept
        // is settled.
        EXPECT_FALSE(ReadFile(picture));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(ReadFile(picture));
        if (freeze) {
            struct stat st;
            ::stat(g_replacement.folder.constData(), &st);
            g_replacement.frozen = st;
        }
        {
            QFile temp(QFile::decodeName(g_replacement.temp));
            EXPECT_TRUE(temp.open(QIODevice::WriteOnly));
            temp.write("picture");
        }
        g_replacement.opens = 0;
        clock.now = 0;
        const std::optional<QByteArray> read = ReadFile(picture);
        sys::InstallFileCalls(nullptr);
        if (!read) ++missed;
        else EXPECT_EQ(*read, QByteArray("picture"));
    }
    InstallFakeClock(nullptr);
    return missed;
}

}  // namespace

// A read that meets another machine's replacement under way reads the
// replacement, also where the share shows the folder's change time late and
// this machine looked at the folder a moment before: a listing kept from
// then does not show the temporary.
TEST(ReadFile, AReplacementBegunAfterALookIsReadWhereTheFolderTimeShowsLate) {
    testenv::TempDrives drives;
    EXPECT_EQ(MissedReplacements(drives, drives.Local(QStringLiteral("C:\\IMG1")), true), 0);
}

// The same on the real share, the other machine writing on the server's side.
TEST(ReadFile, AReplacementBegunAfterALookIsReadOnTheRealShare) {
    testenv::TempDrives drives;
    const QString folder = drives.Local(QStringLiteral("C:\\IMG1"));
    QDir().mkpath(folder);
    const QString share = QDir::cleanPath(qEnvironmentVariable("SMB_SHARE"));
    const QString server = qEnvironmentVariable("SMB_EXPORT");
    const QString local = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (server.isEmpty() || !testenv::OnRealShare(local))
        GTEST_SKIP() << "SKIPPED: needs the real share and its server's folder (SMB_EXPORT)";
    EXPECT_EQ(MissedReplacements(drives, server + local.mid(share.size()), false), 0);
}

namespace {

// The calls a read makes of a folder on a share (a FUSE mount to the
// program), counted: listings, and every look or open.
struct CountedShareCalls {
    static inline int listings = 0;
    static inline int calls = 0;
    template <auto Member, typename... A>
    static auto Counted(A... a) {
        ++calls;
        return (sys::SystemCalls().*Member)(a...);
    }
    static DIR* OpenDir(const char* path) {
        ++listings;
        return Counted<&sys::FileCalls::opendir>(path);
    }
    static int Statfs(const char* path, struct statfs* fs) {
        const int r = ::statfs(path, fs);
        fs->f_type = 0x65735546;  // FUSE
        return r;
    }
    sys::FileCalls table = sys::SystemCalls();
    CountedShareCalls() {
        using sys::FileCalls;
        table.opendir = OpenDir;
        table.stat = Counted<&FileCalls::stat, const char*, struct stat*>;
        table.statFresh = Counted<&FileCalls::statFresh, const char*, struct stat*>;
        table.lstat = Counted<&FileCalls::lstat, const char*, struct stat*>;
        table.open = Counted<&FileCalls::open, const char*, int, mode_t>;
        table.statfs = Statfs;
        sys::InstallFileCalls(&table);
        Reset();
    }
    ~CountedShareCalls() { sys::InstallFileCalls(nullptr); }
    static void Reset() { listings = calls = 0; }
};

// A class folder of `files` pictures on the drive, its change time `ago`
// nanoseconds before now.
void PictureFolder(const testenv::TempDrives& drives, int files, qint64 ago) {
    const QString folder = drives.Local(QStringLiteral("C:\\IMG1"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int i = 1; i <= files; ++i) {
        QFile f(folder + QStringLiteral("/P_%1.PNG").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const qint64 at = qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec - ago;
    const timespec times[2] = {{at / 1'000'000'000, at % 1'000'000'000},
                               {at / 1'000'000'000, at % 1'000'000'000}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
}

// How long after a change of the class folder a listing is sure to see
// every later one: a tick of the clock that stamps it (whole seconds where
// a share keeps a time set so).
void PauseATick(const testenv::TempDrives& drives) {
    struct stat st {};
    ::stat(QFile::encodeName(drives.Local(QStringLiteral("C:\\IMG1"))).constData(), &st);
    std::this_thread::sleep_for(std::chrono::milliseconds(st.st_mtim.tv_nsec == 0 ? 3100 : 30));
}

}  // namespace

// A step (a card drawn) that finds six pictures missing in a folder on a
// share lists the folder at most once, whether the folder changed a minute
// ago or a moment ago; once a listing a tick after the change stands, a step
// lists it not at all.
TEST(ReadFile, AStepListsAShareFolderOnceHoweverManyFilesItFindsMissing) {
    for (const qint64 ago : {60'000'000'000LL, 1'000'000LL}) {
        SCOPED_TRACE(ago);
        testenv::TempDrives drives;
        const CountedShareCalls counted;
        PictureFolder(drives, 50, ago);
        CountedShareCalls::Reset();
        for (const int most : {1, 1, 0}) {
            {
                const ReadStep reads;
                for (int i = 1; i <= 6; ++i) {
                    EXPECT_FALSE(ReadFile(QStringLiteral("C:\\IMG1\\nothere%1.png").arg(i)));
                    EXPECT_TRUE(ReadFile(QStringLiteral("C:\\IMG1\\p_%1.png").arg(i)));
                }
            }
            EXPECT_LE(counted.listings, most);
            CountedShareCalls::Reset();
            if (most == 1) PauseATick(drives);
        }
    }
}

// A missing read on a share, its folder listed once before, costs at most
// two calls beyond the look that finding its path took, and the same in a
// folder of 10 files as of 2,000: no listing.
TEST(ReadFile, AMissingReadOnAShareCostsALookNotAListing) {
    for (const int files : {10, 2000}) {
        SCOPED_TRACE(files);
        testenv::TempDrives drives;
        const CountedShareCalls counted;
        PictureFolder(drives, files, 60'000'000'000);
        const QString missing = QStringLiteral("C:\\IMG1\\nothere.png");
        // Listed twice a tick apart: the listing kept is settled.
        EXPECT_FALSE(ReadFile(missing));
        PauseATick(drives);
        EXPECT_FALSE(ReadFile(missing));
        CountedShareCalls::Reset();
        bool absent = false;
        LocalPathToRead(missing, &absent);
        EXPECT_TRUE(absent);
        const int finding = counted.calls;
        CountedShareCalls::Reset();
        EXPECT_FALSE(ReadFile(missing));
        EXPECT_EQ(counted.listings, 0);
        EXPECT_LE(counted.calls, finding + 2);
    }
}

// Another machine's replacement of a picture that a step's look showed,
// begun after that look, is read as the new picture, not as missing, though
// the share shows the folder's change time late.
TEST(ReadFile, AReplacementBegunWithinAStepIsRead) {
    FakeClock clock;
    InstallFakeClock(&clock);
    testenv::TempDrives drives;
    drives.WriteBytes(QStringLiteral("C:\\IMG1\\PIC1.BMP"), "old");
    const QString folder = drives.Local(QStringLiteral("C:\\IMG1"));
    g_replacement = {};
    g_replacement.folder = QFile::encodeName(folder);
    g_replacement.temp = QFile::encodeName(folder + QStringLiteral("/.kptmp.aaaaaaaaaaa1.PIC1.BMP"));
    g_replacement.target = QFile::encodeName(folder + QStringLiteral("/PIC1.BMP"));
    sys::FileCalls calls = sys::SystemCalls();
    calls.stat = LateFolderStat;
    calls.open = OpenLandingAtTheThird;
    calls.statfs = NoFileSystemType;
    sys::InstallFileCalls(&calls);
    // Looked at twice a tick apart: the listing kept is settled.
    EXPECT_FALSE(ReadFile(QStringLiteral("C:\\IMG1\\NOTHERE.BMP")));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(ReadFile(QStringLiteral("C:\\IMG1\\NOTHERE.BMP")));
    struct stat st;
    ::stat(g_replacement.folder.constData(), &st);
    g_replacement.frozen = st;
    {
        const ReadStep step;
        EXPECT_FALSE(ReadFile(QStringLiteral("C:\\IMG1\\NOTHERE.BMP")));
        {
            QFile temp(QFile::decodeName(g_replacement.temp));
            EXPECT_TRUE(temp.open(QIODevice::WriteOnly));
            temp.write("new");
        }
        // The old file set aside: the name stands empty until the rename.
        testenv::AsAnotherMachine([] { return ::unlink(g_replacement.target.constData()); });
        g_replacement.opens = 0;
        clock.now = 0;
        EXPECT_EQ(ReadFile(QStringLiteral("C:\\IMG1\\PIC1.BMP")), QByteArray("new"));
    }
    sys::InstallFileCalls(nullptr);
    InstallFakeClock(nullptr);
}
