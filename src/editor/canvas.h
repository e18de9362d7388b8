#pragma once
// The editing canvas Form1.Picture5: presses, pointer moves and releases as
// the procedures take them (button 1 left, 2 right, 4 middle; shift; x, y in
// canvas pixels). Tests call them without a window.

namespace editor {

void Picture5_MouseDown(int button, int shift, float x, float y);
void Picture5_MouseMove(int button, int shift, float x, float y);
void Picture5_MouseUp(int button, int shift, float x, float y);
// Escape drops the figure in progress, as a right press does; the tool stays.
void Picture5_KeyDown(int keyCode, int shift);

// What a tool's branch did with a press.
enum class Branch {
    Ended,     // the press ends here (more points to come, or refused)
    Finished,  // a figure was made: the common ending follows
};

// The branch of a shape tool (codes 1 to 10 and 13) for the card-relative press.
Branch ShapeToolPress(float x, float y);

// The free line on release: written as one command line.
void FinishFreeLine();

}  // namespace editor
