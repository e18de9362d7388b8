#pragma once
// What the card-drawing benchmarks share: the drawing state made fresh on a
// drive, and a drive whose pictures were written long before they are drawn.
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/paths.h"
#include "render/hooks.h"
#include "render/loader.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"

namespace benchfix {

// An empty card on the drive at `root`, nothing kept from an earlier draw,
// the program folder C:\KIPORIN\ and the picture folder C:\DATA\IMG\.
inline void ResetForDrawing(const QString& root) {
    platform::SetDriveRoot(root);
    store::ResetSharedState();
    store::card = store::CurrentCard{};
    store::InitTables();
    render::ResetRenderState();
    render::InstallDefaultHooks();
    render::ForgetLoadedPictures();
    store::folders.ProgramFolder = QStringLiteral("C:\\KIPORIN\\");
    store::folders.ImageFolder = QStringLiteral("C:\\DATA\\IMG\\");
}

// The pictures `write` puts on the drive at `dir`, written once for the whole
// run and left to settle: a card's pictures are on the disk long before it is
// drawn, and the loader reads a file again at every draw while it may still
// change within its clock's tick (three seconds).
inline QString SettledDrive(QTemporaryDir& dir, bool& written, const std::function<void()>& write) {
    if (!written) {
        platform::SetDriveRoot(dir.path());
        write();
        std::this_thread::sleep_for(std::chrono::milliseconds(3200));
        written = true;
    }
    return dir.path();
}

}  // namespace benchfix
