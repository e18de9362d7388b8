#pragma once
// "最初からやり直し" of the editor's menu: the unsaved changes of the card
// being edited are thrown away.

namespace editor {

// Reads the card again from its file, checks its transition alone in the
// transition menu, puts the drawing attributes back to their defaults and
// draws the card.
void mnureload_Click();

}  // namespace editor
