#pragma once
// Archives: LHA (and whatever else libarchive reads) unpacked into a folder.
#include <QString>
#include <QStringList>

namespace platform {

struct ExtractResult {
    bool ok = false;          // the archive could be read to its end
    QStringList written;      // names written into the folder
    QStringList refused;      // members that are not one plain file name
    QString error;            // what went wrong, for the user
};

// Unpacks every member into `windowsFolder`. A member is written only when its
// name is one plain file name (no folders, no drive, no ".."); the rest are
// refused and listed. Folder entries are passed over.
ExtractResult ExtractArchive(const QString& archivePath, const QString& windowsFolder);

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

// The compressed form of bytes as the -lh5- method stores them.
QByteArray CompressLh5(const QByteArray& data);
// CRC-16 of LHA archives (polynomial 0xA001, reflected, from 0).
quint16 LhaCrc16(const QByteArray& data, quint16 crc = 0);

}  // namespace platform
