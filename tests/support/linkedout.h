#pragma once
// A folder of the drives moved out of them, a symbolic link put in its place
// (what a classmate can do on the share): a step must make, open and read
// nothing where the link leads. Every folder and file there is given a time
// long past, so that an entry made and removed again, a listing or a read
// shows in the times (relatime: a time older than the change is renewed).
#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include "platform/paths.h"
#include "support/callseam.h"

namespace testenv {

class LinkedOutFolder {
public:
    // Files whose name ends in `shown` are shown by the window (a panel's
    // thumbnails): drawn again after a step, their reads are not the step's.
    explicit LinkedOutFolder(const QString& windowsFolder, const QString& shown = QString())
        : local_(QDir::cleanPath(platform::LocalPath(windowsFolder))),
          held_(outside_.path() + QStringLiteral("/held")),
          shown_(shown) {
        moved_ = QDir().rename(local_, held_) && QFile::link(held_, local_);
        // Listed before the times are set: a listing is a read of a folder.
        entries_ = Entries();
        const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
        for (const QString& entry : entries_)
            moved_ = moved_ && ::utimensat(AT_FDCWD, QFile::encodeName(entry).constData(), longAgo,
                                           AT_SYMLINK_NOFOLLOW) == 0;
        times_ = Times();
    }
    ~LinkedOutFolder() {
        if (QFileInfo(local_).isSymLink() && QFile::remove(local_)) QDir().rename(held_, local_);
    }
    LinkedOutFolder(const LinkedOutFolder&) = delete;
    LinkedOutFolder& operator=(const LinkedOutFolder&) = delete;

    // Whether the folder was moved and linked, its times set.
    bool Moved() const { return moved_; }
    // What has changed where the link leads since the link was made (an
    // entry's size or times, an entry made or gone); empty when nothing. The
    // times are looked at before the folders are listed again.
    QString Changed() const {
        const QStringList times = Times();
        const QStringList entries = Entries();
        if (times == times_ && entries == entries_) return {};
        return QStringLiteral("before:\n") + times_.join(u'\n') + QStringLiteral("\nnow:\n") +
               times.join(u'\n') + QStringLiteral("\nentries now:\n") + entries.join(u'\n');
    }

    // The files `step` opened (made or read) beyond the link, by the link's
    // path or by the one it leads to.
    QStringList OpenedBy(const std::function<void()>& step) const {
        QStringList opened;
        const QByteArray through = QFile::encodeName(local_) + '/',
                         beyond = QFile::encodeName(held_) + '/';
        {
            CallSeam seam([&](Call call, const char* path, const char*) {
                if (call == Call::Open && path &&
                    (QByteArray(path).startsWith(through) || QByteArray(path).startsWith(beyond)) &&
                    !IsShown(QFile::decodeName(path)))
                    opened << QFile::decodeName(path);
                return 0;
            });
            step();
        }
        return opened;
    }

private:
    QStringList Entries() const {
        QStringList entries{held_};
        for (QDirIterator in(held_,
                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             in.hasNext();)
            entries << in.next();
        entries.sort();
        return entries;
    }
    bool IsShown(const QString& path) const {
        return !shown_.isEmpty() && path.endsWith(shown_, Qt::CaseInsensitive);
    }
    QStringList Times() const {
        QStringList times;
        for (const QString& entry : entries_) {
            struct stat st {};
            if (::lstat(QFile::encodeName(entry).constData(), &st) != 0) {
                times << entry + QStringLiteral(" gone");
                continue;
            }
            times << entry +
                         QStringLiteral(" size %1 modified %2")
                             .arg(qint64(st.st_size))
                             .arg(qint64(st.st_mtim.tv_sec)) +
                         (IsShown(entry)
                              ? QString()
                              : QStringLiteral(" read %1").arg(qint64(st.st_atim.tv_sec)));
        }
        return times;
    }

    QTemporaryDir outside_;
    QString local_, held_, shown_;
    bool moved_ = false;
    QStringList entries_, times_;
};

}  // namespace testenv
