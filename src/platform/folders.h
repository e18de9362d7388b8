#pragma once
// Whole-folder work on file folders (a file's folder with its media
// subfolders, the scrapbook, the work folder): emptying, removing, copying.
// Only what the listings yield is touched, and a folder reached through a
// symbolic link is never emptied: a classmate's link on the share, or one
// another account of the computer swaps in meanwhile, must not lead the
// removal into another folder (see RemoveFromFolder).
#include <QString>
#include <QStringList>

#include "platform/textfile.h"

namespace platform {

// True when the path is a folder itself, not a link to one.
bool IsRealFolder(const QString& windowsPath);
// True when the path is a folder, itself or through links that stay inside
// the drives (as a removal follows them); never through one that leads out.
bool IsFolderInsideDrives(const QString& windowsPath);

// Makes the folder where it is missing: true when it stands afterwards,
// whoever made it (another copy may make it at the same moment).
bool MakeFolderIfMissing(const QString& windowsPath);

// Removes the files directly in `folder` and in each of its `subfolders`
// that exists; the folders stay. False when a file stays. On the share each
// removal is a round trip and a file another machine holds open is waited
// for (the busy-retry time in all): called inside a wait.
bool EmptyFolder(const QString& folder, const QStringList& subfolders = {});

// Empties `folder` and its `subfolders`, then removes those subfolders and
// the folder itself. A folder holding more than that stays, with what it
// holds. False when something stays. Called inside a wait, as EmptyFolder.
bool RemoveFolderTree(const QString& folder, const QStringList& subfolders);

// What an emptying or removal of a folder left: the Windows paths of what
// stays (the uppermost of it), empty when nothing.
using LeftInFolder = QStringList;
// The same two, telling what stays in `left`.
bool EmptyFolder(const QString& folder, const QStringList& subfolders, LeftInFolder& left);
bool RemoveFolderTree(const QString& folder, const QStringList& subfolders, LeftInFolder& left);

// What the pupil is told of what a removal left: that it could not remove
// all, naming the first few of `left` (what a screen holds) and how many more.
inline const QString kNotAllRemovedMessage =
    QStringLiteral("ファイルの一部を消せませんでした。フォルダが使われていないか確かめてください。");
QString NotAllRemovedMessage(const LeftInFolder& left);

// Copies the files directly in `from` into the folder `to`, each whole;
// false when one of them could not be copied (the others are still copied).
// `failed`, when given, receives how the first copy that failed ended (see
// CopyFileResult).
bool CopyFolderFiles(const QString& from, const QString& to, WriteResult* failed = nullptr);

}  // namespace platform
