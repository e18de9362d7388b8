#pragma once
// The sound picker Form8 "音　ファイル選択": a WAV or MIDI file of the open
// file's sound folder or the shared one, listened to, recorded, saved,
// deleted, copied in; its ＯＫ leaves the "＞サウンド" head, the start code and
// the button's look for the canvas's next press. Form35 "ファイル転送エラー"
// asks what to do when a copied file's name is taken.
#include <QString>

namespace dialogs {

inline const QString kForm8 = QStringLiteral("Form8");
inline const QString kForm35 = QStringLiteral("Form35");
inline const QString kTypeNameMessage = QStringLiteral("ファイル名をタイプしてください。");
inline const QString kPickNameMessage = QStringLiteral("ファイル名をえらんでください。");
inline const QString kOverwriteQuestion = QStringLiteral("このファイルに上書きしてよろしいですか？");
inline const QString kDeleteQuestion = QStringLiteral("このファイルに削除してよろしいですか？");
inline const QString kSameNameLabel = QStringLiteral("転送先に同じ名前のファイルが見つかりました。上書きしますか？");
inline const QString kNoRecordingMessage = QStringLiteral("保存する録音がありません。先に「録音」を押してください。");
inline const QString kRecordingNotSavedMessage =
    QStringLiteral("録音を保存できませんでした。ディスクの空きや書き込み先を確かめてください。");
inline const QString kDeleteFailedMessage = QStringLiteral("ファイルを削除できませんでした。");

// The toolbox's 音: the sound tool, the presets, then Form8 modal.
void ShowForm8();

void Form8_File1_Click(const QString& name);
void Form8_Option5_Click();           // "ファイル専用"
void Form8_Option3_Click();           // "共通フォルダ"
void Form8_Option4_Click(int index);  // "音ぷ", "ｽﾋﾟｰｶｰ", "とう明ボタン"
void Form8_Command22_Click();         // "録音"
void Form8_Timer1_Timer();
void Form8_Command21_Click();  // "■"
void Form8_Command19_Click();  // "保存"
void Form8_Command1_Click();   // "OK"
void Form8_Command2_Click();   // "ｷｬﾝｾﾙ"
void Form8_Command3_Click();   // "他フォルダ"
void Form8_Command4_Click();   // "ﾌﾛｯﾋﾟｰ取込"
void Form8_Command18_Click();  // "削除"
void Form8_Command20_Click();  // "▼"

// The same-name dialog for `name`: the name to copy under, "" when cancelled.
QString AskSameName(const QString& name);
void Form35_Command1_Click();  // "ＯＫ"
void Form35_Command2_Click();  // "ｷｬﾝｾﾙ"

}  // namespace dialogs
