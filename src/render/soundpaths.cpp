#include "render/soundpaths.h"

#include "platform/paths.h"
#include "store/state.h"

namespace render {

QString SoundVideoPath(const QString& name) {
    const store::Folders& f = store::folders;
    const bool own = name.startsWith(QStringLiteral("1:"));
    const QString file = own ? name.mid(2) : name;
    // Cards come from other pupils: a name reaching outside its folder names no file.
    if (!platform::IsPlainName(file)) return QString();
    return (own ? f.FileFolder + QStringLiteral("MMDRV1\\") : f.MediaFolder) + file;
}

}  // namespace render
