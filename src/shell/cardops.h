#pragma once
// Inserting, moving, copying and deleting cards on the card panel's edit
// strip, with the confirmation dialog Form12. The order file and the card
// files change so that a failure part-way leaves the file as it was: new card
// files first, the order file last (under its lock), memory only after both.
#include <QString>
#include <functional>

namespace shell {

// Form12 "カード編集メッセージ": the question for the panel mode and the card's
// thumbnail; true for "Ｏ Ｋ". Tests install their answer; empty shows the window.
extern std::function<bool()> form12Answer;

// The answer of the last Form12, 1 OK, 0 cancel.
extern int16_t CardOperationConfirmed;

// Shows Form12 for CurrentPanelMode. On OK in modes 4, 5 and 21 the panel
// turns to picking the destination (mode 14, 15 or 31).
bool ShowForm12();
// The question Form12 asks in a panel mode.
QString Form12Question(int mode);

// Mode 3, 4 and 5, 6, 14, 15 (clicked position in CardPosition).
void InsertCard();
void PickCardToMoveOrCopy();
void DeleteCard();
void MoveCardHere();
void CopyCardHere();

// The strip back to picking a source after a move or a copy.
void BackToSourcePicking(int mode);

// Puts these into the card panel's hooks.
void InstallCardOperations();

}  // namespace shell
