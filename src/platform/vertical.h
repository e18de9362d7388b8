#pragma once
// Vertical writing as the "@" fonts show it: full-width characters stand
// upright, using the face's own vertical forms (its OpenType 'vert'
// substitutions: 、。「」ー and the like turned or moved for columns); other
// characters lie on their side, turned a quarter clockwise. A face without a
// vertical form for a character gets one made from its horizontal glyph.
#include <QHash>
#include <QRawFont>
#include <QStringView>

class QPainter;

namespace platform {

class Font;

// Where a full-width character stands in a column when the face has no
// vertical form for it.
enum class ColumnPlacement {
    AsIs,      // upright where it is
    Turned,    // brackets, long marks, dashes, waves: a quarter clockwise
    TopRight,  // 、。，．: into the top-right corner of the cell
    SmallKana  // ぁ, ッ, ...: a little up and to the right
};
ColumnPlacement PlacementInColumn(QStringView ch);

// Draws one character of a column in the painter's pen, its cell h by h
// (h the font's height) from (x, y), a half-width one h wide and its advance
// high. faceForms false draws as for a face without vertical forms (tests).
void DrawInColumn(QPainter& p, const Font& font, QStringView ch, int x, int y, bool faceForms = true);

// Whether a character stands upright in a column: it takes two bytes in
// CP932, as the double-byte glyphs of a vertical font do.
bool UprightInColumn(QStringView ch);

// The face's vertical-form glyph for a glyph, or the glyph itself. Read once
// per face from its GSUB table.
quint32 VerticalGlyph(const QRawFont& font, quint32 glyph);

// The glyph substitutions of the 'vert' feature in a GSUB table (exposed for
// tests).
QHash<quint32, quint32> ReadVerticalSubstitutions(const QByteArray& gsub);

}  // namespace platform
