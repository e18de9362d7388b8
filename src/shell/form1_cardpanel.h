#pragma once
// Controls of the card panel and of the bars shown when a card is opened from
// it, each from its own table.

namespace shell {

class Form1;

// The mode strip, prompt, user label, carried-card picture and scroll bar on
// the card panel Form1.Picture2.
void BuildCardPanelControls(Form1& form);
// The title strip Form1.Picture10 over the editing canvas: the card title and "終".
void BuildTitleStripControls(Form1& form);
// The card panel's file menu with the mark commands, and the run's mark item.
void BuildCardPanelMenus(Form1& form);
// The run bar Form1.Picture7 under the run canvas: "←", "■", "→" and the card line.
void BuildRunBarControls(Form1& form);

}  // namespace shell
