#pragma once
// The second press on a selected object: its line is taken out of the card
// and the tool of its kind takes over, with the handle under the pointer
// as the point being dragged. The next left press writes the object back
// into its own slot; a right press, or anything that leaves the re-edit
// half done, puts the old line back.

namespace editor {

// The press on the selected object, canvas pixels. An object that no tool
// re-edits (or whose picture cannot be loaded) stays in the card untouched.
void ReeditSelectedObject(float x, float y);

// Whether an object is out of the card being re-edited (sub-mode 2).
bool ReeditOpen();
// The re-edited line back into its slot and the undo copy as it was before
// the re-edit; sub-mode 0, nothing selected. The caller redraws.
void PutReeditedLineBack();
// A re-edit left half done (another tool, a card-wide command, block editing,
// "終") ends as a right press would end it: the line back, the card redrawn.
void EndOpenReedit();

}  // namespace editor
