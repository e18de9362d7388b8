#pragma once
// Points on the editing canvas are brought into the card and, with snapping
// on, onto the grid laid from the card's corner; the grid's dots show it.

namespace drawing {

// Clamps a canvas point into the card; snaps it to GridPitch when snapping is
// on and it was not clamped at the right or bottom edge.
void ClampAndSnapPoint(float& x, float& y);

// The grey dots every GridPitch pixels over the card, and the card frame.
void DrawSnapGrid();

}  // namespace drawing
