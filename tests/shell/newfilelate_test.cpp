// A new file whose catalogue lock another machine took over while this
// machine stalled on its way: the change runs again and takes the next free
// folder, and the pupil is told nothing, on a local folder as on the share.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <memory>

#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "shell/newfile.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "support/callseam.h"
#include "support/testenv.h"

namespace {

const QString kFolder = QStringLiteral("C:\\SHARE\\SAKUHIN\\");
const QString kCatalogue = kFolder + QStringLiteral("KIPOMENU2.DAT");

QByteArray CatalogueBytes(const QList<int>& folders) {
    QStringList lines{QStringLiteral(" %1 ").arg(folders.size())};
    for (int n : folders)
        lines << QStringLiteral("'作品%1','KIPO_%1','たろう','26/12/14 09','カード','','0'").arg(n);
    return testenv::Cp932Lines(lines);
}

// The file whose call this machine stalls inside.
enum class File {
    CatalogueOnItsWay,  // the catalogue's temporary
    Catalogue,          // the catalogue itself (its rename)
    NewFilesOrder,      // the new file's order file (its rename)
};

struct Case {
    const char* what;
    testenv::Call call;
    File file;
    bool share;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class NewFileLateTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        store::ResetSharedState();
        store::ResetCatalogueState();
        store::folders.CurrentFolder = kFolder;
        store::session.UserName = QStringLiteral("はなこ");
        platform::InstallFakeClock(&clock);
        drives.WriteBytes(kCatalogue, CatalogueBytes({1}));
    }
    void TearDown() override { platform::InstallFakeClock(nullptr); }

    // A seam in which this machine stalls past the stale time inside the
    // case's call, holding the lock; meanwhile another machine takes the catalogue's
    // lock over (its pending put removed, as a taker of this program does)
    // and makes its own file in the next free folder.
    std::unique_ptr<testenv::CallSeam> StallWhileAnotherMakesAFile() {
        // Mapped here: the hook runs inside the program's own look at a folder.
        const QString folder = drives.Local(kFolder);
        const QString catalogue = drives.Local(kCatalogue);
        const QString lock = folder + QStringLiteral("/KIPOMENU2.LCK");
        return std::make_unique<testenv::CallSeam>(
            [this, folder, catalogue, lock](testenv::Call call, const char* path, const char* to) {
                if (stalled || !Stalls(call, path, to)) return 0;
                QFile held(lock);
                if (!held.open(QIODevice::ReadOnly)) return 0;
                const QByteArray stale = held.readAll();
                held.close();
                stalled = true;
                clock.now += platform::kLockStaleMs + 2000;
                EXPECT_TRUE(testenv::AsAnotherMachine(
                    [&] { return ::unlink(QFile::encodeName(lock).constData()); }));
                platform::RemovePendingPuts(catalogue, stale);
                int theirs = 2;
                while (QDir(folder).exists(QStringLiteral("KIPO_%1").arg(theirs))) ++theirs;
                const QString made = folder + QStringLiteral("/KIPO_%1").arg(theirs);
                EXPECT_TRUE(QDir().mkpath(made));
                Put(made + QStringLiteral("/NFRAME.DAT"), " 0 \r\n");
                Put(catalogue, CatalogueBytes({theirs, 1}));
                return 0;
            },
            GetParam().share);
    }
    // Whether this machine stalls inside this call. The calls on an open
    // file go to the file opened last.
    bool Stalls(testenv::Call call, const char* path, const char* to) {
        const auto temporaryOf = [](const QByteArray& p, const char* name) {
            return p.contains("/.kptmp.") && p.endsWith(name);
        };
        if (call == testenv::Call::Open) opened = path;
        const Case& c = GetParam();
        if (call != c.call) return false;
        switch (c.file) {
            case File::CatalogueOnItsWay:
                return temporaryOf(path ? QByteArray(path) : opened, "KIPOMENU2.DAT");
            case File::Catalogue: return to && QByteArray(to).endsWith("/KIPOMENU2.DAT");
            case File::NewFilesOrder: return to && QByteArray(to).endsWith("/NFRAME.DAT");
        }
        return false;
    }
    // A file put whole under its name, as another machine puts it.
    static void Put(const QString& local, const QByteArray& bytes) {
        QFile f(local + QStringLiteral(".other"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(local).constData());
    }

    testenv::TempDrives drives;
    testenv::FixedClock fixed;
    platform::FakeClock clock;
    platform::ScriptedDialogs dialogs;
    QByteArray opened;
    bool stalled = false;
};

}  // namespace

TEST_P(NewFileLateTest, TheChangeRunsAgainAndWritesItsRow) {
    shell::NewFileMade made;
    {
        const auto seam = StallWhileAnotherMakesAFile();
        made = shell::MakeNewFile(QStringLiteral("あたらしい"), QStringLiteral("カード"));
    }
    ASSERT_TRUE(stalled);
    EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'\n').toStdString();
    EXPECT_EQ(made.change, store::CatalogueChange::Written);
    store::ResetCatalogueState();
    ASSERT_EQ(store::LoadCatalogue(), store::CatalogueRead::Read);
    const auto& cat = store::catalogue;
    ASSERT_EQ(cat.CatalogueCount, 3);
    EXPECT_EQ(cat.Catalogue[1][1], QStringLiteral("あたらしい"));
    EXPECT_EQ(cat.Catalogue[1][2], shell::FolderName(made.number));
    EXPECT_EQ(cat.Catalogue[3][2], QStringLiteral("KIPO_1"));
    EXPECT_NE(cat.Catalogue[2][2], cat.Catalogue[1][2]);
    EXPECT_TRUE(platform::FileExists(kFolder + shell::FolderName(made.number) +
                                     QStringLiteral("\\NFRAME.DAT")));
    EXPECT_FALSE(platform::FileExists(kFolder + QStringLiteral("KIPOMENU2.LCK")));
}

using testenv::Call;

const Case kCases[] = {
    {"WriteOfTheCatalogue", Call::Write, File::CatalogueOnItsWay, false},
    {"WriteOfTheCatalogueOnAShare", Call::Write, File::CatalogueOnItsWay, true},
    {"SyncOfTheCatalogue", Call::Sync, File::CatalogueOnItsWay, false},
    {"SyncOfTheCatalogueOnAShare", Call::Sync, File::CatalogueOnItsWay, true},
    {"CloseOfTheCatalogue", Call::Close, File::CatalogueOnItsWay, false},
    {"CloseOfTheCatalogueOnAShare", Call::Close, File::CatalogueOnItsWay, true},
    {"LookBeforeTheCataloguesRename", Call::Stat, File::CatalogueOnItsWay, false},
    {"LookBeforeTheCataloguesRenameOnAShare", Call::Stat, File::CatalogueOnItsWay, true},
    {"RenameOfTheCatalogue", Call::Rename, File::Catalogue, false},
    {"RenameOfTheCatalogueOnAShare", Call::Rename, File::Catalogue, true},
    {"RenameOfTheNewFilesOrder", Call::Rename, File::NewFilesOrder, false},
    {"RenameOfTheNewFilesOrderOnAShare", Call::Rename, File::NewFilesOrder, true},
};

INSTANTIATE_TEST_SUITE_P(Stalls, NewFileLateTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.what); });
