#pragma once
// Print pages of note and database files: the card drawn for output on
// Form1.Picture5, with its texts beside and below it, composed on the run
// canvas Form1.Picture11 as an off-screen page.
#include <QString>

namespace platform {
class Canvas;
}

namespace output {

// Prints text from (x, y) on, breaking at each CR (the LF after it is
// skipped) and before a character that would make the line wider than
// `limit`; each line is `step` lower.
void WrapText(platform::Canvas& canvas, const QString& text, int x, int y, int step, int limit);

// The note page: card, title panel and memo panel on light green.
void ComposeMemoPrintPage();
// The database page: card, information, tag, item and comment blocks, memo below.
void ComposeInfoPrintPage();

}  // namespace output
