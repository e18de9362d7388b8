#pragma once
// Shared between the picture files' reader and the transparency functions,
// so that a key colour reported for a file is the one its load paints.
#include "platform/colour.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace platform::detail {

// The key colour that LoadPicture paints the transparent pixels of this file
// in; nothing when the file has none, is not a GIF or PNG, or cannot be read.
std::optional<Colour> FileTransparentKey(const QString& path);

// The picture reader's own allocation limit, set once from the program's
// limit before the first picture is decoded. Every reader of pictures calls it.
void SetUpPictureReaders();

// A decoded picture as LoadPicture gives it: opaque RGB32, an icon on white,
// a GIF's or PNG's transparent pixels in their key colour. Safe on any thread.
QImage AsLoaded(const QImage& decoded, const QByteArray& format);

// The same made smaller, to `size` (at its own size, the decoded picture
// itself, not copied where it needs no change): each pixel the nearest of the decoded
// picture (as a stretched paste takes them), so that a transparent pixel
// stays one and its key colour is exact. `key` gets the key colour the
// whole picture's transparent pixels take, as FileTransparentKey reports it.
// Safe on any thread.
QImage AsLoadedShrunk(const QImage& decoded, const QByteArray& format, QSize size, std::optional<Colour>& key);

// The kinds of picture files the loader reads (QImageReader's format names).
bool IsLoadedKind(const QByteArray& format);

// The folder part of a path, up to and including its last "\" or "/"; empty
// for a bare name.
QString FolderOf(const QString& path);

}  // namespace platform::detail
