#pragma once
// The second press on a selected object: its line is taken out of the card
// and the tool of its kind takes over, with the handle under the pointer
// as the point being dragged. The next left press writes the object back
// into its own slot; a right press, or anything that leaves the re-edit
// half done, puts the old line back.

#include "drawing/toolcodes.h"

namespace editor {

// The press on the selected object, canvas pixels. An object that no tool
// re-edits (or whose picture cannot be loaded) stays in the card untouched.
void ReeditSelectedObject(float x, float y);

// The one test of "is an object being reshaped?": an object is out of the
// card for its re-edit (sub-mode 2, its slot in SelectedLine) and not yet put down.
bool ReeditOpen();
// True while a re-edit sets up the tool of its kind: that tool change is the
// re-edit's own and does not end it.
bool ReeditArming();
// Sets the tool that re-edits the object just taken out.
void ArmReeditTool(drawing::ToolCode tool);
// The re-edited line back into its slot and the undo copy as it was before
// the re-edit; sub-mode 0, nothing selected. The caller redraws.
void PutReeditedLineBack();
// A re-edit left half done (another tool, a card-wide command, block editing,
// "終") ends as a right press would end it: the line back, the card redrawn.
void EndOpenReedit();

// The tool change hook: an open re-edit and a picked-up text block go back
// before any other tool takes over. Installed as drawing's ToolLeaving.
void ToolLeaving(int16_t from);
void InstallToolLeaving();

}  // namespace editor
