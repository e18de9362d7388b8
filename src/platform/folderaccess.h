#pragma once
// The access of what the program makes where other accounts of a computer
// run it too (a program folder every pupil starts from): a folder or file
// made there takes the access of the folder it is made in, whatever this
// account's umask, so that every account that may use that folder may use
// what is made in it. What one account keeps for itself there is a real
// folder of its own that no other account may write into.
#include <sys/stat.h>
#include <sys/types.h>

#include <QString>

namespace platform {

// The mode of a folder or a file made in a folder of mode `parent`: the
// owner's full access, and for the group and for others what they have on
// the folder (read, write, and for a folder search). A setgid folder hands
// on its group by itself; the sticky bit is not handed on, as it would keep
// one account from removing what another left.
mode_t FolderModeIn(mode_t parent);
mode_t FileModeIn(mode_t parent);

enum class Access {
    AsItsFolder,  // whoever may use the folder it is in may use it
    OwnersOnly,   // others may read and search it as its folder, never write
    // As its folder, and an account may remove or rename only its own
    // entries in it: a folder that holds one folder for each account.
    OneEachAccount,
    // As its folder where other accounts may write in that folder (a class
    // or server folder a school shares among its pupils' accounts); as this
    // account's umask gives elsewhere (a pupil's own folder).
    AsItsSharedFolder,
};

// Makes the folder at the local path `local` with the access `access` gives
// it in the folder it is made in, and that folder's group (where no setgid
// folder hands it on, the maker's own group would keep the class out). True
// when this call made it; one standing already is left as it is.
bool MakeFolderWithAccess(const QString& local, Access access);

// Makes, where missing, and checks the folder at the local path `local` as
// one of this account's own (Access::OwnersOnly): a real folder, not a link,
// owned by this account, which it may write. One another account may write
// into is made this account's alone again. False when what stands there is
// a link, not a folder, another account's, or cannot be made.
bool MakeOwnFolder(const QString& local);

// What this account may do in a folder: make files and replace its own, and
// also replace and remove those another account made (not so in a sticky
// folder of another's).
enum class MayWrite { No, OwnFiles, AnyFiles };
// Of the folder at the local path `local`; a link there counts as no folder
// unless `followLink` (a program folder may be reached through one).
MayWrite MayWriteIn(const QString& local, bool followLink = false);
// The same, by the look (lstat) the caller has just made of it.
MayWrite MayWriteIn(const QString& local, const struct stat& looked);
// The same, the look it made in `looked`.
MayWrite MayWriteIn(const QString& local, bool followLink, struct stat& looked);

// Gives a file this account has made, open as `fd`, the access and group of
// the folder `localFolder` it is in, where its umask or its maker's own
// group took some of it away.
void GiveFileAccessOfFolder(int fd, const QString& localFolder);

// Gives a file this account has just made in the local folder `localFolder`,
// open as `fd` and made with the mode `asked` (less the umask), the access
// and group of that folder where other accounts may write there (see
// Access::AsItsSharedFolder). A folder on a share is asked once a run: the
// server decides who may write there.
void ShareNewFileAsItsFolder(int fd, const QString& localFolder, mode_t asked);
// The same of a file made, with the group `made`, to replace the file
// `replaced` (whose mode it takes): it takes that folder's group. Looked at
// only where the two groups differ, so that a replacement in a folder of
// one's own costs no call.
void ShareReplacementAsItsFolder(int fd, gid_t made, const struct stat& replaced, const QString& localFolder);
// The group alone, of a file just made in `localFolder`: a lock, whose mode
// is its own. One look at the folder, none where the caller gives its own
// look at it as `looked`.
void GiveNewFileGroupOfFolder(int fd, const QString& localFolder, const struct stat* looked = nullptr);

// Whether the process's umask takes any of `bits` away. The program never
// changes its umask.
bool UmaskTakes(mode_t bits);

}  // namespace platform
