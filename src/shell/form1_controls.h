#pragma once
// Each screen of the main window adds its controls here, from its own table.
namespace shell {

class Form1;

// Builds the controls of every screen on the main window.
void BuildForm1Controls(Form1& form);

// Each screen's own table.
void BuildQuizControls(Form1& form);
void BuildTextBarControls(Form1& form);

}  // namespace shell
