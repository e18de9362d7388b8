#pragma once
// Opening the file selected on the home screen onto the card panel, and what
// opening and creating a file share: the tag lists and the file caption.
#include <QString>

namespace shell {

// "ﾌｧｲﾙを見る": opens the selected file of the list (also the list's double
// click and Enter).
void Command1_Click();

// Makes a file the open one: its prefix and folder, the picture and media
// folders, its information file, and the current settings file.
void EnterFileFolders(const QString& prefix, const QString& fileFolder);

// The selected row of the home list names a file.
bool FileSelected();

// The tag captions and choice lists of the record panel from the file
// information just read; with `searchDialog` also those of the search dialog,
// and then empty choices are left out.
void FillTagLists(bool searchDialog);
// The choices of a tag's choice list "{a}{b}": empty when shorter than three characters.
QStringList SplitTagChoices(const QString& list);

// Reads the scrapbook's list (ScrapbookFolder + "FRAME.DAT") into ScrapOrder
// and ScrapCount, as far as it can be read.
void ReadScrapbookList();

// The card panel's file caption: the title padded with ideographic spaces to
// 16 characters, then " 作者:" and the owner.
QString FileCaptionText(const QString& title, const QString& owner);

// Shown when a row's folder is not one of this folder's files.
inline const QString kBadFolderMessage = QStringLiteral("このファイルのフォルダ名が正しくないので、開けません。");
// Shown when the card order of a file cannot be read.
inline const QString kBadOrderMessage = QStringLiteral("このファイルのカードの順番が読めないので、開けません。");

}  // namespace shell
