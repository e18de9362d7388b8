#pragma once
// Puts the output commands into the main window's menus and installs the
// windows they show (the file dialog, Form36).
class QMenuBar;

namespace output {

void ConnectOutput(QMenuBar* bar);

// The windows the hooks show when nothing else is installed.
void InstallDefaultDialogs();

}  // namespace output
