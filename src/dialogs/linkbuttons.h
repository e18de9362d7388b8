#pragma once
// Link buttons: the set-up Form16 "リンクの設定" of a new button (menu
// "リンクボタン設定"), the small menu Form10 and the caption editor Form15 of a
// placed one, and the delete dialog Form22 "ボタン削除" (menu "リンクボタン削除").
#include <QString>

namespace dialogs {

inline const QString kForm16 = QStringLiteral("Form16");
inline const QString kForm10 = QStringLiteral("Form10");
inline const QString kForm15 = QStringLiteral("Form15");
inline const QString kForm22 = QStringLiteral("Form22");
inline const QString kNoLinkButtonsMessage = QStringLiteral("リンクボタンがありません。");
inline const QString kLinkButtonsFullMessage =
    QStringLiteral("リンクボタンは１枚のカードに100個までです。\nいらないボタンを削除してから設定してください。");
inline const QString kTransparentButtonMessage = QStringLiteral("透明ボタンの範囲を指定してください。");
inline const QString kDeleteLinkButtonQuestion = QStringLiteral("このリンクボタンを削除します。");
inline const QString kLinkEditOnlyMessage = QStringLiteral("リンクボタンのみ、編集できます。");
inline const QString kQuotedPictureNameMessage =
    QStringLiteral("名前に「'」のある画像はボタンにできません。\nファイル名を変えてから選んでください。");
// Asked by Escape and the close box of Form16 and Form15 when a caption has been typed.
inline const QString kDiscardCaptionQuestion =
    QStringLiteral("ボタンの文字を取り消して、とじますか。");
inline const QString kLinkPickPrompt = QStringLiteral(" リンク先を　指定してください。");

// A LinkButtonRecord: 'caption',kind,target,x,y,w,h,size,0 (a blank before a
// card number). The caption must already be fit for its quotes.
QString LinkButtonRecord(const QString& caption, int kind, int target, float x, float y, float w, float h,
                         int textSize);
// A transparent area: '',2,target,x,y,w,h.
QString LinkAreaRecord(int target, float x, float y, float w, float h);
// A picture button: 'name',5,target,x,y,w,h,scale,orientation (w, h already scaled).
QString LinkPictureRecord(const QString& name, int target, float x, float y, float w, float h, float scale,
                          float orientation);
// ExtentWidth/Height: the caption's extent on the canvas in the caption font
// (ＭＳ ゴシック, 14 × LinkTextSize points) plus 12 each way.
void MeasureLinkCaption();
// A caption fit for its quotes: "'" becomes "’".
QString LinkCaptionText(const QString& typed);

// Set-up.
void Form1_MNUBUTTON_Click();
void Form16_Command1_Click();  // "ＯＫ"
void Form16_Command2_Click();  // "ｷｬﾝｾﾙ"
// True when ｷｬﾝｾﾙ would lose a typed caption (the box opens empty).
bool Form16_CaptionTyped();
// The thumbnail files of the current card: "_" 84 × 54, "_M" 164 × 104.
QString CardThumbnailPath(bool large);

// Editing.
void Form1_MNUBUTTONHENSYU_Click();
// The canvas's right press on the selected button (SelectedLinkButton and the
// button's record in the working state).
void ShowForm10();
void Form10_Command1_Click();  // "訂　正"
void Form10_Command2_Click();  // "削　除"
void Form10_Command3_Click();  // "キャンセル"
void Form15_Command1_Click();  // "ＯＫ"
void Form15_Command2_Click();  // "キャンセル"
// True when キャンセル would lose a retyped caption (the box opens with the button's own).
bool Form15_CaptionTyped();

// Deletion.
void Form1_MNUBUTTONEDIT_Click();
void Form22_HScroll1_Change(int value);
void Form22_Command1_Click();  // "ＯＫ"
void Form22_Command2_Click();  // "ｷｬﾝｾﾙ"
void Form22_Command3_Click();  // "全削除"
void Form22_Command4_Click();  // "削除"
void Form22_Command5_Click();  // "戻す"

}  // namespace dialogs
