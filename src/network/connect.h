#pragma once
// Connects the classroom network to the main window: the home screen's tab,
// strip and mail buttons, Form1.Timer2, and its own windows Form13, Form17
// and Form18. Called once at start-up, after the main window is made.
namespace network {

void ConnectNetwork();

// Makes the network's windows (needs a QApplication).
void BuildNetworkWindows();

}  // namespace network
