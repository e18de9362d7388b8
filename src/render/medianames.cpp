// Picture names as cards store them, made into file paths.
#include "platform/paths.h"
#include "render/loader.h"
#include "store/state.h"

namespace render {

QString PicturePathOf(const QString& mediaName) {
    const store::Folders& f = store::folders;
    QString folder;
    QString name;
    // The prefixes are matched exactly: "stp:" is no prefix.
    if (mediaName.startsWith(QStringLiteral("STP:"))) {
        folder = f.ProgramFolder + QStringLiteral("IMG\\");
        name = mediaName.mid(4);
    } else if (mediaName.startsWith(QStringLiteral("1:"))) {
        folder = f.FileFolder + QStringLiteral("IMG1\\");
        name = mediaName.mid(2);
    } else if (mediaName.startsWith(QStringLiteral("2:"))) {
        folder = f.FileFolder + QStringLiteral("IMG2\\");
        name = mediaName.mid(2);
    } else {
        folder = f.ImageFolder;
        name = mediaName;
    }
    // Cards come from other pupils: a name that reaches outside its folder
    // is treated as a missing picture.
    if (!platform::IsPlainName(name)) return QString();
    if (mediaName.startsWith(QStringLiteral("STP:"))) {
        // The library ships its stamps as PNG; older cards name them ".GIF".
        const qsizetype gif = name.toUpper().indexOf(QStringLiteral(".GIF"));
        if (gif >= 0) name = name.left(gif + 1) + QStringLiteral("PNG");
    }
    return folder + name;
}

}  // namespace render
