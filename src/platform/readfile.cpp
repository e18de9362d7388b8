#include "platform/readfile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/openread.h"
#include "platform/paths.h"
#include "platform/waiting.h"

namespace platform {

namespace {

// The file went between its open and its read: a replacement landed (on a
// share the old file's handle then says so), or it was removed.
bool Gone(int error) { return error == ENOENT || error == ESTALE; }

// Reads an open file whole and closes it; false, errno set, when any read
// failed: a file read in part is no file. One that is no regular file, or
// larger than `largest` (also by growing while it is read), is not read.
bool ReadOpenFile(int fd, QByteArray& bytes, qint64 largest) {
    struct stat st;
    bool ok = sys::Fstat(fd, &st) == 0 && UsableFile(st, largest);
    qsizetype size = 0;
    if (ok) bytes.resize(std::max<qsizetype>(qsizetype(st.st_size) + 1, 1 << 12));
    while (ok) {
        if (size == bytes.size()) bytes.resize(size * 2);
        const ssize_t n = sys::Read(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        size += n;
        if (size > largest) {
            errno = EFBIG;
            ok = false;
        }
    }
    bytes.truncate(size);
    const int error = errno;
    sys::Close(fd);
    errno = error;
    return ok;
}

// `missingAt`, when not -1, is a stamp taken before a look that found no
// such name in the folder: the first open is left out.
std::optional<QByteArray> Read(const QString& localPath, qint64 since, qint64 largest,
                               qint64 missingAt) {
    const QByteArray path = QFile::encodeName(localPath);
    const QFileInfo info(localPath);
    const int64_t start = MonotonicMs();
    int64_t pause = 2;
    bool openedAgain = false;
    bool openedAfterLook = false;
    while (true) {
        QString temp;
        qint64 opened = missingAt;
        int fd = -1;
        if (missingAt >= 0) {
            missingAt = -1;
            errno = ENOENT;
        } else {
            opened = ListingStamp();
            fd = OpenToRead(path);
        }
        if (fd >= 0) {
            QByteArray bytes;
            if (ReadOpenFile(fd, bytes, largest)) return bytes;
            if (!Gone(errno)) return std::nullopt;
            // Most likely the new file stands already: opened again at once,
            // and waited for as a missing one after that.
            if (!openedAgain) {
                openedAgain = true;
                continue;
            }
        } else {
            if (errno != ENOENT) return std::nullopt;
            bool listed = false;
            temp = PendingTemporaryOf(info.absolutePath(), info.fileName(), since, &listed);
            // A look from before the open that shows the name: it went since,
            // maybe for a replacement begun meanwhile. Looked at again.
            if (temp.isEmpty() && listed && since < opened)
                temp = PendingTemporaryOf(info.absolutePath(), info.fileName(), opened, &listed);
            if (temp.isEmpty()) {
                // No replacement under way: missing. Where the look shows the
                // name, one landed between the failed open and the look (the
                // temporary waited for gone): the name is opened once more.
                if (openedAfterLook || !listed) return std::nullopt;
                openedAfterLook = true;
                continue;
            }
            openedAfterLook = false;
        }
        if (MonotonicMs() - start >= kReplacementWaitMs) {
            // What a crash left delays one read, however many there are.
            if (!temp.isEmpty()) GiveUpOnTemporary(info.absolutePath(), temp);
            return std::nullopt;
        }
        // The open tells whether the replacement landed: the look made
        // since the read began serves while the folder shows no change.
        Sleep(pause);
        pause = std::min<int64_t>(pause * 2, 50);
    }
}

}  // namespace

// Inside a wait a read is handed to the helper thread whole, not call by
// call; on this machine's disks it is made here.
std::optional<QByteArray> ReadFile(const QString& windowsPath, qint64 largest) {
    std::optional<QByteArray> bytes;
    RunReadStep(windowsPath, [&] {
        const qint64 since = ReadStamp();
        const qint64 began = ListingStamp();
        bool missing = false;
        const QString local = LocalPathToRead(windowsPath, &missing);
        bytes = Read(local, since, largest, missing ? began : -1);
    });
    return bytes;
}

std::optional<QByteArray> ReadLocalFile(const QString& localPath, qint64 since, qint64 largest) {
    std::optional<QByteArray> bytes;
    RunReadStep(localPath, [&] { bytes = Read(localPath, since < 0 ? ListingStamp() : since, largest, -1); });
    return bytes;
}

}  // namespace platform
