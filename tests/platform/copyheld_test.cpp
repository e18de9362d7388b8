#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

#include "platform/onecopy.h"

namespace {

// Whether another copy holds a folder is a look at its lock file: only a
// regular file is looked at, and nothing at the name can make the look wait.
TEST(CopyHeld, OnlyARegularFileThatAnotherCopyHoldsIsHeld) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lock = dir.filePath(QStringLiteral("KIPOCOPY.LCK"));
    const QByteArray path = QFile::encodeName(lock);
    const QByteArray other = QFile::encodeName(dir.filePath(QStringLiteral("other.lck")));
    int holder = -1;
    const auto holdFile = [&](const QByteArray& file) {
        holder = ::open(file.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        return holder >= 0 && ::flock(holder, LOCK_EX | LOCK_NB) == 0;
    };
    using platform::CopyLock;
    using platform::Listing;
    struct Case {
        const char* what;
        std::function<bool()> make;
        bool held;
        bool everywhere;  // false: a share may not make it (no pipes, no links)
        CopyLock look;
        Listing taken;    // what this copy's taking of the lock there comes to
    };
    const Case cases[] = {
        {"nothing", [] { return true; }, false, true, CopyLock::Absent, Listing::Taken},
        {"a file nobody holds", [&] { return QFile(lock).open(QIODevice::WriteOnly); }, false,
         true, CopyLock::Free, Listing::Taken},
        {"a file another copy holds", [&] { return holdFile(path); }, true, true, CopyLock::Held,
         Listing::HeldElsewhere},
        {"a pipe", [&] { return ::mkfifo(path.constData(), 0644) == 0; }, false, false,
         CopyLock::Unknown, Listing::NoLock},
        {"a link to a held file",
         [&] { return holdFile(other) && ::symlink(other.constData(), path.constData()) == 0; },
         false, false, CopyLock::Unknown, Listing::NoLock},
        {"a folder", [&] { return QDir().mkdir(lock); }, false, true, CopyLock::Unknown,
         Listing::NoLock},
    };
    for (const Case& c : cases) {
        const bool made = c.make();
        EXPECT_TRUE(made || !c.everywhere) << c.what;
        if (made) EXPECT_EQ(platform::FolderOfACopyHeld(lock), c.held) << c.what;
        if (made) EXPECT_EQ(platform::LookAtCopyLock(lock), c.look) << c.what;
        if (made) EXPECT_EQ(platform::HoldListingOfThisCopy(lock), c.taken) << c.what;
        EXPECT_EQ(platform::HoldsListing(), made && c.taken == Listing::Taken) << c.what;
        platform::ReleaseListingOfThisCopy();
        if (holder >= 0) ::close(holder);
        holder = -1;
        QFile::remove(lock);
        QDir().rmdir(lock);
        QFile::remove(QFile::decodeName(other));
    }
}

}  // namespace
