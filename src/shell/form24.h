#pragma once
// The drive and environment dialog Form24 ("ドライブ・環境設定"): where the
// data lives, stand-alone or network, the computer number, the server drive
// and the school. Its OK writes KIPODRV.DAT and ends the program. The
// handlers read and set the controls through the forms registry, so they run
// the same with or without the dialog on screen.
#include <QString>

namespace shell {

inline const QString kForm24 = QStringLiteral("Form24");
inline const QString kFloppyDriveFile = QStringLiteral("FDDRV.DAT");

// Puts every field to its starting state (the dialog is never filled from the
// settings in force). A machine new to a program folder another machine set
// up is told so and offered that machine's drive, folder, server and school;
// its number is left for the teacher.
void Form24_Load();

// What the dialog says to a machine new to the program folder, when it
// offers the folder's settings and when the folder has none to offer.
inline const QString kNewToFolderText =
    QStringLiteral("このコンピュータは、このフォルダではじめて使われます。\n"
                   "フォルダの設定を入れました。コンピュータ番号を設定してください。");
inline const QString kNewToFolderUnsetText =
    QStringLiteral("このコンピュータは、このフォルダではじめて使われます。\n"
                   "ドライブ・環境を設定してください。");
// What the dialog says instead to this computer under a new host name: it
// is not new, and may keep the number it had (`number`, "" when unknown).
inline QString RenamedComputerText(const QString& formerName, const QString& name,
                                   const QString& number, bool offered) {
    // One line of the dialog's width: the host names are short as a rule.
    return QStringLiteral("名前が「") + formerName + QStringLiteral("」から「") + name +
           QStringLiteral("」に変わったコンピュータです。前の番号") + number +
           QStringLiteral("も使えます。\n") +
           (offered ? QStringLiteral("フォルダの設定を入れました。コンピュータ番号を設定してください。")
                    : QStringLiteral("ドライブ・環境を設定してください。"));
}
// What OK says when another computer of the program folder has the number:
// it is named by its host name, and by the one it had before where it was
// renamed since.
inline QString NumberTakenMessage(int number, const QString& hostName,
                                  const QString& formerName = QString()) {
    return QStringLiteral("コンピュータ番号%1は、このフォルダのコンピュータ「").arg(number) +
           hostName +
           (formerName.isEmpty() ? QStringLiteral("」")
                                 : QStringLiteral("」（前の名前は「") + formerName +
                                       QStringLiteral("」）")) +
           QStringLiteral("が使っています。ほかの番号を設定してください。");
}

// One of the ten drive buttons, by its place 0..9 ("Ａ" .. "Ｊ").
void Form24_DriveButton_Click(int index);

enum class Form24Outcome {
    StayOpen,  // refused or not confirmed: the dialog stays open
    Closed,    // cancelled: nothing written
    Ended,     // settings written; the program must end
};

// OK: checks the fields, writes the drive settings and makes the data folder tree.
Form24Outcome Form24_Command7_Click();
// Cancel.
Form24Outcome Form24_Command8_Click();

// What OK says when the data folder tree or its catalogue cannot be made,
// or the catalogue there cannot be read; the dialog then stays open.
inline QString FolderNotMadeMessage(const QString& folder) {
    return QStringLiteral("「") + folder + QStringLiteral("」フォルダを作れませんでした。使用機保存ドライブを確かめてください。");
}
inline QString CatalogueNotMadeMessage(const QString& path) {
    return QStringLiteral("「") + path + QStringLiteral("」を作れませんでした。使用機保存ドライブを確かめてください。");
}
// The step a refusal of the data folder as a link out of the drives names
// (see store::LinkedFolderMessage): another is chosen here.
inline const QString kLinkedDataFolderStep =
    QStringLiteral("リンクになっていない登録フォルダをえらんでください。");
inline QString CatalogueUnreadableMessage(const QString& path) {
    return QStringLiteral("ファイルの一覧「") + path +
           QStringLiteral("」が読めません。一覧はそのままにしてあります。別の登録フォルダをえらんでください。");
}

// Shows the dialog modal (fields reset first); true when its OK ended the program.
bool ShowForm24Modal();

// The menu entries "ドライブ・環境設定" of the home menu and the card-panel menu;
// true when the program must end.
bool mnudriveset_Click();
bool mnufileset_Click();

// The menu entry "FDﾄﾞﾗｲﾌﾞ名設定": asks for the camera or floppy drive.
void MNUSETFDDRV_Click();

}  // namespace shell
