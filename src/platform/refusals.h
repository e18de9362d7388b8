#pragma once
// What the user is told of a write or a lock this account was refused where
// the drive itself takes writes: a folder or file another account of this
// computer made, named for the teacher to mend.
#include <QString>

namespace platform {

// Of a write of the file `windowsPath` refused as WriteProtected: the folder
// this account may not write named, or the file another account of this
// computer made where only its maker may replace it (a folder with the
// sticky bit), ending with `remedy`, what to do of another account's file.
// Empty where the medium itself refuses writing, or nothing of the sort is
// seen: the drive's own message stays.
inline const QString kSaveWithThatAccount = QStringLiteral("そのアカウントで保存してください。");
QString RefusedWriteMessage(const QString& windowsPath, const QString& remedy = kSaveWithThatAccount);
// The same of a folder this account may not write in; empty where it may,
// or where its medium refuses writing.
QString RefusedFolderMessage(const QString& windowsFolder);

// Whether this account may not make files in the folder `windowsFolder`
// by its access or its medium's (EACCES, EPERM, EROFS): a refusal no wait
// mends. False where it may, or where the folder cannot be looked at.
bool FolderRefusesThisAccount(const QString& windowsFolder);
// Whether the folder `windowsFolder` lies on a medium or file system mounted
// read-only: no account may write there, whatever its access says.
bool OnReadOnlyMedium(const QString& windowsFolder);

// Whether this account may not read the file `windowsPath` because another
// account of this computer made it its own alone: a refusal no wait mends.
// False where the file system keeps no owners of its own (a share).
bool ReadRefusedAsAnotherAccounts(const QString& windowsPath);

// Whether another account of this computer kept the file `windowsPath` to
// itself where this one may not replace it: its mode gives this account no
// writing, in a folder where only a file's maker replaces it (the sticky
// bit). False where the file system keeps no owners of its own (a share).
bool KeptByAnotherAccount(const QString& windowsPath);

// Of a change whose lock `usual` tells of as busy: where the last lock this
// thread waited for was left by another account of this computer, its
// process gone, in a folder where only that account may remove it (the
// sticky bit), that, and the lock file named for the teacher to remove. No
// wait takes such a lock over.
QString LockBusyMessage(const QString& usual);
// That message, of the lock file `windowsLockFile`.
QString LockLeftByAnotherAccountMessage(const QString& windowsLockFile);

}  // namespace platform
