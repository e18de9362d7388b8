#pragma once
// Screen and clipboard capture: the capture bar Form34 and the capture window
// Form41, where an area of the picture taken in is marked with two clicks
// (or the whole picture taken) and saved as a PNG picture into the open
// file's IMG1 or IMG2 under a typed name.
#include <QImage>
#include <QString>

namespace pictures {

inline const QString kForm34 = QStringLiteral("Form34");
inline const QString kForm41 = QStringLiteral("Form41");

void mnucapture_Click();      // "画面のキャプチャー"
void mnuclip_Click();         // "クリップボードから取り込む"
void Form34_Command1_Click();  // "画面  コピー"
void Form34_Command2_Click();  // "クリップ"
void Form34_Command3_Click();  // "終了"

// Puts a picture into the capture window and shows it; false (a beep) for none.
bool TakePictureIn(const QImage& picture);

void Form41_Picture1_MouseDown(int button, float x, float y);
void Form41_Picture1_MouseMove(float x, float y);
void Form41_Command1_Click();  // "終了"
void Form41_Command2_Click();  // "保存"
void Form41_Command3_Click();  // "専用１" / "専用２"

// Why a typed name cannot be a file name in the picture folder; empty when it can.
QString BadFileNameReason(const QString& name);

}  // namespace pictures
