#pragma once
// The quiz set-up while a card is edited: the items of the menu "回答・ゲーム"
// and the set-up role of the answer panels' buttons. What they make is the
// card's answer record, stored when the card is finished.

namespace run {

// Menu items, in menu order.
void MNUKAITO06_Click();    // "回答１（○×もんだい）", type 6
void MNUBUTTON2_Click();    // "回答２（がめんをえらぶ）", type 8
void MNUKAITO04_Click();    // "回答３（ことばをえらぶ１）ボタン", type 4
void MNUKAITO05_Click();    // "回答４（ことばをえらぶ２）チェック", type 5
void MNUKAITO07_Click();    // "回答５（文章をえらぶ）ボタン", type 7
void MNUKAITO02_Click();    // "回答６（線でむすぶ）", type 2
void MNUKAITO03_Click();    // "回答７（がめんの一部を移動する）", type 3
void MNUKAITO01_Click();    // "回答８（答えをタイプする）", type 1
void mnukaito_non_Click();  // "回答　（なし）"

// The set-up branches of the buttons that judge in run mode.
void SetUpCommand11_Click(int index);  // a sentence button (type 7)
void SetUpCommand9_Click();            // "終わる" of the choice panel
void SetUpCommand45_Click();           // "チェック": stores the answer table's row
void SetUpCommand63_Click(int index);  // "○" or "×" chosen as correct
void SetUpCommand60_Click();           // "決　定" or "終わる" of the canvas set-up
// The answer box changed: the answer table follows the typing.
void Text22_Change();
// A word or sentence typed.
void Text10_Change(int index);
// Up (38) and down (40) move between the sentences of type 7.
void Text10_KeyUp(int index, int keyCode, int shift);
// The number of key rows of the typed-answer panel.
void Option6_Click(int index);

// "終わる" of a type-7 set-up whose first sentence, the correct one, is empty
// while others are filled.
inline constexpr char16_t kFirstSentenceMissing[] =
    u"いちばん上の文（正解）が入っていません。正解の文を入れてから「終わる」をおしてください。";

}  // namespace run
