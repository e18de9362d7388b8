#pragma once
// Card search of database files (Form19 "調べる", menu "探る"): cards whose
// tags and items differ from what is entered are hidden and lose their marks.

namespace shell {

// Opens Form19, filled with the file's tag and item names and choices.
void MNUKENSAKU_Click();
// "しぼる": hides the shown cards that do not match the boxes of Form19.
void Form19_Command1_Click();
// "全カード": every card shown again (cleared marks stay cleared).
void Form19_Command2_Click();

// Connects the menu (the main window exists).
void ConnectSearch();

}  // namespace shell
