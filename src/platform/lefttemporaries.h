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
// what an earlier version recorded a folder set aside by, where its file
// system kept one. A rename keeps it; no account can set it.
struct BirthTime {
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;
    friend bool operator==(const BirthTime&, const BirthTime&) = default;
};
// A folder this copy set aside to be cleared (see EmptyOwnFolder): its name,
// and the secret of its mark, a file this copy made in it before setting it
// aside, which only that file and this copy's record hold. Kept in the same
// record, so that a later start clears what an end left of it, on every
// disk, and nothing else under such a name: a folder another account gives
// the name holds no such mark. Neither its device and inode (a share's
// client numbers them anew at each mount, a disk hands a freed number on)
// nor its birth time (many disks keep none) tells it.
struct FolderSetAside {
    QString path;      // local
    QByteArray secret;  // what its mark holds; empty in an earlier version's entry
    uid_t markOwner = 0;  // the owner its mark showed when made
    // An earlier version's entry: when the folder was made, where its file
    // system kept that. One recorded by neither is never cleared.
    std::optional<BirthTime> born = std::nullopt;
};
// Marks the folder at `localPath` as this copy's, to be set aside: a mark
// made in it, readable by this account alone where owners are kept, holding
// a new secret. `looked`, where given, is the caller's look a moment
// before: only that folder is marked. None where it cannot be marked (a
// link, a folder this account cannot write); errno tells why.
std::optional<FolderSetAside> MarkFolderToSetAside(const QString& localPath,
                                                   const struct stat* looked = nullptr);
// Takes the mark out of the folder at `localPath` where it is not set aside
// after all, or takes the place it was set aside for.
void UnmarkFolder(const QString& localPath);
// Whether the folder open as `fd` is the one recorded as `aside`: it holds
// its mark, a regular file of the owner the mark showed when made, with
// the secret (an earlier version's entry: the birth time recorded). None
// where that cannot be told (a look that failed).
std::optional<bool> IsFolderSetAside(int fd, const FolderSetAside& aside);
// The mark's name in a folder set aside: its clearing passes over it, and
// takes it out last, right before the folder itself (TakeMarkOut), so that
// a clearing an end cut short leaves the folder still marked.
inline constexpr char kAsideMark[] = ".kpaside-mark";
// Takes the mark out of the folder open as `fd`, where it is this copy's
// mark of `aside`; true when none of it stays there.
bool TakeMarkOut(int fd, const FolderSetAside& aside);
// Puts the mark of `aside` back into the folder open as `fd`, whose removal
// failed after its mark was taken out.
void PutMarkBack(int fd, const FolderSetAside& aside);
// Records it before it is set aside (written to the record at once).
void RecordFolderSetAside(const FolderSetAside& folder);
// Takes it off the record once it is cleared, or not the folder set aside.
void ForgetFolderSetAside(const QString& localPath);
// Those recorded, by this run and by the earlier ones of its record.
QList<FolderSetAside> FoldersSetAside();
// Tests: forgets what was remembered and where it is recorded.
void ForgetLeftTemporariesForTest();

}  // namespace platform
