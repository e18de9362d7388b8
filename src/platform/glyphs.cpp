#include "platform/glyphs.h"

#include <algorithm>
#include <unordered_map>

#include "platform/fonts.h"

namespace platform {
namespace {

// Larger characters are rare and their scratch image costly: they are painted.
constexpr int kLargestKept = 400;

// Draws the character once in black on white with room all round and reads
// its pixels back. A glyph with any other shade, or one reaching the edge of
// the room, is left to the painter.
GlyphMask Render(const Font& font, QStringView ch) {
    GlyphMask mask;
    const int h = font.height();
    if (h > kLargestKept) return mask;
    const int room = h / 2 + 2;
    const int advance = std::max(font.Advance(ch), 0);
    QImage scratch(std::max(advance, h) + 2 * room, h + 2 * room, QImage::Format_RGB32);
    scratch.fill(0xFFFFFFFFu);
    const int penX = room, baseline = room + font.ascent();
    {
        QPainter p(&scratch);
        SetUpTextPainter(p, font, 0x000000);
        PaintChar(p, penX, baseline, ch);
    }
    const int w = scratch.width(), rows = scratch.height();
    for (int y = 0; y < rows; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < w;) {
            const QRgb px = line[x] & 0xFFFFFFu;
            if (px == 0xFFFFFFu) {
                ++x;
                continue;
            }
            if (px != 0 || y == 0 || y == rows - 1 || x == 0) return GlyphMask{};
            int end = x + 1;
            while (end < w && (line[end] & 0xFFFFFFu) == 0) ++end;
            if (end == w) return GlyphMask{};
            mask.runs.push_back({y - baseline, x - penX, end - penX});
            mask.bounds |= QRect(x - penX, y - baseline, end - x, 1);
            x = end;
        }
    }
    mask.solid = true;
    return mask;
}

}  // namespace

void SetUpTextPainter(QPainter& p, const Font& font, Colour colour) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font.qfont());
    p.setPen(ToQColor(colour));
}

void PaintChar(QPainter& p, int pen, int baseline, QStringView ch) {
    p.drawText(QPoint(pen, baseline), ch.toString());
}

const GlyphMask& MaskFor(const Font& font, QStringView ch) {
    // Fonts are made once and never freed, so their address names them. A
    // line of text asks for one font many times: the last one is at hand.
    using Masks = std::unordered_map<uint, GlyphMask>;
    static std::unordered_map<const Font*, Masks> kept;
    static const Font* lastFont = nullptr;
    static Masks* last = nullptr;
    if (&font != lastFont) {
        last = &kept[&font];
        lastFont = &font;
    }
    const uint key = ch.size() == 2 ? QChar::surrogateToUcs4(ch[0], ch[1]) : ch.isEmpty() ? 0 : ch[0].unicode();
    auto it = last->find(key);
    if (it == last->end()) it = last->emplace(key, Render(font, ch)).first;
    return it->second;
}

void PaintMask(QImage& image, const GlyphMask& mask, int x, int baseline, Colour colour) {
    const int w = image.width(), h = image.height();
    const qsizetype stride = image.bytesPerLine();
    uchar* bits = image.bits();
    const QRgb px = 0xFF000000u | (ToQRgb(colour) & 0xFFFFFFu);
    for (const GlyphMask::Run& r : mask.runs) {
        const int y = baseline + r.dy;
        if (y < 0 || y >= h) continue;
        const int x1 = std::max(x + r.x1, 0), x2 = std::min(x + r.x2, w);
        if (x1 >= x2) continue;
        auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
        std::fill(line + x1, line + x2, px);
    }
}

}  // namespace platform
