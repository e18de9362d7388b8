#pragma once
// What a classmate may leave under a file's name that is no file to read: a
// named pipe, a link to a device, a folder, a film of gigabytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/testenv.h"

namespace testenv {

enum class NotAFile { Pipe, LinkToPipe, LinkToDevice, Folder, Larger };

// Makes `local` as the kind says (a larger file is a hole of `size` bytes
// after "BM", spending no disk); false when this file system cannot hold it.
// A share's client may fill a hole of gigabytes with zeros: no larger file is
// made there.
// A link to a pipe links to `local` + ".pipe".
inline bool MakeNotAFile(const QString& local, NotAFile kind, qint64 size = 0) {
    QDir().mkpath(QFileInfo(local).absolutePath());
    const QByteArray path = QFile::encodeName(local);
    const QByteArray pipe = path + ".pipe";
    switch (kind) {
        case NotAFile::Pipe:
            return ::mkfifo(path.constData(), 0600) == 0;
        case NotAFile::LinkToPipe:
            return ::mkfifo(pipe.constData(), 0600) == 0 &&
                   ::symlink(pipe.constData(), path.constData()) == 0;
        case NotAFile::LinkToDevice:
            return ::symlink("/dev/zero", path.constData()) == 0;
        case NotAFile::Folder:
            return QDir().mkdir(local);
        case NotAFile::Larger: {
            if (IsShare(QFileInfo(local).absolutePath())) return false;
            QFile f(local);
            return f.open(QIODevice::WriteOnly) && f.write("BM", 2) == 2 && f.resize(size);
        }
    }
    return false;
}

// A reader that waits on a named pipe would wait for ever: after five seconds
// every pipe of `locals` that exists is opened for writing once and closed,
// so that such a reader ends (having read nothing) and its test fails rather
// than hangs.
class PipeGuard {
public:
    explicit PipeGuard(QStringList locals) : locals_(std::move(locals)) {
        thread_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (done_.wait_for(lock, std::chrono::seconds(5), [this] { return ended_; })) return;
            for (const QString& local : locals_)
                for (const QString& p : {local, local + QStringLiteral(".pipe")}) {
                    const int fd = ::open(QFile::encodeName(p).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) ::close(fd);
                }
        });
    }
    ~PipeGuard() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    PipeGuard(const PipeGuard&) = delete;
    PipeGuard& operator=(const PipeGuard&) = delete;

private:
    QStringList locals_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool ended_ = false;
    std::thread thread_;
};

}  // namespace testenv
