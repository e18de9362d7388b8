// How a catalogue file stands, and changing it under its lock.
#include "store/catalogue.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/state.h"
#include "support/boxwatch.h"
#include "support/callseam.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

using namespace store;

namespace {

const QString kFolder = QStringLiteral("C:\\KIPORIN\\TARO\\");
const QString kFile = QStringLiteral("C:\\KIPORIN\\TARO\\KIPOMENU2.DAT");

QString Record(int n) { return QStringLiteral("'作品%1','KIPO_%1','たろう','26/12/14 09','カード','','%1'").arg(n); }

QByteArray CatalogueBytes(const QString& countLine, const QList<int>& records) {
    QStringList lines{countLine};
    for (int n : records) lines << Record(n);
    return testenv::Cp932Lines(lines);
}

class CatalogueChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        ResetCatalogueState();
        folders.CurrentFolder = kFolder;
        platform::MakeFolder(QStringLiteral("C:\\KIPORIN"));
        platform::MakeFolder(kFolder);
        platform::InstallFakeClock(&clock);
    }
    void TearDown() override {
        platform::InstallFakeClock(nullptr);
        EXPECT_EQ(dialogs->unexpected, 0);
    }
    // Puts a new row on top, as the new-file panel does.
    static bool InsertRow(const QString& title) {
        auto& cat = catalogue;
        for (int r = cat.CatalogueCount; r >= 1; --r) cat.Catalogue[r + 1] = cat.Catalogue[r];
        cat.CatalogueCount = static_cast<int16_t>(cat.CatalogueCount + 1);
        cat.Catalogue[1] = {QString(), title, QStringLiteral("KIPO_9")};
        return true;
    }

    testenv::TempDrives drives;
    platform::FakeClock clock;
    platform::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(CatalogueChangeTest, TheReadSaysHowTheFileStood) {
    struct Case {
        const char* what;
        QByteArray bytes;  // "dir" for a folder under the name, "none" for no file
        CatalogueRead read;
        int count;
    };
    const Case cases[] = {
        {"none", "none", CatalogueRead::Missing, 0},
        {"empty", "", CatalogueRead::Empty, 0},
        {"blank lines", "\r\n  \r\n", CatalogueRead::Empty, 0},
        {"count 0", " 0 \r\n", CatalogueRead::Read, 0},
        {"two rows", CatalogueBytes(" 2 ", {1, 2}), CatalogueRead::Read, 2},
        {"no count", CatalogueBytes("abc", {1, 2}), CatalogueRead::Unreadable, 0},
        {"negative count", CatalogueBytes(" -2 ", {1, 2}), CatalogueRead::Unreadable, 0},
        {"count too big", CatalogueBytes(" 40000 ", {1}), CatalogueRead::Unreadable, 0},
        {"rows without a count", CatalogueBytes(Record(1), {2}), CatalogueRead::Unreadable, 0},
        {"a folder", "dir", CatalogueRead::Unreadable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(drives.Local(kFile)).removeRecursively();
        platform::RemoveFile(kFile);
        if (c.bytes == "dir") {
            QDir().mkpath(drives.Local(kFile));
        } else if (c.bytes != "none") {
            drives.WriteBytes(kFile, c.bytes);
        }
        EXPECT_EQ(LoadCatalogue(), c.read);
        EXPECT_EQ(catalogue.CatalogueCount, c.count);
        EXPECT_EQ(LoadCatalogueFrom(kFile), c.read);
    }
}

TEST_F(CatalogueChangeTest, RowsWrittenElsewhereSinceTheListWasReadAreKept) {
    drives.WriteBytes(kFile, CatalogueBytes(" 1 ", {1}));
    ASSERT_EQ(LoadCatalogue(), CatalogueRead::Read);
    // Another machine adds two files meanwhile.
    drives.WriteBytes(kFile, CatalogueBytes(" 3 ", {3, 2, 1}));
    EXPECT_EQ(ChangeCatalogue([] { return InsertRow(QStringLiteral("新")); }), CatalogueChange::Written);
    EXPECT_EQ(catalogue.CatalogueCount, 4);
    ResetCatalogueState();
    ASSERT_EQ(LoadCatalogue(), CatalogueRead::Read);
    ASSERT_EQ(catalogue.CatalogueCount, 4);
    EXPECT_EQ(catalogue.Catalogue[1][1], QStringLiteral("新"));
    EXPECT_EQ(catalogue.Catalogue[2][1], QStringLiteral("作品3"));
    EXPECT_EQ(catalogue.Catalogue[4][1], QStringLiteral("作品1"));
    EXPECT_FALSE(platform::FileExists(kFolder + QStringLiteral("KIPOMENU2.LCK")));
    EXPECT_TRUE(dialogs->seen.empty());
}

// A machine that stalls past the stale time between its read and putting its
// file in place finds its lock taken over meanwhile by another, which added a
// row: the change starts again from the read, and both rows are kept.
TEST_F(CatalogueChangeTest, AWriterWhoseLockWasTakenOverMeanwhileStartsAgainFromTheRead) {
    drives.WriteBytes(kFile, CatalogueBytes(" 1 ", {1}));
    ASSERT_EQ(LoadCatalogue(), CatalogueRead::Read);
    bool stalled = false;
    platform::SetWriteFaultHook([&](const QString& local) {
        if (!stalled && local == platform::LocalPath(kFile)) {
            stalled = true;
            clock.now += platform::kLockStaleMs + 2000;
            // The other machine took the lock over, added its row and let the lock go.
            drives.WriteBytes(kFile, CatalogueBytes(" 2 ", {2, 1}));
            platform::RemoveFile(kFolder + QStringLiteral("KIPOMENU2.LCK"));
        }
        return platform::WriteResult::Ok;
    });
    EXPECT_EQ(ChangeCatalogue([] { return InsertRow(QStringLiteral("新")); }), CatalogueChange::Written);
    platform::SetWriteFaultHook({});
    EXPECT_TRUE(stalled);
    ResetCatalogueState();
    ASSERT_EQ(LoadCatalogue(), CatalogueRead::Read);
    ASSERT_EQ(catalogue.CatalogueCount, 3);
    EXPECT_EQ(catalogue.Catalogue[1][1], QStringLiteral("新"));
    EXPECT_EQ(catalogue.Catalogue[2][1], QStringLiteral("作品2"));
    EXPECT_EQ(catalogue.Catalogue[3][1], QStringLiteral("作品1"));
    EXPECT_TRUE(dialogs->seen.empty());
}

// The same machine stalls inside the swap that puts its file in place, after
// its confirm: the other machine's catalogue comes out of the name, and the
// swap that puts it back is refused as busy for the retry time. The change
// runs again on the classmate's rows, put back first: each row once.
TEST_F(CatalogueChangeTest, AChangeThatLandedLateAndCouldNotPutTheOtherListBackLandsOnceOnIt) {
    const QString local = platform::LocalPath(kFile);
    if (testenv::IsShare(QFileInfo(local).absolutePath()))
        GTEST_SKIP() << "the share's client swaps no names";
    drives.WriteBytes(kFile, CatalogueBytes(" 1 ", {1}));
    ASSERT_EQ(LoadCatalogue(), CatalogueRead::Read);
    const QString lock = platform::FileLock(kFile).LockPath();
    bool landed = false, refusing = false;
    {
        const testenv::CallSeam seam([&](testenv::Call call, const char* path, const char* to) {
            if (call == testenv::Call::Open && path && QFile::decodeName(path) == lock) refusing = false;
            if (call != testenv::Call::Rename || !to || QFile::decodeName(to) != local) return 0;
            if (landed) return refusing ? EBUSY : 0;
            // The other machine took the lock over, put its list with its
            // row and let the lock go.
            landed = refusing = true;
            const QString theirs = kFile + QStringLiteral(".NEW");
            drives.WriteBytes(theirs, CatalogueBytes(" 2 ", {2, 1}));
            ::rename(QFile::encodeName(drives.Local(theirs)).constData(), QFile::encodeName(local).constData());
            QFile::remove(lock);
            return 0;
        });
        EXPECT_EQ(ChangeCatalogue([] { return InsertRow(QStringLiteral("新")); }), CatalogueChange::Written);
    }
    EXPECT_TRUE(landed);
    ResetCatalogueState();
    ASSERT_EQ(LoadCatalogue(), CatalogueRead::Read);
    ASSERT_EQ(catalogue.CatalogueCount, 3);
    EXPECT_EQ(catalogue.Catalogue[1][1], QStringLiteral("新"));
    EXPECT_EQ(catalogue.Catalogue[2][1], QStringLiteral("作品2"));
    EXPECT_EQ(catalogue.Catalogue[3][1], QStringLiteral("作品1"));
    EXPECT_TRUE(dialogs->seen.empty());
}

TEST_F(CatalogueChangeTest, AMissingOrEmptyCatalogueIsStartedAndAnUnreadableOneNeverWrittenOver) {
    struct Case {
        const char* what;
        QByteArray bytes;
        CatalogueChange result;
        QByteArray after;
    };
    const QByteArray damaged = CatalogueBytes("x", {1, 2});
    const Case cases[] = {
        {"none", "none", CatalogueChange::Written, {}},
        {"empty", "", CatalogueChange::Written, {}},
        {"damaged", damaged, CatalogueChange::Unreadable, damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::RemoveFile(kFile);
        if (c.bytes != "none") drives.WriteBytes(kFile, c.bytes);
        bool asked = false;
        EXPECT_EQ(ChangeCatalogue([&] {
                      asked = true;
                      return InsertRow(QStringLiteral("新"));
                  }),
                  c.result);
        EXPECT_EQ(asked, c.result == CatalogueChange::Written);
        if (c.result == CatalogueChange::Written) {
            EXPECT_EQ(drives.ReadBytes(kFile), testenv::Cp932Lines({" 1 ", "'新','KIPO_9','','','','',''"}));
        } else {
            EXPECT_EQ(drives.ReadBytes(kFile), c.after);
        }
    }
    EXPECT_TRUE(dialogs->seen.empty());  // the caller says it in its own words
}

// A catalogue that reads as empty or damaged is read again a few times, a
// pause apart, in case a peer is replacing it: those pauses are spent before
// its lock is taken, never holding it.
TEST_F(CatalogueChangeTest, TheReadIsRetriedBeforeTheLockIsTaken) {
    const QString lock = platform::FileLock(kFile).LockPath();
    int pauses = 0;
    bool lockedInAPause = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++pauses;
        lockedInAPause = lockedInAPause || QFileInfo::exists(lock);
    });
    watch.start();
    for (const QByteArray& bytes : {QByteArray(), CatalogueBytes("x", {1})}) {
        for (const bool atPath : {false, true}) {
            SCOPED_TRACE(bytes.isEmpty() ? "empty" : "damaged");
            SCOPED_TRACE(atPath ? "ChangeCatalogueAt" : "ChangeCatalogue");
            drives.WriteBytes(kFile, bytes);
            pauses = 0;
            const auto change = [] { return InsertRow(QStringLiteral("新")); };
            const CatalogueChange result =
                atPath ? ChangeCatalogueAt(kFile, change) : ChangeCatalogue(change);
            EXPECT_EQ(result,
                      bytes.isEmpty() ? CatalogueChange::Written : CatalogueChange::Unreadable);
            EXPECT_GE(pauses, kCatalogueReadAttempts - 1);
            EXPECT_FALSE(lockedInAPause);
            EXPECT_FALSE(QFileInfo::exists(lock));
        }
    }
}

TEST_F(CatalogueChangeTest, ACatalogueLockedElsewhereIsLeftAndTheUserTold) {
    drives.WriteBytes(kFile, CatalogueBytes(" 1 ", {1}));
    platform::FileLock other(kFile);
    ASSERT_EQ(other.Acquire(), platform::LockResult::Held);
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
    bool asked = false;
    EXPECT_EQ(ChangeCatalogue([&] { return asked = true; }), CatalogueChange::Busy);
    EXPECT_FALSE(asked);
    EXPECT_EQ(SaveCatalogue(), 1);
    EXPECT_EQ(dialogs->Texts(), (QStringList{kCatalogueBusyMessage, kCatalogueBusyMessage}));
    EXPECT_EQ(drives.ReadBytes(kFile), CatalogueBytes(" 1 ", {1}));
}

// A catalogue that cannot be written is told only once its lock is let go:
// while the box is read, every other machine's 作成, コピー or 削除 would wait
// on the lock and then take it over.
TEST(CatalogueWrite, AFailureIsToldOnlyOnceTheLockIsGone) {
    struct Case {
        const char* what;
        std::function<bool()> write;  // true when written
    };
    const Case cases[] = {
        {"ChangeCatalogue",
         [] { return ChangeCatalogue([] { return true; }) == CatalogueChange::Written; }},
        {"SaveCatalogue", [] { return SaveCatalogue() == 0; }},
    };
    testenv::TempDrives drives;
    ResetSharedState();
    ResetCatalogueState();
    folders.CurrentFolder = kFolder;
    platform::MakeFolder(QStringLiteral("C:\\KIPORIN"));
    platform::MakeFolder(kFolder);
    // A share that refuses the replace as busy (other computers hold the
    // list open) for the whole wait is told as that, never as a failed write.
    const std::pair<int, QString> refusals[] = {{EIO, kCatalogueWriteFailedMessage},
                                                {EBUSY, kCatalogueInUseMessage}};
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    for (const Case& c : cases) {
        for (const auto& [refusal, message] : refusals) {
            SCOPED_TRACE(testing::Message() << c.what << " errno " << refusal);
            drives.WriteBytes(kFile, CatalogueBytes(" 1 ", {1}));
            ASSERT_EQ(LoadCatalogue(), CatalogueRead::Read);
            catalogue.Catalogue[1][1] = QStringLiteral("新");
            testenv::BoxWatch boxes({kFolder + QStringLiteral("KIPOMENU2.LCK")});
            bool written = true;
            {
                const testenv::CallSeam seam([&](testenv::Call call, const char*, const char* to) {
                    if (call != testenv::Call::Rename || !to ||
                        !QByteArray(to).endsWith("/KIPOMENU2.DAT"))
                        return 0;
                    clock.now += 100;
                    return refusal;
                });
                written = c.write();
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(boxes.told, QStringList{message});
            EXPECT_EQ(boxes.lockedWhileTold, QStringList());
            EXPECT_EQ(drives.ReadBytes(kFile), CatalogueBytes(" 1 ", {1}));
        }
    }
    platform::InstallFakeClock(nullptr);
}

TEST_F(CatalogueChangeTest, MakeCatalogueIfNone) {
    const QByteArray rows = CatalogueBytes(" 2 ", {1, 2});
    const QByteArray damaged = CatalogueBytes("??", {1, 2});
    struct Case {
        const char* what;
        QByteArray bytes;
        CatalogueChange result;
        QByteArray after;
    };
    const Case cases[] = {
        {"none", "none", CatalogueChange::Written, " 0 \r\n"},
        {"empty", "", CatalogueChange::Written, " 0 \r\n"},
        {"rows", rows, CatalogueChange::Unchanged, rows},
        {"count 0", " 0 \r\n", CatalogueChange::Unchanged, " 0 \r\n"},
        {"damaged", damaged, CatalogueChange::Unreadable, damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::RemoveFile(kFile);
        if (c.bytes != "none") drives.WriteBytes(kFile, c.bytes);
        EXPECT_EQ(MakeCatalogueIfNone(kFile), c.result);
        EXPECT_EQ(drives.ReadBytes(kFile), c.after);
    }
    EXPECT_EQ(MakeCatalogueIfNone(QStringLiteral("C:\\NOWHERE\\KIPOMENU2.DAT")), CatalogueChange::WriteFailed);
    EXPECT_TRUE(dialogs->seen.empty());
}
