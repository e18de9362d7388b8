#pragma once
// The run pen: freehand strokes, rectangles, circles and the zoom drawn on
// the run canvas, never stored; and the pen-colour swatch of the run bar.

namespace run {

// The pen branch of a press (CurrentRunPen 1, 10, 20 or 30).
void PenMouseDown(int button, double x, double y);
// The pen part of a movement.
void PenMouseMove(double x, double y);
void Picture11_MouseUp(int button, int shift, double x, double y);
// The run bar: a press right of x = 560 steps the pen colour.
void Picture7_MouseDown(int button, int shift, double x, double y);

}  // namespace run
