#pragma once
// Sending a file of my files to friends logged in on the class share
// (Form17 "友だちに送る").
#include <QString>

namespace network {

inline const QString kForm17 = QStringLiteral("Form17");
inline const QString kNoFriendChosenMessage =
    QStringLiteral("送る友だちが えらばれていません。\nリストで友だちを えらんでから、「送　る」をおしてください。");

// The sign over the window while the file goes to the friends.
inline const QString kSendingHeading = QStringLiteral("【送っています。】");

void Command36_Click();        // prepares and shows the dialog
void Form17_Command1_Click();  // send
void Form17_Command2_Click();  // cancel

// The folder name a send makes in an inbox: "TKIPO_<own>_<row>_<code>", with
// "_2", "_3", … after it when that inbox already holds the name. The folder
// is made here: making it is the claim. Empty when no name could be had.
QString ClaimInboxFolder(const QString& inbox, const QString& row, const QString& code);

}  // namespace network
