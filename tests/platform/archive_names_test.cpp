#include "platform/archive.h"
#include "platform/paths.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

// Names in archives made on Windows are CP932; they come out as the same
// Japanese names whatever locale the program runs under.
TEST(ArchiveNames, JapaneseMemberNamesAreKept) {
    testenv::TempDrives drives;
    drives.WriteBytes("C:\\IN\\A.LZH", testenv::StoredLhaArchive({{"ほし.PNG", "star"}, {"①ﾃｽﾄ.TXT", "t"}}));
    platform::MakeFolder("C:\\OUT");
    const platform::ExtractResult y = platform::ExtractArchive("C:\\IN\\A.LZH", "C:\\OUT\\");
    ASSERT_TRUE(y.ok) << y.error.toStdString();
    EXPECT_EQ(y.written, (QStringList{"ほし.PNG", "①ﾃｽﾄ.TXT"}));
    EXPECT_EQ(drives.ReadBytes("C:\\OUT\\ほし.PNG"), QByteArray("star"));
}
