#pragma once
// The numbers of the command line being drawn, as the shape, grid, window and
// game steps read them. A value that cannot be drawn (a colour outside the
// palette, a number too large for the integer it becomes, a pen the canvas
// does not have) makes the step leave its object out; the drawing goes on.
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/colour.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"

namespace render {

// Card-relative positions and sizes beyond this cannot be a card's (four
// times the widest card); a figure that large would only cost the rasteriser
// time: a damaged card of such figures would take seconds to draw.
constexpr double kMaxCoordinate = 4096;

// The widest pen: the editor's widest is 20. A wider one only floods the
// card, at a cost that grows with its width.
constexpr int kMaxPenWidth = 64;

// Field i (from 1) of the last ParseFields; a field the line does not have reads 0.
inline double Field(int i) {
    const store::Parser& p = store::parser;
    return i >= 1 && i <= p.ParsedCount ? static_cast<double>(p.ParsedValues[i]) : 0.0;
}
inline int FieldCount() { return store::parser.ParsedCount; }

// Card-relative to canvas position.
inline double CardX(double f) { return f + store::geometry.CardLeft; }
inline double CardY(double f) { return f + store::geometry.CardTop; }

// Whether a position or size can be drawn.
inline bool Drawable(double v) { return std::isfinite(v) && std::abs(v) <= kMaxCoordinate; }

// A value stored into a 16-bit integer: rounded half to even; none when it does not fit.
inline std::optional<int16_t> ToInt16(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double r = std::nearbyint(v);
    if (r < -32768 || r > 32767) return std::nullopt;
    return static_cast<int16_t>(r);
}

// The palette colour of a colour field; none when the index is outside the palette.
inline std::optional<platform::Colour> PaletteField(double f) {
    if (!std::isfinite(f)) return std::nullopt;
    const double index = std::nearbyint(f);
    if (index < 0 || index > 128) return std::nullopt;
    return static_cast<platform::Colour>(store::PaletteColour(static_cast<int>(index)));
}

// A pen width and dash style as the canvas takes them: width 1 to
// kMaxPenWidth, style 0 to 6.
struct PenFields {
    int width = 1;
    int style = 0;
};
inline std::optional<PenFields> PenOf(double width, double style) {
    const auto w = ToInt16(width);
    const auto s = ToInt16(style);
    if (!w || !s || *w < 1 || *w > kMaxPenWidth || *s < 0 || *s > 6) return std::nullopt;
    return PenFields{*w, *s};
}

// A fill pattern: 0 solid, 1 none, 2 to 7 hatches.
inline std::optional<int> FillPatternOf(double f) {
    const auto p = ToInt16(f);
    if (!p || *p < 0 || *p > 7) return std::nullopt;
    return *p;
}

}  // namespace render
