#pragma once
// The card-transition items of the editor's menu "視覚効果": the checked item
// names the transition of the card being edited.
#include <QString>

namespace shell {

// Unchecks the sixteen transition items (the fifteen effects and "なし").
void UncheckTransitionMenus();
// Checks the item whose caption is the transition; "なし" for an empty one,
// none for a caption that names no effect.
void CheckTransitionMenu(const QString& transition);
// Click of a transition item: it alone is checked and the card being edited
// takes its code ("" for "なし"); the card keeps it once it is finished.
void ChooseTransition(const char* menu, const QString& code);

}  // namespace shell
