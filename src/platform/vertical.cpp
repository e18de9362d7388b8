/*
 * Draws one character of a vertical column and works out which glyph stands there. A character
 * that does not count as full-width is turned on its side. For the rest, the face's GSUB table is
 * parsed into a glyph-to-glyph map, and a glyph with an entry there is drawn in its vertical form.
 * Without one, the horizontal glyph is turned, mirrored into the corner or nudged according to
 * fixed character lists. The parsed maps and the width answers stay in unlocked static caches, so
 * calls must not run on several threads at once.
 */
#include "platform/vertical.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <map>

#include "platform/fonts.h"
#include "platform/textfile.h"

namespace platform {
namespace {

// Big-endian reads that answer 0 past the end, so a damaged table yields
// no substitutions rather than a crash.
struct Table {
    const QByteArray& d;
    quint32 u16(qsizetype at) const {
        if (at < 0 || at + 2 > d.size()) return 0;
        return (quint32(uchar(d[at])) << 8) | uchar(d[at + 1]);
    }
    quint32 u32(qsizetype at) const { return (u16(at) << 16) | u16(at + 2); }
    QByteArray tag(qsizetype at) const { return at >= 0 && at + 4 <= d.size() ? d.mid(at, 4) : QByteArray(); }
};

// Glyphs of a coverage table in coverage order.
QList<quint32> Coverage(const Table& t, qsizetype at) {
    QList<quint32> glyphs;
    const quint32 format = t.u16(at);
    const quint32 count = t.u16(at + 2);
    if (format == 1) {
        for (quint32 i = 0; i < count; ++i) glyphs.append(t.u16(at + 4 + 2 * i));
    } else if (format == 2) {
        for (quint32 i = 0; i < count; ++i) {
            // A range record is six bytes: first glyph, last glyph and a start index. The index is
            // not read, since the position in the list serves for it; the ranges must therefore be
            // appended in file order.
            const qsizetype r = at + 4 + 6 * i;
            const quint32 first = t.u16(r), last = t.u16(r + 2);
            for (quint32 g = first; g <= last && last - first < 65536; ++g) glyphs.append(g);
        }
    }
    return glyphs;
}

void SingleSubstitution(const Table& t, qsizetype at, QHash<quint32, quint32>& map) {
    const quint32 format = t.u16(at);
    const QList<quint32> covered = Coverage(t, at + t.u16(at + 2));
    if (format == 1) {
        // The delta is signed and the sum wraps at 16 bits: a stored 0xFFFE is -2, so glyph 500
        // becomes 498 and glyph 1 becomes 65535.
        const qint16 delta = qint16(t.u16(at + 4));
        for (quint32 g : covered) map.insert(g, (g + delta) & 0xFFFF);
    } else if (format == 2) {
        const quint32 count = t.u16(at + 4);
        // Substitutes pair with covered glyphs by position; covered glyphs beyond the count get no
        // entry.
        for (qsizetype i = 0; i < covered.size() && quint32(i) < count; ++i)
            map.insert(covered[i], t.u16(at + 6 + 2 * i));
    }
}

}  // namespace

QHash<quint32, quint32> ReadVerticalSubstitutions(const QByteArray& gsub) {
    QHash<quint32, quint32> map;
    const Table t{gsub};
    // A face without the table gives empty data, so both offsets read as 0 and the map stays
    // empty.
    const qsizetype features = t.u16(6), lookups = t.u16(8);
    if (features == 0 || lookups == 0) return map;
    QList<quint32> lookupIndexes;
    const quint32 featureCount = t.u16(features);
    for (quint32 i = 0; i < featureCount; ++i) {
        const qsizetype record = features + 2 + 6 * i;
        // Scripts and languages are not consulted: each "vert" record counts, and as several may
        // name the same lookup, indexes are collected once.
        if (t.tag(record) != "vert") continue;
        const qsizetype feature = features + t.u16(record + 4);
        const quint32 n = t.u16(feature + 2);
        for (quint32 k = 0; k < n; ++k) {
            const quint32 index = t.u16(feature + 4 + 2 * k);
            if (!lookupIndexes.contains(index)) lookupIndexes.append(index);
        }
    }
    const quint32 lookupCount = t.u16(lookups);
    for (quint32 index : lookupIndexes) {
        if (index >= lookupCount) continue;
        const qsizetype lookup = lookups + t.u16(lookups + 2 + 2 * index);
        const quint32 type = t.u16(lookup);
        const quint32 subtables = t.u16(lookup + 4);
        for (quint32 s = 0; s < subtables; ++s) {
            qsizetype sub = lookup + t.u16(lookup + 6 + 2 * s);
            quint32 subType = type;
            if (type == 7) {  // extension: the real subtable is further on
                subType = t.u16(sub + 2);
                // The 32-bit offset counts from the extension subtable itself, so the real type
                // has to be read before `sub` moves.
                sub += t.u32(sub + 4);
            }
            if (subType == 1) SingleSubstitution(t, sub, map);
        }
    }
    return map;
}

bool UprightInColumn(QStringView ch) {
    static QHash<uint, bool> cache;
    if (ch.isEmpty()) return false;
    // A surrogate pair is keyed by its code point: D842 DFB7 gives 0x20BB7.
    const uint key = ch.size() == 2 ? QChar::surrogateToUcs4(ch[0], ch[1]) : ch[0].unicode();
    if (key < 0x80) return false;
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    const bool upright = ByteLength(ch.toString()) == 2;
    cache.insert(key, upright);
    return upright;
}

quint32 VerticalGlyph(const QRawFont& font, quint32 glyph) {
    if (!font.isValid()) return glyph;  // a face that could not be made has no tables
    static std::map<QString, QHash<quint32, quint32>> faces;
    const QString key = font.familyName() + u'/' + font.styleName();
    auto it = faces.find(key);
    // An empty map is kept too, so a face without vertical forms is not parsed again. Sizes of one
    // face share an entry, as glyph numbers do not depend on size.
    if (it == faces.end()) it = faces.emplace(key, ReadVerticalSubstitutions(font.fontTable("GSUB"))).first;
    return it->second.value(glyph, glyph);
}

ColumnPlacement PlacementInColumn(QStringView ch) {
    if (ch.size() != 1) return ColumnPlacement::AsIs;
    static const QString turned = QStringLiteral("「」『』（）【】〔〕〈〉《》［］｛｝〘〙〖〗｟｠ー～〜―‐…‥＝｜‖");
    static const QString topRight = QStringLiteral("、。，．");
    static const QString small = QStringLiteral("ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ");
    const QChar c = ch[0];
    if (turned.contains(c)) return ColumnPlacement::Turned;
    if (topRight.contains(c)) return ColumnPlacement::TopRight;
    if (small.contains(c) || (c.unicode() >= 0x31F0 && c.unicode() <= 0x31FF)) return ColumnPlacement::SmallKana;
    return ColumnPlacement::AsIs;
}

void DrawInColumn(QPainter& p, const Font& font, QStringView ch, int x, int y, bool faceForms) {
    if (ch.trimmed().isEmpty()) return;
    if (p.font() != font.qfont()) p.setFont(font.qfont());
    const int h = font.height();
    const QString text = ch.toString();
    // Turned a quarter clockwise about the cell: the glyph's top faces right.
    auto turn = [&] {
        p.save();
        // The origin moves to the cell's top-right corner, and after the turn text runs downwards.
        // With x 100, h 16 and ascent 13, the baseline is the vertical line at 103.
        p.translate(x + h, y);
        p.rotate(90);
        p.drawText(QPoint(0, font.ascent()), text);
        p.restore();
    };
    if (!UprightInColumn(ch)) {
        turn();
        return;
    }
    if (faceForms) {
        const QRawFont& raw = font.raw();
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        const quint32 vertical = glyphs.size() == 1 ? VerticalGlyph(raw, glyphs[0]) : 0;
        // An unchanged glyph means the face has no vertical form; that, or text giving several
        // glyphs, falls through to the placements below.
        if (glyphs.size() == 1 && vertical != glyphs[0]) {
            QGlyphRun run;
            run.setRawFont(raw);
            // Drawn by glyph number, because drawing the text would pick the horizontal glyph
            // again.
            run.setGlyphIndexes({vertical});
            run.setPositions({QPointF(0, 0)});
            p.drawGlyphRun(QPointF(x, y + font.ascent()), run);
            return;
        }
    }
    const QPoint at(x, y + font.ascent());
    switch (PlacementInColumn(ch)) {
        case ColumnPlacement::Turned:
            turn();
            return;
        case ColumnPlacement::TopRight: {
            // The ink's box mirrored through the cell's centre: from the
            // bottom left, where a line puts it, to the top right.
            const QRect ink = QFontMetrics(font.qfont()).tightBoundingRect(text).translated(at);
            // QRect's right edge is inclusive, hence the 1. With x 100 and h 16, ink over 101 to
            // 104 gives 216 - 206 = 10 and lands on 111 to 114: one pixel free on the left becomes
            // one on the right.
            const int dx = (2 * x + h) - (ink.left() + ink.right() + 1);
            const int dy = (2 * y + h) - (ink.top() + ink.bottom() + 1);
            p.drawText(at + QPoint(dx, dy), text);
            return;
        }
        case ColumnPlacement::SmallKana:
            // Whole-number division: a height of 16 shifts by 2 pixels, one below 8 not at all.
            p.drawText(at + QPoint(h / 8, -h / 8), text);
            return;
        case ColumnPlacement::AsIs:
            p.drawText(at, text);
            return;
    }
}

}  // namespace platform
