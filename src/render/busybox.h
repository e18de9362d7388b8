#pragma once
// The yellow box on the card panel that says a long output is under way.
#include <QString>

namespace render {

// Draws the box with its heading at heading_x and "しばらくお待ちください。" below it.
void ShowBusyBox(const QString& heading, int headingX, int headingY);
// Paints the whole panel over in its own colour, the box with it: what is
// drawn next (the card grid) covers only its cells.
void HideBusyBox();

}  // namespace render
