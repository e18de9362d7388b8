#pragma once
// The scrapbook on the card panel: its buttons (record, add to the file,
// delete, all into the file, empty, ＨＤ/ＦＤ) and the transfers its modes
// make. Card files are written before the list or order file that names them.
#include <QString>

namespace shell {

void Command30_Click();  // "記録する": mode 20
void Command3_Click();   // "ﾌｧｲﾙに加える": mode 21
void Command53_Click();  // "消す": mode 22
void Command39_Click();  // "もどる" or "すべて消す"
void Command54_Click();  // "すべてﾌｧｲﾙへ"
void Command55_Click();  // "ＨＤ"
void Command56_Click();  // "ＦＤ"

// The panel modes' transfers (clicked position in CardPosition, slot in ScrapSlot).
void RecordIntoScrapbook();
void PickScrapbookCard();
void DeleteScrapbookCard();
void InsertScrapbookCardHere();

inline const QString kScrapbookNotWrittenMessage =
    QStringLiteral("スクラップブックに書き込めませんでした。ディスクの空きや書き込み先を確かめてください。");
inline const QString kScrapbookNotEmptiedMessage =
    QStringLiteral("スクラップブックのカードを消せませんでした。フォルダが使われていないか確かめてください。");

// Offers the scrapbook's steps only where they have a folder: the steps on
// its cards while there is a scrapbook folder, ＨＤ while there is a pupil's
// folder (none in a session of a class file opened from the command line).
void OfferScrapbookSteps();

// Puts the transfers into the card panel's hooks and connects the buttons.
void InstallScrapbook();

}  // namespace shell
