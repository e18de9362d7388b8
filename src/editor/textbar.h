#pragma once
// The text bar Form1.Picture15 of the characters tool: the text typed in
// Text21, its font, direction, size, colours and box, previewed on the
// editing canvas at every change, written as one "＞倍角" line by "決定".
#include <QString>

namespace editor {

// The toolbox's "字": the characters tool with a fresh text bar below the card.
void Form2_Command18_Click();

// The title strip again in place of the text bar.
void HideTextBar();

// Draws the typed characters over the card saved in Picture11.
void DrawTypedText();
// The typed characters shown again after a change of size or colour: where
// they follow the pointer, or else at their place.
void RedrawTypedText();
// The same at a card-relative point; `framed` adds the white frame of
// characters that follow the pointer.
void DrawTypedTextAt(float x, float y, bool framed);

// Text21's text changed (line breaks as the box gives them). Characters the
// card files cannot hold are refused with a message and taken out again.
void Text21_Change();
// A key released in Text21: the arrow keys move the caret of the preview.
void Text21_KeyUp(int keyCode, int shift);
void HScroll1_Change();
void Combo3_Click();
void Command41_Click();  // "明　朝" / "ｺﾞｼｯｸ"
void Command42_Click();  // "横書き" / "縦書き"
void Command57_Click();  // "固" / "自"
void Command7_Click();   // "決定"
void Command43_Click();  // "中止"
// The colour strip of the bar (text colour above, box colour below).
void Picture15_MouseUp(int button, int shift, float x, float y);

// The characters tool's press on the canvas, card-relative: a press on the
// preview picks the characters up, the next one puts them there.
void TypedTextPress(float x, float y);

// The way characters slide in (0 none, 1 to 4 the edge they come from) chosen
// in Combo3, which "決定" and a re-edit's placing press write.
void SetSlideChoice(int slide);

// The text bar's caret, given by its window; tests set it directly.
void SetText21Caret(int position);

inline const QString kUnwritableCharacterTitle = QStringLiteral("文字の入力");
inline const QString kEmptyTextMessage = QStringLiteral("文字が入力されていません。");

}  // namespace editor
