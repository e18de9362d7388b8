#pragma once
// The mail window Form18: reading received and sent mail, writing a mail or a
// reply and sending it to users picked from the participant list.
#include <QString>
#include <functional>

namespace network {

inline const QString kForm18 = QStringLiteral("Form18");
inline const QString kReceivedHeader =
    QStringLiteral("！　　　もらった日時　　　　　　出した人　　　　　　タイトル");
inline const QString kSentHeader =
    QStringLiteral("！　　　送った日時　　　　　　　送った人　　　　　　タイトル");

// How the network's windows are shown and hidden; the program installs the
// real windows, tests leave them empty.
struct WindowHooks {
    std::function<void(const QString& form)> ShowModal;
    std::function<void(const QString& form)> Hide;
    std::function<void()> ShowScreenLock;
    std::function<void()> HideScreenLock;
};
extern WindowHooks windowHooks;

void Command51_Click();        // opens the window
void Form18_Command1_Click();  // received mail
void Form18_Command7_Click();  // sent mail
void Form18_List1_Click(int index);
void Form18_Command4_Click();  // write a mail
void Form18_Command2_Click();  // write a reply
void Form18_Command5_Click();  // send
void Form18_Command6_Click();  // discard
void Form18_Command3_Click();  // close

// Shared with the screen lock.
void SaveReceivedMail();
void ResetMailWindow();

// A list line of a received or sent row.
QString ReceivedLine(int row);
QString SentLine(int row);

}  // namespace network
