#pragma once
// Form1.Timer2: every second in network mode, a cycle of 16 ticks that
// collects posted works on the master machine, reads one mail for this
// machine, blinks the mail button and refreshes a shared home list.
#include <QString>

namespace network {

void Timer2_Timer();

// Reads the first readable mail file addressed to this machine; a file that
// stays unreadable is set aside. True when a file was taken.
bool ReadOneMail();
// Waits until the poll's look for this machine's mail, made off the
// window's thread, is done; the next tick takes the mail it found.
void WaitForMailLook();
// The same for the read of the shared list's catalogue.
void WaitForListLook();

// The screen lock: hides the dialogs, keeps a mail being written, covers the
// screen. The unlock and a click on Form13 uncover it.
void LockScreen();
void UnlockScreen();
void Form13_Click();

// How long a drop file that cannot be read may wait before it is set aside
// (a peer without atomic writes may still be writing it).
constexpr int kUnreadableMailSeconds = 60;
// At how many looks in a row a list of the mail taken that stands but
// cannot be read no longer holds this machine's mail back (the looks a
// cycle apart): mail is then taken without it, and one the share kept may
// come again.
constexpr int kUnreadableTakenListLooks = 4;

}  // namespace network
