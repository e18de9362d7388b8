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

QString SplitVoicedKana(const QString& name) {
    static const QString voiced = QStringLiteral(
        "がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポ");
    static const QString base = QStringLiteral(
        "かきくけこさしすせそたちつてとはひふへほはひふへほカキクケコサシスセソタチツテトハヒフヘホハヒフヘホ");
    QString out;
    out.reserve(name.size() * 2);
    for (const QChar c : name) {
        const qsizetype p = voiced.indexOf(c);
        if (p < 0) {
            out += c;
            continue;
        }
        out += base[p];
        // Positions 21-25 and 46-50 (counted from 1) are the p-sounds.
        const bool semiVoiced = (p >= 20 && p <= 24) || (p >= 45 && p <= 49);
        out += semiVoiced ? QChar(0xFF9F) : QChar(0xFF9E);  // "ﾟ" or "ﾞ"
    }
    return out;
}

}  // namespace render
