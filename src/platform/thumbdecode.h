#pragma once
// Small pictures of large JPEG photos, decoded at about the size they are
// shown: the JPEG decoder skips most of the work when asked for a fraction of
// the picture (1/8, 2/8, ...); and metafiles, drawn by the metafile helper
// off the window's thread. Safe to call from any thread.
#include <QImage>
#include <QSize>
#include <QString>

namespace platform {

// The picture's own size when the file (a local path) holds a JPEG that the
// picture loader would read, by its content; an invalid size otherwise,
// including a picture too large to be decoded whole.
QSize JpegSizeOf(const QString& localPath);

// The JPEG decoded at the smallest eighth of its size that still covers
// `atLeast`, as RGB32; null when it cannot be read.
QImage DecodeJpegAtLeast(const QString& localPath, QSize atLeast);

// The whole JPEG as RGB32, as the picture loader gives it; null when it
// cannot be read.
QImage DecodeJpeg(const QString& localPath);

// Whether the file (a local path) holds a Windows metafile, by its first bytes.
bool IsMetafileFile(const QString& localPath);
// The metafile drawn as the picture loader draws it; null when it cannot be.
QImage DecodeMetafileFile(const QString& localPath);

}  // namespace platform
