#pragma once
// Pictures decoded off the window's thread: large photos, a JPEG at about
// the size it is shown (its decoder skips most of the work when asked for a
// fraction of the picture, 1/8, 2/8, ...), and metafiles, drawn by the
// metafile helper. Safe to call from any thread.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

#include "platform/colour.h"

namespace platform {

// What a file's first bytes and its header tell of the picture in it,
// without decoding it.
struct PictureHeader {
    QSize size;             // the picture's own size; invalid when the file (a
                            // local path) holds no JPEG, PNG, BMP or GIF the
                            // loader reads, by its content
    QByteArray format;      // "jpeg", "png", "bmp", "gif"
    bool tooLarge = false;  // beyond the program's limits: a file larger than
                            // kLargestWholeFile or pixels beyond PictureFits
};
PictureHeader PictureHeaderOf(const QString& localPath);

// The picture as the loader gives it: a JPEG decoded at the smallest eighth
// of its size that still covers `atLeast`, another kind whole (one at a
// time); null when it cannot be read or is too large.
QImage DecodePictureAtLeast(const QString& localPath, QSize atLeast);

// The picture as the loader gives it, held at `size` (its own or smaller):
// a JPEG decoded at the smallest eighth that covers it, another kind
// decoded whole (one at a time) and let go once shrunk. The file is read as
// it is decoded, never held whole beside the picture. Pixels are taken
// nearest, so a transparent colour survives; `key` is the one the loader's
// key-colour functions report for the file. Null when it cannot be read or
// is too large.
struct HeldPicture {
    QImage image;
    std::optional<Colour> key;
    // The file was read whole and its decoder gave up on it: the file's own
    // fault, not the disk's or the share's.
    bool undecodable = false;
};
HeldPicture DecodePictureHeldAt(const QString& localPath, QSize size);

// The whole picture as the loader gives it; null when it cannot be read or
// is too large.
QImage DecodePictureFile(const QString& localPath);

// Whether the file (a local path) holds a Windows metafile, by its first bytes.
bool IsMetafileFile(const QString& localPath);
// The metafile drawn as the picture loader draws it; null when it cannot be.
QImage DecodeMetafileFile(const QString& localPath);

}  // namespace platform
