#pragma once
// Sound and video names of card lines made into file paths.
#include <QString>

namespace render {

// "1:" names the open file's own MMDRV1\ folder; every other name is taken
// whole as a file of MediaFolder. Empty when the name (after "1:") is not one
// plain file name ("..\x", "C:\x", "a\b"): the medium counts as missing.
QString SoundVideoPath(const QString& name);

}  // namespace render
