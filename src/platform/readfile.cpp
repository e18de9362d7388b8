#include "platform/readfile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <mutex>

#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/paths.h"

namespace platform {

namespace {
// The temporary file of `name` standing in the local folder, if any: a
// replacement of it is under way (or one was cut short).
QString TemporaryOf(const QString& localFolder, const QString& name) {
    const QString tail = u'.' + name;
    for (const QString& entry : KeptEntries(localFolder))
        if (IsPassingTemporary(entry) && entry.endsWith(tail, Qt::CaseInsensitive))
            return localFolder + u'/' + entry;
    return QString();
}
}  // namespace

std::optional<QByteArray> ReadLocalFile(const QString& localPath) {
    // Temporaries waited for in vain: one that a crash left holds a read of
    // its missing file once, not at every draw until it is swept.
    static std::mutex mutex;
    static QSet<QString> vain;
    const QByteArray path = QFile::encodeName(localPath);
    const int64_t start = MonotonicMs();
    int64_t pause = 2;
    int fd;
    while ((fd = sys::Open(path.constData(), O_RDONLY | O_CLOEXEC)) < 0) {
        if (errno != ENOENT) return std::nullopt;
        const QFileInfo info(localPath);
        const QString temp = TemporaryOf(info.absolutePath(), info.fileName());
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (temp.isEmpty() || vain.contains(temp)) return std::nullopt;
            if (MonotonicMs() - start >= kReplacementWaitMs) {
                if (vain.size() >= 64) vain.clear();
                vain.insert(temp);
                return std::nullopt;
            }
        }
        Sleep(pause);
        pause = std::min<int64_t>(pause * 2, 50);
    }
    struct stat st;
    QFile file;
    if (sys::Fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        sys::Close(fd);
        return std::nullopt;
    }
    return file.readAll();
}

}  // namespace platform
