#pragma once
// Answer types 2 and 3 on the run canvas: the pupil joins dots in pairs with
// lines, or carries copies of pieces of the card into target boxes. What the
// presses leave is judged by "答え合わせ".

namespace run {

void ConnectMouseDown(int button, double x, double y);     // "タイプ２"
void ConnectMouseMove(double x, double y);                 // the line following the pointer
void MovePiecesMouseDown(int button, double x, double y);  // "タイプ３"
// True when the pointer is over a piece or a piece is carried.
bool MovePiecesMouseMove(double x, double y);

// Installs them in the run canvas's quiz hooks.
void InstallQuizHooks();

}  // namespace run
