#include "pictures/floppyimport.h"

#include "pictures/state.h"
#include "pictures/thumbnails.h"
#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "shell/state.h"

namespace pictures {

namespace {

// One copy of a pass; false ends the pass, as a failed copy on the disk does.
bool CopyInto(const QString& from, const QString& toName) {
    return platform::CopyFile(from, state.PictureSourceFolder + toName);
}

// Copies every file of the floppy's top folder matching `pattern` under its own name.
void CopyPass(const QString& root, const QString& pattern) {
    for (const QString& name : platform::ListFiles(root, pattern))
        if (!CopyInto(root + name, name)) return;
}

void CopyJpegPass(const QString& root) {
    const QStringList names = platform::ListFiles(root, QStringLiteral("*.JP*"));
    if (names.isEmpty()) return;
    const QString first = names.front().toUpper();
    const QString prefix = CameraPhotoPrefix(first);
    if (!CopyInto(root + names.front(), prefix + first)) return;
    for (qsizetype i = 1; i < names.size(); ++i)
        if (!CopyInto(root + names[i], prefix + names[i])) return;
}

}  // namespace

QString CameraPhotoPrefix(const QString& firstJpegName) {
    const QString upper = firstJpegName.toUpper();
    if (!upper.startsWith(QLatin1String("MVC-")) && !upper.startsWith(QLatin1String("DSC"))) return {};
    return platform::Now().toString(QStringLiteral("yyyyMMddHHmmss")) + u'_';
}

void Form3_Command6_Click() {
    const QString drive = shell::state.FloppyDrive;
    if (platform::MsgBox(QStringLiteral("フロッピー(") + drive + QStringLiteral("\\)からイメージ(BMP,PNG,JPJ,WMF)を取り込みます。"),
                         platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes) {
        platform::Beep();
        return;
    }
    const QString root = drive + u'\\';
    // No disk or an unreadable one lists nothing: each pass then copies nothing.
    CopyPass(root, QStringLiteral("*.PNG"));
    CopyJpegPass(root);
    CopyPass(root, QStringLiteral("*.BMP"));
    CopyPass(root, QStringLiteral("*.WMF"));
    ListPickerImages();
    DrawPickerThumbnails();
}

}  // namespace pictures
