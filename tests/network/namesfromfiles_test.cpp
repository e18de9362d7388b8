// Every name the program reads from a classmate's file, in the forms that
// would leave its folder or the drives: each is refused, or the path made of
// it stays inside.
#include <QDir>
#include <QFileInfo>
#include <functional>

#include "network/mailfiles.h"
#include "network_fixture.h"
#include "platform/archive.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "render/loader.h"
#include "render/soundpaths.h"
#include "store/programtarget.h"

using namespace netfixture;

namespace {

// The forms a name takes to climb out: "..", absolute, another drive, and a
// climb past a drive's root.
const char* const kNames[] = {
    "..",
    "..\\x.bmp",
    "a\\..\\..\\x.bmp",
    "..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd",
    "../../../../../../../../etc/passwd",
    "C:\\x.bmp",
    "C:x.bmp",
    "C:..\\..\\x.bmp",
    "D:\\x.bmp",
    "\\x.bmp",
    "/etc/passwd",
    "C:\\..\\..\\..\\etc\\passwd",
    "C:\\..\\d\\x.bmp",
};

bool Inside(const QString& local, const QString& folderLocal) {
    return QDir::cleanPath(local).startsWith(QDir::cleanPath(folderLocal) + u'/');
}

class NamesFromFiles : public NetworkTest {};

}  // namespace

// A name joined to a folder of the program: a card's pictures (its own, its
// file's, the stamp library's; a game's character and a button's picture are
// card pictures too), sounds and videos. The path is none, or one inside that very folder.
TEST_F(NamesFromFiles, AMediaNameIsRefusedOrStaysInItsFolder) {
    auto& f = store::folders;
    f.FileFolder = kUser + QStringLiteral("KIPO_1\\");
    const struct {
        const char* what;
        const char* prefix;
        std::function<QString(const QString&)> path;
        QString folder;
    } makers[] = {
        {"card picture", "", render::PicturePathOf, f.ImageFolder},
        {"card picture of the file", "1:", render::PicturePathOf, f.FileFolder + "IMG1\\"},
        {"card picture of the file's second folder", "2:", render::PicturePathOf,
         f.FileFolder + "IMG2\\"},
        {"stamp", "STP:", render::PicturePathOf, f.ProgramFolder + "IMG\\"},
        {"sound or video", "", render::SoundVideoPath, f.MediaFolder},
        {"sound or video of the file", "1:", render::SoundVideoPath, f.FileFolder + "MMDRV1\\"},
    };
    for (const auto& m : makers) {
        for (const char* name : kNames) {
            SCOPED_TRACE(std::string(m.what) + ": " + name);
            const QString path = m.path(QString::fromLatin1(m.prefix) + QString::fromLatin1(name));
            if (path.isEmpty()) continue;
            EXPECT_TRUE(Inside(platform::LocalPath(path), platform::LocalPath(m.folder)))
                << path.toStdString();
        }
    }
}

// A folder named in a catalogue's row (the class share's lists, a board
// fragment's row, a file sent by a friend) is a file folder's own name or
// unusable.
TEST_F(NamesFromFiles, ACatalogueFolderIsAFileFoldersNameOrUnusable) {
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(store::IsUsableCatalogueFolder(QString::fromLatin1(name)));
        EXPECT_FALSE(
            store::IsUsableCatalogueFolder(QStringLiteral("KIPO_1\\") + QString::fromLatin1(name)));
    }
    EXPECT_TRUE(store::IsUsableCatalogueFolder(QStringLiteral("TKIPO_5_12_abc")));
}

// A program area's or button's target is a whole path: whatever its climb,
// it is opened only inside the data folder, and never a file beside or above
// the drives.
TEST_F(NamesFromFiles, AProgramTargetOutsideTheDataFolderIsRefused) {
    // A document above the drives, and one in another drive's folder.
    const QString above = QFileInfo(drives.root()).absoluteFilePath() + QStringLiteral("/doc.txt");
    QFile(above).open(QIODevice::WriteOnly);
    drives.WriteBytes(QStringLiteral("D:\\doc.txt"), "d");
    drives.WriteBytes(QStringLiteral("C:\\DATA\\doc.txt"), "c");
    for (const char* name :
         {"C:\\DATA\\..\\..\\doc.txt", "C:\\DATA\\..\\..\\d\\doc.txt", "C:\\..\\d\\doc.txt",
          "C:\\..\\..\\doc.txt", "D:\\doc.txt", "C:\\DATA\\..\\..\\..\\etc\\passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(store::ProgramTargetRefusal(QString::fromLatin1(name)).isEmpty());
    }
    EXPECT_TRUE(store::ProgramTargetRefusal(QStringLiteral("C:\\DATA\\doc.txt")).isEmpty());
    QFile::remove(above);
}

// Names in the participants' files: the class inbox a friend's file goes to
// is one a login button names, never a path.
TEST_F(NamesFromFiles, AParticipantsInboxIsALoginClassOrNone) {
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        drives.WriteBytes(
            kRoot + QStringLiteral("SANKASYA\\RIYOSYA7.DAT"),
            testenv::Cp932Lines({QStringLiteral("'たろう'"), QStringLiteral("26/12/01"),
                                 QStringLiteral("10:00"), QString::fromLatin1(name)}));
        network::FillParticipants(QString(), QString());
        ASSERT_EQ(network::net.ParticipantCount, 1);
        EXPECT_TRUE(network::net.Participants[1][0].isEmpty());
        EXPECT_EQ(network::net.Participants[1][2], QStringLiteral("7"));
    }
}

// An archive's members are written into the folder it is unpacked into, or
// refused and named.
TEST_F(NamesFromFiles, AnArchiveMemberIsWrittenInItsFolderOrRefused) {
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const QString out = QStringLiteral("C:\\OUT\\");
        platform::RemoveFolderTree(out, {});
        platform::MakeFolder(out);
        drives.WriteBytes(QStringLiteral("C:\\IN\\A.KPO"),
                          testenv::StoredLhaArchive({{QByteArray(name), "x"}}));
        const platform::ExtractResult x =
            platform::ExtractArchive(QStringLiteral("C:\\IN\\A.KPO"), out);
        EXPECT_TRUE(x.written.isEmpty());
        EXPECT_EQ(x.refused.size(), 1);
        EXPECT_TRUE(QDir(drives.Local(out)).isEmpty());
    }
}

// The place itself: a Windows path read from a file never climbs above its
// drive's folder, as on Windows, where "C:\.." is "C:\".
TEST_F(NamesFromFiles, APathNeverClimbsAboveItsDrive) {
    const struct {
        const char* path;
        const char* local;  // under the drive root
    } cases[] = {
        {"C:\\..\\x.bmp", "c/x.bmp"},
        {"C:\\..\\..\\..\\..\\etc\\passwd", "c/etc/passwd"},
        {"C:\\DATA\\..\\..\\..\\x.bmp", "c/x.bmp"},
        {"C:\\..\\d\\x.bmp", "c/d/x.bmp"},
        {"C:..\\x.bmp", "c/x.bmp"},
        {"C:/../../x.bmp", "c/x.bmp"},
        {"C:\\DATA\\..\\x.bmp", "c/x.bmp"},
        {"C:\\DATA\\IMG\\..\\x.bmp", "c/DATA/x.bmp"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.path);
        EXPECT_EQ(platform::LocalPath(QString::fromLatin1(t.path)).toStdString(),
                  (drives.root() + u'/' + QString::fromLatin1(t.local)).toStdString());
    }
}
