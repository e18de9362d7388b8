// Text on the canvas: Print, the text metrics, and vertical text.
#include <QPainter>
#include <optional>

#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/glyphs.h"
#include "platform/raster.h"
#include "platform/vertical.h"

namespace platform {
namespace {

// Calls visit with each line of a text as Print breaks it: at CR LF, CR or LF.
template <typename Visit>
void ForEachLine(QStringView text, Visit&& visit) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        visit(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    visit(text.mid(start));
}

}  // namespace

const Font& Canvas::CurrentFont() const { return FontFor(FontName, FontSize, FontBold); }

void Canvas::DrawTextLine(int x, int y, QStringView line, const Font& font) {
    const int width = font.Width(line);
    if (!FontTransparent && width > 0) FillRectRop(Img(), QRect(x, y, width, font.height()), 13, BackColor);
    if (line.trimmed().isEmpty()) {
        Damage(QRect(x, y, width, font.height()));
        return;
    }
    // Characters are filled in from their kept pixels; one drawn in shades
    // (or a canvas of another format) goes through the painter.
    const bool plain = Img().format() == QImage::Format_RGB32;
    std::optional<QPainter> painter;
    int pen = x;
    const int baseline = y + font.ascent();
    const int h = font.height();
    // Where pixels changed, exactly for glyphs filled from their kept pixels
    // and with a wide margin for glyphs the painter draws.
    QRect changed;
    ForEachChar(line, [&](QStringView ch) {
        if (ch[0] != u' ' && ch[0] != QChar(0x3000)) {
            const GlyphMask* mask = plain ? &MaskFor(font, ch) : nullptr;
            if (mask && mask->solid) {
                PaintMask(Img(), *mask, pen, baseline, ForeColor);
                changed |= mask->bounds.translated(pen, baseline);
            } else {
                if (!painter) SetUpTextPainter(painter.emplace(&Img()), font, ForeColor);
                PaintChar(*painter, pen, baseline, ch);
                changed |= QRect(pen - 2 * h, y - 2 * h, font.Advance(ch) + 4 * h, 5 * h);
            }
        }
        pen += font.Advance(ch);
    });
    if (painter) painter->end();
    // Glyphs may reach past their cell (descenders, synthetic bold).
    Changed(changed);
    Damage(QRect(x - h / 2, y - h / 2, width + h, 2 * h));
}

void Canvas::Print(const QString& text) {
    const Font& font = CurrentFont();
    double y = CurrentY;
    bool first = true;
    ForEachLine(text, [&](QStringView line) {
        DrawTextLine(Px(first ? CurrentX : 0), Px(y), line, font);
        y += font.height();
        first = false;
    });
    CurrentX = 0;
    CurrentY = y;
}

int Canvas::TextWidth(const QString& text) const {
    const Font& font = CurrentFont();
    int w = 0;
    ForEachLine(text, [&](QStringView line) { w = std::max(w, font.Width(line)); });
    return w;
}

int Canvas::TextHeight(const QString& text) const {
    int lines = 0;
    ForEachLine(text, [&](QStringView) { ++lines; });
    return lines * CurrentFont().height();
}

int Canvas::VerticalTextOut(int x, int y, const QString& text, const QString& fontName, int cellHeight) {
    const QString name = fontName.startsWith(u'@') ? fontName.mid(1) : fontName;
    const Font& font = FontForPixels(name, std::max(1, cellHeight), false);
    const int h = font.height();
    QPainter p(&Img());
    SetUpTextPainter(p, font, ForeColor);
    int pen = y;
    ForEachChar(text, [&](QStringView ch) {
        const int advance = font.Advance(ch);
        if (!FontTransparent) p.fillRect(QRect(x, pen, h, advance), ToQColor(BackColor));
        DrawInColumn(p, font, ch, x, pen);
        pen += advance;
    });
    p.end();
    // Turned glyphs may reach further than the shown area says.
    Changed(QRect(x - 2 * h, y - 2 * h, 5 * h, pen - y + 4 * h));
    Damage(QRect(x - h / 2, y - h / 2, 2 * h, pen - y + h));
    return pen - y;
}

}  // namespace platform
