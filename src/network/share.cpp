#include "network/share.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>

#include "platform/atomicfile.h"
#include "platform/basic.h"
#include "platform/filecalls.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shell/state.h"
#include "store/state.h"

namespace network {

namespace {

// Beside the files published in a folder; its lock matches none of their patterns.
const QString kPublishLockName = QStringLiteral("KPPUBLISH.DAT");

QString Root() {
    const QString& r = store::folders.NetworkRoot;
    return r.endsWith(u'\\') ? r : r + u'\\';
}

}  // namespace

QString BoardFolder() { return Root() + QStringLiteral("SAKUHIN\\"); }
QString GalleryFolder() { return Root() + QStringLiteral("GALLERY\\"); }
QString MailFolder() { return Root() + QStringLiteral("MAIL\\"); }
QString ClassInbox() { return ClassInboxNamed(QStringLiteral("CLASS") + shell::state.ClassCode); }
QString ClassInboxNamed(const QString& classFolder) {
    return Root() + QStringLiteral("ZYUSIN\\") + classFolder + u'\\';
}
QString MachineInbox(const QString& machine) {
    return ClassInbox() + QStringLiteral("NODE") + machine + u'\\';
}

bool NetworkMode() { return shell::state.NetworkModeText != QStringLiteral("単体"); }
bool IsMasterMachine() { return shell::state.MachineNumber == QStringLiteral("0"); }

QString OwnerKey() {
    return store::OwnerValue(store::session.UserName, store::session.SchoolClassName);
}

QStringList FragmentLines(const std::array<QString, store::kCatalogueColumns>& row) {
    return {QStringLiteral("1"), store::CatalogueRecordLine(row, 6)};
}

bool PublishTextFile(const QString& windowsPath, const QStringList& lines) {
    const QString local = platform::LocalPath(windowsPath);
    QString temp;
    if (platform::WriteLocalFileBeside(local, platform::TextFileBytes(lines), temp) !=
        platform::WriteResult::Ok)
        return false;
    const QByteArray from = QFile::encodeName(temp);
    const QByteArray to = QFile::encodeName(local);
    // A hard link appears whole or not at all and never replaces a file.
    bool ok = platform::sys::Link(from.constData(), to.constData()) == 0;
    if (!ok && errno != EEXIST) {
        // A share without links (SMB): the look and the rename are held
        // together under the folder's publishing lock, so that two machines
        // choosing the same name cannot both rename, the second over the first.
        const QString lockedData =
            windowsPath.left(windowsPath.lastIndexOf(u'\\') + 1) + kPublishLockName;
        platform::FileLock lock(lockedData);
        bool renamed = false;
        const platform::LockResult locked = lock.Run([&] {
            // The file goes first to the name this lock gives: a machine that
            // takes the lock over removes it by that name, so a rename of ours
            // stalled past the stale time finds nothing to put when it lands.
            const QString staged =
                platform::LockedTemporaryPath(platform::LocalPath(lockedData), lock.Contents());
            // Looked at again before each try: a retry after a busy answer
            // must neither follow a lost lock nor land on a name taken meanwhile.
            renamed = platform::RenameLocalFile(temp, staged, [&] { return lock.Confirm(); });
            // Renamed to a dot name again, it would come out hidden.
            if (renamed) platform::UnhideBeforePut(staged);
            renamed = renamed && platform::RenameLocalFile(staged, local, [&] {
                          return !QFileInfo::exists(local) && lock.Confirm();
                      });
            // Back for a run under a lock taken again; only this lock's writer
            // puts a file under that name.
            if (!renamed && QFileInfo::exists(staged) && !platform::RenameLocalFile(staged, temp))
                platform::RemoveLocalFile(staged);
        });
        ok = locked == platform::LockResult::Held && renamed;
    }
    platform::RemoveLocalFile(temp);
    return ok;
}

QString SetAsideName(const QString& name) { return QStringLiteral("BAD_") + name; }

MergeResult MergeFragments(const QString& folder) {
    MergeResult result;
    QStringList fragments = platform::ListFiles(folder, QStringLiteral("TKIPOMENU*.*"));
    if (fragments.isEmpty()) return result;

    const QString cataloguePath = folder + store::kCatalogueFileName;
    auto& c = store::catalogue;
    QStringList done;
    const store::CatalogueChange change = store::ChangeCatalogueAt(
        cataloguePath,
        [&] {
            // Run again from a new read when the lock was taken over before the write.
            result.merged = 0;
            result.full = false;
            done.clear();
            // A fragment merged before a crash kept it from being deleted is merged once only.
            QSet<QString> listed;
            for (int r = 1; r <= c.MergeCatalogueCount; ++r)
                listed.insert(c.MergeCatalogue[r][2].toUpper());
            for (const QString& name : fragments) {
                const QString path = folder + name;
                platform::TextReader reader(path);
                if (!reader.IsOpen())
                    continue;  // gone meanwhile, or unreadable for now: the next pass
                std::array<QString, store::kCatalogueColumns> row{};
                bool usable = false;
                if (reader.Lines().size() >= 2) {
                    store::ParseCatalogueRecord(reader.Lines().at(1), row);
                    row[6].clear();
                    usable = store::IsUsableCatalogueFolder(row[2]);
                }
                if (!usable) {
                    if (platform::RenameLocalFile(
                            platform::LocalPath(path),
                            platform::LocalPath(folder + SetAsideName(name))) ||
                        platform::RemoveLocalFile(platform::LocalPath(path)))
                        ++result.setAside;
                    continue;
                }
                if (listed.contains(row[2].toUpper())) {
                    done << path;
                    continue;
                }
                if (c.MergeCatalogueCount >= store::kMaxCatalogueRows) {
                    result.full = true;
                    break;
                }
                for (int r = c.MergeCatalogueCount; r >= 1; --r)
                    c.MergeCatalogue[r + 1] = c.MergeCatalogue[r];
                ++c.MergeCatalogueCount;
                c.MergeCatalogue[1] = row;
                listed.insert(row[2].toUpper());
                done << path;
                ++result.merged;
            }
            return result.merged > 0;
        },
        kMergeLockWaitMs);
    if (change != store::CatalogueChange::Written && change != store::CatalogueChange::Unchanged) {
        result.failed = true;
        result.merged = 0;
        return result;
    }
    // Deleted once the catalogue that lists them is written.
    for (const QString& path : done) platform::RemoveLocalFile(platform::LocalPath(path));
    return result;
}

int SelectedRow() {
    const auto& c = store::catalogue;
    if (c.SelectedListRow < 0 || c.SelectedListRow >= int(c.ListRowMap.size())) return 0;
    const int r = c.ListRowMap[c.SelectedListRow];
    return r >= 1 && r <= c.CatalogueCount ? r : 0;
}

}  // namespace network
