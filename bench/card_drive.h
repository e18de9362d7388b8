#pragma once
// A throw-away drive with one card file open in C:\B\ at card 1.
#include <QString>
#include <QTemporaryDir>

#include "platform/paths.h"
#include "store/state.h"

namespace benchfix {

struct CardDrive {
    QTemporaryDir dir;
    CardDrive() {
        platform::SetDriveRoot(dir.path());
        platform::MakeFolder(QStringLiteral("C:\\"));
        platform::MakeFolder(QStringLiteral("C:\\B"));
        store::ResetSharedState();
        store::folders.CurrentFolder = QStringLiteral("C:\\B\\");
        store::folders.FilePrefix = QStringLiteral("C:\\B\\N");
        store::openFile.CardCount = 1;
        store::openFile.CardOrder[1] = 1;
        store::openFile.CardPosition = 1;
        store::openFile.CurrentCardNumber = 1;
    }
};

}  // namespace benchfix
