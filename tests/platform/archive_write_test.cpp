#include "platform/archive.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/testenv.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Members that exercise the coder: empty, tiny, repetitive, random, a long
// run, text with Japanese, more than one block of codes.
QList<QPair<QString, QByteArray>> SampleMembers() {
    QByteArray random(70000, '\0');
    QRandomGenerator gen(7);
    for (auto& c : random) c = char(gen.bounded(256));
    QByteArray text;
    for (int i = 0; i < 3000; ++i) text += platform::EncodeCP932(QStringLiteral("カード %1 の　メモ\r\n").arg(i * 7 % 311));
    QByteArray mixed;
    for (int i = 0; i < 200000; ++i) mixed += char(i % 251 < 40 ? gen.bounded(4) : (i / 97) % 256);
    return {{"EMPTY.DAT", QByteArray()},
            {"ONE.DAT", "x"},
            {"RUN.BMP", QByteArray(100000, 'A')},
            {"RANDOM.BIN", random},
            {"N_1.DAT", text},
            {"ほし.PNG", mixed},
            {"AB.DAT", QByteArray("abababababababababababab\r\n")}};
}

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

TEST(ArchiveWrite, OurReaderGetsEveryMemberBack) {
    testenv::TempDrives drives;
    const auto members = SampleMembers();
    const auto result = platform::WriteArchive("C:\\OUT\\A.KPO", WriteMembers(drives, members));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QByteArray archive = drives.ReadBytes("C:\\OUT\\A.KPO");
    EXPECT_EQ(archive.mid(2, 5), QByteArray("-lh0-"));  // the empty member is stored
    EXPECT_TRUE(archive.contains("-lh5-"));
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
        QStringList found = QDir(drives.Local("C:\\LHASA")).entryList({name}, QDir::Files);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QFile f(drives.Local("C:\\LHASA") + "/" + found[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes) << name.toStdString();
    }
}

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
    r = platform::WriteArchive("C:\\OUT\\A.KPO", {{"..\\X.DAT", "C:\\SRC\\X.DAT"}});
    EXPECT_FALSE(r.ok);
    // A folder that does not exist.
    r = platform::WriteArchive("C:\\NONE\\A.KPO", {{"X.DAT", "C:\\SRC\\X.DAT"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("C:\\NONE\\A.KPO を作成できません。"));
    EXPECT_EQ(QDir(drives.Local("C:\\OUT")).entryList(QDir::Files | QDir::Hidden), QStringList{"A.KPO"});
}
