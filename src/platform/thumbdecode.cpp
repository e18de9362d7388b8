#include "platform/thumbdecode.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>

#include "platform/imaging_wmf.h"
#include "platform/openread.h"

namespace platform {

namespace {

// The reader as the picture loader sets it up: only a file the loader would
// read, the kind known by the content, not the name, and the orientation tag
// ignored.
bool OpenJpeg(QImageReader& reader, QFile& file, const QString& localPath) {
    if (!file.isOpen() && !OpenForRead(file, localPath, kLargestWholeFile)) return false;
    reader.setDecideFormatFromContent(true);
    reader.setDevice(&file);
    reader.setAutoTransform(false);
    return reader.format().toLower() == "jpeg";
}

int EighthsCeil(int side, int eighths) { return (side * eighths + 7) / 8; }

}  // namespace

QSize JpegSizeOf(const QString& localPath) {
    // Most pictures are told apart by their first two bytes, without asking every decoder.
    QFile file;
    QImageReader reader;
    if (!OpenForRead(file, localPath, kLargestWholeFile) ||
        file.peek(2) != QByteArrayLiteral("\xFF\xD8") || !OpenJpeg(reader, file, localPath))
        return {};
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0) return {};
    // What the whole decode could not allocate fails here too, as it would there.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limit > 0 && qint64(size.width()) * size.height() * 4 > limit) return {};
    return size;
}

QImage DecodeJpegAtLeast(const QString& localPath, QSize atLeast) {
    QFile file;
    QImageReader reader;
    if (!OpenJpeg(reader, file, localPath)) return {};
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0) return {};
    int eighths = 1;
    while (eighths < 8 && (EighthsCeil(size.width(), eighths) < atLeast.width() ||
                           EighthsCeil(size.height(), eighths) < atLeast.height()))
        ++eighths;
    if (eighths < 8)
        reader.setScaledSize(
            QSize(EighthsCeil(size.width(), eighths), EighthsCeil(size.height(), eighths)));
    const QImage image = reader.read();
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

QImage DecodeJpeg(const QString& localPath) {
    QFile file;
    QImageReader reader;
    if (!OpenJpeg(reader, file, localPath)) return {};
    const QImage image = reader.read();
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

bool IsMetafileFile(const QString& localPath) {
    QFile file;
    return OpenForRead(file, localPath, kLargestWholeFile) &&
           detail::LooksLikeMetafile(file.read(22));
}

QImage DecodeMetafileFile(const QString& localPath) {
    QFile file;
    if (!OpenForRead(file, localPath, kLargestWholeFile)) return {};
    const QByteArray bytes = file.readAll();
    return detail::LooksLikeMetafile(bytes) ? detail::DecodeMetafile(bytes) : QImage();
}

}  // namespace platform
