#pragma once
// Replacing a file in one step. The new content goes whole to a temporary file
// in the target's folder; every write is checked, the file is flushed to the
// disk and closed with its result checked, and only then renamed over the
// target. A full disk, a lost share or a crash leaves the old file as it was.
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/readfile.h"

namespace platform {

// Temporary files are named ".kptmp." + a random part + "." + the target's
// name: hidden, and never taken for a card or a picture by the listings.
bool IsTemporaryName(const QString& name);
// A temporary file on its way in (or left by a crash), not an old file that
// a batch kept aside.
bool IsPassingTemporary(const QString& name);
// The name of the file a passing temporary stands for, as far as it fits in
// the temporary's name; empty for any other entry.
QString TemporaryTarget(const QString& entry);
// What TemporaryTarget yields for a temporary of `targetName`.
QString TemporaryTargetOf(const QString& targetName);

// Removes the temporary files of a local folder that were last written more
// than `maxAgeSeconds` ago: what a crash or a pulled plug left behind. A fresh
// one may belong to another machine writing now, and stays; an old file kept
// by a batch that could not put it back stays too. Returns how many were
// removed.
int RemoveStaleTemporaries(const QString& localFolder, qint64 maxAgeSeconds = 3600);

// A share (SMB) refuses to replace or remove a file while another machine
// has it open, with EBUSY for a moment: `op` (returning 0 on
// success, else -1 with errno set, as the system calls do) is tried again at
// short, growing pauses for at most kBusyRetryMs. Returns op's last result.
constexpr int64_t kBusyRetryMs = 3000;
int RetryWhileBusy(const std::function<int()>& op);
// Removes a local file that another machine may have open; true when gone.
bool RemoveLocalFile(const QString& localPath);
// Renames a local file (over the target); true when done. A target that
// another machine holds open is tried again as for EBUSY.
bool RenameLocalFile(const QString& localFrom, const QString& localTo);
// Tests stand in for a share that refuses to remove or replace a file that
// another machine holds open: for each removal (`to` empty) and rename the
// hook answers an errno to fail with at once, or 0 to go on.
using RefusedFileHook = std::function<int(const QString& localFrom, const QString& localTo)>;
void SetRefusedFileHook(RefusedFileHook hook);
// Tests stand in for a share that holds no hard links: while set, a batch
// makes none.
void SetHardLinksRefusedForTest(bool refused);

// Files written whole under temporary names and put in place together: each
// file's way to the disk starts when it is handed over and is waited for once
// at the end, then the files are renamed in the order they were handed over
// and each folder is synced once. Nothing is renamed before every file is on
// the disk, so a batch whose files cannot all be written leaves every target
// as it was. Each new file takes its target's name in one rename, the old
// file set aside beforehand (linked, or copied where there are no links), so
// the name never stands empty. A rename refused part-way puts back the files
// replaced before it and removes those it made, so the folder holds the old
// set whole; an old file that cannot be put back stays hidden beside it,
// never swept as a stale temporary. A folder is never replaced.
// Handing over is thread-safe.
class SyncBatch {
public:
    // How the files reach the disk before they are renamed: each one synced,
    // or (for a folder of many small files that a crash may lose whole, such
    // as a work folder) only started on their way, the folder synced once.
    enum class Sync { EachFile, FolderOnly };
    // `localFolder` is where the files go; its stale temporaries are cleared
    // once here, not at each file.
    explicit SyncBatch(const QString& localFolder, Sync sync = Sync::EachFile);
    ~SyncBatch();  // removes the temporaries not put in place
    SyncBatch(const SyncBatch&) = delete;
    SyncBatch& operator=(const SyncBatch&) = delete;

    // Takes over a closed temporary file, written whole, for `localTarget`.
    void Add(const QString& temp, const QString& localTarget);
    // Syncs, renames and syncs the folders. False when anything failed; the
    // temporaries not yet renamed are removed then.
    bool Finish();

private:
    std::mutex mutex_;
    std::vector<std::pair<QString, QString>> files_;  // temporary, target
    Sync sync_;
};

// A local path with every symbolic link on its way followed, as far as it
// exists; the rest as written. Empty when links go round in circles.
QString ResolvedPath(const QString& localPath);
// Whether a local path, every link on its way followed, lies in a drive's own
// folder (which may itself be a link to a mounted share or medium) or is that
// folder. The drive root itself and what lies beside the drives are outside.
// A link to nothing yet counts by what it names.
bool ResolvesInsideDrives(const QString& localPath);

// A new temporary path beside a local target (see IsTemporaryName): the
// target's name is shortened where a long one would not fit in a file name.
QString TemporaryPathBeside(const QString& localTarget);

// A folder that files are written into, checked once: whether it lies inside
// the drives, every link on its way followed. A writer of many files into one
// folder (an export, an unpacking) then looks only at each file's own name.
class TargetFolder {
public:
    explicit TargetFolder(const QString& localFolder);
    const QString& Path() const { return path_; }
    bool Inside() const { return inside_; }

private:
    QString path_;
    bool inside_ = false;
};

// Asked right before the rename that puts a file in place; false leaves the
// target as it was (a writer whose lock was taken over meanwhile).
using PutConfirm = std::function<bool()>;

class AtomicFile {
public:
    // `localTarget` is a local path (see LocalPath). A target that is a
    // symbolic link is written through the link only when the file it names
    // lies inside the drive root (or a drive's folder); a target whose folder
    // leads out of them through a link on its way is not written either.
    // Then Open fails and LinkRefused says why. With `replaceLink` a link
    // at the target is not followed: the file takes the link's place.
    explicit AtomicFile(const QString& localTarget, bool replaceLink = false);
    // The file `name` of a folder checked already: only the name itself is
    // looked at for a link, with the same refusals.
    AtomicFile(const TargetFolder& folder, const QString& name, bool replaceLink = false);
    ~AtomicFile();  // discards what was not committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. It takes the target's permissions when the
    // target exists, else `newMode` (less the umask). Stale temporaries of the
    // folder are cleared first, unless a batch has cleared them already.
    bool Open(mode_t newMode = 0666, bool clearStale = true);
    // Writes all of `size` bytes at the current position.
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Moves the position; beyond the end leaves a hole.
    bool Seek(qint64 offset);
    // Flushes, closes and renames over the target. False (the target as it
    // was, the temporary removed) when anything failed on the way, or when
    // `confirm` answers false right before the rename.
    bool Commit(const PutConfirm& confirm = {});
    // Closes the file, its every write checked, and hands it to the batch,
    // which syncs and renames it with the others.
    bool CommitInto(SyncBatch& batch);
    // Drops the temporary file; the target stays as it was.
    void Discard();

    // errno of the first failure; 0 when none.
    int Error() const { return error_; }
    // The target is a link to a file outside the drives, or its folder leads
    // out of them through a link: nothing is written.
    bool LinkRefused() const { return linkRefused_; }
    // Local path of the temporary file while it is open.
    QString TemporaryPath() const { return temp_; }

private:
    bool Fail();
    // Checks the target's own name; `folderInside` tells whether its folder
    // lies inside the drives.
    void CheckTarget(bool replaceLink, const std::function<bool()>& folderInside);

    QString target_;
    QString temp_;
    int fd_ = -1;
    int error_ = 0;
    bool linkRefused_ = false;
    int nameError_ = 0;  // why its folder cannot be handed the target's name; 0 when it can
    bool replaceLink_ = false;
};

}  // namespace platform
