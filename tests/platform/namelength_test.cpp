#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/filecalls.h"
#include "platform/filesystem.h"
#include "platform/paths.h"
#include "platform/readfile.h"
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
            if (c.fits && path.endsWith(c.name)) {
                EXPECT_TRUE(RemoveFile(path));
            }
        }
        EXPECT_EQ(MakeFolder(QStringLiteral("C:\\") + c.name), c.fits);
        if (c.fits) {
            EXPECT_TRUE(RemoveFolder(QStringLiteral("C:\\") + c.name));
        }
        // Nothing is left of the refused ones, not even a temporary file.
        EXPECT_TRUE(QDir(drives.Local(QStringLiteral("C:\\")))
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
}

namespace {

// Every path the program's file calls are handed, and a share standing in
// for a local folder: its statfs answers SMB2.
std::vector<std::string> g_handed;
QByteArray g_share;

const char* Handed(const char* path) {
    g_handed.emplace_back(path);
    return path;
}
int RecordedOpen(const char* p, int flags, mode_t mode) {
    return sys::SystemCalls().open(Handed(p), flags, mode);
}
int RecordedStat(const char* p, struct stat* st) { return sys::SystemCalls().stat(Handed(p), st); }
int RecordedLstat(const char* p, struct stat* st) {
    return sys::SystemCalls().lstat(Handed(p), st);
}
int RecordedRename(const char* a, const char* b) {
    return sys::SystemCalls().rename(Handed(a), Handed(b));
}
int RecordedLink(const char* a, const char* b) {
    return sys::SystemCalls().link(Handed(a), Handed(b));
}
int RecordedUnlink(const char* p) { return sys::SystemCalls().unlink(Handed(p)); }
int RecordedStatfs(const char* p, struct statfs* fs) {
    const int result = sys::SystemCalls().statfs(Handed(p), fs);
    if (result == 0 && QByteArray(p).startsWith(g_share)) fs->f_type = 0xFE534D42;
    return result;
}

class RecordedCalls {
public:
    explicit RecordedCalls(const QString& share) : calls_(sys::SystemCalls()) {
        g_share = QFile::encodeName(QDir::cleanPath(share));
        calls_.open = RecordedOpen;
        calls_.stat = RecordedStat;
        calls_.lstat = RecordedLstat;
        calls_.rename = RecordedRename;
        calls_.link = RecordedLink;
        calls_.unlink = RecordedUnlink;
        calls_.statfs = RecordedStatfs;
        sys::InstallFileCalls(&calls_);
    }
    ~RecordedCalls() {
        sys::InstallFileCalls(nullptr);
        g_handed.clear();
    }

private:
    sys::FileCalls calls_;
};

}  // namespace

// A name is refused, or counts as missing, before any call is made with it,
// where the folder would hand it to a share or to Windows: on a share, one
// call with a name Windows cannot hold makes the whole mount fail for
// seconds, and a name Windows keeps for a device is stored under a changed
// name. On a disk of this machine such a name is found and written, as old
// pictures have it; a name no disk takes as one plain name never is.
TEST(NameLength, NamesReachOnlyFoldersThatCanHoldThem) {
    testenv::TempDrives drives;
    const QString c = drives.Local(QStringLiteral("C:\\"));
    const QString s = drives.Local(QStringLiteral("S:\\"));
    ASSERT_TRUE(QDir().mkpath(c + QStringLiteral("/SUB")) &&
                QDir().mkpath(s + QStringLiteral("/SUB")));
    // A real share runs these tests too: there every folder is one.
    const bool share = testenv::IsShare(drives.root());
    EXPECT_EQ(NamesReachWindows(c), share);
    RecordedCalls calls(s);
    EXPECT_TRUE(NamesReachWindows(s));
    const struct {
        const char* name;
        bool windows;  // Windows holds it
        bool plain;    // a disk of this machine holds it as one plain name
    } cases[] = {
        {"a*b.bmp", false, true},    {"a?b.wav", false, true},       {"a\"b.bmp", false, true},
        {"a<b.bmp", false, true},    {"a>b.bmp", false, true},       {"a|b.wav", false, true},
        {"CON", false, true},        {"con.txt", false, true},       {"Nul.tar.gz", false, true},
        {"PRN", false, true},        {"AUX .bmp", false, true},      {"COM1.bmp", false, true},
        {"lpt9.wav", false, true},   {"COM\u00b9.bmp", false, true}, {"a.", false, true},
        {"a.bmp ", false, true},     {"a:b.bmp", false, false},      {"a\x01b.bmp", false, false},
        {"CONSOLE.bmp", true, true}, {"COM10.bmp", true, true},      {"xNUL.bmp", true, true},
        {"LPT.wav", true, true},     {" a.bmp", true, true},         {"a.b c.bmp", true, true},
    };
    for (const auto& k : cases) {
        const QString name = QString::fromUtf8(k.name);
        EXPECT_EQ(NameWindowsHolds(name), k.windows) << k.name;
        EXPECT_EQ(IsPlainName(name), k.plain) << k.name;
        for (const QString& drive : {QStringLiteral("C:"), QStringLiteral("S:")}) {
            SCOPED_TRACE(std::string(k.name) + " on " + drive.toStdString());
            const QString folder = drives.Local(drive + u'\\');
            const bool reaches = share || drive == QStringLiteral("S:");
            const bool held = reaches ? k.windows : k.plain;
            EXPECT_EQ(NameHeldIn(folder, name), held);
            // Planted where no share's client would be handed the name.
            const bool planted = !share && QFile(folder + u'/' + name).open(QIODevice::WriteOnly);
            g_handed.clear();
            const QString path = drive + u'\\' + name;
            EXPECT_EQ(FileExists(path), held && planted);
            EXPECT_EQ(ListFiles(drive + u'\\').contains(name), held && planted);
            EXPECT_EQ(
                LocalPath(drive + QStringLiteral("\\SUB\\") + name + "\\x.dat").contains(name),
                held);
            EXPECT_EQ(WriteBinaryFile(path, "x") == WriteResult::Ok, held);
            EXPECT_EQ(ReadFile(path), held ? std::optional<QByteArray>("x") : std::nullopt);
            EXPECT_EQ(MakeFolder(drive + QStringLiteral("\\SUB\\") + name), held);
            AtomicFile f(folder + u'/' + name);
            EXPECT_EQ(f.Open(), held);
            if (!held) {
                EXPECT_EQ(f.Error(), EINVAL);
            }
            f.Discard();
            if (!held) {
                for (const std::string& handed : g_handed)
                    EXPECT_FALSE(QFile::decodeName(handed.c_str()).contains(name)) << handed;
            }
            // Nothing is left of the refused ones, not even a temporary file.
            QStringList left =
                QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            left.removeOne(QStringLiteral("SUB"));
            EXPECT_EQ(left, held || planted ? QStringList{name} : QStringList{});
            // Never on a share with a name it cannot hold, whose client it stalls.
            if (held || planted) QFile::remove(folder + u'/' + name);
            if (held) QDir(folder + QStringLiteral("/SUB")).rmdir(name);
        }
    }
}

// A folder that is missing behind a link (a drive linked to a class folder
// the share has not made yet) is classed by where the link leads, not by
// the disk that holds the link: its names are handed as to a share, and it
// is never noted as this machine's disk, whose reads a wait makes on the
// window's thread. Once it stands it is looked at again.
TEST(NameLength, AFolderMissingBehindALinkIsClassedWhereTheLinkLeads) {
    testenv::TempDrives drives;
    const QString root = drives.root();
    if (!testenv::HoldsLinks(root)) GTEST_SKIP() << "the temporary folder holds no links";
    LookWhetherOnThisMachinesDisks(root);
    if (KnownOnThisMachinesDisks(root) != true)
        GTEST_SKIP() << "the temporary folder is not on this machine's disks";
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/server")) &&
                QDir().mkpath(drives.Local(QStringLiteral("C:\\"))));
    const struct {
        const char* what;
        QString link, target, folder;
        std::optional<bool> missing, made;  // what is known after a look
    } cases[] = {
        {"a drive linked to a folder not made yet", root + QStringLiteral("/x"),
         root + QStringLiteral("/server/CLASS"), QStringLiteral("X:\\KIPO"), std::nullopt, true},
        {"a folder on the way linked onto another file system",
         drives.Local(QStringLiteral("C:\\")) + QStringLiteral("/SHARE"),
         QStringLiteral("/proc/kiporin-none/CLASS"), QStringLiteral("C:\\SHARE\\KIPO"), false,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::link(c.target, c.link));
        LookWhetherOnThisMachinesDisks(c.folder);
        EXPECT_EQ(KnownOnThisMachinesDisks(c.folder), c.missing);
        if (!c.made) continue;
        ASSERT_TRUE(QDir().mkpath(c.target + QStringLiteral("/KIPO")));
        LookWhetherOnThisMachinesDisks(c.folder);
        EXPECT_EQ(KnownOnThisMachinesDisks(c.folder), c.made);
    }
    // A link onto a share (its statfs answers SMB2) whose target is missing.
    const QString share = root + QStringLiteral("/share");
    ASSERT_TRUE(QDir().mkpath(share));
    const QString linked = drives.Local(QStringLiteral("C:\\")) + QStringLiteral("/LINKED");
    ASSERT_TRUE(QFile::link(share + QStringLiteral("/CLASS"), linked));
    RecordedCalls calls(share);
    EXPECT_TRUE(NamesReachWindows(linked + QStringLiteral("/KIPO")));
}
