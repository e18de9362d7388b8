#pragma once
// Text blocks: the settings dialog Form31 "文書入力" (where the block goes,
// its character size and direction) and the entry dialog Form14 "文章入力"
// (its text, effect and colour), which puts the block into the card's text
// section.
#include <QString>

namespace dialogs {

inline const QString kForm31 = QStringLiteral("Form31");
inline const QString kForm14 = QStringLiteral("Form14");
// Asked by Escape and the close box when キャンセル would lose typed text.
inline const QString kDiscardTextQuestion = QStringLiteral("書いた文章を取り消して、とじますか。");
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
// True when キャンセル would lose typed text: the text is not the block's as
// Form14 opened (empty for a new block, the old text for a re-edited one).
bool Form14_TextTyped();
// The colour box: the colour dialog Form7, then the entry again with the colour.
void Form14_Picture1_Click();
// The menu "ペースト": the clipboard's text in place of the selection.
void Form14_mnuharituke_Click();

// The pop-up window Form6's "とじる". While authoring, its text (line breaks
// as "<BR>") is appended to the pending "＞ウィンド" line, which is returned;
// text the card cannot hold is refused and "" returned, the window staying
// open. At run time it only closes and returns the line unchanged.
inline const QString kForm6 = QStringLiteral("Form6");
QString Form6_Command1_Click(const QString& pendingCommand);

// Installs the dialogs into the editor's hooks and defines their controls.
void ConnectDialogs();

}  // namespace dialogs
