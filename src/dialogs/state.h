#pragma once
// The text-block dialogs' own state between their openings. The characters
// per line and the colour-dialog wait are drawing::feedback's: the sheet reads them.
#include <cstdint>

namespace dialogs {

struct TextEntryState {
    int16_t TextBlockArea = 0;         // 0 whole card, 1 left half, 2 right half, 3 placed by two presses
    int16_t TextBlockReeditFlag = 0;   // 1 while a block taken out of the card is re-edited
    int16_t TextEntryBlockIndex = 0;   // TextBlockIndex kept while the colour dialog is open
};

extern TextEntryState textEntry;

void ResetDialogsState();

}  // namespace dialogs
