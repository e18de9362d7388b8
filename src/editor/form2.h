#pragma once
// The toolbox Form2 "作図ボックス": a tool window beside the main window. A
// tool button takes the figure in progress off, sets the tool and hides the
// toolbox; the edit buttons change the card's command list at once. The
// handlers work through the forms registry, with or without the window.
#include <QRect>
#include <QString>

namespace editor {

inline const QString kForm2 = QStringLiteral("Form2");
// The toolbox window's inside.
constexpr int kToolboxWidth = 193, kToolboxHeight = 233;

void ShowToolbox();
void HideToolbox();
// Shows the toolbox 100 pixels left of and 50 above the last press on the
// canvas; `placed` (canvas pixels), what that press has just put on the card,
// is kept clear where the screen leaves room beside it.
void ShowToolboxNearClick(const QRect& placed = QRect());

// Takes the selection marks off the picked object, if any.
void ReleaseSelection();

// Tool buttons.
void Form2_Command1_Click();   // "・" point, then the point size
void Form2_Command2_Click();   // "／" line
void Form2_Command3_Click();   // "□" box
void Form2_Command6_Click();   // "○" circle
void Form2_Command20_Click();  // "０" ellipse
void Form2_Command21_Click();  // "（" arc
void Form2_Command22_Click();  // "⊃" half ellipse left or right
void Form2_Command23_Click();  // "∩" half ellipse up or down
void Form2_Command24_Click();  // rounded box
void Form2_Command25_Click();  // "自由線"
void Form2_Command26_Click();  // paint, then the fill colour
void Form2_Command19_Click();  // "文": text-block settings
void Form2_Command10_Click();  // "矢印" arrow
void Form2_Command12_Click();  // "マス目" grid of squares
void Form2_Command8_Click();   // "図形編集": the select tool
void Form2_Command29_Click();  // "停止": the pause dialog
// Buttons whose dialogs sit above the editor (through its hooks).
void Form2_Command28_Click();  // "音": the sound picker
void Form2_Command7_Click();   // "ビデオ": the video picker
void Form2_Command13_Click();  // "表作成": the table and chart editor
void Form2_Command31_Click();  // "外部ﾌﾟﾛｸﾞﾗﾑ": the program picker
// Edit buttons.
void Form2_Command4_Click();   // "消す"
void Form2_Command5_Click();   // "もどす"
void Form2_Command14_Click();  // "全削除"
void Form2_Command15_Click();  // "範囲削除": deleting by rectangle
void Form2_Command16_Click();  // "ﾎﾞﾀﾝ編集"

// A button whose tool is not built yet: a beep, and the toolbox stays.
void Form2_NotYet_Click();

// Builds the tool window (once) and connects its buttons.
void BuildForm2Window();

}  // namespace editor
