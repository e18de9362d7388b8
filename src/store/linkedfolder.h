#pragma once
// A step refused because a folder on its way is a link out of the drives
// (see platform::FolderLinkedOutOfDrives): nothing is made or read where it
// leads, and the user is told the folder and what a teacher does of it.
#include <QString>

namespace store {

// What cannot be done in such a folder, as the refusal says it.
inline const QString kCardsNotSavedThere = QStringLiteral("カードを保存できません");
inline const QString kListNotWrittenThere = QStringLiteral("ファイルの一覧を書き出しできません");
inline const QString kNothingWrittenThere = QStringLiteral("書き込めません");

// Of a step refused because the folder `windowsFolder` is such a link:
// `refused` says what cannot be done in it. Removing a file would not help.
// The data folder (or a folder that holds it) is chosen again in the drive
// settings; a folder in it is made a plain folder. `step`, where given, is
// what the reader does instead.
QString LinkedFolderMessage(const QString& windowsFolder,
                            const QString& refused = kNothingWrittenThere,
                            const QString& step = QString());
// Of a change whose lock could not be had, told by `usual`: where the last
// lock this thread asked for was refused as leading out of the drives (see
// platform::LockLinkedOutFolder), that refusal, naming the folder.
QString LockRefusedMessage(const QString& usual, const QString& refused = kNothingWrittenThere);

}  // namespace store
