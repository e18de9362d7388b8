#pragma once
// Auto-run: the file runs from its first marked card and moves on by itself
// until "■". The run timer Timer1 counts the ticks the renderer's pauses wait
// for; auto-run is paced by its own timer Timer3.

namespace run {

void MNUAUTO_Click();
// A tick of Timer1: on a game card the walker's step, else a counted tick.
void Timer1_Timer();
// A tick of Timer3 (500 ms): the tenth tick on a fully shown card performs "→".
void Timer3_Timer();

constexpr int kAutoRunTickMs = 500;
constexpr int kAutoRunTicksPerCard = 10;

}  // namespace run
