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

}  // namespace platform::detail
