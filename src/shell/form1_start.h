#pragma once
// The main window's start button, its home menu "ファイル(&F)" and the exit
// paths, with their handlers connected.
namespace shell {

class Form1;

// Adds the home menu to the main window; Enter on the start button clicks it.
void BuildStartControls(Form1& form);

// Connects the start button, the drive, floppy and exit menu entries, the
// home screen's exit button and the window's close to their handlers.
void ConnectStartControls();

}  // namespace shell
