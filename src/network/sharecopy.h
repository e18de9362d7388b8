#pragma once
// Copying one of the user's files into a folder of the class share, as
// posting and sending to friends do: the whole file folder with every card,
// thumbnail and medium, the media named without a prefix into the copy's own
// IMG\ and MMDRV\. The order file is written last, so a folder that holds
// one is whole.
#include <QString>

namespace network {

// Makes the open file the user's file in `fileFolder` (ending with "\"):
// FileFolder, FilePrefix, CardCount, CardOrder, CardHitFlags and the screen
// geometry from its order and size files. False when either cannot be read.
bool ReadSourceFile(const QString& fileFolder);

// Copies the open file into `targetFileFolder` (made with its five media
// folders when missing): NFILEINF.DAT, every card with its thumbnail and
// media, NFRAMESIZE.DAT, then NFRAME.DAT. False when a file could not be
// written; what was written stays, without an order file.
bool CopyOpenFileTo(const QString& targetFileFolder);

// Message when a file of the user's cannot be read for copying.
inline const QString kCannotReadFile = QStringLiteral("えらんだファイルを読み込めません。");

}  // namespace network
