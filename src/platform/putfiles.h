#pragma once
// The files one change under a lock puts in place, and taking them back. A
// change that fails part-way (a full disk, its lock taken over by another
// machine) removes what it put, but only what it put: right before each
// removal it looks whether the file under that name is still the one it put
// (the same file and the same bytes) and leaves any other machine's file be.
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/filelock.h"
#include "platform/textfile.h"

namespace platform {

// A file written once and never replaced (a record that says who came
// first): put whole only where no file stands under its name; Failed where
// one stood there already. Where the share refuses both the rename over its
// claim of the name and the claim's removal, the bytes go into that claim.
WriteResult WriteNewFile(const QString& windowsPath, const QByteArray& bytes);

// Removes `files` (this machine's, no order naming them any more) in the
// order given, under the lock of `guarded`, each while it is still the file
// it was when this was called; what cannot be removed now is taken back
// later, as a failed change's files are.
void RemoveUnderLock(const QString& guarded, const QStringList& files);

// Takes back, each under its lock, what changes of this run could not take
// back when they failed: at the program's end.
void TakeBackLeftPuts();

class PutFiles {
public:
    // The lock is confirmed right before each put and each removal.
    explicit PutFiles(FileLock& lock);

    // Runs a change that puts files under the lock (see FileLock::Run). What
    // a run whose lock was taken over put is taken back first thing in the
    // next run, under the lock taken again, and after the last run, a few
    // times at most. What still stands then (a name nothing names) is kept
    // in memory and taken back by this program's next run under a lock of
    // that file, or at its end (TakeBackLeftPuts). Once the share refused a
    // removal as busy for the whole retry time, no file it refused so is
    // tried again by these files: a file it keeps refusing costs each later
    // change one busy time at most, and the end one try.
    LockResult Run(const std::function<void()>& change, int64_t waitMs = kLockWaitMs);

    // A new file (a new card's file): written whole under a hidden name, then
    // put in place only where no file stands under its name. One standing
    // there already, another machine's or one it put meanwhile, is never
    // replaced: Failed, and NameTaken() tells so.
    WriteResult PutNew(const QString& windowsPath, const QByteArray& bytes);
    // A file that may replace the one there (see WriteBinaryFileConfirmed).
    WriteResult Put(const QString& windowsPath, const QByteArray& bytes);
    // Whether the last PutNew found its name taken.
    bool NameTaken() const { return nameTaken_; }
    // How the last put of the change ended (Ok before any): Busy where the
    // share refused it because another computer held the file open.
    WriteResult LastResult() const { return lastResult_; }

    // Removes the files put, the last first, each only while it is still the
    // one put. When the lock is found taken over, or a removal is refused,
    // the rest stay listed, for the next run (see Run for a file the share
    // keeps refusing).
    void Undo();
    // The change is done: its files stay.
    void Keep() { files_.clear(); }
    bool Empty() const { return files_.empty(); }
    // A file this machine put without the lock (under a number it claimed),
    // as it stands now, to be taken back like the files put here.
    void Adopt(const QString& windowsPath);

    struct Placed {
        QString local;
        dev_t device;
        ino_t inode;
        QByteArray bytes;
        bool refused = false;  // its removal was refused as busy past the retry time
    };

private:
    // Takes in what earlier changes under this lock left; sets aside what
    // this one leaves.
    void TakeInLeft();
    void SetAsideLeft();
    // Whether the last file listed is to be tried again.
    bool ToTry() const;
    friend void RemoveUnderLock(const QString& guarded, const QStringList& files);
    FileLock& lock_;
    PutConfirm confirm_;
    std::vector<Placed> files_;
    bool nameTaken_ = false;
    WriteResult lastResult_ = WriteResult::Ok;
    // A removal was refused as busy past the retry time in a run of these
    // files: no file refused so is tried again by them.
    bool refusedTried_ = false;
};

}  // namespace platform
