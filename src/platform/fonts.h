#pragma once
// Fonts by the names the cards and forms use ("ＭＳ 明朝", "@ＭＳ ゴシック", ...)
// mapped onto the installed IPA fonts, which share the Windows fonts' advance
// widths. Sizes are points at 96 DPI, turned into pixels here and nowhere
// else; glyphs are never antialiased. Fonts are made once and kept.
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <QStringView>

#include "platform/fontnames.h"

namespace platform {

// Em height in pixels of a size in points at 96 DPI (12 pt is 16 px).
int PointsToPixels(double points);

// One font at one pixel size, with the cell metrics text layout uses. The
// cell is one em high, as with the Windows fonts the names stand for, and the
// baseline sits where the face's em box puts it.
class Font {
public:
    Font(const FontFace& face, int pixels, bool bold);

    const QFont& qfont() const { return font_; }
    bool vertical() const { return vertical_; }
    int pixels() const { return pixels_; }
    int height() const { return pixels_; }
    int ascent() const { return ascent_; }
    // Advance of one character (a code point, possibly two UTF-16 units).
    int Advance(QStringView ch) const;
    // Sum of the advances of a line (no line breaks in it).
    int Width(QStringView line) const;
    // The same font for drawing single glyphs by index.
    const QRawFont& raw() const;

private:
    QFont font_;
    int pixels_;
    int ascent_;
    bool vertical_;
    mutable QHash<uint, int> advances_;
    mutable QRawFont raw_;
};

// The cached font for a name, size in points and weight.
const Font& FontFor(const QString& name, double points, bool bold);
// The cached font for a name at an em height in pixels (at most that of
// 2000 points, as FontFor).
const Font& FontForPixels(const QString& name, int pixels, bool bold);

// Calls visit with each character of text (surrogate pairs kept together).
template <typename F>
void ForEachChar(QStringView text, F&& visit) {
    for (qsizetype i = 0; i < text.size();) {
        qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        visit(text.mid(i, n));
        i += n;
    }
}

}  // namespace platform
