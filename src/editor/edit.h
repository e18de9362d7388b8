#pragma once
#include <QString>
#include <cstdint>

// The card-wide commands of the editor: erase the last object, bring erased
// objects back, delete everything; the title strip's snapping and grid dots;
// block editing's bar; finishing the card.

namespace editor {

// The card drawn again, the rubber band taken off first, and the canvas kept
// as the backing copy that later previews and dropped ink are taken off with.
void RedrawCard();

// "消す": the last command line goes; the first of a series keeps the undo copy.
void EraseLastLine();
// "もどす": erased lines come back one per press; outside an erase series the
// list and its undo copy change places.
void RestoreLines();
// "全削除": asks, empties the card and redraws it; the toolbox comes back.
void DeleteAllLines();

// Title strip.
// Snapping on or off, shown on "固"/"自" of the title strip and the text bar.
void ToggleSnapping();
void Command28_Click();  // "固"/"自": snapping
void Command33_Click();  // "点": grid dots off, 8, 16
// Block editing.
void mnubrockedit_Click();
// Block editing (999) or deletion by rectangle (1) takes the canvas: the
// editor menus, the title strip with "終" and the toolbox go until "終わり".
void TakeCanvasForRegions(int16_t blockMode);
void Command17_Click();  // "け　す"
void Command18_Click();  // "いどう"
void Command19_Click();  // "コピー"
void Command10_Click();  // "終わり"
// Edit menu.
void mnuback_Click();
void mnuundo_Click();      // "もどす"
void mnustepedit_Click();  // "図形命令ステップ編集"
void MNUALLDEL_Click();

// The sign shown while a card is saved on a share that keeps it waiting.
inline const QString kSavingHeading = QStringLiteral("【保存しています。】");

// "終": takes the boxes into the card, writes it and its thumbnail. Returns 1
// when the card could not be written: the editor then stays open.
int StoreEditedCard();
// The thumbnail of the current card from the editing canvas, 84 x 54 with the
// card in its top-left 80 x 50. Returns false when it could not be saved.
bool SaveCardThumbnail();

}  // namespace editor
