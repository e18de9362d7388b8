#pragma once
// The home screen's file list: picking a file with the mouse or the keys,
// scrolling, and the way back from an open file to the list.
namespace shell {

// x, y in pixels of the list.
void Picture16_MouseDown(int button, int shift, double x, double y);
void Picture16_KeyDown(int keyCode, int shift);
void Picture16_DblClick();
// The list's scroll bar moved to catalogue.VScroll2Value.
void VScroll2_Change();

// "ﾌｧｲﾙ選択" on the card panel: back to the file list (in the edit strip,
// where the button reads "消　す", the next card clicked is deleted).
void ReturnToFileList();
// The user and file captions of the card panel.
void Label24_Click();
void Label26_Click();

// Shows "ﾃﾞｰﾀﾍﾞｰｽ設計" only while a database file is selected.
void ShowDatabaseDesignButton();

}  // namespace shell
