#pragma once
// Archives: LHA only, unpacked into a folder. No other format and no
// filter is read (libarchive would start outside programs for some).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// The limits of class files, one table for the writer and the reader: the
// reader opens whatever the writer makes, and the writer refuses, before it
// writes anything, what the reader would not open.
// A classroom file of cards holds its cards, thumbnails, pictures and sounds,
// and films the program copies in: with films a few gigabytes. More is no
// such file, and would only fill the pupil's disk (whose free space is
// checked as well).
inline constexpr std::int64_t kMaxArchiveBytes = std::int64_t(4) << 30;
// Far more than the cards, thumbnails and media a file may hold.
inline constexpr int kMaxArchiveMembers = 20000;
// The writer packs a member whole in memory: one film of a class, no larger.
inline constexpr std::int64_t kMaxArchiveMemberBytes = std::int64_t(1) << 30;
// A size as the messages of the limits give it, in whole megabytes rounded up.
QString MegabytesText(std::int64_t bytes);

struct ExtractResult {
    bool ok = false;          // the archive could be read to its end
    QStringList written;      // names written into the folder
    QStringList refused;      // members that are not one plain file name
    QStringList folderNamed;  // members named as a folder that stands there
    QString error;            // what went wrong, for the user
};

// Unpacks every member into `windowsFolder`. A member is written only when its
// name is one plain file name (no folders, no drive, no ".."); the rest are
// refused and listed. Folder entries are passed over. Every header is read
// before anything is written: a damaged archive, one of more than
// kMaxArchiveMembers or kMaxArchiveBytes, or one larger than the free space of
// the folder (when its file system reports its sizes) is refused whole; while
// unpacking, no more is written than the headers declared.
//
// Into a folder that is kept (the stamp library) the members are put in
// place together once all are read, each synced before: a failure leaves the
// folder as it was. A fresh folder of this machine's own, made for the
// unpacking (the work folder's next contents), takes each member straight
// under its name, as an unpacking program does, and is synced once; a
// failure leaves what was written to go with the folder.
enum class UnpackInto { KeptFolder, WorkFolder };
// `progress`, when given, is told after each member written how many of the
// archive's members are out.
using UnpackProgress = std::function<void(int written, int members)>;
ExtractResult ExtractArchive(const QString& archivePath, const QString& windowsFolder,
                             UnpackInto into = UnpackInto::KeptFolder,
                             const UnpackProgress& progress = {});
// What a file system reports of its size; a total of 0 means it reports none.
struct DiskSizes {
    std::int64_t total = 0;
    std::int64_t available = 0;
};
// Tests: the sizes every folder's file system reports; nothing restores the real ones.
void SetDiskSizesForTest(std::optional<DiskSizes> sizes);

// What the user is told of an extraction: why it failed, and the members
// refused, by name, each with its reason (an unsafe name, a folder of that
// name). Empty when there is nothing to tell.
QString ExtractMessage(const ExtractResult& result);

}  // namespace platform

namespace platform {

// One member of an archive being written: its name inside the archive (one
// plain name) and the file it is read from.
struct ArchiveMember {
    QString name;
    QString windowsPath;
};

struct WriteArchiveResult {
    bool ok = false;
    QString error;  // what went wrong, for the user
};

// Writes an LHA archive of the members, flat, with level-2 headers and the
// -lh5- method (a member that would grow, or an empty one, is stored as
// -lh0-). The archive replaces its file only when written whole.
WriteArchiveResult WriteArchive(const QString& archivePath, const QList<ArchiveMember>& members);

// The compressed form of bytes as the -lh5- method stores them; empty when
// the code would be too short for every reader to read (a few bytes), and
// the data is then stored as it is.
QByteArray CompressLh5(const QByteArray& data);
// CRC-16 of LHA archives (polynomial 0xA001, reflected, from 0).
quint16 LhaCrc16(const QByteArray& data, quint16 crc = 0);

}  // namespace platform
