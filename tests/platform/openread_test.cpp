// What a classmate may leave under a file's name: a named pipe, a link to a
// device, a folder, a film of gigabytes. No reader waits on it or reads it.
#include "platform/openread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <iostream>
#include <utility>

#include "platform/archive.h"
#include "platform/paths.h"
#include "platform/readfile.h"
#include "platform/textfile.h"
#include "platform/thumbdecode.h"
#include "support/notfiles.h"
#include "support/testenv.h"

using namespace platform;

namespace {

// One reader of files from a class folder, by the Windows path it is given;
// true when it read (or used) the file.
struct Reader {
    const char* what;
    qint64 largest;
    std::function<bool(const QString&)> reads;
};

const Reader kReaders[] = {
    {"ReadFile", kLargestWholeFile, [](const QString& p) { return ReadFile(p).has_value(); }},
    {"TextReader", kLargestTextFile, [](const QString& p) { return TextReader(p).IsOpen(); }},
    {"ExtractArchive", std::int64_t(kMaxArchiveBytes) + std::int64_t(kMaxArchiveMembers) * 1024,
     [](const QString& p) {
         return ExtractArchive(p, QStringLiteral("C:\\OUT\\")).error.isEmpty();
     }},
    {"CopyFile", kAnySize,
     [](const QString& p) { return CopyFile(p, QStringLiteral("C:\\OUT\\COPY.BMP")); }},
    {"PictureHeaderOf", kAnySize,
     [](const QString& p) { return PictureHeaderOf(LocalPath(p)).size.isValid(); }},
    {"DecodePictureFile", kLargestWholeFile,
     [](const QString& p) { return !DecodePictureFile(LocalPath(p)).isNull(); }},
    {"SameFileBytes", kAnySize, [](const QString& p) { return SameFileBytes(p, p); }},
    {"DecodeMetafileFile", kLargestWholeFile,
     [](const QString& p) { return !DecodeMetafileFile(LocalPath(p)).isNull(); }},
};

using testenv::NotAFile;

const struct {
    const char* what;
    NotAFile kind;
} kCases[] = {
    {"a named pipe", NotAFile::Pipe},
    {"a link to a named pipe", NotAFile::LinkToPipe},
    {"a link to /dev/zero", NotAFile::LinkToDevice},
    {"a folder", NotAFile::Folder},
    {"a file one byte larger than the reader's limit", NotAFile::Larger},
};

}  // namespace

// Each reader of class-folder files refuses at once what no such file can
// be: it never waits on a pipe, never reads a device or a gigabyte whole.
TEST(OpenForRead, EveryReaderRefusesWhatIsNoFileOfItsSize) {
    for (const Reader& r : kReaders) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(r.what) + " of " + c.what);
            if (c.kind == NotAFile::Larger && r.largest == kAnySize) continue;
            testenv::TempDrives drives;
            MakeFolder(QStringLiteral("C:\\OUT"));
            const QString name = QStringLiteral("C:\\CLASS\\FILM.BMP");
            if (!testenv::MakeNotAFile(drives.Local(name), c.kind, r.largest + 1)) {
                std::cout << "SKIPPED " << r.what << " of " << c.what
                          << ": this file system cannot hold it\n";
                continue;
            }
            const testenv::PipeGuard guard({drives.Local(name)});
            EXPECT_FALSE(r.reads(name));
            EXPECT_FALSE(QFileInfo::exists(drives.Local(QStringLiteral("C:\\OUT\\COPY.BMP"))));
        }
    }
}

// The same readers still read a plain file, and one through a link.
TEST(OpenForRead, AFileOrALinkToOneIsReadAsBefore) {
    testenv::TempDrives drives;
    MakeFolder(QStringLiteral("C:\\OUT"));
    drives.WriteBytes(QStringLiteral("C:\\CLASS\\N_1.DAT"), "line\r\n");
    EXPECT_EQ(ReadFile(QStringLiteral("C:\\CLASS\\N_1.DAT")), QByteArray("line\r\n"));
    EXPECT_EQ(TextReader(QStringLiteral("C:\\CLASS\\N_1.DAT")).Lines(), QStringList{"line"});
    EXPECT_TRUE(CopyFile(QStringLiteral("C:\\CLASS\\N_1.DAT"), QStringLiteral("C:\\OUT\\N_1.DAT")));
    if (!testenv::HoldsLinks(drives.root())) GTEST_SKIP() << "this file system holds no links";
    const QByteArray link = QFile::encodeName(drives.Local(QStringLiteral("C:\\CLASS\\LINK.DAT")));
    ASSERT_EQ(::symlink("N_1.DAT", link.constData()), 0);
    EXPECT_EQ(ReadFile(QStringLiteral("C:\\CLASS\\LINK.DAT")), QByteArray("line\r\n"));
}

// Two files are alike by every byte at any size: their sizes first, then the
// bytes side by side, also far beyond the largest file read whole.
TEST(SameFileBytes, ComparesFilesOfAnySizeToTheirLastByte) {
    constexpr qint64 kLarge = kLargestWholeFile + 1;
    const struct {
        const char* what;
        qint64 sizeA, sizeB;
        qint64 changedAt;  // the byte of B made different; -1: none
        bool same;
    } cases[] = {
        {"small, alike", 10, 10, -1, true},
        {"small, differing in the last byte", 10, 10, 9, false},
        {"large, alike", kLarge, kLarge, -1, true},
        {"large, differing in the last byte", kLarge, kLarge, kLarge - 1, false},
        {"large, differing in the first byte", kLarge, kLarge, 0, false},
        {"large, one byte longer", kLarge, kLarge + 1, -1, false},
        {"empty, alike", 0, 0, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::TempDrives drives;
        const QString a = QStringLiteral("C:\\MINE\\FILM.MPG"), b = QStringLiteral("C:\\POST\\FILM.MPG");
        // A share's client may fill a hole with zeros: no large file there.
        bool made = !(testenv::IsShare(drives.root()) && c.sizeB > kLargestTextFile);
        for (const auto& [path, size] : {std::pair{a, c.sizeA}, std::pair{b, c.sizeB}}) {
            QDir().mkpath(QFileInfo(drives.Local(path)).absolutePath());
            QFile f(drives.Local(path));
            made = made && f.open(QIODevice::WriteOnly) && f.resize(size);
        }
        if (!made) {
            std::cout << "SKIPPED " << c.what << ": this file system cannot hold it\n";
            continue;
        }
        if (c.changedAt >= 0) {
            QFile f(drives.Local(b));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(c.changedAt) && f.write("x", 1) == 1);
        }
        EXPECT_EQ(SameFileBytes(a, b), c.same);
        EXPECT_EQ(SameFileBytes(b, a), c.same);
    }
    testenv::TempDrives drives;
    EXPECT_FALSE(SameFileBytes(QStringLiteral("C:\\NONE.MPG"), QStringLiteral("C:\\NONE.MPG")));
}
