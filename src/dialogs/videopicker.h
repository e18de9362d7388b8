#pragma once
// The video picker Form21 "ビデオ　ファイル選択" (modeless) and its preview
// window Form20 "ビデオ再生": a video of the open file's media folder or the
// shared one, watched, copied in from another folder; ＯＫ leaves the
// "＞ビデオ" head, the start code, the 320 × 240 area and the video tool.
#include <QString>

namespace dialogs {

inline const QString kForm21 = QStringLiteral("Form21");
inline const QString kForm20 = QStringLiteral("Form20");

// The toolbox's ビデオ: the presets, then Form21 without blocking.
void ShowForm21();

void Form21_File1_Click(const QString& name);
void Form21_Option5_Click();   // "ファイル専用"
void Form21_Option3_Click();   // "共通フォルダ"
void Form21_Command4_Click();  // "再生"
void Form21_Command1_Click();  // "ＯＫ"
void Form21_Command2_Click();  // "キャンセル"
void Form21_Command3_Click();  // "他フォルダ"
// The user closes the preview window.
void Form20_QueryUnload();

}  // namespace dialogs
