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
