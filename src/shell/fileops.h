#pragma once
// The my-files strip of the home screen: deleting, renaming and copying the
// selected file. The catalogue is changed under its lock; a copy's folder is
// whole before its row names it, a deleted file's row goes before its folder.
#include <QString>

namespace shell {

void Command15_Click();  // "消す"
void Command29_Click();  // "名前を変える"
void Command52_Click();  // "コピー"

inline const QString kNotOwnFileDeleteMessage = QStringLiteral("他の人が作ったファイルは消せません。");
inline const QString kBrokenRowQuestion = QStringLiteral(
    "このファイルはフォルダ名が正しくないので、開くことも消すこともできません。\n"
    "一覧から消しますか。（フォルダはそのまま残ります）");
inline const QString kFileNotCopiedMessage =
    QStringLiteral("ファイルをコピーできませんでした。ディスクの空きや書き込み先を確かめてください。");

// The signs of 消す, コピー and 名前を変える while the share holds their calls.
inline const QString kDeletingFileHeading = QStringLiteral("【ファイルを消しています。】");
inline const QString kCopyingFileHeading = QStringLiteral("【ファイルをコピーしています。】");
inline const QString kRenamingFileHeading = QStringLiteral("【名前を変えています。】");

// Connects the three buttons (the main window exists).
void ConnectFileOperations();

}  // namespace shell
