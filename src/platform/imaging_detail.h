#pragma once
// Shared between the picture files' reader and the transparency functions,
// so that a key colour reported for a file is the one its load paints.
#include "platform/colour.h"

#include <QImage>
#include <QString>
#include <optional>

namespace platform::detail {

// The key colour that LoadPicture paints the transparent pixels of this file
// in; nothing when the file has none, is not a GIF or PNG, or cannot be read.
std::optional<Colour> FileTransparentKey(const QString& path);

// The folder part of a path, up to and including its last "\" or "/"; empty
// for a bare name.
QString FolderOf(const QString& path);

// A picture file changed less than this long ago is read again at every load
// even when stat shows no change: a share or medium with a coarse clock can
// change it again within the same tick. Tests set it below 0: every stamp
// is then trusted at once.
inline qint64 stampSettleNs = 2'000'000'000;

}  // namespace platform::detail
