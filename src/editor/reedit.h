#pragma once
// The second press on a selected object: its line is taken out of the card
// and the tool of its kind takes over, with the handle under the pointer
// as the point being dragged.

namespace editor {

void ReeditSelectedObject(float x, float y);

}  // namespace editor
