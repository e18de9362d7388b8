#pragma once
// The card list's thumbnail of a card's canvas.
#include <QImage>

namespace editor {

// Shrinks `src` (RGB32) into the top-left w × h of `to`: each pixel the
// average of its block, as a photo or a text is seen from afar; but where a
// thin line runs through the whole block (one or two rows or columns of one
// colour, clearly darker than the rest of the block), the line's colour, so
// that a game's grid and a figure's outline stay in the thumbnail.
void ShrinkForThumbnail(const QImage& src, QImage& to, int w, int h);

}  // namespace editor
