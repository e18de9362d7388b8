#pragma once
// Temporary files of this program that could not be removed when their write
// was given up (a share that went away in the middle of an export): tried
// again the next time their folder is written, and at the next start, not
// left for the hour after which any old temporary is swept.
#include <sys/stat.h>
#include <sys/types.h>

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

// Removes the temporary file at `localPath` (one of this program's own, see
// IsPassingTemporary); one that stays is remembered. True when it is gone.
bool RemoveTemporaryOrKeepTrying(const QString& localPath);
// Tries again the temporaries remembered in `localFolder`: called where the
// folder is written.
void RemoveLeftTemporariesIn(const QString& localFolder);
// The temporaries of one batch (see SyncBatch), whose names in their folder
// begin with `localHead`: recorded before the first of them is made, so that
// an end that leaves them (はい during a held put ends at once) leaves them to
// the next start; tried only then, never while this run makes them.
void RecordTemporariesToCome(const QString& localHead);
// The batch is done: what it left is recorded each by its own name.
void ForgetTemporariesToCome(const QString& localHead);
// The same for one temporary, by its own name (a copy's, which may take
// long enough to be ended in): recorded before it is made, and taken off
// the record once it is put in place or removed.
void RecordTemporaryToCome(const QString& localPath);
void ForgetTemporaryToCome(const QString& localPath);
// Where the temporaries still left are recorded across runs (a file of this
// copy's own); those an earlier run recorded there are tried again now,
// each only as a regular file in the folder it was written in, reached by
// no link. A record is trusted only as this account's own regular file
// that no other account may write, on a file system that keeps owners (not
// a share, where every machine writes as one user): one that is not stands
// as it is, and this run records nothing there. Empty: none is kept.
void RecordLeftTemporariesIn(const QString& localRecord);
// The record of the copy whose folder is `localCopyFolder`: in this
// account's own folder on this machine, where no other account or machine
// can write; empty where there is none.
QString LeftTemporariesRecordFor(const QString& localCopyFolder);
// When a folder was made, as its file system keeps it (statx's birth time):
// a rename keeps it, and so does a new mount of a share (the server keeps
// it); no account can set it, and a folder made later has a later one.
struct BirthTime {
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;
    friend bool operator==(const BirthTime&, const BirthTime&) = default;
};
// A folder this copy set aside to be cleared (see EmptyOwnFolder): its name
// and when it was made. Kept in the same record, so that a later start
// clears what an end left of it, and nothing else under such a name. Its
// device and inode are not kept: a share's client numbers them anew at
// each mount, and a disk hands a freed number to the next folder made.
struct FolderSetAside {
    QString path;                   // local
    std::optional<BirthTime> born;  // none where its file system keeps none
};
// The folder at `localPath` as it is recorded, or none where no folder of
// its own stands there (a link) or it cannot be looked at. `looked`, where
// given, is the caller's look a moment before: only that folder is taken.
std::optional<FolderSetAside> LookAtFolderToSetAside(const QString& localPath,
                                                     const struct stat* looked = nullptr);
// Whether the folder open as `fd` is the one recorded as `aside`: its birth
// time is the one recorded. Where its file system keeps none, only where
// every account writes there as one (see KeepsNoOwners): any account that
// could put a folder under the recorded name could remove that folder too.
// None where that cannot be told (a look that failed).
std::optional<bool> IsFolderSetAside(int fd, const FolderSetAside& aside);
// Records it before it is set aside (written to the record at once).
void RecordFolderSetAside(const FolderSetAside& folder);
// Takes it off the record once it is cleared, or not the folder set aside.
void ForgetFolderSetAside(const QString& localPath);
// Those recorded, by this run and by the earlier ones of its record.
QList<FolderSetAside> FoldersSetAside();
// Tests: forgets what was remembered and where it is recorded.
void ForgetLeftTemporariesForTest();

}  // namespace platform
