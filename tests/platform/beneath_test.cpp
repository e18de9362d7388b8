#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <functional>

#include "platform/atomicfile.h"
#include "platform/filelock.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/readfile.h"
#include "platform/textfile.h"
#include "support/callseam.h"
#include "support/testenv.h"

using namespace platform;
using testenv::Call;

namespace {

QByteArray Read(const QString& local) { return testenv::ReadLocalFile(local); }

void Write(const QString& local, const QByteArray& bytes) { ASSERT_TRUE(testenv::WriteLocalFile(local, bytes)); }

// A class folder every account may write (C:\CLASS), and the victim's own
// folder outside the drives, holding files of the same names.
struct ClassAndVictim {
    testenv::TempDrives drives;
    QTemporaryDir victim;
    QString cls = drives.Local(QStringLiteral("C:\\CLASS"));
    ClassAndVictim() {
        for (const char* name : {"NFRAME.DAT", "N_1.BMP", "MAIL.TXT"}) {
            Write(cls + u'/' + QLatin1String(name), "class");
            Write(victim.path() + u'/' + QLatin1String(name), "mine");
        }
    }
    // What another account does: the class folder moved away and a link to
    // the victim's folder put in its place.
    void Exchange() const {
        ASSERT_EQ(::rename(QFile::encodeName(cls).constData(), QFile::encodeName(cls + ".moved").constData()), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(victim.path()).constData(), QFile::encodeName(cls).constData()), 0);
    }
    QStringList VictimHolds() const {
        return QDir(victim.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

}  // namespace

// The class folder exchanged for a link to the victim's folder at the very
// call that makes, reads, puts or removes a file in it: the call never acts
// in the victim's folder.
TEST(Beneath, AFolderExchangedAtTheCallNeverLeadsOut) {
    struct Case {
        const char* name;
        Call call;
        const char* at;  // the name the call is made on (its last part)
        std::function<void()> step;
    };
    const QList<Case> cases = {
        {"lock taking", Call::Open, "NFRAME.LCK",
         [] {
             FileLock lock(QStringLiteral("C:\\CLASS\\NFRAME.DAT"));
             lock.Acquire(200);
         }},
        {"read under the lock", Call::Open, "NFRAME.DAT",
         [] {
             FileLock lock(QStringLiteral("C:\\CLASS\\NFRAME.DAT"));
             lock.Run([&] {
                 const auto read = ReadFile(QStringLiteral("C:\\CLASS\\NFRAME.DAT"));
                 EXPECT_NE(read.value_or(QByteArray()), QByteArray("mine"));
             }, 200);
         }},
        {"put under the lock", Call::Rename, "NFRAME.DAT",
         [] {
             FileLock lock(QStringLiteral("C:\\CLASS\\NFRAME.DAT"));
             lock.Run([&] {
                 WriteBinaryFileConfirmed(QStringLiteral("C:\\CLASS\\NFRAME.DAT"), "new", lock.Confirmation());
             }, 200);
         }},
        {"removal by name", Call::Unlink, "N_1.BMP",
         [] { RemoveFile(QStringLiteral("C:\\CLASS\\N_1.BMP")); }},
        {"a taken mail or merged fragment", Call::Unlink, "MAIL.TXT",
         [] { RemoveLocalFile(LocalPath(QStringLiteral("C:\\CLASS\\MAIL.TXT"))); }},
        {"a file taken (renamed away)", Call::Rename, "MAIL.TXT",
         [] { RenamePath(QStringLiteral("C:\\CLASS\\MAIL.TXT"), QStringLiteral("C:\\CLASS\\MAIL.OLD")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClassAndVictim place;
        if (!testenv::HoldsLinks(place.drives.root())) GTEST_SKIP() << "SKIPPED: no symbolic links here";
        bool exchanged = false;
        {
            testenv::CallSeam seam([&](Call call, const char* path, const char* to) {
                const char* named = call == Call::Rename && to ? to : path;
                if (exchanged || call != c.call || !named) return 0;
                const char* slash = std::strrchr(named, '/');
                const bool source = call == Call::Rename && path && std::strrchr(path, '/') &&
                                    std::strcmp(std::strrchr(path, '/') + 1, c.at) == 0;
                if (!slash || (std::strcmp(slash + 1, c.at) != 0 && !source)) return 0;
                exchanged = true;
                place.Exchange();
                return 0;
            });
            c.step();
        }
        EXPECT_TRUE(exchanged);
        EXPECT_EQ(place.VictimHolds(), (QStringList{"MAIL.TXT", "NFRAME.DAT", "N_1.BMP"}));
        for (const QString& name : place.VictimHolds())
            EXPECT_EQ(Read(place.victim.path() + u'/' + name), "mine") << name.toStdString();
    }
}

// A class folder that is a link out of the drives from the start: nothing
// is made, written or read through it.
TEST(Beneath, NothingIsMadeOrReadThroughALinkOut) {
    ClassAndVictim place;
    if (!testenv::HoldsLinks(place.drives.root())) GTEST_SKIP() << "SKIPPED: no symbolic links here";
    place.Exchange();
    EXPECT_FALSE(MakeFolder(QStringLiteral("C:\\CLASS\\IMG")));
    EXPECT_FALSE(ReadFile(QStringLiteral("C:\\CLASS\\NFRAME.DAT")).has_value());
    EXPECT_NE(WriteBinaryFile(QStringLiteral("C:\\CLASS\\NEW.DAT"), "x"), WriteResult::Ok);
    EXPECT_FALSE(RemoveFile(QStringLiteral("C:\\CLASS\\N_1.BMP")));
    EXPECT_EQ(place.VictimHolds(), (QStringList{"MAIL.TXT", "NFRAME.DAT", "N_1.BMP"}));
    EXPECT_FALSE(QFileInfo::exists(place.victim.path() + QStringLiteral("/IMG")));
}

// A class or data folder that is a link to another folder inside the drives
// is followed by every removal and emptying, as by every other step; one
// that leads out is refused, and the refusal told.
TEST(Beneath, ALinkInsideTheDrivesIsFollowedByRemovals) {
    ClassAndVictim place;
    if (!testenv::HoldsLinks(place.drives.root())) GTEST_SKIP() << "SKIPPED: no symbolic links here";
    const QString real = place.drives.Local(QStringLiteral("C:\\REAL"));
    const QString other = place.drives.Local(QStringLiteral("D:\\OTHER"));
    Write(real + QStringLiteral("/SCRAP/S_1.DAT"), "s");
    Write(real + QStringLiteral("/SCRAP/IMG/P.BMP"), "p");
    Write(real + QStringLiteral("/N_1/N_1.DAT"), "c");
    Write(other + QStringLiteral("/N_9/N_1.DAT"), "c");
    const QString linked = place.drives.Local(QStringLiteral("C:\\LINKED"));
    ASSERT_TRUE(QFile::link(real, linked));
    ASSERT_TRUE(QFile::link(other + QStringLiteral("/N_9"), real + QStringLiteral("/N_2")));

    EXPECT_TRUE(EmptyFolder(QStringLiteral("C:\\LINKED\\SCRAP"), {QStringLiteral("IMG")}));
    EXPECT_EQ(QDir(real + QStringLiteral("/SCRAP")).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(QFileInfo::exists(real + QStringLiteral("/SCRAP/IMG/P.BMP")));
    EXPECT_TRUE(RemoveFolderTree(QStringLiteral("C:\\LINKED\\N_1"), {}));
    EXPECT_FALSE(QFileInfo::exists(real + QStringLiteral("/N_1")));
    EXPECT_TRUE(RemoveFolderTree(QStringLiteral("C:\\LINKED\\N_2"), {}));
    EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("/N_9/N_1.DAT")));

    // Out of the drives: refused, told, and nothing of the victim's goes.
    Write(place.victim.path() + QStringLiteral("/N_3/N_1.DAT"), "mine");
    ASSERT_TRUE(QFile::link(place.victim.path() + QStringLiteral("/N_3"), real + QStringLiteral("/N_3")));
    EXPECT_FALSE(RemoveFolderTree(QStringLiteral("C:\\LINKED\\N_3"), {}));
    EXPECT_FALSE(EmptyFolder(QStringLiteral("C:\\LINKED\\N_3"), {}));
    EXPECT_EQ(Read(place.victim.path() + QStringLiteral("/N_3/N_1.DAT")), "mine");
}
