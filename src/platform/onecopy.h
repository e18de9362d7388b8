#pragma once
// Whether another copy of the program runs on this very machine. The check is
// a kernel lock on a file in a folder that this user alone can write, on the
// machine itself: a program folder on the class drive never makes a copy on
// another machine count, and no other user can hold or spoil the file. The
// kernel drops the lock when its process ends, a crash included, so nothing
// left behind ever blocks a start.
#include <sys/stat.h>

#include <QString>

namespace platform {

// Holds the lock of the program folder at `localFolder` until the process
// ends or ReleaseMachineLock; false when another process of this machine
// holds it. The folder is known by its device and inode, so every path to it
// (a link, a bind mount) is the one folder. Where no lock can be made (no
// folder of this user's own) nothing blocks the start: true.
bool HoldMachineLock(const QString& localFolder);
void ReleaseMachineLock();

// A folder of this account's own on this machine's disk that outlives the
// run, a restart of the machine too: `kiporin` in its cache folder, made
// (or made again) readable and writable by this account alone, wherever
// the program keeps something there; else, where that cannot be, one in
// the machine's /tmp. No other account or machine can write in it. Empty
// where there is none.
QString OwnFolderOfThisAccount();
// Where an earlier version kept the file `localFile` of that folder, when
// it used the machine's /tmp for want of a private cache folder: the same
// name there, where that folder stands as this account's own; else empty.
QString EarlierPlaceOfOwnFile(const QString& localFile);

// Holds, until the process ends or ReleaseFolderOfThisCopy, a kernel lock on
// the file at `localFile` in a folder that copies the check above lets run
// side by side (two users of one computer, a copy in another PID namespace)
// may share: the folder is this copy's while it holds it. False when another
// copy holds it, and where no lock can be taken there: a folder nobody can
// tell is free is never taken. `folder`: the caller's look at the folder
// the file is in, where it has just made one.
bool HoldFolderOfThisCopy(const QString& localFile, const struct stat* folder = nullptr);
void ReleaseFolderOfThisCopy();
// Whether another copy holds the folder whose lock file is `localFile` now.
// Only a regular file is looked at, never waited for; a file that is not
// there is held by nobody.
bool FolderOfACopyHeld(const QString& localFile);

// How a lock file of the copies of this computer stands. A look that fails
// (the file cannot be opened, or is no regular file) is no answer.
enum class CopyLock {
    Free,     // a lock file nobody holds
    Held,     // another copy holds it
    Absent,   // no copy ever took it there
    Unknown,  // no answer
};
CopyLock LookAtCopyLock(const QString& localFile);

// The lock a copy holds for as long as this computer's entry on the class
// share names its pupil: the copies share the one entry, and a copy that
// ended, a crash included, no longer holds it. Held until the process ends
// or ReleaseListingOfThisCopy, as HoldFolderOfThisCopy holds its folder.
enum class Listing {
    Taken,          // this copy holds it (also when it held it already)
    HeldElsewhere,  // another copy holds it
    NoLock,         // no lock can be taken there
};
Listing HoldListingOfThisCopy(const QString& localFile);
// Whether this copy holds a listing lock.
bool HoldsListing();
void ReleaseListingOfThisCopy();

// A listing lock taken by TakeListing and not yet this copy's: let go where
// it is dropped, unless KeepListing made it this copy's.
class TakenListing {
public:
    TakenListing() = default;
    TakenListing(TakenListing&& other) noexcept;
    TakenListing& operator=(TakenListing&& other) noexcept;
    ~TakenListing();
    bool Held() const { return fd_ >= 0; }

private:
    friend TakenListing TakeListing(const QString& localFile);
    friend bool KeepListing(TakenListing& taken);
    int fd_ = -1;
    QString file_;
};
// Takes the listing lock at `localFile` where no copy holds it, touching
// nothing this copy holds: a look off the window's thread takes it there, on
// a share where each of its calls is a round trip, and hands it over.
TakenListing TakeListing(const QString& localFile);
// Makes a lock so taken the listing this copy holds; false, the lock let
// go, where this copy holds one already.
bool KeepListing(TakenListing& taken);

}  // namespace platform
