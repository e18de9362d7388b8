#pragma once
// The yellow box on the card panel that says a long output is under way.
#include <QString>

namespace render {

// Draws the box with its heading at heading_x and "しばらくお待ちください。" below it.
void ShowBusyBox(const QString& heading, int headingX, int headingY);
// A bar along the foot of the box, as long as the share of the work done.
void ShowBusyProgress(int done, int total);
// Paints the whole panel over in its own colour, the box with it: what is
// drawn next (the card grid) covers only its cells.
void HideBusyBox();

// The same box, with its heading centred, over the middle of the window the
// pupil looks at while the program waits for another machine. It stands in a
// box of its own above every window of the program, so that nothing under it
// is drawn over, no window that stays on top hides it, and it goes with the
// wait.
void ShowWaitBox(const QString& heading);
// The bar of ShowBusyProgress on that box.
void ShowWaitProgress(int done, int total);
void HideWaitBox();

}  // namespace render
