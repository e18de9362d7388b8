#pragma once
// The folder browser Form40 "画像選択画面": thumbnails of any folder, marks,
// and the marked pictures copied into the picture picker's folder. It starts
// in the user's own picture folder and offers it beside the drives.
#include <QString>
#include <QStringList>
#include <vector>

#include "pictures/picker.h"

namespace pictures {

inline const QString kForm40 = QStringLiteral("Form40");

// The places the drive list offers: the user's picture folders (local paths)
// and the drives of the drive root ("C:\"), with their captions.
struct BrowsePlace {
    QString caption;
    QString folder;  // ending in a separator
};
std::vector<BrowsePlace> BrowsePlaces();

// The picker's "他フォルダ": no marks, the first place listed and drawn, then
// the browser shown modal (when there is a window).
void Form3_Command3_Click();

void Form40_Picture1_MouseDown(int button, float x, float y);
void Form40_VScroll1_Change(int value);
// The drive list chose place `index`; the folder list goes there.
void Form40_Drive1_Change(int index);
// The folder list chose a folder (a sub-folder name of the folder shown, or "..").
void Form40_Dir1_Change(const QString& entry);
void Form40_Command1_Click();  // "画像コピー"
void Form40_Command2_Click();  // "キャンセル"

// The folder list's entries for BrowseFolder: ".." (not at a place's top)
// and the sub-folders, sorted.
QStringList BrowseFolderEntries();

// Copies the marked pictures into PictureSourceFolder and lists the picker
// again, as a wait whose calls go aside.
void CopyMarkedImages();

}  // namespace pictures
