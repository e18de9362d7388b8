#pragma once
// The new-file panel: a name, a type and a screen size make a new file of
// cards in the folder of the list, which then opens on the card panel.
#include <QString>
#include <functional>

#include "platform/folders.h"
#include "store/catalogue.h"

namespace shell {

// "作る" on the my-files strip and on the gallery strip: open the panel.
void Command13_Click();
void Command62_Click();
// "作 成" (and Enter in the name box): make the file.
void Command2_Click();
void Text2_KeyDown(int keyCode, int shift);
// "キャンセル".
void Command4_Click();
// The list, the options and the panel give the focus to the name box.
void List2_Click();
void Option_Click();
void Picture4_GotFocus();

// The folder number of a new file: the smallest n from 1 on that no row of
// the catalogue names as "KIPO_" + n and that is not already on disk.
int NewFileFolderNumber();
// Makes the folder of that number, which claims it: two programs never share
// one. Returns the number, 0 when no folder could be made.
int ClaimNewFileFolder();
// "KIPO_" + n.
QString FolderName(int n);
// Takes away a file's folder: its files and its three media folders; false
// when one stays, `left` naming what stays. Called inside a wait.
bool RemoveFileFolder(const QString& folder, platform::LeftInFolder& left);
// A new, empty row 1 of the catalogue; every other row moves down one.
void InsertTopRow();

// What making a new file in the current folder came to.
struct NewFileMade {
    store::CatalogueChange change;  // Written: the folder and its row stand
    int number = 0;                 // of its folder
    QString folder;                 // the folder, without a closing backslash
    bool full = false;              // the catalogue had no room
    platform::LeftInFolder left;    // what of a folder made stays, the file not made
};
// Makes a new file titled `title` (its type code `typeCode`) in the current
// folder: under the catalogue's lock, a folder of its own with its order,
// size and information files, then its row at the top. Nothing of it stays
// when the row could not be written.
NewFileMade MakeNewFile(const QString& title, const QString& typeCode);

// The information file of a new file.
QStringList FileInfoTemplate(const QString& title);

// Ends the program at once (the cancel with an empty list); tests replace it.
extern std::function<void()> endProgramNow;

// Shown when the new file's folder or files cannot be made.
inline const QString kNewFileFailedMessage = QStringLiteral("新しいファイルを作れませんでした。");
// Shown when the catalogue of the folder exists but cannot be read.
inline const QString kCatalogueUnreadableMessage =
    QStringLiteral("ファイルの一覧が読めないので、新しいファイルを作れません。");

}  // namespace shell
