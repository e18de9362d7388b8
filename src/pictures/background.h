#pragma once
// The background picker Form29 "背景選択": fifty swatches of the built-in
// backgrounds, a picture file of the user's own, or none. The result is the
// current card's CardBackground.
#include <QString>

namespace pictures {

inline const QString kForm29 = QStringLiteral("Form29");
inline constexpr int kSwatchCount = 50;

// The built-in background a swatch stands for ("back001.PNG" for swatch 0).
QString SwatchBackground(int swatch);

// Draws the gradients, colour pages, note pages and preview pictures.
void DrawSwatches();

void Form29_Picture1_Click(int swatch);
void Form29_Command1_Click();  // "その他のファイル"
void Form29_Command2_Click();  // "キャンセル"
void Form29_Command3_Click();  // "背景なし"

// The editor's menu item "背景選択": the picker modal, then the card drawn again.
void mnubackcolor_Click();

}  // namespace pictures
