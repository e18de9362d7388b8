#pragma once
// Text blocks: the settings dialog Form31 "文書入力" (where the block goes,
// its character size and direction) and the entry dialog Form14 "文章入力"
// (its text, effect and colour), which puts the block into the card's text
// section.
#include <QString>

namespace dialogs {

inline const QString kForm31 = QStringLiteral("Form31");
inline const QString kForm14 = QStringLiteral("Form14");
inline const QString kBlockTooLongMessage =
    QStringLiteral("文章が長すぎて　カードに入りません。\n行を減らしてください。");

// The toolbox's "文": the presets, then Form31 modal.
void Form2_Command19_Click();

void Form31_Area_Click(int area);  // Label2/Picture1 .. Label1/Picture4: 0 to 3
void Form31_Command1_Click();      // "横 書 き": direction
void Form31_Command2_Click();      // "ＯＫ"
void Form31_Command3_Click();      // "キャンセル"

// Shows Form14 for the block of TextBlockLength and TextBlockFontSize.
void ShowForm14();
// Form14's width in pixels for a line of `length` pixels.
int Form14Width(int length);
void Form14_Command1_Click();  // "ＯＫ"
void Form14_Command2_Click();  // "キャンセル"

// Installs the dialogs into the editor's hooks and defines their controls.
void ConnectDialogs();

}  // namespace dialogs
