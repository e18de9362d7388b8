// What a classmate's archive may hold: another format, a damaged header, more
// than a class file, names that leave the folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/archive.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "support/testenv.h"

namespace {

const QString kCannotOpen = QStringLiteral("このファイルは開けません。");

// A GNU tar archive of one sparse member: `data` placed at `offset`, the
// member `offset` + data bytes long (the rest a hole).
QByteArray SparseTar(const QByteArray& name, qint64 offset, const QByteArray& data) {
    QByteArray h(512, '\0');
    auto put = [&](int at, const QByteArray& text) { h.replace(at, text.size(), text); };
    auto octal = [](qint64 v, int width) {
        return QByteArray::number(v, 8).rightJustified(width - 1, '0') + '\0';
    };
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

QByteArray RandomBytes(int size) {
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(24);
    for (char& c : bytes) c = char(generator.bounded(256));
    return bytes;
}

class ArchiveSafety : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MakeFolder("C:\\OUT");
        drives.WriteBytes("C:\\OUT\\N_1.DAT", "kept");
    }
    void TearDown() override { platform::SetDiskSizesForTest(std::nullopt); }
    // The folder holds only what was there before.
    void ExpectFolderAsItWas() const {
        EXPECT_EQ(QDir(drives.Local("C:\\OUT")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"N_1.DAT"});
        EXPECT_EQ(drives.ReadBytes("C:\\OUT\\N_1.DAT"), QByteArray("kept"));
    }
    platform::ExtractResult Extract(const QByteArray& archive) const {
        drives.WriteBytes("C:\\IN\\A.KPO", archive);
        return platform::ExtractArchive("C:\\IN\\A.KPO", "C:\\OUT\\");
    }

    testenv::TempDrives drives;
};

}  // namespace

// Only LHA is read, and no filter: lrzip, lzop and grzip would each start an
// outside program from the PATH; other formats, and damaged archives, are
// refused whole with a reason the user can read.
TEST_F(ArchiveSafety, AnythingButASoundLhaArchiveIsRefusedWhole) {
    QByteArray badSum = testenv::StoredLhaArchive({{"N_1.DAT", "new"}});
    badSum[1] = char(badSum[1] + 1);  // the header's checksum
    QByteArray truncated = testenv::StoredLhaArchive({{"N_1.DAT", QByteArray(4000, 'n')}});
    truncated.chop(2000);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QList<Case> cases = {
        {"lrzip", QByteArray("LRZI\x00\x06", 6) + RandomBytes(200)},
        {"lzop", QByteArray("\x89LZO\x00\r\n\x1a\n", 9) + RandomBytes(200)},
        {"grzip", QByteArray("GRZipII\x00\x02\x04:)", 12) + RandomBytes(200)},
        {"gzip", QByteArray("\x1f\x8b\x08\x00", 4) + RandomBytes(200)},
        {"tar", SparseTar("N_1.DAT", 1000, "x")},
        {"tar with a huge hole", SparseTar("N_1.DAT", qint64(6) << 30, "x")},
        {"random bytes", RandomBytes(3000)},
        {"empty", QByteArray()},
        {"a bad header checksum", badSum},
        {"cut short", truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::ExtractResult x = Extract(c.bytes);
        EXPECT_FALSE(x.ok);
        EXPECT_TRUE(x.error.startsWith(kCannotOpen)) << x.error.toStdString();
        EXPECT_EQ(platform::ExtractMessage(x), x.error);
        EXPECT_TRUE(x.written.isEmpty());
        ExpectFolderAsItWas();
    }
}

// The headers are read first: an archive that claims more than a classroom
// file holds writes nothing; one whose header understates a member stops at
// what the headers claimed, as damaged.
TEST_F(ArchiveSafety, TheTotalIsCappedBeforeAndWhileWriting) {
    const quint32 big = quint32(platform::kMaxArchiveBytes / 2 + 1);
    const platform::ExtractResult claims =
        Extract(testenv::StoredLhaArchive({{"A.BMP", "a"}, {"B.BMP", "b"}}, {big, big}));
    EXPECT_FALSE(claims.ok);
    EXPECT_EQ(claims.error,
              kCannotOpen + QStringLiteral("中身が大きすぎます（4097 MB、上限 4096 MB）。"));
    ExpectFolderAsItWas();

    const platform::ExtractResult lies =
        Extract(testenv::StoredLhaArchive({{"B.BMP", QByteArray(5000, 'b')}}, {1}));
    EXPECT_FALSE(lies.ok);
    EXPECT_EQ(lies.error,
              kCannotOpen + QStringLiteral("B.BMP が壊れています（大きさが合いません）。"));
    ExpectFolderAsItWas();

    QList<QPair<QString, QByteArray>> many;
    for (int i = 0; i <= platform::kMaxArchiveMembers; ++i)
        many.append({QStringLiteral("%1.DAT").arg(i), {}});
    const platform::ExtractResult crowd = Extract(testenv::StoredLhaArchive(many));
    EXPECT_FALSE(crowd.ok);
    EXPECT_EQ(crowd.error,
              kCannotOpen + QStringLiteral("ファイルの数が多すぎます（上限 20000 個）。"));
    ExpectFolderAsItWas();

    // A class file of films as the writer makes them (1.2 GB) is not refused
    // for its size: these headers claim films their data does not hold, and
    // are refused only for that.
    platform::SetDiskSizesForTest(platform::DiskSizes{qint64(100) << 30, qint64(100) << 30});
    const quint32 film = quint32(600) << 20;
    const platform::ExtractResult films =
        Extract(testenv::StoredLhaArchive({{"A.MPG", "a"}, {"B.MPG", "b"}}, {film, film}));
    EXPECT_EQ(films.error, kCannotOpen + QStringLiteral("A.MPG が壊れています。"));
}

// Members whose names would leave the folder are passed over and named.
TEST_F(ArchiveSafety, UnsafeMembersAreSkippedAndNamed) {
    const platform::ExtractResult x = Extract(testenv::StoredLhaArchive({
        {"..\\evil.dat", "x"},
        {"N_2.DAT", "card"},
        {"C:EVIL.DAT", "x"},
    }));
    ASSERT_TRUE(x.ok) << x.error.toStdString();
    EXPECT_EQ(x.written, QStringList{"N_2.DAT"});
    ASSERT_EQ(x.refused.size(), 2);
    const QString told = platform::ExtractMessage(x);
    EXPECT_TRUE(told.startsWith(
        QStringLiteral("次のファイルは名前が安全でないため、取り出しませんでした：\n")))
        << told.toStdString();
    EXPECT_EQ(told.split(u'\n').mid(1), x.refused);
    EXPECT_TRUE(x.refused[0].endsWith(QStringLiteral("evil.dat")));
    EXPECT_FALSE(QFileInfo::exists(drives.root() + QStringLiteral("/c/evil.dat")));

    // Refused members are named also when the archive then fails.
    platform::ExtractResult failed = x;
    failed.ok = false;
    failed.error = kCannotOpen;
    EXPECT_EQ(platform::ExtractMessage(failed).split(u'\n').first(), kCannotOpen);
}

// However many members are passed over, and however long their names, the
// box that names them stands on the screen: each list is cut with "…".
TEST_F(ArchiveSafety, ManyPassedOverMembersLeaveTheBoxOnTheScreen) {
    const testenv::ScreenSize screen({800, 600});
    platform::ExtractResult x;
    x.ok = true;
    for (int i = 1; i <= 40; ++i)
        x.refused << QStringLiteral("..\\%1_").arg(i) + QStringLiteral("うんどうかいのしゃしん").repeated(8) +
                         QStringLiteral(".BMP");
    x.folderNamed = {QStringLiteral("Animals")};
    const QString told = platform::ExtractMessage(x);
    EXPECT_TRUE(told.contains(x.refused.first() + QStringLiteral("\n")));
    EXPECT_FALSE(told.contains(x.refused.last()));
    // Those left out are counted.
    const QStringList lines = told.split(u'\n');
    const qsizetype listed = lines.indexOf(QStringLiteral("次のファイルは同じ名前のフォルダがあるため、取り出しませんでした：")) - 2;
    ASSERT_GT(listed, 0) << told.toStdString();
    EXPECT_EQ(lines[listed + 1], QStringLiteral("ほか %1 個").arg(x.refused.size() - listed));
    EXPECT_EQ(lines.last(), QStringLiteral("Animals"));
    EXPECT_TRUE(testenv::ShowMessageBox(told, QString(), platform::MsgIcon::Exclamation).OnScreen());
}

// Members are put in place together once every one was read whole: a damaged
// member leaves the folder as it was, those before it included. A member
// replaces a file whose name differs only in case, as on Windows.
TEST_F(ArchiveSafety, MembersArePutInPlaceTogetherUnderTheNamesTheFolderHas) {
    const platform::ExtractResult lies = Extract(testenv::StoredLhaArchive(
        {{"A.BMP", "a"}, {"B.BMP", QByteArray(5000, 'b')}}, {1, 1}));
    EXPECT_FALSE(lies.ok);
    EXPECT_EQ(lies.error,
              kCannotOpen + QStringLiteral("B.BMP が壊れています（大きさが合いません）。"));
    EXPECT_TRUE(lies.written.isEmpty());
    ExpectFolderAsItWas();

    const platform::ExtractResult x = Extract(testenv::StoredLhaArchive(
        {{"n_1.dat", "new"}, {"Photo.jpg", "first"}, {"PHOTO.JPG", "second"}}));
    ASSERT_TRUE(x.ok) << x.error.toStdString();
    EXPECT_EQ(QDir(drives.Local("C:\\OUT")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"N_1.DAT", "Photo.jpg"}));
    EXPECT_EQ(drives.ReadBytes("C:\\OUT\\N_1.DAT"), QByteArray("new"));
    EXPECT_EQ(drives.ReadBytes("C:\\OUT\\Photo.jpg"), QByteArray("second"));
}

// Damage, or a member larger than its header says, is found before any
// member is written: a refused archive leaves nothing to clear away.
TEST_F(ArchiveSafety, DamageIsFoundBeforeAnyMemberIsWritten) {
    QByteArray damaged = testenv::StoredLhaArchive(
        {{"N_2.DAT", "card"}, {"N_3.DAT", "card"}, {"N_4.DAT", QByteArray(3000, 'd')}});
    damaged[damaged.size() - 2] = 'x';  // the last member's data no longer matches its check
    const struct {
        const char* what;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"a damaged last member", damaged,
         kCannotOpen + QStringLiteral("N_4.DAT が壊れています。")},
        {"a last member larger than its header says",
         testenv::StoredLhaArchive({{"A.BMP", "a"}, {"B.BMP", QByteArray(5000, 'b')}}, {1, 1}),
         kCannotOpen + QStringLiteral("B.BMP が壊れています（大きさが合いません）。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList removed;
        platform::SetRefusedFileHook([&removed](const QString& from, const QString& to) {
            if (to.isEmpty()) removed << from;
            return 0;
        });
        const platform::ExtractResult x = Extract(c.bytes);
        platform::SetRefusedFileHook(nullptr);
        EXPECT_FALSE(x.ok);
        EXPECT_EQ(x.error, c.error);
        EXPECT_TRUE(removed.isEmpty()) << removed.join(u' ').toStdString();
        ExpectFolderAsItWas();
    }
}

// A member whose data ends before its header's size is damaged: a stream
// with a bit flipped may decode short without an error, and LHA's CRC cannot
// see zeros missing at a member's start (8 MiB of zeros, as our writer packs
// them, flipped at places across its coded stream); a header may claim more
// than its data holds. Each is refused, or opens whole.
TEST_F(ArchiveSafety, AMemberThatEndsBeforeItsSizeIsDamaged) {
    const QByteArray zeros(8 << 20, '\0');
    drives.WriteBytes("C:\\SRC\\ZERO8M.DAT", zeros);
    ASSERT_TRUE(platform::WriteArchive("C:\\SRC\\Z.KPO", {{"ZERO8M.DAT", "C:\\SRC\\ZERO8M.DAT"}}).ok);
    const QByteArray whole = drives.ReadBytes("C:\\SRC\\Z.KPO");
    const auto le = [&](int at, int bytes) {
        quint32 v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | quint8(whole[at + i]);
        return qint64(v);
    };
    const qint64 dataAt = le(0, 2), packed = le(7, 4);
    ASSERT_EQ(whole.mid(2, 5), QByteArray("-lh5-"));
    ASSERT_GT(packed, 64);
    const QString damaged = kCannotOpen + QStringLiteral("ZERO8M.DAT が壊れています。");
    constexpr int kFlips = 24;
    int refused = 0;
    for (int i = 0; i < kFlips; ++i) {
        const qint64 at = dataAt + i * packed / kFlips;
        SCOPED_TRACE(at);
        QByteArray flipped = whole;
        flipped[at] = char(flipped[at] ^ (1 << (i % 8)));
        const platform::ExtractResult x = Extract(flipped);
        if (x.ok) {
            EXPECT_TRUE(drives.ReadBytes("C:\\OUT\\ZERO8M.DAT") == zeros);
            QFile::remove(drives.Local("C:\\OUT\\ZERO8M.DAT"));
            continue;
        }
        ++refused;
        EXPECT_EQ(x.error, damaged);
        ExpectFolderAsItWas();
    }
    EXPECT_GT(refused, 0);

    const platform::ExtractResult claims =
        Extract(testenv::StoredLhaArchive({{"A.BMP", "a"}, {"B.BMP", QByteArray(5000, 'b')}}, {1, 9000}));
    EXPECT_FALSE(claims.ok);
    EXPECT_EQ(claims.error, kCannotOpen + QStringLiteral("B.BMP が壊れています。"));
    ExpectFolderAsItWas();
}

// A member named like a folder there, in any case, is refused and named: the
// folder stays as it was, and the other members are unpacked.
TEST_F(ArchiveSafety, AMemberNamedLikeAFolderIsRefusedAndTheFolderStays) {
    platform::MakeFolder("C:\\OUT\\Animals");
    drives.WriteBytes("C:\\OUT\\Animals\\CAT.BMP", "cat");
    for (const char* member : {"Animals", "ANIMALS", "animals"}) {
        SCOPED_TRACE(member);
        const platform::ExtractResult x =
            Extract(testenv::StoredLhaArchive({{member, "x"}, {"N_2.DAT", "card"}}));
        ASSERT_TRUE(x.ok) << x.error.toStdString();
        EXPECT_EQ(x.written, QStringList{"N_2.DAT"});
        EXPECT_EQ(x.folderNamed, QStringList{member});
        EXPECT_TRUE(x.refused.isEmpty());
        // The pupil is told the real reason: a folder stands there, not an unsafe name.
        EXPECT_EQ(
            platform::ExtractMessage(x),
            QStringLiteral("次のファイルは同じ名前のフォルダがあるため、取り出しませんでした：\n") +
                QString::fromLatin1(member));
        EXPECT_EQ(QDir(drives.Local("C:\\OUT"))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"Animals", "N_1.DAT", "N_2.DAT"}));
        EXPECT_EQ(drives.ReadBytes("C:\\OUT\\Animals\\CAT.BMP"), QByteArray("cat"));
    }
}

// A share that reports no sizes (a total of 0) says nothing of its free
// space: the archive is unpacked, each write checked. Reported sizes are
// believed.
TEST_F(ArchiveSafety, FreeSpaceIsComparedOnlyWhenTheFileSystemReportsSizes) {
    constexpr std::int64_t kMB = std::int64_t(1) << 20;
    struct Case {
        const char* what;
        platform::DiskSizes sizes;
        bool opens;
    } cases[] = {
        {"no sizes, as an SMB share may report", {0, 0}, true},
        {"full", {100 * kMB, 0}, false},
        {"room", {100 * kMB, 50 * kMB}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SetDiskSizesForTest(c.sizes);
        const platform::ExtractResult x = Extract(testenv::StoredLhaArchive({{"N_2.DAT", "card"}}));
        EXPECT_EQ(x.ok, c.opens);
        if (c.opens) {
            EXPECT_EQ(drives.ReadBytes("C:\\OUT\\N_2.DAT"), QByteArray("card"));
        } else {
            EXPECT_EQ(x.error, kCannotOpen + QStringLiteral(
                                                 "取り出す先の空きが足りません（1 MB 必要、空き 0 MB）。"));
        }
        platform::RemoveFile("C:\\OUT\\N_2.DAT");
    }
}

// The work folder takes each member straight under its name: a member
// replaces a file whose name differs only in case, as on Windows, and a
// link planted under a member's name is not written through, whichever
// folder it leads to.
TEST_F(ArchiveSafety, TheWorkFolderTakesMembersStraightButNeverThroughALink) {
    struct Case {
        const char* what;
        QList<QPair<QString, QByteArray>> members;
        bool ok;
        QStringList files;
    };
    const Case cases[] = {
        {"plain members", {{"n_1.dat", "new"}, {"Photo.jpg", "first"}, {"PHOTO.JPG", "second"}}, true,
         {"LINK.DAT", "N_1.DAT", "Photo.jpg"}},
        {"a member under a link's name", {{"N_2.DAT", "two"}, {"link.dat", "evil"}}, false,
         {"LINK.DAT", "N_1.DAT", "N_2.DAT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(drives.Local("C:\\OUT")).removeRecursively();
        platform::MakeFolder("C:\\OUT");
        drives.WriteBytes("C:\\OUT\\N_1.DAT", "kept");
        drives.WriteBytes("C:\\MINE\\CARD.DAT", "mine");
        if (!QFile::link(drives.Local("C:\\MINE\\CARD.DAT"), drives.Local("C:\\OUT") + "/LINK.DAT"))
            GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
        drives.WriteBytes("C:\\IN\\A.KPO", testenv::StoredLhaArchive(c.members));
        const platform::ExtractResult x =
            platform::ExtractArchive("C:\\IN\\A.KPO", "C:\\OUT\\", platform::UnpackInto::WorkFolder);
        EXPECT_EQ(x.ok, c.ok) << x.error.toStdString();
        EXPECT_EQ(QDir(drives.Local("C:\\OUT")).entryList(QDir::Files | QDir::System | QDir::Hidden), c.files);
        EXPECT_EQ(drives.ReadBytes("C:\\MINE\\CARD.DAT"), QByteArray("mine"));
        if (c.ok) {
            EXPECT_EQ(drives.ReadBytes("C:\\OUT\\N_1.DAT"), QByteArray("new"));
            EXPECT_EQ(drives.ReadBytes("C:\\OUT\\Photo.jpg"), QByteArray("second"));
        }
    }
}
