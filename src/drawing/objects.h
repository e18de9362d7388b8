#pragma once
// Finding, marking and moving the objects already on the card: the hit tests
// of the select tool, the selection handles, the wait banner and the block
// operations on a rectangle.
#include <array>
#include <cstdint>

namespace drawing {

struct ObjectEditState {
    int16_t TextBlockSelectedFlag = 0;    // head line in TextLines of the selected text block, 0 none
    // 1..4: frame of the picked text block, canvas pixels; or 0: the count and
    // 1..5: the numbers of a picked point, line or arrow.
    std::array<float, 8> SelectedValues{};
    int16_t BlockOffsetX = 0;             // shift of a block move or copy, pixels
    int16_t BlockOffsetY = 0;
};

extern ObjectEditState objects;

// Hit codes left in `result`.
constexpr int kHitTextBlock = -2;
constexpr int kHitObject = -1;
constexpr int kHitInside = -3;  // inside a circle, ellipse or rounded box

// Tests the canvas point against the command line in store::parser.ParseLine;
// writes result only on a hit.
void HitTestObject(float x, float y, int& result);
// Tests the canvas point against the card's text blocks; result 0 or kHitTextBlock.
void HitTestTextBlock(float x, float y, int& result);
// Inverts the frame SelectedValues(1..4) of the picked text block: drawn
// again, it is taken away.
void ToggleTextBlockFrame();
// Draws (or, called again, takes away) the handles of line SelectedLine in XOR.
void ToggleSelectionMarks();
// "ちょっと、待って！！！" shown at once; the canvas's stored image is left unchanged.
void ShowWaitBanner();

// Deletes (1), moves (2) or copies (3) the drawn objects inside the
// card-relative rectangle (x1, y1)-(x2, y2), x1 <= x2 and y1 <= y2.
void ApplyBlockOperation(int16_t blockMode, float x1, float y1, float x2, float y2);

}  // namespace drawing
