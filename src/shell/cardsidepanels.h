#pragma once
// The boxes beside a card opened from the card panel: the record panel of a
// database card, the memo and second title box of a note.

namespace shell {

// Places, fills and shows them for the open file's type. A run gives a note's
// memo box 4 pixels more height on the wide screens.
void ShowCardSidePanels(bool forRun);
// The sizes of the editing and run canvases for the card: (CardWidth + 16) x (CardHeight + 16).
void SizeCardCanvases(bool runCanvasToo);

}  // namespace shell
