#pragma once
// The left part of the title strip Form1.Picture10 while a card is edited:
// the line sample, the line colour and the fill colour and pattern. A press
// on one of them opens its dialog.
#include <QString>

namespace drawing {

void DrawToolStatus();
void DrawLineSample();
void DrawFillSample();
void DrawFillSampleClamped();

// The pointer readout: the tool's name, " X =", x in four places, " : Y =",
// y in three, and the tool's key hint on the line below.
void DrawPointerReadout(float x, float y);
// A number right-aligned in `width` characters; a longer one loses its left end.
QString RightAligned(const QString& text, int width);

void Picture10_MouseDown(int button, int shift, float x, float y);
void Picture10_MouseMove(int button, int shift, float x, float y);

}  // namespace drawing
