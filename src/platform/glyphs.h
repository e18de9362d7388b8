#pragma once
// Characters of a font drawn once and kept as runs of pixels, so that text is
// put on a canvas by filling runs rather than by laying it out each time.
#include <QImage>
#include <QPainter>
#include <QStringView>
#include <QRect>
#include <vector>

#include "platform/colour.h"

namespace platform {

class Font;

// The pixels one character covers, relative to its pen position on the baseline.
struct GlyphMask {
    struct Run {
        int dy, x1, x2;  // row below the baseline; columns x1 .. x2 - 1 from the pen
    };
    bool solid = false;  // false: the glyph is not drawn in one colour alone (paint it instead)
    std::vector<Run> runs;  // by row, then column
    QRect bounds;           // of the runs, from the pen on the baseline
};

// A painter on image set up as text is drawn: no antialiasing, font and colour.
void SetUpTextPainter(QPainter& p, const Font& font, Colour colour);
// One character drawn through the painter with its pen position on the baseline.
void PaintChar(QPainter& p, int pen, int baseline, QStringView ch);

// The kept runs of a character of a font (made on first use).
const GlyphMask& MaskFor(const Font& font, QStringView ch);
// Fills a mask's runs with a colour, the pen position at (x, baseline); a
// Format_RGB32 image, clipped to it.
void PaintMask(QImage& image, const GlyphMask& mask, int x, int baseline, Colour colour);

}  // namespace platform
