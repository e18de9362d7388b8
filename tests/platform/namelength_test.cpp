#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/testenv.h"

using namespace platform;

// A name longer than any disk holds is refused, or counts as missing, before
// any call is made with it: the mapped path never carries it. Lengths are
// bytes of UTF-8, not characters.
TEST(NameLength, NamesOverTheDiskLimitNeverReachTheSystem) {
    testenv::TempDrives drives;
    // Characters outside the basic plane: 4 bytes each, 2 UTF-16 units.
    QString faces;
    for (int i = 0; i < 64; ++i) faces += QString::fromUcs4(U"\U0001F600", 1);
    const struct {
        QString name;
        bool fits;
    } cases[] = {
        {QString(255, u'a'), true},
        {QString(256, u'a'), false},
        {QString(85, QChar(u'あ')), true},             // 85 characters, 255 bytes
        {QString(86, QChar(u'あ')), false},            // 86 characters, 258 bytes
        {QString(120, QChar(u'あ')) + ".wav", false},  // 364 bytes
        {faces.left(126), true},                       // 252 bytes
        {faces, false},                                // 256 bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QFile::encodeName(c.name).size());
        EXPECT_EQ(NameFitsOnDisk(c.name), c.fits);
        EXPECT_EQ(IsPlainName(c.name), c.fits);
        for (const QString& path : {QStringLiteral("C:\\") + c.name, QStringLiteral("C:\\") + c.name + "\\x.dat"}) {
            EXPECT_EQ(LocalPath(path).contains(c.name), c.fits);
            const WriteResult written = WriteBinaryFile(path, "x");
            EXPECT_EQ(written == WriteResult::Ok, c.fits && path.endsWith(c.name));
            EXPECT_EQ(FileExists(path), c.fits && path.endsWith(c.name));
            if (c.fits && path.endsWith(c.name)) EXPECT_TRUE(RemoveFile(path));
        }
        EXPECT_EQ(MakeFolder(QStringLiteral("C:\\") + c.name), c.fits);
        if (c.fits) EXPECT_TRUE(RemoveFolder(QStringLiteral("C:\\") + c.name));
        // Nothing is left of the refused ones, not even a temporary file.
        EXPECT_TRUE(QDir(drives.Local(QStringLiteral("C:\\")))
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
}

// A name with a character Windows cannot hold is refused, or counts as
// missing, before any call is made with it: on a share, one call with such a
// name makes the whole mount fail for seconds. Where the disk holds the name,
// a file of that name is still not found nor written.
TEST(NameLength, NamesWindowsCannotHoldNeverReachTheSystem) {
    testenv::TempDrives drives;
    const QString c = drives.Local(QStringLiteral("C:\\"));
    ASSERT_TRUE(QDir().mkpath(c));
    const bool share = testenv::IsShare(drives.root());
    for (const char* raw :
         {"a*b.bmp", "a?b.wav", "a\"b.bmp", "a<b.bmp", "a>b.bmp", "a|b.wav", "a:b.bmp",
          "a\x01"
          "b.bmp"}) {
        const QString name = QString::fromUtf8(raw);
        SCOPED_TRACE(raw);
        EXPECT_FALSE(NameWindowsHolds(name));
        EXPECT_FALSE(IsPlainName(name));
        const bool planted = !share && QFile(c + u'/' + name).open(QIODevice::WriteOnly);
        for (const QString& path :
             {QStringLiteral("C:\\") + name, QStringLiteral("C:\\") + name + "\\x.dat"}) {
            EXPECT_FALSE(LocalPath(path).contains(name));
            EXPECT_FALSE(FileExists(path));
            EXPECT_NE(WriteBinaryFile(path, "x"), WriteResult::Ok);
        }
        EXPECT_FALSE(MakeFolder(QStringLiteral("C:\\d") + name));
        AtomicFile f(c + u'/' + name);
        EXPECT_FALSE(f.Open());
        EXPECT_EQ(f.Error(), EINVAL);
        const QStringList left =
            QDir(c).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, planted ? QStringList{name} : QStringList{});
        if (planted) EXPECT_EQ(QFileInfo(c + u'/' + name).size(), 0);
        if (planted) QFile::remove(c + u'/' + name);  // never on a share, whose client it stalls
    }
}
