#include "platform/folders.h"

#include "platform/dialogs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include "platform/beneath.h"
#include "platform/filecalls.h"
#include "platform/folderaccess.h"
#include "platform/lefttemporaries.h"
#include "platform/paths.h"
#include "platform/ownfolder.h"
#include "platform/waiting.h"

namespace platform {

bool IsRealFolder(const QString& windowsPath) {
    QString local = LocalPath(windowsPath);
    // A trailing "/" would make the look follow a link.
    while (local.size() > 1 && local.endsWith(u'/')) local.chop(1);
    struct stat st {};
    return ::lstat(QFile::encodeName(local).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFolderInsideDrives(const QString& windowsPath) {
    QString local = LocalPath(windowsPath);
    while (local.size() > 1 && local.endsWith(u'/')) local.chop(1);
    local = RealPathInsideDrives(local);
    struct stat st {};
    return !local.isEmpty() && ::lstat(QFile::encodeName(local).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

bool MakeFolderIfMissing(const QString& windowsPath) {
    return MakeFolder(windowsPath) || FolderExists(windowsPath);
}

namespace {

// A folder set aside is named after its own: hidden, and told apart from
// the temporary files the writers sweep.
const QString kAsidePrefix = QStringLiteral(".kpaside.");

// Folders set aside and handed over for removal in this run.
QSet<QString>& HandedOver() {
    static QSet<QString> folders;
    return folders;
}

// Clears the folder this copy set aside, once: it goes off the record when
// it is gone, or when what stands under its name is not it.
void RemoveAsideLater(const FolderSetAside& aside) {
    if (HandedOver().contains(aside.path)) return;
    HandedOver().insert(aside.path);
    const QString path = aside.path;
    RemoveFolderLater(aside, [path] { ForgetFolderSetAside(path); });
}

// The folder this copy recorded as set aside at `local`.
std::optional<FolderSetAside> RecordedAside(const QString& local) {
    for (const FolderSetAside& f : FoldersSetAside())
        if (f.path == local) return f;
    return std::nullopt;
}

// Whether a listing of the folder could be made and showed nothing in it:
// nothing to set aside.
bool HoldsNothing(const QString& localFolder) {
    DIR* dir = sys::OpenDir(QFile::encodeName(localFolder).constData());
    if (!dir) return false;
    bool nothing = true;
    while (nothing) {
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            nothing = errno == 0;
            break;
        }
        nothing = ::strcmp(e->d_name, ".") == 0 || ::strcmp(e->d_name, "..") == 0;
    }
    ::closedir(dir);
    return nothing;
}

// Hands over what earlier emptyings of `name` in `parent` by this copy left
// set aside (the program ended before they were removed): only those it
// recorded, never a folder another account renamed to such a name.
void SweepLeftAside(const QString& parent, const QString& name) {
    for (const FolderSetAside& f : FoldersSetAside()) {
        const QFileInfo aside(f.path);
        const QString e = aside.fileName();
        if (QDir::cleanPath(aside.path()) == QDir::cleanPath(parent) && e.startsWith(kAsidePrefix) &&
            e.endsWith(u'.' + name) && e.size() > kAsidePrefix.size() + name.size() + 1)
            RemoveAsideLater(f);
    }
}

}  // namespace

namespace {

// The local path of a folder given by its Windows path, without a final "/".
QString LocalFolderNoSlash(const QString& windowsFolder) {
    QString local = LocalPath(windowsFolder);
    while (local.size() > 1 && local.endsWith(u'/')) local.chop(1);
    return local;
}

// A new hidden name beside the folder `local`, which an emptying of it sweeps.
QString AsideName(const QString& local) {
    const QFileInfo info(local);
    return info.absolutePath() + u'/' + kAsidePrefix +
           QString::number(QRandomGenerator::global()->generate64(), 36) + u'.' + info.fileName();
}

// Tries a few aside names for `make` (a rename or a mkdir to the name): one
// that another program left standing (a copy started from the same state
// draws the same names) is passed over. The name taken, or empty.
constexpr int kAsideTries = 8;
template <typename Make>
QString TakeAsideName(const QString& local, Make make) {
    for (int tries = 0; tries < kAsideTries; ++tries) {
        const QString aside = AsideName(local);
        if (make(QFile::encodeName(aside)) == 0) return aside;
        if (errno != EEXIST && errno != ENOTEMPTY) break;
    }
    return {};
}

// Sets the folder `local`, as `looked` at, aside by one rename, marked and
// recorded first as this copy's; none where it is not set aside (its mark
// may stay in it then). One this account cannot write in takes no mark:
// it goes aside unrecorded, as nothing in it could be removed by this
// account anyway.
std::optional<FolderSetAside> SetAside(const QString& local, const struct stat& looked) {
    const QByteArray from = QFile::encodeName(local);
    std::optional<FolderSetAside> aside = MarkFolderToSetAside(local, &looked);
    const bool unmarked = !aside && (errno == EACCES || errno == EPERM);
    if (!aside && !unmarked) return std::nullopt;
    const QString path = TakeAsideName(local, [&](const QByteArray& to) {
        if (unmarked) return sys::Rename(from.constData(), to.constData());
        RecordFolderSetAside({QFile::decodeName(to), aside->secret, aside->markOwner});
        const int renamed = sys::Rename(from.constData(), to.constData());
        const int error = errno;
        if (renamed != 0) ForgetFolderSetAside(QFile::decodeName(to));
        errno = error;
        return renamed;
    });
    if (path.isEmpty()) return std::nullopt;
    if (unmarked) return FolderSetAside{path, {}};
    aside->path = path;
    return aside;
}

}  // namespace

namespace {

bool EmptyOwnFolderHere(const QString& folder) {
    // The path is found once: on a share each look at it is a round trip.
    // The folder is looked for by its own spelling first, in its folder found
    // as the way to it; only where that is not there are other cases sought.
    QString windows = folder;
    while (windows.endsWith(u'\\')) windows.chop(1);
    const qsizetype cut = windows.lastIndexOf(u'\\');
    const QString name = windows.mid(cut + 1);
    QString local = cut > 0 ? LocalFolderPath(windows.left(cut)) : QString();
    if (local.endsWith(u'/')) local.chop(1);
    local = local.startsWith(u'/') && NameHeldIn(local, name) ? local + u'/' + name : QString();
    struct stat st {};
    if (local.isEmpty() || sys::Lstat(QFile::encodeName(local).constData(), &st) != 0) {
        local = LocalPath(folder);
        while (local.size() > 1 && local.endsWith(u'/')) local.chop(1);
        if (sys::Lstat(QFile::encodeName(local).constData(), &st) != 0) st.st_mode = 0;
    }
    const QByteArray path = QFile::encodeName(local);
    // Something that is not a folder under its name (a link, a file), or a
    // look that failed, is never emptied by whole paths: a link would lead
    // the removals out of it.
    if (!S_ISDIR(st.st_mode)) {
        if (!FolderExists(folder) && !FileExists(folder))
            return MakeFolderWithAccess(local, Access::AsItsFolder);
        return false;
    }
    const QFileInfo info(local);
    const QString parent = info.absolutePath(), own = info.fileName();
    SweepLeftAside(parent, own);
    // The usual start: nothing was left in it. One this account cannot
    // write (another account made it, in a program folder they share) is
    // set aside as one that holds files.
    if (MayWriteIn(local, st) != MayWrite::No && HoldsNothing(local)) return true;
    // The aside name is new: a plain rename, which every share has. Where
    // it is refused (a mount point, a folder the share keeps open), the
    // folder is emptied where it is, as the folder set aside would be.
    const std::optional<FolderSetAside> aside = SetAside(local, st);
    if (!aside) return EmptyFolderInPlace(local, st) && MayWriteIn(local, st) != MayWrite::No;
    // Whoever may use the folder it is in may empty it in turn.
    const bool made = MakeFolderWithAccess(local, Access::AsItsFolder);
    // Its folders go with it: what a session put in them (a class file's
    // media folders) would turn up in the next file opened here.
    if (!aside->secret.isEmpty()) RemoveAsideLater(*aside);
    return made;
}

}  // namespace

bool EmptyOwnFolder(const QString& folder) {
    // On the share each look is a round trip, and a folder emptied in place
    // takes one for each entry: the window shows so and goes on painting.
    const Waiting emptying{kEmptyingHeading, Calls::Aside};
    bool emptied = false;
    RunStep([&] { emptied = EmptyOwnFolderHere(folder); });
    return emptied;
}

QString MakeFolderBeside(const QString& windowsFolder) {
    QString windows = windowsFolder;
    while (windows.endsWith(u'\\')) windows.chop(1);
    const qsizetype cut = windows.lastIndexOf(u'\\');
    if (cut <= 0 || !IsRealFolder(windows.left(cut))) return {};
    // It becomes the work folder: the access of the folder it is made in.
    // Recorded as this copy's, so that one an end left goes at a later start.
    const QString local = TakeAsideName(LocalFolderNoSlash(windows), [](const QByteArray& name) {
        if (!MakeFolderWithAccess(QFile::decodeName(name), Access::AsItsFolder)) return -1;
        // One that cannot be marked would stay for good after an end.
        const auto made = MarkFolderToSetAside(QFile::decodeName(name));
        if (!made) {
            const int error = errno;
            ::rmdir(name.constData());
            errno = error;
            return -1;
        }
        RecordFolderSetAside(*made);
        return 0;
    });
    if (local.isEmpty()) return {};
    return windows.left(cut + 1) + QFileInfo(local).fileName();
}

bool ReplaceOwnFolder(const QString& windowsFolder, const QString& besideWindows) {
    const QString local = LocalFolderNoSlash(windowsFolder);
    const QString fresh = LocalFolderNoSlash(besideWindows);
    struct stat st {};
    const bool stands = sys::Lstat(QFile::encodeName(local).constData(), &st) == 0;
    if (stands && !S_ISDIR(st.st_mode)) return false;
    const std::optional<FolderSetAside> aside = stands ? SetAside(local, st) : std::nullopt;
    if (stands && !aside) {
        UnmarkFolder(local);
        return false;
    }
    if (sys::Rename(QFile::encodeName(fresh).constData(), QFile::encodeName(local).constData()) != 0) {
        if (aside && sys::Rename(QFile::encodeName(aside->path).constData(), QFile::encodeName(local).constData()) == 0) {
            ForgetFolderSetAside(aside->path);
            UnmarkFolder(local);
        }
        return false;
    }
    // The folder made beside is the folder now, unmarked; the old goes
    // whole, its folders with it.
    ForgetFolderSetAside(fresh);
    UnmarkFolder(local);
    if (aside && !aside->secret.isEmpty()) RemoveAsideLater(*aside);
    return true;
}

void DropFolderBeside(const QString& besideWindows) {
    if (besideWindows.isEmpty()) return;
    if (const auto made = RecordedAside(LocalFolderNoSlash(besideWindows))) RemoveAsideLater(*made);
}

// Another account may turn any of these folders (made for every account)
// into a link while they are emptied: their entries are taken relative to
// the opened folders.
namespace {

// Removes from the folder as RemoveFromFolder does; what stays told as
// Windows paths, beneath the folder as the caller named it.
bool RemoveFromWindowsFolder(const QString& folder, const QStringList& subfolders, bool removeFolders,
                             LeftInFolder& left) {
    left.clear();
    QString windows = folder;
    while (windows.endsWith(u'\\')) windows.chop(1);
    if (!IsFolderInsideDrives(windows)) {
        const bool none = !removeFolders && !FolderExists(windows) && !FileExists(windows);
        if (!none) left << windows;
        return none;
    }
    const QString local = LocalFolderNoSlash(windows);
    QStringList stays;
    const bool removed = RemoveFromFolder(local, subfolders, removeFolders, &stays);
    for (const QString& path : stays) {
        QString inside = path.startsWith(local + u'/') ? path.mid(local.size() + 1) : QString();
        left << (inside.isEmpty() ? windows : windows + u'\\' + inside.replace(u'/', u'\\'));
    }
    if (!removed && left.isEmpty()) left << windows;
    return removed;
}

}  // namespace

bool EmptyFolder(const QString& folder, const QStringList& subfolders, LeftInFolder& left) {
    return RemoveFromWindowsFolder(folder, subfolders, false, left);
}

bool RemoveFolderTree(const QString& folder, const QStringList& subfolders, LeftInFolder& left) {
    return RemoveFromWindowsFolder(folder, subfolders, true, left);
}

bool EmptyFolder(const QString& folder, const QStringList& subfolders) {
    LeftInFolder left;
    return EmptyFolder(folder, subfolders, left);
}

bool RemoveFolderTree(const QString& folder, const QStringList& subfolders) {
    LeftInFolder left;
    return RemoveFolderTree(folder, subfolders, left);
}

QString NotAllRemovedMessage(const LeftInFolder& left) {
    if (left.isEmpty()) return kNotAllRemovedMessage;
    QStringList quoted;
    for (const QString& path : left) quoted << QStringLiteral("「") + path + QStringLiteral("」");
    return kNotAllRemovedMessage + QStringLiteral("\n消せなかったもの：\n") +
           ShownNames(quoted, QStringLiteral("\n"));
}

bool CopyFolderFiles(const QString& from, const QString& to, WriteResult* failed) {
    bool all = true;
    for (const QString& name : ListFiles(JoinPath(from, QString()))) {
        const WriteResult copied = CopyFileResult(JoinPath(from, name), JoinPath(to, name));
        if (copied == WriteResult::Ok) continue;
        if (all && failed) *failed = copied;
        all = false;
    }
    return all;
}

}  // namespace platform
