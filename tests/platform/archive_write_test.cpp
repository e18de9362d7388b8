/*
 * Packs files with platform::WriteArchive and proves the result by reading it back, once through
 * platform::ExtractArchive and, where it is installed, through the separate lha program. Sources
 * are laid out in C:\SRC of a TempDrives, go from there into an archive in C:\OUT and are unpacked
 * into C:\BACK or C:\LHASA, to be compared with the input. SampleMembers supplies small, varied
 * contents and WriteSparse the huge ones. The other tests make the writer fail on sources, names,
 * folders and limits, and check that an archive already there is left as it was.
 */
#include "platform/archive.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Members that exercise the coder: empty, tiny, repetitive, random, a long
// run, text with Japanese, more than one block of codes.
QList<QPair<QString, QByteArray>> SampleMembers() {
    // The fixed seed gives the same bytes on every call, and one generator feeds both `random` and
    // `mixed`, so an extra draw here changes both members.
    QByteArray random(70000, '\0');
    QRandomGenerator gen(7);
    for (auto& c : random) c = char(gen.bounded(256));
    QByteArray text;
    // The number repeats only every 311 lines (0, 7, 14, ... and 4 at i = 45), so the lines are
    // alike but not identical.
    for (int i = 0; i < 3000; ++i) text += platform::EncodeCP932(QStringLiteral("カード %1 の　メモ\r\n").arg(i * 7 % 311));
    QByteArray mixed;
    // Of every 251 bytes the first 40 are random values 0 to 3; the rest follow a counter that
    // steps once in 97 bytes, so i = 100 gives 1 and i = 300 gives 3.
    for (int i = 0; i < 200000; ++i) mixed += char(i % 251 < 40 ? gen.bounded(4) : (i / 97) % 256);
    // The order matters to the tests: one looks for the empty member at the very start of the
    // archive, another takes ほし.PNG by its index, 5.
    return {{"EMPTY.DAT", QByteArray()},
            {"ONE.DAT", "x"},
            {"RUN.BMP", QByteArray(100000, 'A')},
            {"RANDOM.BIN", random},
            {"N_1.DAT", text},
            {"ほし.PNG", mixed},
            {"AB.DAT", QByteArray("abababababababababababab\r\n")}};
}

// Writes each member's bytes to C:\SRC and returns the list WriteArchive takes, in the same order.
// It also makes C:\OUT, since WriteArchive fails when the archive's folder does not exist.
QList<platform::ArchiveMember> WriteMembers(testenv::TempDrives& drives,
                                            const QList<QPair<QString, QByteArray>>& members) {
    QList<platform::ArchiveMember> list;
    for (const auto& [name, bytes] : members) {
        drives.WriteBytes("C:\\SRC\\" + name, bytes);
        list.append({name, "C:\\SRC\\" + name});
    }
    platform::MakeFolder("C:\\OUT");
    return list;
}

}  // namespace

// Compares contents after a full round trip, and looks into the archive itself to see that members
// were really compressed and not just stored.
TEST(ArchiveWrite, OurReaderGetsEveryMemberBack) {
    testenv::TempDrives drives;
    const auto members = SampleMembers();
    const auto result = platform::WriteArchive("C:\\OUT\\A.KPO", WriteMembers(drives, members));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QByteArray archive = drives.ReadBytes("C:\\OUT\\A.KPO");
    // The method name stands at bytes 2 to 6 of a member's header, so this reads the header of
    // EMPTY.DAT, the first member.
    EXPECT_EQ(archive.mid(2, 5), QByteArray("-lh0-"));  // the empty member is stored
    EXPECT_TRUE(archive.contains("-lh5-"));
    // The random member cannot shrink, hence 70000; the others hold over 300000 bytes and must
    // fit, headers included, in the remaining 60000.
    EXPECT_LT(archive.size(), 70000 + 60000);
    platform::MakeFolder("C:\\BACK");
    const auto back = platform::ExtractArchive("C:\\OUT\\A.KPO", "C:\\BACK\\");
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    ASSERT_EQ(back.written.size(), members.size());
    for (const auto& [name, bytes] : members) EXPECT_EQ(drives.ReadBytes("C:\\BACK\\" + name), bytes) << name.toStdString();
}

// Debian's lhasa lists and extracts what we write, byte for byte.
TEST(ArchiveWrite, LhasaExtractsTheSameBytes) {
    const QString lha = QStandardPaths::findExecutable(QStringLiteral("lha"));
    if (lha.isEmpty()) GTEST_SKIP() << "lhasa is not installed (scripts/setup installs it)";
    testenv::TempDrives drives;
    auto members = SampleMembers();
    // The same bytes go in under an ASCII name, so finding the file below does not depend on how
    // lha writes Japanese names.
    members.removeIf([](const auto& m) { return m.first == QStringLiteral("ほし.PNG"); });
    members.append({"HOSHI.PNG", SampleMembers()[5].second});
    ASSERT_TRUE(platform::WriteArchive("C:\\OUT\\A.KPO", WriteMembers(drives, members)).ok);
    QProcess test;
    test.start(lha, {"t", drives.Local("C:\\OUT\\A.KPO")});
    ASSERT_TRUE(test.waitForFinished(30000));
    EXPECT_EQ(test.exitCode(), 0) << test.readAll().toStdString();
    platform::MakeFolder("C:\\LHASA");
    QProcess x;
    x.setWorkingDirectory(drives.Local("C:\\LHASA"));
    x.start(lha, {"xq", drives.Local("C:\\OUT\\A.KPO")});
    ASSERT_TRUE(x.waitForFinished(30000));
    ASSERT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
    for (const auto& [name, bytes] : members) {
        // QDir's name filter ignores case by default, so the file is found in whatever case lha
        // wrote it, and is then opened under the name found.
        QStringList found = QDir(drives.Local("C:\\LHASA")).entryList({name}, QDir::Files);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QFile f(drives.Local("C:\\LHASA") + "/" + found[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes) << name.toStdString();
    }
}

// The three failures run one after another on the same folder, so the listing at the end also
// shows any temporary file one of them left behind.
TEST(ArchiveWrite, FailuresLeaveNoArchive) {
    testenv::TempDrives drives;
    drives.WriteBytes("C:\\OUT\\A.KPO", "old");
    // A member that cannot be read: the old archive stays.
    auto r = platform::WriteArchive("C:\\OUT\\A.KPO", {{"MISSING.DAT", "C:\\SRC\\MISSING.DAT"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("MISSING.DAT を読めません。"));
    EXPECT_EQ(drives.ReadBytes("C:\\OUT\\A.KPO"), QByteArray("old"));
    // A member name with a folder part is never written.
    drives.WriteBytes("C:\\SRC\\X.DAT", "x");
    // The source exists, so the refusal is due to the name and not to a missing file.
    r = platform::WriteArchive("C:\\OUT\\A.KPO", {{"..\\X.DAT", "C:\\SRC\\X.DAT"}});
    EXPECT_FALSE(r.ok);
    // A folder that does not exist.
    r = platform::WriteArchive("C:\\NONE\\A.KPO", {{"X.DAT", "C:\\SRC\\X.DAT"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("C:\\NONE\\A.KPO を作成できません。"));
    EXPECT_EQ(QDir(drives.Local("C:\\OUT")).entryList(QDir::Files | QDir::Hidden), QStringList{"A.KPO"});
}

namespace {

// A file of `size` zero bytes that takes no room on the disk.
void WriteSparse(testenv::TempDrives& drives, const QString& windowsPath, qint64 size) {
    drives.WriteBytes(windowsPath, QByteArray());
    QFile f(drives.Local(windowsPath));
    // A failed ASSERT only leaves this helper; the calling test goes on.
    ASSERT_TRUE(f.resize(size));
}

// Whether the file holds `size` zero bytes and nothing else.
bool HoldsZeros(const QString& localPath, qint64 size) {
    // The size is compared first, then the file is read 1 MiB at a time, so a large member is
    // never held whole in memory.
    QFile f(localPath);
    if (!f.open(QIODevice::ReadOnly) || f.size() != size) return false;
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(1 << 20);
        if (chunk.count('\0') != chunk.size()) return false;
    }
    return true;
}

}  // namespace

// Large members that pack to almost nothing come back whole through both
// readers, wherever the last block of codes falls: the last block holding
// one code only, alone or after others, and the 64 MiB of zeros whose last
// block held a single match.
TEST(ArchiveWrite, LargeRunsOfOneByteComeBack) {
    testenv::TempDrives drives;
    const qint64 block = qint64(16384) * 256;  // the bytes of one block of longest matches
    // With one literal followed by matches of 256 bytes, 16384 codes to a block, ONEBLOCK takes 1
    // + 16384 codes and leaves one match for a second block. TWOBLOCKS fills two blocks exactly,
    // the second with the same match throughout. TAIL adds a third full block and a last one with
    // a 5-byte match. ZEROS takes 262145 codes, 16 blocks and one match of 255 bytes.
    const struct {
        const char* name;
        qint64 size;
    } cases[] = {
        {"ONEBLOCK.BIN", block + 1},
        {"TWOBLOCKS.BIN", 1 + block - 256 + block},
        {"TAIL.BIN", 1 + block - 256 + 2 * block + 5},
        {"ZEROS.BIN", qint64(64) << 20},
    };
    QList<platform::ArchiveMember> members;
    for (const auto& c : cases) {
        WriteSparse(drives, QStringLiteral("C:\\SRC\\") + c.name, c.size);
        members.append({c.name, QStringLiteral("C:\\SRC\\") + c.name});
    }
    platform::MakeFolder("C:\\OUT");
    const auto written = platform::WriteArchive("C:\\OUT\\Z.KPO", members);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    // The members come to about 88 MiB, so this holds only if the runs were really packed.
    EXPECT_LT(QFileInfo(drives.Local("C:\\OUT\\Z.KPO")).size(), 64 * 1024);
    platform::MakeFolder("C:\\BACK");
    const auto back = platform::ExtractArchive("C:\\OUT\\Z.KPO", "C:\\BACK\\");
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    for (const auto& c : cases)
        EXPECT_TRUE(HoldsZeros(drives.Local(QStringLiteral("C:\\BACK\\") + c.name), c.size)) << c.name;
    const QString lha = QStandardPaths::findExecutable(QStringLiteral("lha"));
    // By now our own reader has been checked; only the second opinion is skipped.
    if (lha.isEmpty()) GTEST_SKIP() << "lhasa is not installed (scripts/setup installs it)";
    QProcess test;
    test.start(lha, {"t", drives.Local("C:\\OUT\\Z.KPO")});
    ASSERT_TRUE(test.waitForFinished(60000));
    EXPECT_EQ(test.exitCode(), 0) << test.readAll().toStdString();
}

// What the reader would not open is refused before anything is written, the
// size named; the old archive stays.
TEST(ArchiveWrite, WhatCouldNotOpenAgainIsRefusedBeforeWriting) {
    testenv::TempDrives drives;
    drives.WriteBytes("C:\\OUT\\A.KPO", "old");
    WriteSparse(drives, "C:\\SRC\\FILM.MPG", platform::kMaxArchiveMemberBytes + 1);
    // Exactly at the member limit, so each film passes alone; four make 4096 MB, still allowed,
    // and the fifth goes over the total.
    WriteSparse(drives, "C:\\SRC\\FULL.MPG", platform::kMaxArchiveMemberBytes);
    QList<platform::ArchiveMember> films;
    for (int i = 1; i <= 5; ++i) films.append({QStringLiteral("F%1.MPG").arg(i), "C:\\SRC\\FULL.MPG"});
    // One member more than the limit. Their source does not exist, so the expected message also
    // shows that the count is checked before any file is read.
    QList<platform::ArchiveMember> crowd;
    for (int i = 0; i <= platform::kMaxArchiveMembers; ++i)
        crowd.append({QStringLiteral("N_%1.DAT").arg(i), "C:\\SRC\\NONE.DAT"});
    const struct {
        const char* what;
        QList<platform::ArchiveMember> members;
        QString told;
    } cases[] = {
        {"a member too large", {{"FILM.MPG", "C:\\SRC\\FILM.MPG"}},
         "FILM.MPG は大きすぎて、圧縮ファイルに入れられません（1025 MB、上限 1024 MB）。"},
        {"too much in all", films,
         "中身が大きすぎて、圧縮ファイルに入れられません（5120 MB、上限 4096 MB）。"},
        {"too many members", crowd,
         "ファイルの数が多すぎて、圧縮ファイルに入れられません（20001 個、上限 20000 個）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = platform::WriteArchive("C:\\OUT\\A.KPO", c.members);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.told);
        EXPECT_EQ(drives.ReadBytes("C:\\OUT\\A.KPO"), QByteArray("old"));
        EXPECT_EQ(QDir(drives.Local("C:\\OUT")).entryList(QDir::Files | QDir::Hidden), QStringList{"A.KPO"});
    }
}
