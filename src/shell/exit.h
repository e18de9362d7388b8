#pragma once
// Ending the program: the home screen's "終わり", the "終わり" entries of the
// home and card-panel menus, and closing the main window. Each asks first;
// on consent it cleans up what the run left and the caller ends the program.
namespace shell {

// Each returns true when the user agreed and the program must end now.
bool Form1_Command14_Click();
bool MNUEXIT1_Click();
bool MNUEXIT_Click();
// Closing the main window: false cancels the close.
bool Form1_QueryUnload();
// "キャンセル" of the new-file panel when the list is empty.
bool EndFromNewFilePanel();

// Deletes this computer's participant file on the class share (network mode only).
void RemoveParticipantFile();

}  // namespace shell
