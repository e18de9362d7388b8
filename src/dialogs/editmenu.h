#pragma once
// The edit menu Form25 "編集メニュー", opened by a right press of the select
// tool on a drawn object (SelectedLine) or a text block
// (TextBlockSelectedFlag): delete it, correct it, or move a drawn object to
// the start or the end of the drawing order.
#include <QString>

namespace dialogs {

inline const QString kForm25 = QStringLiteral("Form25");

// Shows the menu modal for the element picked.
void ShowForm25();
// "訂　正" enabled or not (the hit tests decide for the element found).
void EnableCorrectButton(bool enabled);

void Form25_Command1_Click();  // "削　除"
void Form25_Command2_Click();  // "訂　正"
void Form25_Command3_Click();  // "キャンセル"
void Form25_Command4_Click();  // "先頭へ"
void Form25_Command5_Click();  // "後尾へ"

// The command lines as they are become the one-level undo copy, so that
// もどす after the change about to be made gives this card back.
void KeepUndoCopy();

// The rebuilt line of a box, rounded box, circle or ellipse whose fill is
// corrected; `line` is the stored line. Empty for any other line.
QString RefilledShapeLine(const QString& line, int fillColour, int fillPattern);

// The select tool's presses, the edit menu and the step editing wired into
// the editor and the hit tests.
void ConnectEditing();
void DefineForm25();

}  // namespace dialogs
