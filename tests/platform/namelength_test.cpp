#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>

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
