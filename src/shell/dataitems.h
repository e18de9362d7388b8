#pragma once
// The definitions of a database file (Form37 "データ項目の登録"): subtitle,
// four tag categories with their choices and four data items, kept in the
// file's information file.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace shell {

// A choice list "{a}{b}" as the lines of a box, and back.
QString ChoicesToBox(const QString& list);
QString BoxToChoices(const QString& box);

struct FileDefinitions {
    QString title, subtitle;
    std::array<QString, 4> tagNames, choiceBoxes, itemNames;  // categories 1..4 at 0..3
};
// The ten lines of the information file. Typed quotes and braces are made
// full-width, so that no value ends early and no choice splits.
QStringList FileInfoLines(const FileDefinitions& d);

// Form37 as a window; tests install what its buttons do instead.
extern std::function<void()> form37Window;

// "ﾃﾞｰﾀﾍﾞｰｽ設計": opens Form37 for the selected file.
void Command32_Click();
// "ＯＫ" of Form37: writes the information file; false (told, the dialog stays) when it cannot.
bool Form37_Command11_Click();

// Enter, Down and Up (Windows key codes 13, 40, 38) in a box of Form37: the
// box the focus moves to, "" when it stays.
QString Form37_NextBox(const QString& box, int keyCode);

inline const QString kFileInfoNotWrittenMessage =
    QStringLiteral("データ項目を書き込めませんでした。ディスクの空きや書き込み先を確かめてください。");

void ConnectDataItems();

}  // namespace shell
