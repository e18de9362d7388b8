#pragma once
// The common file dialog for opening or saving one file. It speaks Windows
// paths as the rest of the program does and shows only the drives of the
// drive root; a scripted test answers it from its inputs (recorded as kind
// "file" with the dialog's title).
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

struct FileDialogSpec {
    QString title;
    QString initialFolder;  // Windows path
    QStringList filters;    // pairs of a caption and its patterns: "画像", "*.PNG;"
    bool save = false;
    QString fileName;       // the name first offered
    QString defaultSuffix;  // added to a saved name that has no "."
    bool newFile = false;   // an open dialog that may name a file not there yet
    // Why the action cannot use a chosen file (a Windows path); empty when it
    // can. A refusal is told in the dialog, which stays open in its folder.
    std::function<QString(const QString& windowsPath)> refusal;
    // A name typed to save is the name a CP932 file will give back (see
    // StoredForm): the file is made, and asked about, under that name.
    bool storedName = false;
};

// Told when a chosen name, or a name made from it, is longer than a disk holds.
inline const QString kNameTooLongMessage =
    QStringLiteral("ファイル名が長すぎます。短い名前にしてください。");

// Why Windows cannot hold a file name, in words a teacher reads: the
// characters it refuses, a name it keeps for a device, a last dot or blank,
// a name too long; empty when it holds the name.
QString FileNameRefusal(const QString& name);

// The chosen file as a Windows path (a drive of the drive root), or "" when
// the dialog was cancelled. Saving over a file asks first.
QString FileDialog(const FileDialogSpec& spec);

// The Windows path of a local path under the drive root; "" outside it.
QString WindowsPathOf(const QString& localPath);

}  // namespace platform
