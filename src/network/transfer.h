#pragma once
// Transfers of whole files between the data folders of two drives (a class
// computer and a floppy or removable disk): the drive dialog Form27, the
// choice of the other file, and the two commands of the card panel's file
// menu, which are never shown.
#include <QString>

namespace network {

inline const QString kForm27 = QStringLiteral("Form27");

// Drive button of Form27 for `letter` ('A'..'J'): TargetFolder = its root,
// the letter in Text1, and the KIPORIN folders of the drive in List1.
void Form27_DriveClick(QChar letter);
// A letter key typed in Form27.Text1 chooses that drive (the list stays).
void Form27_Text1_KeyDown(int keyCode);
void Form27_Command9_Click();   // OK
void Form27_Command10_Click();  // cancel

// Runs Form27, then lets the user pick a file of the chosen data folder's
// catalogue in Form28; offers a new data folder when it has no catalogue.
// Result in TargetFileFolder (empty: nothing chosen) and TargetBaseFolder.
void ChooseTransferFile();

void mnutenso_Click();        // "ファイルを送る"
void MNUFILETUNAGU2_Click();  // "ファイルを取り込む"

}  // namespace network
