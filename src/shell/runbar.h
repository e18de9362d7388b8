#pragma once
// The run bar Form1.Picture7 under the run canvas: the steps to the next and
// the previous card and the end of the run, as far as a run started from the
// card panel needs them.

namespace shell {

// The pen-colour swatch on the run bar.
void DrawPenSwatch();

void Command24_Click();  // "→"
void Command22_Click();  // "←"
void Command23_Click();  // "■"

}  // namespace shell
