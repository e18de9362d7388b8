#pragma once
// The figure of the current tool follows the pointer between presses: an
// outline inverted on the editing canvas (drawn again, it inverts back, so
// every pixel is restored), or for a few tools a preview on the canvas put
// back from its saved copy. The card's lines never change here.

namespace drawing {

// Draws the current tool's feedback for the card-relative pointer (x, y),
// taking off the one drawn at (LastX, LastY) first.
void TrackToolFeedback(float x, float y);

// Takes the current tool's feedback off the canvas; LastX, LastY and the
// point list are left to the caller.
void EraseToolFeedback();

// Takes the feedback off and forgets where it was, so the next move draws it
// afresh: before a dialog, a tool change or a change of card. The figure in
// progress (the point list) is kept.
void SuspendToolFeedback();

// Draws the feedback of a tool drawn on the restored card (grid, arrow,
// text block, characters, text-block move) again where it was last drawn,
// with the values the canvas keys changed; nothing while none is drawn.
void RedrawToolFeedback();

// The character cell of a text block, a full-width blank at `fontSize`
// points on the editing canvas, as the renderer's extent.
void MeasureTextBlockCell(int fontSize);

}  // namespace drawing
