#pragma once
// The card-transition items of the editor's menu "視覚効果": the checked item
// names the transition of the card being edited.
#include <QString>
#include <span>

namespace shell {

// One transition item: its design name and its caption, which is the code
// the card stores.
struct TransitionItem {
    const char* menu;
    const char16_t* caption;
};
// The fifteen effects in menu order; "なし" (MNUNON) follows them.
std::span<const TransitionItem> TransitionItems();

// Unchecks the sixteen transition items (the fifteen effects and "なし").
void UncheckTransitionMenus();
// Checks the item whose caption is the transition; "なし" for an empty one,
// none for a caption that names no effect.
void CheckTransitionMenu(const QString& transition);
// Click of a transition item: it alone is checked and the card being edited
// takes its code ("" for "なし"); the card keeps it once it is finished.
void ChooseTransition(const char* menu, const QString& code);

}  // namespace shell
