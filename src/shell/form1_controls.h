#pragma once
// Each screen of the main window adds its controls here, from its own table.
namespace shell {

class Form1;

// Builds the controls of every screen on the main window.
void BuildForm1Controls(Form1& form);

// Each screen's own table.
void BuildQuizControls(Form1& form);
// The record panel, the memo box and the note's title box beside the card.
void BuildSidePanelControls(Form1& form);
// The editor's menu "視覚効果" (shell/transitionmenus.cpp).
void BuildTransitionMenu(Form1& form);

}  // namespace shell
