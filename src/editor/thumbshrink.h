#pragma once
// The card list's thumbnail of a card's canvas.
#include <QImage>

namespace editor {

// Shrinks `image` into the top-left w × h of `to` (RGB32): each pixel the
// average of its block, as a photo or a text is seen from afar (the average
// of every column over a few rows spread down the block); but where a thin
// line runs through the whole block (one or two rows or columns of one
// colour, clearly darker than the rest of the block), the line's colour, so
// that a game's grid and a figure's outline stay in the thumbnail.
void ShrinkForThumbnail(const QImage& image, QImage& to, int w, int h);

}  // namespace editor
