#pragma once
// The select tool's presses on the editing canvas, canvas pixels as pressed
// (not clamped or snapped). A left press picks a text block or, from the last
// command line down, the drawn object on top; a second press on the picked
// one takes it up (a text block, to be moved) or re-edits it. A right press
// opens the edit menu for the element under the pointer.

namespace dialogs {

void SelectPress(int button, float x, float y);

}  // namespace dialogs
