#include "platform/lefttemporaries.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <atomic>
#include <mutex>

#include "platform/atomicfile.h"
#include "platform/filecalls.h"

namespace platform {

namespace {

struct Left {
    std::mutex mutex;
    QHash<QString, QSet<QString>> byFolder;  // folder -> the temporaries left in it
    QString record;                          // the record's local path; empty: none
    std::atomic<bool> any{false};            // whether byFolder holds one: looked at first
    std::mutex writing;                      // one write of the record at a time
};

Left& left() {
    static Left l;
    return l;
}

QString FolderOf(const QString& localPath) { return QFileInfo(localPath).absolutePath(); }

QString Clean(const QString& localFolder) { return QDir::cleanPath(localFolder); }

// Writes what is left into the record, or removes it when nothing is.
void WriteRecord() {
    Left& l = left();
    const std::lock_guard<std::mutex> writing(l.writing);
    QString record;
    QStringList paths;
    {
        const std::lock_guard<std::mutex> lock(l.mutex);
        record = l.record;
        for (const QSet<QString>& in : std::as_const(l.byFolder)) paths += in.values();
    }
    if (record.isEmpty()) return;
    if (paths.isEmpty()) {
        RemoveLocalFile(record);
        return;
    }
    // Written whole and renamed over the last one. Its calls pass by the
    // file-call table: its own temporary, if it stayed, has no record.
    paths.sort();
    QSaveFile file(record);
    if (file.open(QIODevice::WriteOnly)) {
        file.write((paths.join(u'\n') + u'\n').toUtf8());
        file.commit();
    }
}

void Remember(const QString& localPath) {
    Left& l = left();
    const std::lock_guard<std::mutex> lock(l.mutex);
    l.byFolder[FolderOf(localPath)].insert(localPath);
    l.any.store(true);
}

// Tries each of `paths`; those that stay are remembered again. Whether any went.
bool TryAgain(const QStringList& paths) {
    bool went = false;
    for (const QString& path : paths) {
        // Only a temporary of this program's is ever removed from the list.
        if (!IsPassingTemporary(QFileInfo(path).fileName())) continue;
        // A share not mounted yet shows no folder there: its file is not gone.
        struct stat st;
        if (sys::Stat(QFile::encodeName(FolderOf(path)).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            Remember(path);
        } else if (RemoveLocalFile(path)) {
            went = true;
        } else {
            Remember(path);
        }
    }
    return went;
}

}  // namespace

bool RemoveTemporaryOrKeepTrying(const QString& localPath) {
    if (RemoveLocalFile(localPath)) return true;
    Remember(localPath);
    WriteRecord();
    return false;
}

void RemoveLeftTemporariesIn(const QString& localFolder) {
    Left& l = left();
    if (!l.any.load()) return;
    QStringList paths;
    {
        const std::lock_guard<std::mutex> lock(l.mutex);
        const auto it = l.byFolder.find(Clean(localFolder));
        if (it == l.byFolder.end()) return;
        paths = it->values();
        l.byFolder.erase(it);
        l.any.store(!l.byFolder.isEmpty());
    }
    if (TryAgain(paths)) WriteRecord();
}

void RecordLeftTemporariesIn(const QString& localRecord) {
    Left& l = left();
    QStringList earlier;
    {
        QFile file(localRecord);
        if (file.open(QIODevice::ReadOnly))
            earlier = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    {
        const std::lock_guard<std::mutex> lock(l.mutex);
        l.record = localRecord;
    }
    // Nothing is written at a start that finds nothing left.
    if (TryAgain(earlier) || !earlier.isEmpty() || l.any.load()) WriteRecord();
}

void ForgetLeftTemporariesForTest() {
    Left& l = left();
    const std::lock_guard<std::mutex> lock(l.mutex);
    l.byFolder.clear();
    l.record.clear();
    l.any.store(false);
}

}  // namespace platform
