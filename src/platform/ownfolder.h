#pragma once
// A folder of this machine's own that may hold thousands of files (the work
// folder after a class file was opened), emptied without holding the window;
// and the one removal by which every folder the program empties or deletes
// is taken, whoever swaps a name on its way meanwhile.
#include <sys/stat.h>

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/lefttemporaries.h"

namespace platform {

// The sign of a wait while the folder is emptied.
inline const QString kEmptyingHeading = QStringLiteral("【かたづけています。】");

// Empties the folder at once: it is set aside by one rename, made afresh,
// and what it held, its folders too, is removed off the calling thread
// (RemoveFolderLater). What an earlier emptying
// left set aside (the program ended first) is handed over then too. Where
// it cannot be set aside it is emptied in place (EmptyFolderInPlace); a
// missing folder is made; a link is not emptied. One this account cannot
// write is set aside too. All of it runs inside a wait whose calls go
// aside, with the sign kEmptyingHeading. False when files stay in it, or
// this account cannot write what stands. Nothing else may write into the
// folder meanwhile.
bool EmptyOwnFolder(const QString& windowsFolder);

// A fresh, empty folder beside `windowsFolder` (in the same folder, under a
// hidden name of its own), for what is to take the folder's place whole:
// its Windows path, or empty when it cannot be made. One left behind (the
// program ended first) goes with the folder's next emptying.
QString MakeFolderBeside(const QString& windowsFolder);
// Puts the folder made beside in the place of `windowsFolder`: the folder is
// set aside by one rename, the new one renamed into its place, and what the
// old held, its folders too, removed off the calling thread. False, and the
// folder as it was, when either rename fails or the folder is a link.
bool ReplaceOwnFolder(const QString& windowsFolder, const QString& besideWindows);
// Drops a folder made beside that is not to be used, off the calling thread.
void DropFolderBeside(const QString& besideWindows);

// Removes a folder that its owner has set aside under a name of its own:
// its files, links, pipes and devices (each as itself, never opened), the
// folders in it in the same way (never where a link leads), then the folder,
// off the calling thread. Each entry is taken relative to its opened folder,
// so that nothing another account swaps in meanwhile leads it out of the
// folder; no mount in it is entered, a bind mount of the same file system
// neither. Only the folder recorded as `aside` (see IsFolderSetAside) is
// cleared: `cleared` is told once it is gone, or once what stands under its
// name is not it. Nothing waits for it; an end leaves the rest, and the
// folder with it, for a later sweep.
void RemoveFolderLater(const FolderSetAside& aside, std::function<void()> cleared);
// Empties the folder at `localFolder` in place, on the calling thread, as
// RemoveFolderLater clears one (its folders go too), where it cannot be set
// aside; only the folder `looked` (its lstat) is emptied, reached as
// RemoveFromFolder reaches one, never a link or another folder put in its
// place. True when nothing stays in it.
bool EmptyFolderInPlace(const QString& localFolder, const struct stat& looked);
// Removes, on the calling thread, the files a listing of the folder at
// `localFolder` yields (ListFiles) and those of its `subfolders` that stand
// in it (found without regard to case); with `removeFolders`, then those
// folders and the folder itself, a folder holding more staying with what it
// holds. Each entry is taken relative to its opened folder, and the folder
// is opened part by part from its drive's folder down: nothing reached
// through a link (only a drive's own folder may be one), nor a folder
// another account turns into a link meanwhile, nor a mount in it, is
// touched. A file the share keeps busy is waited for the busy-retry time in
// all, whatever it holds. False when something it was to remove stays;
// `left`, when given, receives what stays (local paths, the uppermost).
bool RemoveFromFolder(const QString& localFolder, const QStringList& subfolders, bool removeFolders,
                      QStringList* left = nullptr);
// Tests: waits until every folder handed over is done with.
void FinishFolderRemovalsForTest();

}  // namespace platform
