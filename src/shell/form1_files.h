#pragma once
// The home screen and the new-file panel on the main window: their controls
// and the connection of their events to the handlers.
namespace shell {

class Form1;

void BuildHomeControls(Form1& form);
// The new-file panel Picture4 is made and connected when first needed.
void BuildNewFileControls(Form1& form);

// Connects the controls of the home screen (and the card panel's "ﾌｧｲﾙ選択"
// and captions, where they exist) to their handlers.
void ConnectHomeScreen();

}  // namespace shell
