#pragma once
// A throw-away drive with the program in C:\KIPORIN\ and an open file in
// C:\DATA\KIPO_1\ whose first picture folder IMG1\ is empty.
#include <QString>

#include "pictures/state.h"
#include "platform/paths.h"
#include "render/state.h"
#include "store/state.h"
#include "store/tables.h"

namespace benchfix {

inline void MakePictureDrive(const QString& root) {
    platform::SetDriveRoot(root);
    store::ResetSharedState();
    store::InitTables();
    render::ResetRenderState();
    pictures::ResetPicturesState();
    store::folders.ProgramFolder = QStringLiteral("C:\\KIPORIN\\");
    store::folders.FileFolder = QStringLiteral("C:\\DATA\\KIPO_1\\");
    for (const char* f : {"C:\\", "C:\\KIPORIN", "C:\\KIPORIN\\IMG", "C:\\DATA", "C:\\DATA\\KIPO_1",
                          "C:\\DATA\\KIPO_1\\IMG1"})
        platform::MakeFolder(QString::fromLatin1(f));
}

}  // namespace benchfix
