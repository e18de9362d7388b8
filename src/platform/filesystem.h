#pragma once
// What kind of file system a folder lies on, as far as the names it may be
// handed are concerned.
#include <sys/stat.h>
#include <sys/types.h>

#include <QString>
#include <optional>

namespace platform {

// Whether names handed to a local folder reach a share or a Windows machine:
// the folder (or, while it is missing, the nearest folder above it that
// exists) lies on a network file system (SMB, CIFS, NFS, 9P), on a FUSE mount
// (an SMB client, NTFS or exFAT may stand behind one), or on a medium Windows
// reads (FAT, exFAT, NTFS). Such a folder is handed only names Windows holds.
// Asked once per folder and mount.
bool NamesReachWindows(const QString& localFolder);
// The same, of a folder the caller has just looked at (stat).
bool NamesReachWindows(const QString& localFolder, const struct stat& looked);
// Whether a local folder lies on a local disk whose change times this
// machine's kernel sets from its own clock (ext4, XFS, Btrfs, tmpfs, F2FS):
// a change made after that clock has passed a folder's change time gives the
// folder another one. Asked once per folder and mount.
bool ChangeTimesFromThisClock(const QString& localFolder);
// The same, of a folder the caller has just looked at (stat): on a share
// each look is a round trip.
bool ChangeTimesFromThisClock(const QString& localFolder, const struct stat& looked);

// Whether the folder, on the mount `device`, lies on a disk of this machine
// (not a share, a FUSE mount or a Windows medium): a put under a lock swaps
// names there and keeps what came out under a name the next holder finds.
// Asked once per mount.
bool SwapsNamesIn(const QString& localFolder, dev_t device);

// Whether a folder (a Windows path or a local one, as the caller names it)
// is known from an earlier look to lie on a disk of this machine: not a
// share, a FUSE mount or anything else that may hold a call for seconds.
// Answered from memory, no call made, so a stalled share cannot hold the
// asker. Nothing where the folder was not looked at or a file system was
// mounted or unmounted since; false under a test's table of calls (which
// may stand for a share).
std::optional<bool> KnownOnThisMachinesDisks(const QString& folder);
// Looks at the folder (its calls may stall on a share: made where a stall
// is waited for) and notes the answer for KnownOnThisMachinesDisks.
void LookWhetherOnThisMachinesDisks(const QString& folder);

// A mount whose file system answered a swap of names as unsupported: it is
// not asked again (on a share each refused try is a round trip).
bool SwapRefusedOn(dev_t device);
void NoteSwapRefused(dev_t device);

}  // namespace platform
