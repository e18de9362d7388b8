/*
 * Keeps thumbnails on disk, one file per picture, named by a hash of the picture's path, size and
 * change time, so a changed picture simply misses its old entry. SetThumbnailCacheFolder comes
 * first: while the folder is empty, reads find nothing and writes do nothing. The lock guards only
 * the folder setting, not the files; writers instead fill a temporary file and rename it into
 * place. Whatever fails a check on reading counts as a miss.
 */
#include "pictures/thumbcache.h"

#include <sys/stat.h>

#include <cerrno>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QRandomGenerator>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>

namespace pictures {

namespace {

constexpr quint32 kMagic = 0x4B505448;  // "KPTH"
// Has to change with the order or types of the fields written, so that entries in the old layout
// are refused rather than misread.
constexpr qint32 kVersion = 1;
constexpr int kKeptEntries = 5000;  // beyond this the oldest go at start-up
constexpr qint64 kLargestEntry = 256 * 1024;

QMutex& FolderLock() {
    static QMutex lock;
    return lock;
}
QString& FolderSetting() {
    static QString folder;
    return folder;
}

// The "/" keeps size 1 with time 23 apart from size 12 with time 3.
QString EntryName(const ThumbnailKey& key) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(key.localPath.toUtf8());
    hash.addData(QByteArray::number(key.size) + '/' + QByteArray::number(key.changedMs));
    return QString::fromLatin1(hash.result().toHex()) + QStringLiteral(".kpt");
}

// The folder itself, in a folder that stands: the one it is in is the
// account's own, made private by its own maker, never here.
bool MakeCacheFolder(const QString& folder) {
    // Makes the last level only and fails when its parent is absent. A folder already there counts
    // as success.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST;
}

// Removes the entries least recently written when there are too many.
void Prune(const QString& folder) {
    // QDir::Time sorts newest first, so the entries from index 5000 on are the oldest: of 5003,
    // the last three go.
    QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*.kpt")}, QDir::Files, QDir::Time);
    for (qsizetype i = kKeptEntries; i < entries.size(); ++i)
        QFile::remove(entries[i].absoluteFilePath());
}

}  // namespace

void SetThumbnailCacheFolder(const QString& localFolder) {
    {
        QMutexLocker locker(&FolderLock());
        FolderSetting() = localFolder;
    }
    if (localFolder.isEmpty()) return;
    MakeCacheFolder(localFolder);
    // Runs on a pool thread so that the caller does not wait for the disk; the folder is captured
    // by value because the task can outlive this call.
    QThreadPool::globalInstance()->start([localFolder] { Prune(localFolder); });
}

QString ThumbnailCacheFolder() {
    QMutexLocker locker(&FolderLock());
    return FolderSetting();
}

std::optional<Thumbnail> ReadCachedThumbnail(const ThumbnailKey& key) {
    const QString folder = ThumbnailCacheFolder();
    if (folder.isEmpty()) return std::nullopt;
    QFile file(folder + u'/' + EntryName(key));
    // The size is tested before anything is parsed, so an oversized file is never read into
    // memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestEntry) return std::nullopt;
    QDataStream in(&file);
    quint32 magic = 0;
    qint32 version = 0, width = 0, height = 0;
    QString path;
    qint64 size = 0, changed = 0;
    QByteArray png;
    quint16 check = 0;
    in >> magic >> version >> path >> size >> changed >> width >> height >> png >> check;
    // A file that ends early leaves the stream's status other than Ok, whatever the fields hold.
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion)
        return std::nullopt;
    // The entry carries its whole key, so two keys sharing a file name cannot be given each
    // other's picture.
    if (path != key.localPath || size != key.size || changed != key.changedMs) return std::nullopt;
    // The checksum covers the PNG bytes alone; width and height are stored apart from the PNG's
    // own size, which is limited separately below.
    if (width <= 0 || height <= 0 || check != qChecksum(png)) return std::nullopt;
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QImage picture = reader.read();
    if (picture.isNull() || picture.width() > 95 || picture.height() > 95) return std::nullopt;
    return Thumbnail{picture.convertToFormat(QImage::Format_RGB32), width, height};
}

void WriteCachedThumbnail(const ThumbnailKey& key, const Thumbnail& thumbnail) {
    const QString folder = ThumbnailCacheFolder();
    if (folder.isEmpty() || thumbnail.picture.isNull()) return;
    QByteArray png;
    {
        // The block ends the writer and the buffer before the bytes they filled are used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setCompression(1);
        if (!writer.write(thumbnail.picture)) return;
    }
    const QString target = folder + u'/' + EntryName(key);
    // In the same folder, so the rename stays on one file system; the random name keeps
    // simultaneous writers apart, and the ending keeps Prune's "*.kpt" from matching it.
    const QString temp =
        folder + QStringLiteral("/.%1.tmp").arg(QRandomGenerator::global()->generate64(), 0, 16);
    QFile file(temp);
    // The folder may have been cleared away while the program ran.
    if (!file.open(QIODevice::WriteOnly) && !(MakeCacheFolder(folder) && file.open(QIODevice::WriteOnly)))
        return;
    QDataStream out(&file);
    // Order and integer widths must match the reads in ReadCachedThumbnail, hence the casts to
    // qint32.
    out << kMagic << kVersion << key.localPath << key.size << key.changedMs
        << qint32(thumbnail.width) << qint32(thumbnail.height) << png << qChecksum(png);
    // Closed before the error test, so that a failure while flushing is seen and only a completely
    // written file is renamed.
    file.close();
    // A cache needs no sync: an entry cut short by a crash fails its checks.
    if (out.status() != QDataStream::Ok || file.error() != QFileDevice::NoError ||
        std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) !=
            0)
        QFile::remove(temp);
}

}  // namespace pictures
