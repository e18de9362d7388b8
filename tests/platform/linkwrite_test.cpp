#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/testenv.h"

using namespace platform;

namespace {

QByteArray Read(const QString& local) { return testenv::ReadLocalFile(local); }

void Write(const QString& local, const QByteArray& bytes) { ASSERT_TRUE(testenv::WriteLocalFile(local, bytes)); }

// A read-only file of the user's holding "mine", and a link to it as C:\<name>.
QString LinkToAReadOnlyFile(const testenv::TempDrives& drives, const QString& target,
                            const QString& name) {
    Write(target, "mine");
    EXPECT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    QDir().mkpath(drives.Local(QStringLiteral("C:\\")));
    const QString link = drives.Local(QStringLiteral("C:\\")) + u'/' + name;
    EXPECT_TRUE(QFile::link(target, link));
    return link;
}

}  // namespace

// A card file on the share may be a link a classmate made: the save goes
// through it only to a file inside the drives, never to any file of the user's.
TEST(LinkWrite, ThroughALinkOnlyIntoTheDrives) {
    testenv::TempDrives drives;
    if (!testenv::HoldsLinks(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    QTemporaryDir outside;  // the user's own files, outside the drive root
    QTemporaryDir share;    // a mounted share that drive S: stands for
    ASSERT_TRUE(QFile::link(share.path(), drives.root() + QStringLiteral("/s")));
    const QString c = drives.Local(QStringLiteral("C:\\"));
    Write(outside.path() + QStringLiteral("/secret.txt"), "mine");
    Write(c + QStringLiteral("/REAL.DAT"), "old");
    Write(share.path() + QStringLiteral("/SHARED.DAT"), "old");
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/secret.txt"),
                            outside.path() + QStringLiteral("/hop")));
    QDir().mkpath(c + QStringLiteral("/KIPO_1"));

    struct Case {
        const char* name;
        QString linkTo;   // what the link in C:\KIPO_1 holds
        QString written;  // the local file that gets the new text; empty: refused
    };
    const QList<Case> cases = {
        {"a file of the same drive", c + QStringLiteral("/REAL.DAT"),
         c + QStringLiteral("/REAL.DAT")},
        {"relative, in the same drive", QStringLiteral("../REAL.DAT"),
         c + QStringLiteral("/REAL.DAT")},
        {"a file on a drive that is a share", share.path() + QStringLiteral("/SHARED.DAT"),
         share.path() + QStringLiteral("/SHARED.DAT")},
        {"a new file inside the drive", c + QStringLiteral("/NEW.DAT"),
         c + QStringLiteral("/NEW.DAT")},
        {"a file outside", outside.path() + QStringLiteral("/secret.txt"), QString()},
        {"relative, up and out",
         QStringLiteral("../../../") + QFileInfo(outside.path()).fileName() +
             QStringLiteral("/secret.txt"),
         QString()},
        {"a link that leads outside", outside.path() + QStringLiteral("/hop"), QString()},
        {"a new file outside", outside.path() + QStringLiteral("/planted.txt"), QString()},
        {"a folder that does not exist", QStringLiteral("/nonexistent-kiporin/x"), QString()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString link = c + QStringLiteral("/KIPO_1/N_1.DAT");
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(k.linkTo, link));
        EXPECT_EQ(AtomicFile(TargetFolder(c + QStringLiteral("/KIPO_1")), QStringLiteral("N_1.DAT"))
                      .LinkRefused(),
                  k.written.isEmpty());
        const WriteResult r =
            WriteTextFile(QStringLiteral("C:\\KIPO_1\\N_1.DAT"), {QStringLiteral("new")});
        EXPECT_TRUE(QFileInfo(link).isSymLink());  // the link itself stays
        if (k.written.isEmpty()) {
            EXPECT_EQ(r, WriteResult::LinkOutside);
        } else {
            EXPECT_EQ(r, WriteResult::Ok);
            EXPECT_EQ(Read(k.written), QByteArray("new\r\n"));
            Write(k.written, "old");
        }
        EXPECT_EQ(Read(outside.path() + QStringLiteral("/secret.txt")), QByteArray("mine"));
        EXPECT_FALSE(QFileInfo::exists(outside.path() + QStringLiteral("/planted.txt")));
        EXPECT_EQ(
            QDir(c + QStringLiteral("/KIPO_1"))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
            QStringList{"N_1.DAT"});
    }
}

// Nor does a link outside get its write bit changed to be written.
TEST(LinkWrite, AReadOnlyFileOutsideIsNotOfferedForOverwriting) {
    testenv::TempDrives drives;
    if (!testenv::HoldsLinks(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    QTemporaryDir outside;
    const QString target = outside.path() + QStringLiteral("/locked.txt");
    LinkToAReadOnlyFile(drives, target, QStringLiteral("N_2.DAT"));
    EXPECT_EQ(WriteTextFile(QStringLiteral("C:\\N_2.DAT"), {QStringLiteral("new")}),
              WriteResult::LinkOutside);
    AtomicFile f(drives.Local(QStringLiteral("C:\\N_2.DAT")));
    EXPECT_TRUE(f.LinkRefused());
    EXPECT_FALSE(f.Open());
    EXPECT_EQ(Read(target), QByteArray("mine"));
}

// Nor through a folder on the way: every component of the path counts.
TEST(LinkWrite, AFolderOnTheWayMustStayInsideTheDrives) {
    testenv::TempDrives drives;
    if (!testenv::HoldsLinks(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    QTemporaryDir outside;
    QTemporaryDir share;  // drive S:
    ASSERT_TRUE(QFile::link(share.path(), drives.root() + QStringLiteral("/s")));
    const QString c = drives.Local(QStringLiteral("C:\\"));
    QDir().mkpath(c + QStringLiteral("/SHARE"));
    QDir().mkpath(c + QStringLiteral("/DATA"));
    QDir().mkpath(outside.path() + QStringLiteral("/SUB"));
    QDir().mkpath(share.path() + QStringLiteral("/DOCS"));
    const auto link = [&](const QString& to, const QString& windowsPath) {
        ASSERT_TRUE(QFile::link(to, drives.Local(windowsPath)));
    };
    link(outside.path(), QStringLiteral("C:\\SHARE\\LINK"));
    // Relative: up out of the drive root and into the folder outside.
    link(QStringLiteral("../../../") + QFileInfo(outside.path()).fileName(), QStringLiteral("C:\\SHARE\\UP"));
    link(c + QStringLiteral("/DATA"), QStringLiteral("C:\\SHARE\\INLINK"));
    link(QStringLiteral("../SHARE/LINK"), QStringLiteral("C:\\DATA\\HOP"));
    link(c + QStringLiteral("/DATA"), QStringLiteral("S:\\TOC"));
    // The folder that holds the drives, by its path and climbed to.
    link(drives.root(), QStringLiteral("C:\\SHARE\\ROOT"));
    link(QStringLiteral("../.."), QStringLiteral("C:\\SHARE\\UPROOT"));

    struct Case {
        const char* path;
        QString written;  // the local file that gets the bytes; empty: refused
    };
    const QList<Case> cases = {
        {"C:\\SHARE\\LINK\\OUT.HTM", QString()},
        {"C:\\SHARE\\LINK\\SUB\\OUT.HTM", QString()},
        {"C:\\DATA\\HOP\\SUB\\OUT.HTM", QString()},  // a link to a link
        {"C:\\SHARE\\UP\\OUT.HTM", QString()},
        {"C:\\SHARE\\INLINK\\OUT.HTM", c + QStringLiteral("/DATA/OUT.HTM")},
        {"S:\\DOCS\\OUT.HTM", share.path() + QStringLiteral("/DOCS/OUT.HTM")},
        {"S:\\TOC\\OUT.HTM", c + QStringLiteral("/DATA/OUT.HTM")},
        // Beside the drives is in no drive; through the root into one is.
        {"C:\\SHARE\\ROOT\\OUT.HTM", QString()},
        {"C:\\SHARE\\UPROOT\\OUT.HTM", QString()},
        {"C:\\SHARE\\ROOT\\c\\DATA\\OUT.HTM", c + QStringLiteral("/DATA/OUT.HTM")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        const QString path = QString::fromUtf8(k.path);
        // A folder checked once for many files refuses the same.
        const QFileInfo local(LocalPath(path));
        EXPECT_EQ(AtomicFile(TargetFolder(local.absolutePath()), local.fileName()).LinkRefused(),
                  k.written.isEmpty());
        const WriteResult r = WriteBinaryFile(path, "new");
        EXPECT_EQ(r, k.written.isEmpty() ? WriteResult::LinkOutside : WriteResult::Ok);
        if (!k.written.isEmpty()) {
            EXPECT_EQ(Read(k.written), QByteArray("new"));
            QFile::remove(k.written);
        }
        // A copy goes by the same writer.
        drives.WriteBytes(QStringLiteral("C:\\DATA\\FROM.BIN"), "copy");
        EXPECT_EQ(CopyFile(QStringLiteral("C:\\DATA\\FROM.BIN"), path), !k.written.isEmpty());
        if (!k.written.isEmpty()) QFile::remove(k.written);
        EXPECT_TRUE(QDir(outside.path())
                        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
        EXPECT_TRUE(QDir(outside.path() + QStringLiteral("/SUB"))
                        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
        EXPECT_TRUE(QDir(drives.root())
                        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
}

// A card's link may be replaced by a plain file: the link goes in one rename,
// the file it named stays as it was.
TEST(LinkWrite, ReplacingALinkLeavesWhatItNamed) {
    testenv::TempDrives drives;
    if (!testenv::HoldsLinks(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    QTemporaryDir outside;
    const QString target = outside.path() + QStringLiteral("/secret.txt");
    const QString link = LinkToAReadOnlyFile(drives, target, QStringLiteral("N_3.DAT"));
    EXPECT_EQ(WriteLocalFile(link, "new", nullptr, true), WriteResult::Ok);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(link), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(link).isWritable());  // nothing of the named file's mode
    EXPECT_EQ(Read(target), QByteArray("mine"));
}
