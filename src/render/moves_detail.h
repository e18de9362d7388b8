#pragma once
// What the moving-picture steps share: reading their lines and the range
// that canvas positions and sizes must keep.
#include <QString>
#include <cmath>

namespace render::moves {

// Reads the line in parser.ParseLine: the picture name between its first two
// single quotes, and the numbers after the first comma that follows the
// closing quote into ParsedValues. False when the line has no quoted name or
// no comma after it.
bool ReadMovingPictureLine(QString& name);

// Canvas positions and sizes are 16-bit values.
inline bool Fits16(double v) { return std::abs(v) <= 32767; }

}  // namespace render::moves
