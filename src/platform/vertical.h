#pragma once
// Vertical writing as the "@" fonts show it: full-width characters stand
// upright, using the face's own vertical forms (its OpenType 'vert'
// substitutions: 、。「」ー and the like turned or moved for columns); other
// characters lie on their side, turned a quarter clockwise.
#include <QHash>
#include <QRawFont>
#include <QStringView>

namespace platform {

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
