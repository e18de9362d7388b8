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
