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

namespace {

// A GNU tar archive of one sparse member: `data` placed at `offset`, the
// member `offset` + data bytes long (the rest a hole).
QByteArray SparseTar(const QByteArray& name, qint64 offset, const QByteArray& data) {
    QByteArray h(512, '\0');
    auto put = [&](int at, const QByteArray& text) { h.replace(at, text.size(), text); };
    auto octal = [](qint64 v, int width) { return QByteArray::number(v, 8).rightJustified(width - 1, '0') + '\0'; };
    put(0, name);
    put(100, "0000644");
    put(108, "0000000");
    put(116, "0000000");
    put(124, octal(data.size(), 12));
    put(136, octal(0, 12));
    h[156] = 'S';
    put(257, QByteArray("ustar  \0", 8));
    put(386, octal(offset, 12));
    put(398, octal(data.size(), 12));
    put(483, octal(offset + data.size(), 12));
    put(148, "        ");
    int sum = 0;
    for (char c : h) sum += static_cast<unsigned char>(c);
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    QByteArray body = data;
    body.resize(((data.size() + 511) / 512) * 512, '\0');
    return h + body + QByteArray(1024, '\0');
}

}  // namespace

// A hole in a sparse member stays a hole on disk; one larger than any LHA
// member could be is refused instead of being filled in memory (a 10 KB
// archive used to ask for gigabytes and bring the program down).
TEST(Archive, SparseMembersAndHugeHoles) {
    testenv::TempDrives drives;
    platform::MakeFolder("C:\\OUT");
    drives.WriteBytes("C:\\IN\\S.TAR", SparseTar("S.DAT", 1000, "x"));
    const platform::ExtractResult s = platform::ExtractArchive("C:\\IN\\S.TAR", "C:\\OUT\\");
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    EXPECT_EQ(drives.ReadBytes("C:\\OUT\\S.DAT"), QByteArray(1000, '\0') + "x");

    drives.WriteBytes("C:\\OUT\\BIG.DAT", "kept");
    drives.WriteBytes("C:\\IN\\B.TAR", SparseTar("BIG.DAT", qint64(6) << 30, "x"));
    const platform::ExtractResult b = platform::ExtractArchive("C:\\IN\\B.TAR", "C:\\OUT\\");
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.error, QStringLiteral("BIG.DAT が大きすぎます。"));
    EXPECT_EQ(drives.ReadBytes("C:\\OUT\\BIG.DAT"), QByteArray("kept"));  // the folder is as it was
    EXPECT_EQ(QDir(drives.Local("C:\\OUT")).entryList(QDir::Files), (QStringList{"BIG.DAT", "S.DAT"}));
}
