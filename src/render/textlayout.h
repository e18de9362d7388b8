#pragma once
// Japanese text on the editing canvas Form1.Picture5: horizontal lines or
// vertical columns running right to left, with the inline markup every card
// text may hold ("＞色" and two digits: palette colour; CR LF: line break;
// "^" / "_": next character half size, raised / lowered; "<CR>" in placed
// characters: line break). Positions are card-relative; the card origin is
// added here. The measuring twins lay out exactly as their drawing twins.
#include <QString>
#include <cstdint>

namespace render {

// Face and direction of placed characters.
enum class FontCode : int16_t {
    MinchoHorizontal = 0,
    GothicHorizontal = 1,
    MinchoVertical = 10,
    GothicVertical = 11,
};

// The editor's character tool: while it is current, placed text shows its
// caret and line-break marks.
constexpr int16_t kToolText = 14;

// Text broken at the edge of a box Width long. Direction 0: lines from (X, Y)
// downward; otherwise columns, X the right edge of the first, Y their top.
void DrawWrappedText(const QString& Text, double X, double Y, int Colour, double Width, double Size, int Direction);
// Lays out as DrawWrappedText, draws nothing. ExtentWidth/Height = the cell
// size; LastLine = canvas y of the last line's top (horizontal) or canvas x of
// the last column's left edge (vertical).
void MeasureWrappedText(const QString& Text, double X, double Y, double Width, double Size, double& LastLine,
                        int Direction);

// Text broken only at its line breaks. "<CR>" in Text becomes CR LF, in the
// caller's string. Face is a FontCode: above 9 the text is vertical.
void DrawUnwrappedText(QString& Text, double X, double Y, int Colour, int Face, double Size);
// The rounded box behind placed characters anchored at (X, Y), card-relative,
// sized by ExtentWidth / ExtentHeight with a margin of a sixth of `Across`
// (the line height, or the column width when vertical). Fill and pen as set.
void DrawTypedTextBox(double X, double Y, int Across, int Corner, bool Vertical);
// Lays out as DrawUnwrappedText, draws nothing. ExtentWidth = the longest
// line (horizontal) or ExtentHeight = the longest column (vertical); the
// other extent is 0. Empties LastPictureName.
void MeasureUnwrappedText(QString& Text, double Size, int Face);

// One character of vertical text, its cell spanning X .. X + Size * 16 / 12
// across from the top Y (canvas pixels). Face 10: vertical Mincho, any
// other: vertical Gothic.
void DrawVerticalChar(const QString& Ch, int X, int Y, int Face, int Size);

}  // namespace render
