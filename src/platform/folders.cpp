#include "platform/folders.h"

#include <sys/stat.h>

#include <QFile>

#include "platform/paths.h"

namespace platform {

bool IsRealFolder(const QString& windowsPath) {
    QString local = LocalPath(windowsPath);
    // A trailing "/" would make the look follow a link.
    while (local.size() > 1 && local.endsWith(u'/')) local.chop(1);
    struct stat st {};
    return ::lstat(QFile::encodeName(local).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

bool EmptyOne(const QString& folder) {
    if (!IsRealFolder(folder)) return false;
    bool all = true;
    for (const QString& name : ListFiles(JoinPath(folder, QString())))
        all = RemoveFile(JoinPath(folder, name)) && all;
    return all;
}

}  // namespace

bool EmptyFolder(const QString& folder, const QStringList& subfolders) {
    if (!IsRealFolder(folder)) return !FolderExists(folder) && !FileExists(folder);
    bool all = EmptyOne(folder);
    for (const QString& sub : subfolders) {
        const QString s = JoinPath(folder, sub);
        if (FolderExists(s)) all = EmptyOne(s) && all;
    }
    return all;
}

bool RemoveFolderTree(const QString& folder, const QStringList& subfolders) {
    if (!IsRealFolder(folder)) return false;
    bool all = EmptyOne(folder);
    for (const QString& sub : subfolders) {
        const QString s = JoinPath(folder, sub);
        if (!FolderExists(s)) continue;
        all = EmptyOne(s) && RemoveFolder(s) && all;
    }
    return RemoveFolder(folder) && all;
}

bool CopyFolderFiles(const QString& from, const QString& to) {
    bool all = true;
    for (const QString& name : ListFiles(JoinPath(from, QString())))
        all = CopyFile(JoinPath(from, name), JoinPath(to, name)) && all;
    return all;
}

}  // namespace platform
