/*
 * Checks vertical text by drawing characters and measuring where the dark pixels land, instead of
 * comparing with stored pictures. The helpers render one glyph into a square image, or take a
 * finished canvas, and reduce it to a pixel count, a bounding box and a centre. The tests then
 * compare those numbers with the middle of the cell, or with the same character drawn across a
 * line. Two further tests read the substitution table of the fonts directly, without drawing.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QRawFont>

#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/vertical.h"
#include "support/canvas_dump.h"

using namespace platform;

namespace {

constexpr Colour kWhite = 0xFFFFFF;

// While pixels are being gathered cx and cy hold sums; they become the mean position only at the
// end of InkIn. With no ink the box stays null and the centre stays at 0, 0, so callers check
// count first.
struct Ink {
    int count = 0;
    QRect box;
    double cx = 0, cy = 0;
};

// Any pixel that is not pure white counts as ink, whatever its alpha. The area must lie inside the
// image, and its right and bottom edges are inclusive.
Ink InkIn(const QImage& image, QRect area) {
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) {
                ++ink.count;
                // A null QRect united with another gives the other, so the first pixel found
                // starts the box.
                ink.box |= QRect(x, y, 1, 1);
                ink.cx += x;
                ink.cy += y;
            }
    if (ink.count) {
        ink.cx /= ink.count;
        ink.cy /= ink.count;
    }
    return ink;
}
Ink InkIn(const Canvas& c, QRect area) { return InkIn(c.image(), area); }

// Ink of one character drawn in a column cell of h pixels at the origin
// (faceForms false: as for a face without vertical forms), or across a line.
Ink InkOf(const char* face, const char* ch, bool column, bool faceForms, int h = 48) {
    const Font& font = FontForPixels(QString::fromUtf8(face), h, false);
    QImage image(h, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Smoothed edges would count as ink too, widening the box and shifting the centre.
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setPen(Qt::black);
    p.setFont(font.qfont());
    if (column) DrawInColumn(p, font, QString::fromUtf8(ch), 0, 0, faceForms);
    else p.drawText(QPoint(0, font.ascent()), QString::fromUtf8(ch));
    // Painting ends before the pixels are read back.
    p.end();
    return InkIn(image, image.rect());
}

}  // namespace

TEST(Vertical, ColumnFormsAsAJapaneseReaderExpects) {
    constexpr int h = 48;
    enum Expect { TopRight, OpeningTurned, ClosingTurned, Long, Small, Same };
    const std::pair<const char*, Expect> cases[] = {
        {"、", TopRight},      {"。", TopRight},      {"，", TopRight},      {"．", TopRight},
        {"「", OpeningTurned}, {"『", OpeningTurned}, {"（", OpeningTurned}, {"【", OpeningTurned},
        {"〔", OpeningTurned}, {"〈", OpeningTurned}, {"《", OpeningTurned}, {"」", ClosingTurned},
        {"』", ClosingTurned}, {"）", ClosingTurned}, {"】", ClosingTurned}, {"〕", ClosingTurned},
        {"〉", ClosingTurned}, {"》", ClosingTurned}, {"ー", Long},          {"～", Long},
        {"ぁ", Small},         {"っ", Small},         {"ょ", Small},         {"ァ", Small},
        {"ッ", Small},         {"ヵ", Small},         {"あ", Same},          {"日", Same},
    };
    for (const char* face : {"ＭＳ 明朝", "ＭＳ ゴシック"}) {
        for (const bool faceForms : {true, false}) {
            for (auto [ch, expect] : cases) {
                const Ink v = InkOf(face, ch, true, faceForms);
                // Drawn in a cell of the same size, so positions in the two images can be compared
                // directly.
                const Ink line = InkOf(face, ch, false, false);
                const std::string what = std::string(face) + " " + ch + (faceForms ? " (face)" : " (made)");
                // Stops here on a blank glyph, whose zero centre could otherwise satisfy a "less
                // than" check below.
                ASSERT_GT(v.count, 0) << what;
                EXPECT_TRUE(QRect(0, 0, h, h).contains(v.box)) << what;
                switch (expect) {
                    case TopRight:
                        EXPECT_GT(v.cx, h / 2) << what;
                        EXPECT_LT(v.cy, h / 2) << what;
                        break;
                    case OpeningTurned:  // turned, and next to the character below it
                    case ClosingTurned:
                        EXPECT_GT(v.box.width(), v.box.height()) << what;
                        // An opening bracket sits in the lower half of its cell, below 24 of 48,
                        // and a closing one in the upper half.
                        if (expect == OpeningTurned) EXPECT_GT(v.cy, h / 2) << what;
                        else EXPECT_LT(v.cy, h / 2) << what;
                        break;
                    case Long:
                        EXPECT_GT(v.box.height(), v.box.width()) << what;
                        break;
                    case Small:
                        // Small kana move right and up from their place in a line, by at least 2
                        // pixels at this size.
                        EXPECT_GE(v.cx - line.cx, 2) << what;
                        EXPECT_GE(line.cy - v.cy, 2) << what;
                        break;
                    case Same:
                        EXPECT_EQ(v.box, line.box) << what;
                        break;
                }
            }
        }
    }
}

TEST(Vertical, FullWidthStandsUprightOthersLie) {
    // Width decides, not script: the full-width Ａ stands while the half-width A and ｱ lie.
    const std::pair<const char*, bool> cases[] = {{"あ", true}, {"漢", true}, {"Ａ", true}, {"、", true},
                                                  {"A", false}, {"1", false}, {"ｱ", false}, {" ", false}};
    for (auto [ch, upright] : cases) EXPECT_EQ(UprightInColumn(QString::fromUtf8(ch)), upright) << ch;
}

TEST(Vertical, IpaFacesCarryVerticalForms) {
    for (const char* name : {"ＭＳ 明朝", "ＭＳ ゴシック"}) {
        const QRawFont& raw = FontForPixels(QString::fromUtf8(name), 16, false).raw();
        ASSERT_TRUE(raw.isValid());
        const QHash<quint32, quint32> map = ReadVerticalSubstitutions(raw.fontTable("GSUB"));
        for (const char* ch : {"、", "。", "「", "」", "（", "ー", "ぁ"}) {
            const quint32 g = raw.glyphIndexesForString(QString::fromUtf8(ch)).value(0);
            EXPECT_TRUE(map.contains(g)) << name << " " << ch;
        }
        const quint32 kanji = raw.glyphIndexesForString(QStringLiteral("日")).value(0);
        EXPECT_FALSE(map.contains(kanji));
    }
}

TEST(Vertical, BrokenTablesGiveNoSubstitutions) {
    EXPECT_TRUE(ReadVerticalSubstitutions(QByteArray()).isEmpty());
    // The length is given because the data starts with a zero byte; without it the array would be
    // empty and repeat the case above. After the version, the offsets of 0xFFFF point far past the
    // 10 bytes.
    EXPECT_TRUE(ReadVerticalSubstitutions(QByteArray("\x00\x01\x00\x00\xff\xff\xff\xff\xff\xff", 10)).isEmpty());
}

TEST(Vertical, ColumnAdvancesAndCells) {
    Canvas c(40, 200);
    c.ForeColor = 0;
    const int advance = c.VerticalTextOut(10, 4, QStringLiteral("日本、AB"), QStringLiteral("@ＭＳ 明朝"), 16);
    testenv::DumpCanvas(c, "vertical");
    // Three full-width characters advance 16 each and the two Latin letters 8 each, 64 in all.
    EXPECT_EQ(advance, 16 * 3 + 8 * 2);
    // Everything stays inside the column x 10 .. 25, without grey pixels.
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const Colour p = c.Point(x, y);
            ASSERT_TRUE(p == 0 || p == kWhite) << x << "," << y;
            if (p == 0) {
                EXPECT_GE(x, 10);
                EXPECT_LE(x, 25);
            }
        }
    // The vertical comma sits in the top-right of its cell.
    const Ink comma = InkIn(c, QRect(10, 36, 16, 16));
    ASSERT_GT(comma.count, 0);
    EXPECT_GT(comma.cx, 18);
    EXPECT_LT(comma.cy, 44);
}

TEST(Vertical, HalfWidthCharactersAreTurnedClockwise) {
    Canvas c(40, 40);
    c.VerticalTextOut(10, 10, QStringLiteral("|"), QStringLiteral("@ＭＳ ゴシック"), 16);
    const Ink bar = InkIn(c, c.image().rect());
    ASSERT_GT(bar.count, 0);
    EXPECT_GT(bar.box.width(), bar.box.height());  // the upright bar lies across the column
    EXPECT_LE(bar.box.height(), 3);
    EXPECT_GE(bar.box.top(), 10);
    // A half-width character takes 8 pixels of the column, so its cell covers y 10 to 17.
    EXPECT_LT(bar.box.bottom(), 18);
}
