#pragma once
// Run mode's place in the program: the hooks it installs in the renderer and
// the shell, and its event procedures connected to the forms.

namespace run {

// The renderer's ShowCardWithEffect and CloseMedia, the shell's run start
// and auto-run, the run timers. No window needed.
void InstallRunHooks();
// Connects the run bar, the run canvas, the video window and the run menus
// (the main window exists).
void ConnectRun();

}  // namespace run
