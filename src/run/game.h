#pragma once
// The game of a card: the character walks a grid of 32-pixel cells, one step
// a tick of the run timer, steered by the game pad, the arrow keys and a press
// on a cell; entering a cell shows its text and follows its link.

namespace run {

// The run timer's interval while a card with a game is shown.
constexpr int kGameTickMs = 200;

// The game branch of a press on the run canvas (any button).
void GamePadMouseDown(int button, int shift, double x, double y);
// Sets the direction of the character (a GameDirectionCode: 0 down, 1 left,
// 2 right, 3 up, 4 stop).
void SteerWalker(int direction);
// One tick of the run timer on a card with a game.
void WalkerTick();

// The editor's game set-up menus.
void MNUGAME_Click();
void MNUGAMULINK_Click();

// Installs the game in run mode's hooks.
void InstallGameHooks();

}  // namespace run
