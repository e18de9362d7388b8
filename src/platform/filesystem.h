#pragma once
// What kind of file system a folder lies on, as far as the names it may be
// handed are concerned.
#include <QString>

namespace platform {

// Whether names handed to a local folder reach a share or a Windows machine:
// the folder (or, while it is missing, the nearest folder above it that
// exists) lies on a network file system (SMB, CIFS, NFS, 9P), on a FUSE mount
// (an SMB client, NTFS or exFAT may stand behind one), or on a medium Windows
// reads (FAT, exFAT, NTFS). Such a folder is handed only names Windows holds.
// Asked once per folder and mount.
bool NamesReachWindows(const QString& localFolder);

}  // namespace platform
