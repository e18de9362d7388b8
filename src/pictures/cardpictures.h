#pragma once
// The card as a picture: the whole card saved as a BMP file or put on the
// clipboard at full or half size, and the part-save tool started. The card
// is drawn as output first, without the editor's marks.
#include <QImage>

namespace pictures {

void MNUIMGCOPY_Click();   // "画面をクリップボードにコピー"
void MNUIMGCOPY2_Click();  // "画面をクリップボードにコピー（２分の１）"
void MNUIMGSAVE2_Click();  // "全画面保存"
void MNUIMGBSAVE_Click();  // "部分イメージ保存"

// The clipboard's picture (null when it holds none), and a picture put there.
QImage ClipboardPicture();
void PutOnClipboard(const QImage& picture);

}  // namespace pictures
