#pragma once
// Step editing of the command list, Form5 "ステップ編集": the scroll bar
// chooses a step n, the card shows its first n lines with line n marked, and
// line n can be deleted or moved to either end. The list is changed in place;
// ＯＫ keeps it, ｷｬﾝｾﾙ puts back the list the dialog opened on.
#include <QString>

namespace dialogs {

inline const QString kForm5 = QStringLiteral("Form5");

// The edit menu's "図形命令ステップ編集".
void Form1_mnustepedit_Click();

// Algorithms of the dialog, named by their controls.
void Form5_Activate();
void Form5_HScroll1_Change(int value);
void Form5_Command1_Click();  // "削除"
void Form5_Command2_Click();  // "全削除"
void Form5_Command5_Click();  // "先頭へ"
void Form5_Command6_Click();  // "後尾へ"
void Form5_Command7_Click();  // "前削除"
void Form5_Command8_Click();  // "後削除"
void Form5_Command4_Click();  // "ＯＫ"
void Form5_Command3_Click();  // "ｷｬﾝｾﾙ"

void DefineForm5();

}  // namespace dialogs
