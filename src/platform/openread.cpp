/*
 * Opens first and judges kind and size on the descriptor, so that the file checked is the file
 * read, whatever its name leads to by then.
 */
#include "platform/openread.h"

#include <fcntl.h>

#include <QFile>
#include <cerrno>

#include "platform/filecalls.h"

namespace platform {

int OpenToRead(const QByteArray& localPath) {
    // O_NOCTTY: a terminal opened before its kind is known must not become the controlling one.
    const int fd = sys::Open(localPath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A regular file reads alike either way; cleared so that nothing read
    // through it meets EAGAIN.
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool UsableFile(const struct stat& st, qint64 largest) {
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (qint64(st.st_size) > largest) {
        errno = EFBIG;
        return false;
    }
    return true;
}

int OpenForRead(const QString& localPath, qint64 largest) {
    const int fd = OpenToRead(QFile::encodeName(localPath));
    if (fd < 0) return -1;
    struct stat st;
    if (sys::Fstat(fd, &st) == 0 && UsableFile(st, largest)) return fd;
    // Closing may change errno, and the caller is to see the refusal's own, such as EFBIG.
    const int error = errno;
    sys::Close(fd);
    errno = error;
    return -1;
}

bool OpenForRead(QFile& file, const QString& localPath, qint64 largest) {
    const int fd = OpenForRead(localPath, largest);
    if (fd < 0) return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    // The QFile closes the descriptor only once its open has succeeded; a failed one leaves that
    // to this function.
    sys::Close(fd);
    return false;
}

}  // namespace platform
