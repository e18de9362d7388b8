#pragma once
// The main window's controls of the quiz that the shell's tables leave out:
// the keypad of the typed-answer panel, the answer table editor Picture13 and
// the items of the menu "回答・ゲーム". Run mode builds them onto the window.

class QWidget;

namespace run {

// Defines their names (no window needed: tests and code without a window).
void DefineQuizControls();
// Makes them on the main window and its menu "回答・ゲーム", and connects the
// quiz's buttons, keys, menus and editors to their handlers.
void BuildQuizControls(QWidget* form1);

}  // namespace run
