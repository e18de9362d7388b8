#pragma once
// Answer panels in run mode: the pupil's answer is judged against the card's
// quiz, the circle or the cross is drawn over the card with the reply, and the
// run goes on to the next card. The same buttons serve the quiz set-up while
// editing (quizsetup.h).
#include <QString>

namespace run {

// The large red circle or cross on the run canvas, a beep, then the reply in
// a message box, or without one a wait of three to four seconds.
void ShowCorrectMark(const QString& reply);
void ShowWrongMark(const QString& reply);

void Command11_Click(int index);  // a word (type 4) or sentence (type 7) button
void Command9_Click();            // "答え合わせ" of the tick boxes (type 5)
void Command45_Click();           // "チェック" of the typed answer (type 1)
void Command44_Click(int index);  // a key of the keypad (type 1)
void Command46_Click();           // "消す" (type 1)
void Command63_Click(int index);  // "○" 0 or "×" 1 (type 6)
void Command60_Click();           // "答え合わせ" of the work on the card (types 2, 3)

// What a keypad key appends to the answer box; empty for an index without a key.
QString KeypadText(int index);

}  // namespace run
