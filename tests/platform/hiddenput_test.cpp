// A file put in place or put back on the class share is shown as it was:
// never hidden unless it was hidden before (see support/hiddenshare.h).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <memory>

#include "platform/atomicfile.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "platform/putfiles.h"
#include "platform/textfile.h"
#include "support/hiddenshare.h"
#include "support/testenv.h"

using namespace platform;

namespace {

const QString kFolder = QStringLiteral("C:\\OUT\\");
const QString kA = kFolder + QStringLiteral("A.HTM");
const QString kB = kFolder + QStringLiteral("B.HTM");

// Gives a test two old pages, A and B, in one folder, with either a real share or the seam
// underneath. The test body calls SetUp and TearDown again for each of its cases, so both must
// bear being run several times on one object.
class HiddenPutTest : public ::testing::Test {
protected:
    void SetUp() override {
        drives.WriteBytes(kA, "old A");
        drives.WriteBytes(kB, "old B");
        // The old pages are written before the seam goes in, so only what a case does afterwards
        // passes through it. On a real share no seam is needed.
        if (!testenv::OnRealShare(drives.Local(kFolder))) seam_ = testenv::HidingShare();
    }
    void TearDown() override {
        SetRefusedFileHook({});
        seam_.reset();
    }

    void ExpectShown(const QString& windowsPath, bool hidden, const char* what) {
        const std::optional<bool> shown = testenv::ShownHidden(drives.Local(windowsPath));
        ASSERT_TRUE(shown.has_value()) << what << ": " << windowsPath.toStdString();
        EXPECT_EQ(*shown, hidden) << what << ": " << windowsPath.toStdString();
    }

    // A batch of both pages whose rename onto B is refused (another machine
    // has B open): both old pages go back.
    void RefusedBatch(SyncBatch::Aside aside) {
        const QString localB = drives.Local(kB);
        bool refused = false;
        // Returning 0 lets a rename pass, and an errno value refuses it. Only the first rename of
        // a temporary file onto B is refused; the flag then lets the old B be put back, even if
        // that too comes from a temporary name.
        SetRefusedFileHook([&](const QString& from, const QString& to) {
            if (refused || to != localB || !IsTemporaryName(QFileInfo(from).fileName())) return 0;
            refused = true;
            return EBUSY;
        });
        SyncBatch batch(drives.Local(kFolder), SyncBatch::Sync::EachFile, aside);
        ASSERT_EQ(WriteBinaryFile(kA, "new A", &batch), WriteResult::Ok);
        ASSERT_EQ(WriteBinaryFile(kB, "new B", &batch), WriteResult::Ok);
        EXPECT_FALSE(batch.Finish());
        // The hook refers to locals of this function, so it is taken out before they go.
        SetRefusedFileHook({});
    }

    testenv::TempDrives drives;
    std::unique_ptr<testenv::CallSeam> seam_;
};

}  // namespace

// Every way the program puts a file in place, or puts an old one back, leaves
// it visible; an old file that was hidden goes back hidden.
TEST_F(HiddenPutTest, PutAndPutBackFilesAreShownAsTheyWere) {
    struct Case {
        const char* what;
        // An ASSERT that fails inside an act returns only from the function it stands in, so the
        // checks on A and B still run for that case.
        std::function<void()> act;
        QByteArray a, b;  // what A and B hold afterwards
        bool hiddenA = false;
    };
    // Does one put under the folder's lock. Keep comes after the put and inside Run, and Run must
    // report that the lock was held.
    const auto locked = [](const std::function<void(PutFiles&)>& put) {
        FileLock lock(kFolder + QStringLiteral("INDEX.DAT"));
        PutFiles files(lock);
        ASSERT_EQ(files.Run([&] {
            put(files);
            files.Keep();
        }),
                  LockResult::Held);
    };
    const Case cases[] = {
        {"old pages moved aside and put back", [this] { RefusedBatch(SyncBatch::Aside::MayMove); },
         "old A", "old B"},
        {"old pages copied aside and put back",
         [this] { RefusedBatch(SyncBatch::Aside::KeepName); }, "old A", "old B"},
        {"new pages of a batch that moved the old ones aside",
         [this] {
             SyncBatch batch(drives.Local(kFolder), SyncBatch::Sync::EachFile,
                             SyncBatch::Aside::MayMove);
             ASSERT_EQ(WriteBinaryFile(kA, "new A", &batch), WriteResult::Ok);
             ASSERT_EQ(WriteBinaryFile(kB, "new B", &batch), WriteResult::Ok);
             ASSERT_TRUE(batch.Finish());
         },
         "new A", "new B"},
        {"a plain put over a file and a put under a lock",
         [&] {
             ASSERT_EQ(WriteBinaryFile(kA, "new A"), WriteResult::Ok);
             locked([](PutFiles& files) { ASSERT_EQ(files.Put(kB, "new B"), WriteResult::Ok); });
         },
         "new A", "new B"},
        {"a new file put under a lock",
         [&] {
             // B is removed first, so that PutNew finds no old file of that name.
             ASSERT_TRUE(RemoveFile(kB));
             locked([](PutFiles& files) { ASSERT_EQ(files.PutNew(kB, "new B"), WriteResult::Ok); });
         },
         "old A", "new B"},
        {"an old page that was hidden, moved aside and put back",
         [this] {
             // The mark is set before the batch starts, so the page is already hidden when it is
             // moved aside. B is not marked and must still come back visible.
             ASSERT_TRUE(testenv::MakeHidden(drives.Local(kA)));
             RefusedBatch(SyncBatch::Aside::MayMove);
         },
         "old A", "old B", true},
    };
    for (const Case& c : cases) {
        // Undoes the SetUp of the framework or of the case before. The hook and the seam are gone
        // before the folder is emptied, so the cleaning itself meets no refusal.
        TearDown();
        // QDir::Hidden is needed because entryList otherwise leaves hidden files out, and one left
        // by an earlier case would reach the next.
        for (const QString& n : QDir(drives.Local(kFolder)).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(drives.Local(kFolder) + n);
        SetUp();
        c.act();
        EXPECT_EQ(drives.ReadBytes(kA), c.a) << c.what;
        EXPECT_EQ(drives.ReadBytes(kB), c.b) << c.what;
        ExpectShown(kA, c.hiddenA, c.what);
        ExpectShown(kB, false, c.what);
    }
}
