#pragma once
// DrawCard: the one way a card becomes pixels. Draws the current card on
// Form1.Picture5 from its background up and rebuilds the run-time tables.

namespace render {

void DrawCard();

// Counts the drawings begun. A drawing that yields (pauses, picture moves)
// checks it after each line: when a newer drawing has begun meanwhile, the
// older one stops, since the newer one owns the canvas and the tables.
unsigned DrawingGeneration();
// True while the drawing that began as `generation` is still the current one.
bool DrawingIsCurrent(unsigned generation);

// Splits the table section into TableCells and draws the table or chart.
void DrawTableSection();

}  // namespace render
