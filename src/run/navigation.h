#pragma once
// Run mode: entering and leaving it, the show-card steps of every move, the
// run bar's buttons, the run history and the keyboard on the run canvas.
#include <functional>

namespace run {

// The run-start steps at a start position (a click on the card panel in run
// mode, or auto-run). A file without cards does nothing.
void StartRun(int startPosition);

// Hides the answer controls; with the media closed as well.
void HideAnswerControls();
void ClearRunTimeControls();
// Records CardPosition in the run history (not once it is full).
void RecordShownPosition();
// Show-card steps: LoadCard, the mark caption, the history when `record`.
void LoadShownCard(bool record);
// Show-card steps from GridFlag on: DrawCard, the side panels, the presentation.
void DrawAndPresent();
// The next visible position after CardPosition in a database file; 0 none.
int NextVisiblePosition();
// Moves CardPosition on to the next position (in a database file the next
// one the search shows); false at the end, where nothing moved.
bool AdvancePosition();
// Moves CardPosition back one (in a database file to the previous one shown,
// staying when there is none). CardPosition must be above 1.
void RetreatPosition();
// The previous visible position; CardPosition itself when there is none.
int PreviousVisiblePosition();

// The pen-colour swatch on the run bar.
void DrawPenSwatch();
void FocusRunCanvas();

void Command25_Click();  // "先頭"
void Command22_Click();  // "←"
void Command23_Click();  // "■"
void Command24_Click();  // "→"
void Command27_Click();  // "再表示"
void Command26_Click();  // "機能"
void mnuback2_Click();   // "もどる（表示順）"
void Picture11_KeyDown(int keyCode, int shift);

// Locks and unlocks the editor's menus (the quiz set-up).
void DisableEditMenus();
void EnableEditMenus();

// What later parts of run mode bring: the game walker's keys.
struct GameHooks {
    std::function<void(int direction)> SteerWalker;  // sets the direction of character 1
    std::function<void()> WalkerTick;  // one step of the walker (Timer1 on a game card)
    std::function<void(int button, int shift, double x, double y)> GamePadMouseDown;
};
extern GameHooks gameHooks;

}  // namespace run
