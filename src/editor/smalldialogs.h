#pragma once
// The editor's small dialogs: the colour dialog Form7 ("線や縁の色設定" for
// lines, "中の色設定" for fills), the line style Form4, the point size Form32
// and the pause Form23. Each is shown modal through editor/modal.h; its
// handlers take the clicks as the user makes them.
#include <QString>

namespace editor {

// Colour dialog.
void ShowForm7(const QString& caption);
QString Form7Caption();
// The dialog's inside: exactly its colour grid, with the pattern column for fills.
int Form7Width(bool fill);
void DrawForm7();
void Form7_MouseDown(int button, int shift, float x, float y);
void Form7_Command2_Click();  // "ＯＫ"
// "ｷｬﾝｾﾙ": the select tool and the toolbox, except for a text block on its
// way and for characters being typed, which keep their tool and typing.
void Form7_Command1_Click();

// The colour strip of the text bar: characters above, their box below.
void DrawColourBar();

// Line style: buttons 1 to 8 ("実線", "点線", "一点鎖線", "二点鎖線", "やや細い", "中太", "太い",
// "極太").
void ShowForm4();
void Form4_Command_Click(int index);

// Point size.
void ShowForm32();
void DrawForm32();
void Form32_Picture1_MouseDown(int button, int shift, float x, float y);
void Form32_Command1_Click();  // "キャンセル"

// Pause: buttons 0 to 4 write "＞停止 0.1" .. "＞停止 3".
void ShowForm23();
void Form23_Command1_Click(int index);
void Form23_Command2_Click();  // "キャンセル"

// The dialogs that do not wait (the colours, the line style) close with the
// editor: none stays over the card panel or run mode.
void CloseEditorDialogs();

// Beeps and says that the card holds no more objects.
void RefuseFullCard();

}  // namespace editor
