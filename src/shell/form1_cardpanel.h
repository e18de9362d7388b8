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
// The editor's menus (with the transition items of "視覚効果"), the search
// menu "探る" and the run's "もどる（表示順）", all hidden.
void BuildEditorMenus(Form1& form);
// The picture items of the editor's "ツール" menu.
void BuildPictureMenuItems(Form1& form);
// The database record panel Form1.Picture14, the memo box Text18 and the note
// title box Text20 beside the card, hidden.
void BuildRecordPanelControls(Form1& form);
// The run bar Form1.Picture7 under the run canvas: "←", "■", "→" and the card line.
void BuildRunBarControls(Form1& form);

}  // namespace shell
