#include "platform/beneath.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/readfile.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <fcntl.h>
#include <sys/stat.h>
#include <dirent.h>
#include <sys/vfs.h>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

using namespace platform;

TEST(Cp932, RoundTripsWindowsCharacters) {
    // 〜 (wave dash) is written as 0x8160, which Windows reads back as ～.
    const QString text = QStringLiteral("～①㈱ｱｲｳﾞ漢字ABC");
    bool lossy = true;
    const QByteArray bytes = EncodeCP932(text, &lossy);
    EXPECT_FALSE(lossy);
    EXPECT_EQ(bytes.mid(0, 2), QByteArray("\x81\x60"));
    EXPECT_EQ(bytes.mid(2, 2), QByteArray("\x87\x40"));
    EXPECT_EQ(bytes.mid(4, 2), QByteArray("\x87\x8a"));
    EXPECT_EQ(bytes.mid(6, 1), QByteArray("\xb1"));
    bool invalid = true;
    EXPECT_EQ(DecodeCP932(bytes, &invalid), text);
    EXPECT_FALSE(invalid);
    EXPECT_EQ(EncodeCP932(QStringLiteral("〜")), QByteArray("\x81\x60"));
    EXPECT_EQ(ByteLength(QStringLiteral("あaｱ")), 4);
}

TEST(Cp932, BadBytesAndUnencodableCharactersAreFlagged) {
    bool invalid = false;
    const QString s = DecodeCP932(QByteArray("A\x81"), &invalid);
    EXPECT_TRUE(invalid);
    EXPECT_TRUE(s.startsWith(u'A'));
    bool lossy = false;
    EncodeCP932(QStringLiteral("😀"), &lossy);
    EXPECT_TRUE(lossy);
}

// CP932 keeps seven characters only as their look-alikes; a name turned into
// its stored form comes back from a file unchanged.
TEST(Cp932, StoredFormIsWhatAFileGivesBack) {
    struct Case {
        char16_t typed, stored;
    };
    const Case cases[] = {{u'〜', u'～'}, {u'−', u'－'}, {u'¬', u'￢'}, {u'‖', u'∥'},
                          {u'—', u'―'}, {u'¢', u'￠'}, {u'£', u'￡'}};
    for (const Case& c : cases) {
        const QString typed = QStringLiteral("a") + QChar(c.typed) + QStringLiteral("あ");
        const QString stored = StoredForm(typed);
        EXPECT_EQ(stored, QStringLiteral("a") + QChar(c.stored) + QStringLiteral("あ")) << int(c.typed);
        EXPECT_EQ(DecodeCP932(EncodeCP932(typed)), stored) << int(c.typed);
        EXPECT_EQ(DecodeCP932(EncodeCP932(stored)), stored) << int(c.typed);
        EXPECT_TRUE(AsciiStoredCharacters(typed).isEmpty());
    }
    // Stored as ASCII, the caller's to refuse; kept as written, or not at all.
    const QString others = QStringLiteral("¥‾～①㈱😀é\\~");
    EXPECT_EQ(StoredForm(others), others);
    EXPECT_EQ(AsciiStoredCharacters(others + QStringLiteral("¥")), QStringLiteral("¥‾"));
}

TEST(TextFile, ReadsCrLfAndLfAndWritesCrLf) {
    testenv::TempDrives drives;
    drives.WriteBytes(QStringLiteral("C:\\A.TXT"), QByteArray("one\r\ntwo\nthree\r\n\r\nlast"));
    TextReader r(QStringLiteral("C:\\A.TXT"));
    ASSERT_TRUE(r.IsOpen());
    EXPECT_EQ(r.Lines(), (QStringList{"one", "two", "three", "", "last"}));
    EXPECT_EQ(WriteTextFile(QStringLiteral("C:\\B.TXT"), {QStringLiteral("あ"), QString()}), WriteResult::Ok);
    EXPECT_EQ(drives.ReadBytes(QStringLiteral("C:\\B.TXT")), QByteArray("\x82\xa0\r\n\r\n"));
    EXPECT_FALSE(TextReader(QStringLiteral("C:\\MISSING.TXT")).IsOpen());
}

TEST(TextFile, ReplaceIsAtomicAndReadOnlyIsReported) {
    testenv::TempDrives drives;
    const QString path = QStringLiteral("C:\\R.TXT");
    ASSERT_EQ(WriteTextFile(path, {QStringLiteral("old")}), WriteResult::Ok);
    SetReadOnly(path);
    EXPECT_EQ(WriteTextFile(path, {QStringLiteral("new")}), WriteResult::ReadOnly);
    EXPECT_EQ(drives.ReadBytes(path), QByteArray("old\r\n"));
    ClearReadOnly(path);
    SetWriteFaultHook([](const QString&) { return WriteResult::Failed; });
    EXPECT_EQ(WriteTextFile(path, {QStringLiteral("new")}), WriteResult::Failed);
    SetWriteFaultHook({});
    EXPECT_EQ(drives.ReadBytes(path), QByteArray("old\r\n"));
    EXPECT_EQ(WriteTextFile(path, {QStringLiteral("new")}), WriteResult::Ok);
    EXPECT_EQ(drives.ReadBytes(path), QByteArray("new\r\n"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(drives.Local(QStringLiteral("C:\\"))).entryList(QDir::Files), QStringList{"R.TXT"});
    EXPECT_EQ(WriteTextFile(QStringLiteral("C:\\NOFOLDER\\X.TXT"), {}), WriteResult::Failed);
}

// On a share a file being replaced is missing for a moment. A read that
// finds it missing while a temporary of its name stands beside it looks
// again for a moment; a file missing with nothing of its name beside it (or
// only an old file a batch kept) is missing at once; a temporary left by a
// crash holds a read for a bounded time, once.
TEST(TextFile, AFileBeingReplacedIsWaitedForAMomentAMissingOneIsNot) {
    testenv::TempDrives drives;
    const QString folder = drives.Local(QStringLiteral("C:\\"));
    struct Case {
        const char* beside;  // what stands in the folder instead of N_1.DAT
        bool waits;
    };
    const Case cases[] = {
        {"", false},
        {".kptmp.kept.aaaaaaaaaaaa.N_1.DAT", false},
        {".kptmp.aaaaaaaaaaaa.N_10.DAT", false},
        {".kptmp.aaaaaaaaaaaa.N_1.DAT", true},
    };
    FakeClock clock;
    InstallFakeClock(&clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beside);
        clock.now = 0;
        const QString beside = folder + u'/' + QString::fromLatin1(c.beside);
        if (*c.beside)
            drives.WriteBytes(QStringLiteral("C:\\") + QString::fromLatin1(c.beside), "part");
        EXPECT_FALSE(TextReader(QStringLiteral("C:\\N_1.DAT")).IsOpen());
        if (c.waits) {
            EXPECT_GE(clock.now, kReplacementWaitMs);
            EXPECT_LT(clock.now, kReplacementWaitMs + 100);
            // Once only: a temporary waited for in vain holds no later read.
            clock.now = 0;
            EXPECT_FALSE(TextReader(QStringLiteral("C:\\N_1.DAT")).IsOpen());
            EXPECT_EQ(clock.now, 0);
        } else {
            EXPECT_EQ(clock.now, 0);
        }
        if (*c.beside) QFile::remove(beside);
    }
    InstallFakeClock(nullptr);

    // Another machine's rename puts the new card in place a moment later.
    const QString temp = folder + QStringLiteral("/.kptmp.bbbbbbbbbbbb.N_1.DAT");
    drives.WriteBytes(QStringLiteral("C:\\.kptmp.bbbbbbbbbbbb.N_1.DAT"), "new\r\n");
    std::thread replacer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QFile::rename(temp, folder + QStringLiteral("/N_1.DAT"));
    });
    const TextReader card(QStringLiteral("C:\\N_1.DAT"));
    replacer.join();
    EXPECT_TRUE(card.IsOpen());
    EXPECT_EQ(card.Lines(), QStringList{"new"});
}

TEST(Paths, WindowsPathsResolveWithoutRegardToCase) {
    testenv::TempDrives drives;
    if (!testenv::TellsCaseApart(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system does not tell case apart";
    drives.WriteBytes(QStringLiteral("C:\\kiporin\\sakuhin\\N_1.DAT"), "x");
    // The files on disk are spelled one way, the program asks another.
    QDir(drives.root()).rename(QStringLiteral("c/kiporin"), QStringLiteral("c/KIPORIN"));
    EXPECT_TRUE(FileExists(QStringLiteral("C:\\KIPORIN\\Sakuhin\\n_1.dat")));
    EXPECT_EQ(LocalPath(QStringLiteral("c:\\kiporin\\SAKUHIN\\n_1.dat")), drives.root() + "/c/KIPORIN/sakuhin/N_1.DAT");
    // Missing parts keep their spelling, so new files get the name they were given.
    EXPECT_EQ(LocalPath(QStringLiteral("C:\\KIPORIN\\SAKUHIN\\New.DAT")), drives.root() + "/c/KIPORIN/sakuhin/New.DAT");
    EXPECT_TRUE(FolderExists(QStringLiteral("C:\\KIPORIN\\SAKUHIN\\")));
    EXPECT_TRUE(DriveExists(u'C'));
    EXPECT_FALSE(DriveExists(u'A'));
}

// A folder the session has none of (empty) before a file's name: the name
// was looked for, listed, written and removed in the process's current
// folder. Nothing of the program is found or made there.
TEST(Paths, APathOfNoFolderIsNeverTheCurrentFolder) {
    testenv::TempDrives drives;
    drives.WriteBytes(QStringLiteral("C:\\CARD.BMP"), "picture");
    const QString here = drives.root() + QStringLiteral("/here");
    ASSERT_TRUE(QDir().mkpath(here));
    QFile old(here + QStringLiteral("/N_1.DAT"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("card") == 4);
    old.close();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(here));
    EXPECT_FALSE(FileExists(QStringLiteral("N_1.DAT")));
    EXPECT_TRUE(ListFiles(QString()).isEmpty());
    EXPECT_NE(WriteTextFile(QStringLiteral("FRAME.DAT"), {QStringLiteral(" 0 ")}), WriteResult::Ok);
    EXPECT_FALSE(CopyFile(QStringLiteral("C:\\CARD.BMP"), QStringLiteral("N_1.BMP")));
    EXPECT_FALSE(MakeFolder(QStringLiteral("ScrapBook")));
    EXPECT_FALSE(RemoveFile(QStringLiteral("N_1.DAT")));
    QDir::setCurrent(before);
    EXPECT_EQ(QDir(here).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("N_1.DAT")});
}

namespace {

// Every look at a path through the table of file calls, counted by path.
struct CountedLooks {
    static inline QHash<QByteArray, int> counts;
    static int Stat(const char* path, struct stat* st) {
        ++counts[QByteArray::fromStdString(platform::NamedPath(path))];
        return ::stat(path, st);
    }
    static DIR* OpenDir(const char* path) {
        ++counts[QByteArray::fromStdString(platform::NamedPath(path))];
        return ::opendir(path);
    }
    sys::FileCalls calls = sys::SystemCalls();
    CountedLooks() {
        counts.clear();
        calls.stat = Stat;
        calls.opendir = OpenDir;
        sys::InstallFileCalls(&calls);
    }
    ~CountedLooks() { sys::InstallFileCalls(nullptr); }
};

}  // namespace

// On a share each look is a round trip: while folder names are kept (a
// start), the folders on the way to the files read are looked at once.
TEST(KeptFolderNames, TheFoldersOnTheWayAreLookedAtOnce) {
    testenv::TempDrives drives;
    for (const char* f : {"C:\\TOP\\SUB\\A.TXT", "C:\\TOP\\SUB\\B.TXT"})
        drives.WriteBytes(QString::fromLatin1(f), "x");
    const QByteArray top = QFile::encodeName(drives.Local("C:\\TOP"));
    const QByteArray sub = QFile::encodeName(drives.Local("C:\\TOP\\SUB"));
    const KeptFolderNames kept;
    const CountedLooks counted;
    for (const char* f : {"C:\\TOP\\SUB\\A.TXT", "C:\\TOP\\SUB\\B.TXT", "C:\\TOP\\SUB\\A.TXT"})
        EXPECT_TRUE(ReadFile(QString::fromLatin1(f)).has_value()) << f;
    EXPECT_EQ(LookFor(QStringLiteral("C:\\TOP\\SUB\\B.TXT")), Presence::There);
    EXPECT_EQ(CountedLooks::counts.value(top), 1);
    // Found once; a name found as written lists nothing.
    EXPECT_EQ(CountedLooks::counts.value(sub), 1);
    // A name not there is told absent by its listing; one in another case is
    // found there.
    EXPECT_EQ(LookFor(QStringLiteral("C:\\TOP\\SUB\\C.TXT")), Presence::Absent);
    EXPECT_EQ(CountedLooks::counts.value(sub), 2);
    EXPECT_EQ(LookFor(QStringLiteral("C:\\TOP\\SUB\\b.txt")), Presence::There);
}

// Only the spelling of a folder found is kept, and only while nothing this
// program does could have changed it: a name made, removed or renamed in its
// folder by this program, or the end of the keeping, finds it anew.
struct KeptNameCase {
    const char* name;
    std::function<void(const testenv::TempDrives&)> change;
    bool stopKeeping;
};

void PrintTo(const KeptNameCase& c, std::ostream* os) { *os << c.name; }

class KeptFolderNamesTest : public ::testing::TestWithParam<KeptNameCase> {};

TEST_P(KeptFolderNamesTest, AFolderThisProgramChangedIsFoundAnew) {
    testenv::TempDrives drives;
    if (!testenv::TellsCaseApart(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system does not tell case apart";
    drives.WriteBytes(QStringLiteral("C:\\TOP\\Sub\\F.TXT"), "x");
    const KeptFolderNames kept;
    const QString asked = QStringLiteral("C:\\top\\SUB\\F.TXT");
    EXPECT_EQ(LocalPath(asked), drives.root() + "/c/TOP/Sub/F.TXT");
    GetParam().change(drives);
    if (GetParam().stopKeeping) StopKeepingFolderNames();
    EXPECT_EQ(LocalPath(asked), drives.root() + "/c/TOP/SUB/F.TXT");
}

// Renames as another machine makes them: by no call of this program.
void RenameOutside(const testenv::TempDrives& d, const char* from, const char* to) {
    ASSERT_EQ(::rename(QFile::encodeName(d.root() + from).constData(),
                       QFile::encodeName(d.root() + to).constData()),
              0);
}

const KeptNameCase kKeptNameCases[] = {
    {"RenamedByThisProgram",
     [](const testenv::TempDrives& d) {
         ASSERT_EQ(sys::Rename(QFile::encodeName(d.root() + "/c/TOP/Sub").constData(),
                               QFile::encodeName(d.root() + "/c/TOP/SUB").constData()),
                   0);
     },
     false},
    {"RenamedThroughTheWindowsPath",
     [](const testenv::TempDrives&) {
         ASSERT_TRUE(RenamePath(QStringLiteral("C:\\TOP\\Sub"), QStringLiteral("C:\\TOP\\OTHER")));
         ASSERT_TRUE(RenamePath(QStringLiteral("C:\\TOP\\OTHER"), QStringLiteral("C:\\TOP\\SUB")));
     },
     false},
    {"RemovedAndMadeAgainByThisProgram",
     [](const testenv::TempDrives&) {
         ASSERT_TRUE(RemoveFile(QStringLiteral("C:\\TOP\\Sub\\F.TXT")));
         ASSERT_TRUE(RemoveFolder(QStringLiteral("C:\\TOP\\Sub")));
         ASSERT_TRUE(MakeFolder(QStringLiteral("C:\\TOP\\SUB")));
     },
     false},
    {"RenamedElsewhereOnceTheKeepingEnded",
     [](const testenv::TempDrives& d) { RenameOutside(d, "/c/TOP/Sub", "/c/TOP/SUB"); }, true},
};

INSTANTIATE_TEST_SUITE_P(Changes, KeptFolderNamesTest, ::testing::ValuesIn(kKeptNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets a folder's change time whole seconds into the past, as a coarse clock keeps it.
void AgeFolder(const QString& local, int seconds) {
    const timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(local).constData(), times, 0), 0);
}

TEST(Paths, LookupsSeeFilesThatCameAfterTheFolderWasListed) {
    testenv::TempDrives drives;
    if (!testenv::TellsCaseApart(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system does not tell case apart";
    drives.WriteBytes(QStringLiteral("C:\\D\\A.PNG"), "x");
    const QString folder = drives.Local(QStringLiteral("C:\\D"));
    // A folder unchanged for a while: its listing is kept.
    AgeFolder(folder, 60);
    EXPECT_FALSE(FileExists(QStringLiteral("C:\\D\\new.png")));
    drives.WriteBytes(QStringLiteral("C:\\D\\NEW.PNG"), "x");
    EXPECT_TRUE(FileExists(QStringLiteral("C:\\D\\new.png")));
    // A change within the same second as the listing leaves the change time
    // as it was on a coarse clock: the listing of a folder changed so lately
    // is not trusted.
    AgeFolder(folder, 1);
    EXPECT_FALSE(FileExists(QStringLiteral("C:\\D\\other.png")));
    drives.WriteBytes(QStringLiteral("C:\\D\\OTHER.PNG"), "x");
    AgeFolder(folder, 1);
    EXPECT_TRUE(FileExists(QStringLiteral("C:\\D\\other.png")));
    // A file that went is missing at once.
    QFile::remove(drives.Local(QStringLiteral("C:\\D\\NEW.PNG")));
    EXPECT_FALSE(FileExists(QStringLiteral("C:\\D\\new.png")));
}

namespace {

// Counts the listings of one folder through the table of file calls, the
// folder standing on a local disk or on a share.
struct CountedListings {
    static inline QByteArray folder;
    static inline int listings = 0;
    static inline bool share = false;
    static DIR* OpenDir(const char* path) {
        if (folder == QByteArray::fromStdString(platform::NamedPath(path))) ++listings;
        return ::opendir(path);
    }
    static int Statfs(const char* path, struct statfs* fs) {
        const int r = ::statfs(path, fs);
        fs->f_type = share ? 0x65735546 /* FUSE */ : 0x01021994 /* tmpfs */;
        return r;
    }
    sys::FileCalls calls = sys::SystemCalls();
    CountedListings(const QString& local, bool onShare) {
        folder = QFile::encodeName(local);
        listings = 0;
        share = onShare;
        calls.opendir = OpenDir;
        calls.statfs = Statfs;
        sys::InstallFileCalls(&calls);
    }
    ~CountedListings() { sys::InstallFileCalls(nullptr); }
};

// Sets a folder's change time to now and `ns` nanoseconds, as a clock that
// counts finer than seconds keeps it, or one of whole seconds.
void StampFolder(const QString& local, qint64 ns, bool wholeSeconds = false) {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    qint64 at = qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec + ns;
    if (wholeSeconds) at -= at % 1'000'000'000;
    const timespec times[2] = {{at / 1'000'000'000, at % 1'000'000'000},
                               {at / 1'000'000'000, at % 1'000'000'000}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(local).constData(), times, 0), 0);
}

}  // namespace

// A classmate saved into a picture folder a second ago: the looks for a
// card's missing pictures list the folder once for that change, not at every
// look while the change is recent.
TEST(Paths, MissingLooksListAFolderOncePerChange) {
    testenv::TempDrives drives;
    for (int i = 1; i <= 20; ++i) drives.WriteBytes(QStringLiteral("C:\\IMG1\\P_%1.PNG").arg(i), "x");
    const QString folder = drives.Local(QStringLiteral("C:\\IMG1"));
    StampFolder(folder, -1'000'000'000 + 123);
    // Where change times are whole seconds, a listing within 3 s of a change
    // may miss the next one in that second: such looks list as before.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    if (st.st_mtim.tv_nsec == 0)
        GTEST_SKIP() << "SKIPPED: this file system keeps change times in whole seconds";
    CountedListings counted(folder, false);
    for (int look = 0; look < 20; ++look) {
        EXPECT_FALSE(FileExists(QStringLiteral("C:\\IMG1\\nothere%1.png").arg(look % 5)));
        EXPECT_TRUE(ReadFile(QStringLiteral("C:\\IMG1\\p_3.png")).has_value());
    }
    EXPECT_EQ(counted.listings, 1);
    // The next change is listed again, once.
    drives.WriteBytes(QStringLiteral("C:\\IMG1\\NEW.PNG"), "x");
    StampFolder(folder, -500'000'000 + 77);
    for (int look = 0; look < 20; ++look) EXPECT_TRUE(FileExists(QStringLiteral("C:\\IMG1\\new.png")));
    EXPECT_EQ(counted.listings, 2);
}

// A file that comes right after a listing, its folder's change time left as
// it was (a change within the same tick of the clock that stamps it), is
// found at the next look: a listing made within the tick of its change is
// not taken for the folder's, on a local disk or a share, whether the clock
// counts in whole seconds or finer, and whatever the server's clock says.
TEST(Paths, AFileThatCameWithinTheTickOfTheListingIsFound) {
    if (!testenv::TellsCaseApart(QDir::tempPath()))
        GTEST_SKIP() << "SKIPPED: this file system does not tell case apart";
    const struct {
        const char* what;
        bool share;
        qint64 stamp;  // the folder's change time, from now
        bool wholeSeconds;
    } cases[] = {
        {"local disk, a change stamped ahead of its clock", false, 500'000'123, false},
        {"share, a change just now", true, -1'000'123, false},
        {"share, a change a second ago", true, -1'000'000'123, false},
        {"share whose clock is 5 s behind, a change just now", true, -5'000'000'123, false},
        {"share of whole seconds whose clock is 5 s behind", true, -5'000'000'000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::TempDrives drives;
        drives.WriteBytes(QStringLiteral("C:\\D\\A.PNG"), "x");
        const QString folder = drives.Local(QStringLiteral("C:\\D"));
        StampFolder(folder, c.stamp, c.wholeSeconds);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        CountedListings counted(folder, c.share);
        EXPECT_FALSE(FileExists(QStringLiteral("C:\\D\\new.png")));
        drives.WriteBytes(QStringLiteral("C:\\D\\NEW.PNG"), "x");
        const timespec asItWas[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), asItWas, 0), 0);
        EXPECT_TRUE(FileExists(QStringLiteral("C:\\D\\new.png")));
        EXPECT_EQ(ReadFile(QStringLiteral("C:\\D\\new.png")), QByteArray("x"));
    }
}

namespace {

// A folder whose listing is refused once (an I/O error, a share that does not
// answer in time).
struct RefusedListing {
    static inline QByteArray folder;
    static inline int refusals = 0;
    static DIR* OpenDir(const char* path) {
        if (folder == QByteArray::fromStdString(platform::NamedPath(path)) && refusals > 0) {
            --refusals;
            errno = EIO;
            return nullptr;
        }
        return ::opendir(path);
    }
    // A local disk, whose listings are kept once the folder is a while unchanged.
    static int Statfs(const char* path, struct statfs* fs) {
        const int r = ::statfs(path, fs);
        fs->f_type = 0x01021994;  // tmpfs
        return r;
    }
    sys::FileCalls calls = sys::SystemCalls();
    explicit RefusedListing(const QString& local) {
        folder = QFile::encodeName(local);
        refusals = 1;
        calls.opendir = OpenDir;
        calls.statfs = Statfs;
        sys::InstallFileCalls(&calls);
    }
    ~RefusedListing() { sys::InstallFileCalls(nullptr); }
};

}  // namespace

// A listing that failed is no empty folder: the next look lists again, and
// finds a name written in another case, which a write then replaces rather
// than making a second file beside it.
TEST(Paths, AListingThatFailedIsNotKept) {
    if (!testenv::TellsCaseApart(QDir::tempPath()))
        GTEST_SKIP() << "SKIPPED: this file system does not tell case apart";
    const QString path = QStringLiteral("C:\\D\\PIC.BMP");
    const struct {
        const char* what;
        std::function<void()> check;
    } cases[] = {
        {"a look", [&] { EXPECT_TRUE(FileExists(path)); }},
        {"a read", [&] { EXPECT_EQ(ReadFile(path), QByteArray("x")); }},
        {"a write",
         [&] {
             EXPECT_EQ(WriteBinaryFile(path, "y"), WriteResult::Ok);
             EXPECT_EQ(ListFiles(QStringLiteral("C:\\D")), QStringList{QStringLiteral("Pic.bmp")});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::TempDrives drives;
        drives.WriteBytes(QStringLiteral("C:\\D\\Pic.bmp"), "x");
        const QString folder = drives.Local(QStringLiteral("C:\\D"));
        // Unchanged for a while: a listing made now would be kept.
        AgeFolder(folder, 60);
        RefusedListing refused(folder);
        EXPECT_FALSE(FileExists(path));
        EXPECT_EQ(RefusedListing::refusals, 0);
        c.check();
    }
}

// Pictures are decoded and files read on worker threads: lookups of missing
// names in many folders at once (past the number of listings kept) must not
// tear the kept listings.
TEST(Paths, LookupsFromManyThreadsAtOnceAreSafe) {
    testenv::TempDrives drives;
    // Each lookup on a share pays its round trips: fewer folders there.
    const int kFolders = testenv::IsShare(drives.root()) ? 60 : 300;
    for (int f = 0; f < kFolders; ++f)
        drives.WriteBytes(QStringLiteral("C:\\F%1\\A.PNG").arg(f), "x");
    std::vector<std::thread> threads;
    std::atomic<int> found{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, kFolders, &found] {
            for (int i = 0; i < 3 * kFolders; ++i) {
                const int f = (i * 7 + t * 37) % kFolders;
                if (FileExists(QStringLiteral("C:\\F%1\\a.png").arg(f))) ++found;
                EXPECT_FALSE(FileExists(QStringLiteral("C:\\F%1\\missing%2.png").arg(f).arg(t)));
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(found, 8 * 3 * kFolders);
}

TEST(Paths, PlainNamesAndWildcards) {
    for (const char* bad : {"", ".", "..", "..\\x.bmp", "a/b", "C:x.bmp", "\\x"}) EXPECT_FALSE(IsPlainName(QString::fromUtf8(bad))) << bad;
    for (const char* good : {"x.bmp", "ねこ.PNG", "a b.wav"}) EXPECT_TRUE(IsPlainName(QString::fromUtf8(good))) << good;
    EXPECT_TRUE(WildcardMatch("README", "*.*"));
    EXPECT_TRUE(WildcardMatch("N_12.DAT", "n_*.dat"));
    EXPECT_FALSE(WildcardMatch("N_12.BMP", "N_*.DAT"));
    EXPECT_TRUE(WildcardMatch("KIPO_3", "KIPO_?"));
    EXPECT_TRUE(WildcardMatch("X", "X.*"));
    // A star gives back what the rest of the pattern needs; other characters are literal.
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"TKIPOMENU2_3_1.DAT", "TKIPOMENU*.*", true},  {"MAIL_5_0_AAB.TXT", "MAIL_*_0_*.TXT", true},
        {"MAIL_5_3_AAB.TXT", "MAIL_*_0_*.TXT", false}, {"abcabd", "*abd", true},
        {"abcb", "*ab*ab", false},                     {"KIPO_12", "KIPO_?", false},
        {"a+b(1).wav", "A+B(1).*", true},              {"a.b", "a?b", true},
        {"ＡＢ.bmp", "ａｂ.BMP", true},                {"😀x.png", "?x.png", true},
        {"", "*", true},                               {"x", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.match)
            << c.name << " ~ " << c.pattern;
}

TEST(Paths, ListingsAreSortedAndFiltered) {
    testenv::TempDrives drives;
    drives.WriteBytes("C:\\D\\b.dat", "");
    drives.WriteBytes("C:\\D\\A.DAT", "");
    drives.WriteBytes("C:\\D\\c.txt", "");
    MakeFolder("C:\\D\\SUB");
    EXPECT_EQ(ListFiles("C:\\D\\", "*.DAT"), (QStringList{"A.DAT", "b.dat"}));
    EXPECT_EQ(ListFolders("C:\\D"), QStringList{"SUB"});
    EXPECT_TRUE(CopyFile("C:\\D\\c.txt", "C:\\D\\SUB\\c2.txt"));
    EXPECT_TRUE(FileExists("C:\\D\\sub\\C2.TXT"));
}
