#pragma once
// Opening a file that someone else may have put in a folder: a classmate's
// card may name a named pipe, a link to a device or a film under a
// picture's name. Such a file is never waited on nor read.
#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <limits>

class QFile;

namespace platform {

// The largest files the program reads whole: a text file (a card, its order,
// a catalogue, mail, settings) and any other (a picture, a thumbnail). No
// picture file larger than the decoder's limit can be decoded.
inline constexpr qint64 kLargestTextFile = qint64(64) << 20;
inline constexpr qint64 kLargestWholeFile = qint64(256) << 20;
// The largest picture decoded, in bytes of its pixels at 4 a pixel (134
// million pixels): the photos of cameras and phones, and every 24-bit BMP
// file within kLargestWholeFile. The picture reader's own allocation limit
// is set from it; a picture beyond it or beyond kLargestWholeFile is too
// large, never damaged.
inline constexpr qint64 kLargestPictureBytes = qint64(512) << 20;
// For files copied or streamed, never held whole.
inline constexpr qint64 kAnySize = std::numeric_limits<qint64>::max();

// Opens a file for reading without waiting: a named pipe opens at once, and
// is then refused by its kind. -1 with errno set when it cannot be opened.
int OpenToRead(const QByteArray& localPath);
// Whether what an open file's fstat gave is a regular file of at most
// `largest` bytes; errno is EISDIR for a folder, EINVAL for any other kind
// (a pipe, a device, a socket) and EFBIG for a larger file.
bool UsableFile(const struct stat& st, qint64 largest);
// Both: a descriptor of a regular file of at most `largest` bytes (closed
// with sys::Close), or -1 with errno set.
int OpenForRead(const QString& localPath, qint64 largest);
// The same into a QFile, which then owns the descriptor.
bool OpenForRead(QFile& file, const QString& localPath, qint64 largest);

}  // namespace platform
