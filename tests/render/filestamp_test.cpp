// A kept picture's file is checked by its content while it is young and by
// its size, times and inode once it has settled.
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <thread>

#include "render/loader_detail.h"
#include "render/picture_fixtures.h"

using namespace render;
using namespace picfix;

namespace {

class FileStamps : public PictureTest {
protected:
    // Rewrites the file in place with other bytes of the same length and puts
    // its content's change time back.
    void RewriteKeepingTime(const QString& path, const QByteArray& bytes) {
        const QString local = drives.Local(path);
        const QDateTime modified = QFileInfo(local).lastModified();
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(bytes);
        file.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    // Puts another file of the same length and change time in its place.
    void ReplaceKeepingTime(const QString& path, const QByteArray& bytes) {
        const QString local = drives.Local(path);
        const QDateTime modified = QFileInfo(local).lastModified();
        QFile other(local + QStringLiteral(".new"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write(bytes);
        other.setFileTime(modified, QFileDevice::FileModificationTime);
        other.close();
        ASSERT_EQ(::rename(QFile::encodeName(other.fileName()).constData(), QFile::encodeName(local).constData()), 0);
    }
};

TEST_F(FileStamps, AYoungFileIsToldByItsContentAndASettledOneByItsTimesAndInode) {
    const QString a = kImages + "a.bin", b = kImages + "b.bin", c = kImages + "c.bin";
    for (const QString& p : {a, b, c}) drives.WriteBytes(p, "1111");

    FileStamp young = StampOf(a);
    ASSERT_TRUE(young.exists);
    EXPECT_FALSE(young.settled);
    EXPECT_EQ(young.bytes, "1111");
    EXPECT_TRUE(StillAsStamped(young, a));
    // Rewritten at once with the same length.
    FileStamp a2 = StampOf(a);
    RewriteKeepingTime(a, "2222");
    EXPECT_FALSE(StillAsStamped(a2, a));

    FileStamp becomesSettled = StampOf(b);
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    // Unchanged and old enough now: later checks read nothing.
    EXPECT_TRUE(StillAsStamped(becomesSettled, b));
    EXPECT_TRUE(becomesSettled.settled);
    EXPECT_TRUE(becomesSettled.bytes.isEmpty());
    EXPECT_TRUE(StillAsStamped(becomesSettled, b));

    FileStamp settled = StampOf(c);
    EXPECT_TRUE(settled.settled);
    EXPECT_TRUE(settled.bytes.isEmpty());
    // The inode's change time shows a rewrite whose content time was put back.
    RewriteKeepingTime(b, "3333");
    EXPECT_FALSE(StillAsStamped(becomesSettled, b));
    // The inode shows a file put in its place.
    ReplaceKeepingTime(c, "4444");
    EXPECT_FALSE(StillAsStamped(settled, c));
    // Gone.
    FileStamp again = StampOf(c);
    QFile::remove(drives.Local(c));
    EXPECT_FALSE(StillAsStamped(again, c));
    EXPECT_FALSE(StampOf(c).exists);
}

TEST_F(FileStamps, APathIsMappedAgainUnlessItSpelledTheFileExactly) {
    drives.WriteBytes(kImages + "a.bin", "1111");
    FileStamp exact = StampOf(kImages + "a.bin");
    EXPECT_TRUE(exact.spelled);
    FileStamp otherCase = StampOf(kImages + "A.BIN");
    EXPECT_FALSE(otherCase.spelled);
    EXPECT_EQ(otherCase.local, exact.local);
    EXPECT_TRUE(StillAsStamped(exact, kImages + "a.bin"));
    EXPECT_TRUE(StillAsStamped(otherCase, kImages + "A.BIN"));
    // A file of the exact spelling now wins over the one found without regard to case.
    QFile upper(QFileInfo(exact.local).path() + QStringLiteral("/A.BIN"));
    ASSERT_TRUE(upper.open(QIODevice::WriteOnly));
    upper.write("1111");
    upper.close();
    EXPECT_FALSE(StillAsStamped(otherCase, kImages + "A.BIN"));
    EXPECT_TRUE(StillAsStamped(exact, kImages + "a.bin"));
    // Another drive root holding the same file is another file.
    testenv::TempDrives other;
    other.WriteBytes(kImages + "a.bin", "1111");
    EXPECT_FALSE(StillAsStamped(exact, kImages + "a.bin"));
}

}  // namespace
