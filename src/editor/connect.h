#pragma once
// The editor's connections to the windows, made once at start-up: the
// canvas's mouse, the title strip, the block-edit bar, the edit menu, the
// toolbox window and the drag feedback's dialogs.

namespace editor {

void ConnectEditor();

// A card was just opened for editing: no figure, no block editing, no box
// behind characters.
void OnCardOpened();
// The card is drawn: snapping on, the tool status, the backing copy and the toolbox.
void OnEditorReady();

}  // namespace editor
