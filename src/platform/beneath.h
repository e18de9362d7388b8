#pragma once
// Every file the program makes, writes, locks, reads or removes inside the
// drives is reached beneath its drive's own opened folder, at the moment of
// the call: the folder that holds it is opened from the drive's folder down
// in one call that refuses a link or a mount on the way, and the call is
// made in the folder so opened. Another account that may write a class
// folder (every pupil may) can put a link in place of a folder on the way at
// any moment; no such link leads a call out of the drives. A link that stays
// inside the drives (a class folder a teacher linked to another) is followed.
// Paths outside the drives (the account's own folders, /tmp) are left as
// they are.
#include <QByteArray>
#include <QString>
#include <string>

namespace platform {

class Beneath {
public:
    // `localPath`: a local path as LocalPath gives it. Inside the drives its
    // folder is opened now; elsewhere nothing is. With `enter` the path is a
    // folder whose entries are to be read: it is opened itself, as every
    // folder on its way.
    explicit Beneath(const char* localPath, bool enter = false);
    ~Beneath();
    Beneath(const Beneath&) = delete;
    Beneath& operator=(const Beneath&) = delete;

    // The folder that holds the entry could not be reached beneath its
    // drive: errno (ELOOP where a link on the way leads out of the drives,
    // or was put there while it was opened; ENOENT where a folder is
    // missing) is set again by this call.
    bool Refused() const;
    // What a path call is handed: the entry within the folder opened, or the
    // path itself where none was (outside the drives, a drive's own folder).
    const char* Path() const { return path_.constData(); }

private:
    QByteArray path_;
    int folder_ = -1;
    int error_ = 0;
};

// Opens the local folder `localFolder` inside the drives to enter it (read
// its entries, act relative to it): beneath its drive's folder, links that
// stay inside the drives followed, never one that leads out, nor a mount on
// the way. -1 with errno (ELOOP for a link that leads out); -2 where the
// folder lies outside the drives (the caller walks it its own way). Without
// `followLinks` no link at all is followed (ELOOP).
int OpenFolderBeneath(const QString& localFolder, bool followLinks = true);

// Where a link on the way of a local path inside the drives leads, all such
// links followed where they stay inside the drives; the path as it is where
// it has none; empty where one leads out of them.
QString RealPathInsideDrives(const QString& localPath);

// The path a call was handed (see Beneath::Path) named as the folder it
// reaches is named now: what tests and the schedule explorer show and match.
std::string NamedPath(const char* path);

}  // namespace platform
