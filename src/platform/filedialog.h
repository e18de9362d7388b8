#pragma once
// The common file dialog for opening or saving one file. It speaks Windows
// paths as the rest of the program does; a scripted test answers it from its
// inputs (recorded as kind "file" with the dialog's title).
#include <QString>
#include <QStringList>

namespace platform {

struct FileDialogSpec {
    QString title;
    QString initialFolder;  // Windows path
    QStringList filters;    // pairs of a caption and its patterns: "画像", "*.PNG;"
    bool save = false;
};

// The chosen file as a Windows path (a drive of the drive root), or "" when
// the dialog was cancelled or the file lies outside every drive.
QString FileDialog(const FileDialogSpec& spec);

// The Windows path of a local path under the drive root; "" outside it.
QString WindowsPathOf(const QString& localPath);

}  // namespace platform
