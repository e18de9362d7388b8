#include "platform/thumbdecode.h"

#include <QFile>
#include <QImageReader>
#include <mutex>

#include "platform/imaging.h"
#include "platform/imaging_detail.h"
#include "platform/imaging_wmf.h"
#include "platform/openread.h"

namespace platform {

namespace {

// The reader as the picture loader sets it up: the kind known by the
// content, not the name, and a JPEG's orientation tag ignored.
QByteArray OpenReader(QImageReader& reader, QFile& file) {
    detail::SetUpPictureReaders();
    reader.setDecideFormatFromContent(true);
    reader.setDevice(&file);
    reader.setAutoTransform(false);
    const QByteArray format = reader.format().toLower();
    return detail::IsLoadedKind(format) ? format : QByteArray();
}

int EighthsCeil(int side, int eighths) { return (side * eighths + 7) / 8; }

// The smallest eighth of a JPEG's size that still covers `atLeast`: its
// decoder skips most of the work for it.
QSize JpegEighthsCovering(QSize size, QSize atLeast) {
    int eighths = 1;
    while (eighths < 8 && (EighthsCeil(size.width(), eighths) < atLeast.width() ||
                           EighthsCeil(size.height(), eighths) < atLeast.height()))
        ++eighths;
    return QSize(EighthsCeil(size.width(), eighths), EighthsCeil(size.height(), eighths));
}

// Pictures decoded whole take their memory one at a time: only the JPEG
// decoder saves memory when asked for a smaller picture (Qt's PNG reader
// decodes the whole picture before it scales, its BMP and GIF readers
// cannot scale).
std::mutex& WholeDecodes() {
    static std::mutex m;
    return m;
}

QImage Read(QImageReader& reader, const QByteArray& format, bool scaled) {
    std::unique_lock<std::mutex> oneAtATime(WholeDecodes(), std::defer_lock);
    if (!scaled) oneAtATime.lock();
    const QImage image = reader.read();
    return image.isNull() ? QImage() : detail::AsLoaded(image, format);
}

}  // namespace

PictureHeader PictureHeaderOf(const QString& localPath) {
    // A file of any size is looked at: only its header is read.
    QFile file;
    if (!OpenForRead(file, localPath, kAnySize)) return {};
    // Most files are told apart by their first bytes, without asking every decoder.
    const QByteArray head = file.peek(4);
    if (!head.startsWith("\xFF\xD8") && !head.startsWith("\x89PNG") && !head.startsWith("BM") &&
        !head.startsWith("GIF8"))
        return {};
    QImageReader reader;
    PictureHeader h;
    h.format = OpenReader(reader, file);
    h.size = reader.size();
    if (h.format.isEmpty() || h.size.width() <= 0 || h.size.height() <= 0) return {};
    h.tooLarge = file.size() > kLargestWholeFile || !PictureFits(h.size);
    return h;
}

QImage DecodePictureAtLeast(const QString& localPath, QSize atLeast) {
    QFile file;
    QImageReader reader;
    if (!OpenForRead(file, localPath, kLargestWholeFile)) return {};
    const QByteArray format = OpenReader(reader, file);
    const QSize size = reader.size();
    if (format.isEmpty() || !PictureFits(size)) return {};
    bool scaled = false;
    if (format == "jpeg") {
        const QSize read = JpegEighthsCovering(size, atLeast);
        scaled = read != size;
        if (scaled) reader.setScaledSize(read);
    }
    return Read(reader, format, scaled);
}

HeldPicture DecodePictureHeldAt(const QString& localPath, QSize size) {
    QFile file;
    QImageReader reader;
    if (size.isEmpty() || !OpenForRead(file, localPath, kLargestWholeFile)) return {};
    const QByteArray format = OpenReader(reader, file);
    const QSize whole = reader.size();
    if (format.isEmpty() || !PictureFits(whole)) return {};
    const QSize read = format == "jpeg" ? JpegEighthsCovering(whole, size) : whole;
    const bool scaled = read != whole;
    if (scaled) reader.setScaledSize(read);
    HeldPicture held;
    std::unique_lock<std::mutex> oneAtATime(WholeDecodes(), std::defer_lock);
    if (!scaled) oneAtATime.lock();
    QImage decoded = reader.read();
    if (decoded.isNull()) {
        held.undecodable = file.error() == QFileDevice::NoError;
        return held;
    }
    held.image = detail::AsLoadedShrunk(decoded, format, size, held.key);
    return held;
}

QImage DecodePictureFile(const QString& localPath) {
    QFile file;
    QImageReader reader;
    if (!OpenForRead(file, localPath, kLargestWholeFile)) return {};
    const QByteArray format = OpenReader(reader, file);
    if (format.isEmpty() || !PictureFits(reader.size())) return {};
    return Read(reader, format, false);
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
