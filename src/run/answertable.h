#pragma once
// The answer table editor Picture13: the expected answers of a typed quiz
// ("タイプ１"), one per row with its mark and reply, edited while the card is
// edited; and the place of the typed-answer panel on the card.
#include <QString>

namespace run {

void DrawAnswerTable();
void Picture13_MouseDown(int button, int shift, double x, double y);  // selects a row
void Command12_Click();                  // "消 す": deletes the current row
void Command58_Click();                  // "回答らん表示位置": moves the typed-answer panel
void Command59_Click();                  // "終了"
void Combo4_Click(const QString& mark);  // a mark chosen from the list
void Combo2_Change();                    // the reply typed

// The row's editors: loaded from answer row `row`, or emptied.
void LoadAnswerRow(int row);
void ClearAnswerEditors();
// Stores the editors into answer row `row`; a row after the last answer is
// added. False when the record is full (a beep).
bool StoreAnswerRow(int row);
// Whether the editors hold anything to keep.
bool AnswerEditorsFilled();
// The type line of the typed quiz from the panel's place and rows.
void WriteTypedTypeLine();

// An apostrophe typed into a box whose text goes into the answer record is
// refused (the record has no escape for it): it is taken out with a beep.
void RefuseApostrophe(const QString& control);

}  // namespace run
