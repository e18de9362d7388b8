/*
 * Checks that Canvas::Print leaves exactly the pixels that painting each character with QPainter
 * leaves, and that glyph masks are kept between calls. The first test fills a canvas with noise,
 * paints the text on a copy as the reference, then prints the same text twice at the same place
 * and compares the whole images. The second test asks MaskFor directly for a kana and for a space.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QRandomGenerator>

#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/glyphs.h"

using platform::Canvas;

namespace {

// Text as the painter draws it, one character at a time on the baseline.
QImage PaintedByThePainter(QImage image, const platform::Font& font, int x, int y, const QString& text,
                           platform::Colour colour) {
    QPainter p(&image);
    platform::SetUpTextPainter(p, font, colour);
    int pen = x;
    platform::ForEachChar(text, [&](QStringView ch) {
        // Both kinds of space paint nothing but still advance the pen, so the characters after
        // them land where Print puts them.
        if (ch[0] != u' ' && ch[0] != QChar(0x3000)) platform::PaintChar(p, pen, y + font.ascent(), ch);
        pen += font.Advance(ch);
    });
    return image;
}

}  // namespace

TEST(Glyphs, PrintPutsTheSamePixelsAsThePainter) {
    struct Case { const char* face; double points; bool bold; int x, y; const char* text; };
    const Case cases[] = {
        {"ＭＳ 明朝", 12, false, 3, 4, "日本語Ab、。gjy"},
        {"ＭＳ ゴシック", 9, false, 0, 0, "きょうのできごと1 2　3"},
        {"ＭＳ Ｐゴシック", 14, true, 10, 20, "はるがきた。QWgp|"},
        {"ＭＳ Ｐ明朝", 36, true, -7, -9, "漢字Wy@"},
        {"ＭＳ ゴシック", 72, false, 150, 60, "あ𠀋g"},      // partly off the right and bottom edges
        {"ＭＳ 明朝", 5, false, 40, 30, "ー〜…「」"},
        {"ＭＳ ゴシック", 400, false, 10, 10, "字"},          // too large to keep: painted
    };
    for (const Case& k : cases) {
        Canvas c(200, 120);
        // The fixed seed gives the same noise on every run. Over noise, a pixel blended wrongly or
        // touched outside the glyph shows up, where a plain ground could hide it.
        QRandomGenerator rng(7);
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x) c.image().setPixel(x, y, 0xFF000000u | (rng.generate() & 0xFFFFFF));
        c.FontName = QString::fromUtf8(k.face);
        c.FontSize = k.points;
        c.FontBold = k.bold;
        c.ForeColor = platform::RGB(200, 30, 90);
        const QString text = QString::fromUtf8(k.text);
        const QImage expected = PaintedByThePainter(c.image(), c.CurrentFont(), k.x, k.y, text, c.ForeColor);
        c.CurrentX = k.x;
        c.CurrentY = k.y;
        c.Print(text);
        c.CurrentX = k.x;  // again, now from the kept pixels
        c.CurrentY = k.y;
        c.Print(text);
        EXPECT_TRUE(c.image() == expected) << k.text << " " << k.points;
    }
}

TEST(Glyphs, MasksAreSolidRunsOfOrdinaryCharacters) {
    const platform::Font& font = platform::FontFor(QStringLiteral("ＭＳ ゴシック"), 12, false);
    const platform::GlyphMask& a = platform::MaskFor(font, u"あ");
    EXPECT_TRUE(a.solid);
    EXPECT_FALSE(a.runs.empty());
    // Comparing addresses shows that both calls gave the same object, not merely an equal copy.
    EXPECT_EQ(&a, &platform::MaskFor(font, u"あ"));  // kept
    EXPECT_TRUE(platform::MaskFor(font, u" ").runs.empty());
}
