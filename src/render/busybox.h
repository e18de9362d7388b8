#pragma once
// The yellow box on the card panel that says a long output is under way.
#include <QString>

namespace render {

// Draws the box with its heading at heading_x and "しばらくお待ちください。" below it.
void ShowBusyBox(const QString& heading, int headingX, int headingY);

}  // namespace render
