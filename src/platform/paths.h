#pragma once
// Windows paths as the program speaks them, mapped onto this machine.
// Drive "X:" is the folder "x" under the drive root; "\" becomes "/"; every
// component is matched without regard to case, as Windows does.
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/textfile.h"

namespace platform {

// The folder that holds one folder per drive letter. Set from KIPORIN_ROOT,
// else a folder in the user's data location. Tests set their own.
QString DriveRoot();
void SetDriveRoot(const QString& root);

// Maps a Windows path to a local one. Existing components are found without
// regard to case; the rest keep their spelling (so a new file gets the name it
// was given). A path that is already local (starts with "/") is only resolved.
// A path with a name its folder cannot be handed (NameHeldIn) maps to a place
// under /dev/null, where every call fails at once on this machine: the name
// is never handed to a disk or a share.
QString LocalPath(const QString& windowsPath);
// LocalPath of the file `name` in a folder LocalPath mapped already
// (`localFolder`): only the name is found there.
QString LocalPathIn(const QString& localFolder, const QString& name);
// LocalPath of a file about to be read. `missing` tells whether finding it
// found no such name in its folder (the name met nothing, the folder's
// listing shows none of it): the read need not open it to learn so.
QString LocalPathToRead(const QString& windowsPath, bool* missing);
// LocalPath of a folder whose entries the caller is about to use: while
// folder names are kept (KeptFolderNames), its own name is kept too.
QString LocalFolderPath(const QString& windowsFolder);

// False for a name longer than any disk holds: more than 255 bytes in the
// file system's encoding (UTF-8). On a share, one call with such a name makes
// the whole mount fail for seconds.
bool NameFitsOnDisk(const QString& name);

// False for a name that Windows cannot hold: one that is no plain name
// (IsPlainName), one with any of * ? " < > |, one that ends in a dot or a
// blank (Windows drops it: the file would take another name), and a name
// Windows keeps for a device (CON, PRN, AUX, NUL, COM0-9, LPT0-9, with or
// without an extension). The share's client passes such a name on, and one
// call with it makes the whole mount fail for seconds or stores the file
// under a changed name.
bool NameWindowsHolds(const QString& name);

// Whether a local folder may be handed the name: a plain name (IsPlainName)
// where its names stay on this machine, one Windows holds where they reach a
// share or Windows (NamesReachWindows). An old picture named "a?b.bmp" on a
// local disk is found; on a share the name is never asked for.
bool NameHeldIn(const QString& localFolder, const QString& name);

// While one stands, the folders on the way to a path are found once: on a
// share each look is a round trip, and a start reads and writes many files
// in a few folders. Only names found are kept, never an absence, and only
// their spelling: each call on a path still asks the disk. A name goes as
// soon as this program makes, removes or renames an entry in its folder;
// all go when it ends or StopKeepingFolderNames is called. One at a time,
// for a short run of steps that asks the user nothing: another machine may
// change the folders meanwhile. The run is one read step (see ReadStep).
class KeptFolderNames {
public:
    KeptFolderNames();
    ~KeptFolderNames();
    KeptFolderNames(const KeptFolderNames&) = delete;
    KeptFolderNames& operator=(const KeptFolderNames&) = delete;
};
// Ends the keeping early, before the user is asked anything.
void StopKeepingFolderNames();

// True when a drive letter's folder exists (a drive with a medium).
bool DriveExists(QChar letter);

// One plain file name: not empty, not "." or "..", no "\\", "/" or drive
// (":"), no control character, not longer than a disk holds. Where it may be
// used depends on the folder (NameHeldIn).
bool IsPlainName(const QString& name);

// Windows wildcard match of a name ("*.*" matches a name without a dot).
bool WildcardMatch(const QString& name, const QString& pattern);

// Names (not paths) in a folder that match a pattern, sorted by name.
// Files only, or folders only; only names the folder may be handed
// (NameHeldIn) of files and folders in themselves, never of symbolic links,
// so that every caller may join a listed name to the folder's path, whoever
// made the entry.
QStringList ListFiles(const QString& windowsFolder, const QString& pattern = QStringLiteral("*.*"));
QStringList ListFolders(const QString& windowsFolder, const QString& pattern = QStringLiteral("*"));
// Whether a listing of the local folder `localFolder` yields an entry of
// the name `name` (when it is a file or folder in itself): a plain name the
// folder may be handed (NameHeldIn), and no temporary's.
bool ListingYieldsName(const QString& localFolder, const QString& name);
// The files of the program's own read-only folder, links to files included:
// a package may link files that are alike.
QStringList ListShippedFiles(const QString& localFolder);

// Opens the local folder `localFolder`: inside the drives beneath its
// drive's folder (see OpenFolderBeneath), a link that stays inside them
// followed, never one that leads out; a folder outside the drive root part
// by part from "/", each part a folder in itself, never through a link. The
// descriptor, or -1 with errno (ELOOP or ENOTDIR where a part is a link or
// no folder). Without `followLinks` no link inside the drives is followed
// either: a record of what one folder held acts in that very folder.
int OpenFolderByParts(const QString& localFolder, bool followLinks = true);
// The same of the folder that holds the entry `localPath`, its name there
// in `name`; -1 (errno EINVAL) where the path names no entry in a folder.
int OpenFolderOfEntry(const QString& localPath, QByteArray& name);

bool FileExists(const QString& windowsPath);
// Whether a file or folder stands at a path, by a listing of its folder:
// Absent only when that folder could be listed without the name in it (or is
// plainly absent itself). A look that fails, a share answering EIO while it
// reconnects, is Unknown, never an absence.
enum class Presence { There, Absent, Unknown };
Presence LookFor(const QString& windowsPath);
bool FolderExists(const QString& windowsPath);
// Folder operations ignore failure where the callers do; each says whether it worked.
bool MakeFolder(const QString& windowsPath);
bool RemoveFile(const QString& windowsPath);
bool RemoveFolder(const QString& windowsPath);  // empty folder only
bool CopyFile(const QString& fromWindowsPath, const QString& toWindowsPath);  // replaces in one step
// The same, telling how it ended: Ok (also where both name one file), Busy
// where the share refused to replace the target for the whole busy wait
// (another computer holds it open), else Failed. `progress`, when given, is
// told after each piece how many of the file's bytes are copied.
// `why`, when given, is told which side a copy that failed met its failure
// on, and the errno of the call that failed (0 where none was made).
using CopyProgress = std::function<void(qint64 copied, qint64 size)>;
struct CopyFailure {
    bool source = false;  // the file copied from could not be read
    int error = 0;
};
WriteResult CopyFileResult(const QString& fromWindowsPath, const QString& toWindowsPath,
                           const CopyProgress& progress = {}, CopyFailure* why = nullptr);
// Whether two files hold the same bytes: their sizes first, then the bytes
// read side by side a piece at a time, so that a film of any size is
// compared. False where either is no regular file or cannot be read whole.
bool SameFileBytes(const QString& windowsPathA, const QString& windowsPathB);
bool RenamePath(const QString& fromWindowsPath, const QString& toWindowsPath);
qint64 FileSize(const QString& windowsPath);  // -1 when missing

// Joins a folder ending with "\" (or not) and a name.
QString JoinPath(const QString& folder, const QString& name);

// A stamp of the steady clock, taken when a read begins: a folder listing
// made after it serves the read's lookups (see PendingTemporaryOf).
qint64 ListingStamp();
// While one stands, the reads of one step (a card drawn, a start, a page of
// the picture picker, a save) are served by what was learnt of each folder
// since it began: a folder is listed, or on a share looked at, once for the
// step, not once for each file found missing. What another machine begins
// in a folder after the step looked at it is the next step's. Steps nest;
// the outermost counts. Its reads on other threads count too.
class ReadStep {
public:
    ReadStep();
    ~ReadStep();
    ReadStep(const ReadStep&) = delete;
    ReadStep& operator=(const ReadStep&) = delete;
};
// The stamp a read begun now takes: the standing step's, else ListingStamp.
qint64 ReadStamp();
// A temporary file (IsPassingTemporary) standing in a local folder for the
// file `name`, found without regard to case in the folder's kept listing,
// that no read gave up on: a replacement of that file is under way, or a
// crash cut one short. Empty when none stands. The kept listing serves while
// the folder has not changed, or when it was made since `since`: asking
// costs a look at the folder, not a listing of it, and no copy of it.
// `listed`, when given, tells whether that listing shows the file itself.
QString PendingTemporaryOf(const QString& localFolder, const QString& name, qint64 since,
                           bool* listed = nullptr);
// A read waited for this temporary of the folder in vain: no later lookup
// yields it for as long as it stands there, whatever else changes.
void GiveUpOnTemporary(const QString& localFolder, const QString& entry);

}  // namespace platform
