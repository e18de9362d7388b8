#include "render/textlayout.h"

#include <gtest/gtest.h>

#include "render/text_support.h"

using namespace render;
using platform::RGB;
using texttest::Ink;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { texttest::ResetAll(); }
    const QImage& Image() { return Picture5().image(); }
    // Canvas y of the last wrapped line (or x of the last column).
    static double LastLine(const QString& text, double width, int direction, double x = 0, double y = 0) {
        double last = -1;
        MeasureWrappedText(text, x, y, width, 12, last, direction);
        return last;
    }
};

constexpr platform::Colour kBlack = RGB(0, 0, 0);
constexpr platform::Colour kWhite = RGB(255, 255, 255);

}  // namespace

// At 12 points a cell is 16 pixels each way, the full-width space of the face.
TEST_F(TextLayoutTest, CellIsTheFullWidthSpace) {
    double last = -1;
    MeasureWrappedText(QString(), 10, 20, 100, 12, last, 0);
    EXPECT_EQ(rs.ExtentWidth, 16);
    EXPECT_EQ(rs.ExtentHeight, 16);
    EXPECT_EQ(last, 8 + 20);  // empty text: the start line
    MeasureWrappedText(QString(), 10, 20, 100, 24, last, 1);
    EXPECT_EQ(rs.ExtentWidth, 32);
    EXPECT_EQ(last, 8 + 10 - 32);  // the first column's left edge
}

// Wrap points of horizontal text (cells of 16, "]" 8 wide): the line the
// last character lands on, counted from 0.
TEST_F(TextLayoutTest, HorizontalWrapPoints) {
    struct Case {
        const char16_t* text;
        double width;
        int lastLine;
    } cases[] = {
        {u"あいうえお", 40, 2},     // two to a line
        {u"あいうえ", 64, 0},       // exactly full
        {u"あい。", 32, 0},         // a full stop hangs past the edge
        {u"あい、」）", 32, 0},     // so do the others after it
        {u"あい。。あ", 32, 1},     // an ordinary character after them starts the next line
        {u"あい］", 32, 1},         // the full-width bracket is not forbidden
        {u"あい]", 32, 0},          // the half-width one is
        {u"あい", 10, 2},           // too narrow: an empty first line, then one a line
        {u"あ\r\nい\r\n", 100, 2},  // line breaks, the LF skipped
        {u"あ＞色05", 100, 0},      // markup takes no room
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(LastLine(text, c.width, 0), 8 + 16 * c.lastLine) << text.toStdString();
    }
}

// A second hanging character moves back three quarters of the size.
TEST_F(TextLayoutTest, SecondHangingCharacterMovesBack) {
    DrawWrappedText(QStringLiteral("あい。"), 100, 100, 0, 32, 12, 0);
    const QRect one = Ink(Image(), QRect(140, 100, 40, 30));
    texttest::ResetAll();
    DrawWrappedText(QStringLiteral("あい。。"), 100, 100, 0, 32, 12, 0);
    const QRect two = Ink(Image(), QRect(140, 100, 40, 30));
    ASSERT_FALSE(one.isEmpty());
    EXPECT_EQ(two.right() - one.right(), 16 - 9);  // the next cell, less 0.75 * 12
    EXPECT_TRUE(Ink(Image(), QRect(100, 124, 100, 20)).isEmpty());  // nothing on a second line
}

// Columns run right to left, a cell plus 4 pixels apart.
TEST_F(TextLayoutTest, VerticalWrapPoints) {
    struct Case {
        const char16_t* text;
        double height;
        int lastColumn;
    } cases[] = {
        {u"あいうえお", 40, 2},
        {u"あい。", 32, 0},
        {u"あい。。あ", 32, 1},
        {u"ABあ", 32, 0},  // half-width characters advance by their own width
        {u"あ\r\nい", 100, 1},
        {u"^_", 8, 1},  // ordinary characters in vertical text
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(LastLine(text, c.height, 1, 300), 8 + 300 - 16 - 20 * c.lastColumn) << text.toStdString();
    }
}

TEST_F(TextLayoutTest, VerticalWrappedTextStandsInItsColumns) {
    DrawWrappedText(QStringLiteral("あいうえ"), 300, 100, 0, 32, 12, 1);
    const QRect first = Ink(Image(), QRect(292, 100, 20, 50));
    const QRect second = Ink(Image(), QRect(260, 100, 32, 50));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_GE(first.left(), 292);
    EXPECT_LE(first.right(), 307);
    EXPECT_GE(second.left(), 272);
    EXPECT_LE(second.right(), 287);
    EXPECT_GE(first.top(), 108);
    EXPECT_LE(first.bottom(), 108 + 32);
}

// Colour markup changes the colour for the rest of the text only.
TEST_F(TextLayoutTest, ColourMarkupColoursWhatFollows) {
    DrawWrappedText(QStringLiteral("あ＞色05い＞色0"), 100, 100, 0, 200, 12, 0);
    const QRect first(108, 108, 16, 16), second(124, 108, 16, 16);
    EXPECT_FALSE(texttest::ColourAt(Image(), first, kBlack).isEmpty());
    EXPECT_TRUE(Ink(Image(), first) == texttest::ColourAt(Image(), first, kBlack));
    EXPECT_FALSE(texttest::ColourAt(Image(), second, texttest::Palette(5)).isEmpty());
    EXPECT_TRUE(texttest::ColourAt(Image(), second, kBlack).isEmpty());
    EXPECT_TRUE(Ink(Image(), QRect(140, 100, 60, 40)).isEmpty());  // the cut-short markup draws nothing
    EXPECT_EQ(Picture5().ForeColor, texttest::Palette(5));
}

TEST_F(TextLayoutTest, MarkupColourReadsLikeALeadingNumber) {
    struct Case {
        const char16_t* text;
        int colour;
    } cases[] = {{u"＞色02あ", 2}, {u"＞色 4あ", 4}, {u"＞色3xあ", 3}, {u"＞色xxあ", 0}, {u"＞色-1あ", -1}};
    for (const Case& c : cases) {
        Picture5().ForeColor = RGB(1, 2, 3);
        DrawWrappedText(QString::fromUtf16(c.text), 100, 100, 7, 200, 12, 0);
        // Outside the palette draws black.
        EXPECT_EQ(Picture5().ForeColor, texttest::Palette(c.colour)) << c.colour;
    }
}

// "^" and "_" draw the next character at half size plus one, at the line's
// top or half a cell less one pixel lower; vertical text draws them.
TEST_F(TextLayoutTest, RaisedAndLoweredCharacters) {
    DrawWrappedText(QStringLiteral("1"), 100, 100, 0, 200, 24, 0);
    const QRect full = Ink(Image(), QRect(100, 100, 40, 50));
    texttest::ResetAll();
    DrawWrappedText(QStringLiteral("^1"), 100, 100, 0, 200, 24, 0);
    const QRect raised = Ink(Image(), QRect(100, 100, 40, 50));
    texttest::ResetAll();
    DrawWrappedText(QStringLiteral("_1"), 100, 100, 0, 200, 24, 0);
    const QRect lowered = Ink(Image(), QRect(100, 100, 40, 50));
    ASSERT_FALSE(full.isEmpty() || raised.isEmpty() || lowered.isEmpty());
    EXPECT_LT(raised.height(), full.height() * 2 / 3);  // 13 points against 24
    EXPECT_GE(raised.left(), 108);
    EXPECT_GE(raised.top(), 108);
    EXPECT_LE(raised.bottom(), 108 + 17);
    EXPECT_EQ(lowered.top() - raised.top(), 15);  // 32 / 2 - 1
    EXPECT_EQ(lowered.left(), raised.left());
    texttest::ResetAll();
    DrawWrappedText(QStringLiteral("^"), 100, 100, 0, 200, 24, 1);
    EXPECT_FALSE(Ink(Image(), QRect(60, 100, 60, 50)).isEmpty());
    texttest::ResetAll();
    DrawWrappedText(QStringLiteral("あ^"), 100, 100, 0, 200, 24, 0);  // a last mark draws nothing
    EXPECT_TRUE(Ink(Image(), QRect(140, 100, 60, 50)).isEmpty());
}

TEST_F(TextLayoutTest, PlacedTextTurnsCrMarksIntoLineBreaks) {
    QString a = QStringLiteral("a<CR>b<cr>c<CR>");
    MeasureUnwrappedText(a, 12, 0);
    EXPECT_EQ(a, QStringLiteral("a\r\nb<cr>c\r\n"));
    QString b = QStringLiteral("x<CR>y");
    DrawUnwrappedText(b, 10, 10, 0, 0, 12);
    EXPECT_EQ(b, QStringLiteral("x\r\ny"));
}

// Measured extents of placed text along the lines; the other extent is 0.
TEST_F(TextLayoutTest, MeasuringPlacedText) {
    struct Case {
        const char16_t* text;
        int face;
        int width;
        int height;
    } cases[] = {
        {u"ab<CR>abcd", 0, 32, 0},  // the longer line
        {u"あ。」", 0, 16 + 16 - 9 + 16, 0},  // the bracket tucks in after the full stop
        {u"あ、」", 0, 48, 0},
        {u"」あ", 0, 32, 0},
        {u"あ\tい", 0, 32, 0},  // a tab takes no room
        {u"＞色05あい", 0, 32, 0},
        {u"a^b", 0, 8 + 5, 0},  // half size plus one: 7 points, 9 pixels, half-width 5 (rounded)
        {u"あいう<CR>あ", 10, 0, 48},
        {u"ab", 11, 0, 16},  // half-width: its width
        {u"あ。」", 11, 0, 39},
        {u"a^b", 10, 0, 24},  // marks are characters in vertical text
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf16(c.text);
        rs.LastPictureName = QStringLiteral("x");
        MeasureUnwrappedText(text, 12, c.face);
        EXPECT_EQ(rs.ExtentWidth, c.width) << text.toStdString();
        EXPECT_EQ(rs.ExtentHeight, c.height) << text.toStdString();
        EXPECT_TRUE(rs.LastPictureName.isEmpty());
    }
}

// Vertical placed text: columns 1.25 cells apart.
TEST_F(TextLayoutTest, PlacedVerticalColumns) {
    QString text = QStringLiteral("あ<CR>い");
    DrawUnwrappedText(text, 300, 100, 0, 10, 12);
    const QRect first = Ink(Image(), QRect(290, 100, 30, 30));
    const QRect second = Ink(Image(), QRect(260, 100, 30, 30));
    EXPECT_GE(first.left(), 292);
    EXPECT_LE(first.right(), 307);
    EXPECT_GE(second.left(), 272);  // 292 - 1.25 * 16
    EXPECT_LE(second.right(), 287);
}

// One vertical character: upright when full-width, its cell X .. X + H;
// punctuation in its vertical form; half-width characters turned.
TEST_F(TextLayoutTest, VerticalCharacters) {
    DrawVerticalChar(QStringLiteral("あ"), 100, 100, 10, 12);
    const QRect kana = Ink(Image(), QRect(80, 80, 60, 60));
    EXPECT_GE(kana.left(), 100);
    EXPECT_LE(kana.right(), 115);
    EXPECT_GE(kana.top(), 100);
    EXPECT_LE(kana.bottom(), 115);

    DrawVerticalChar(QStringLiteral("。"), 200, 100, 11, 12);
    const QRect stop = Ink(Image(), QRect(180, 80, 60, 60));
    EXPECT_GE(stop.left(), 208);  // the right half of the cell
    EXPECT_LT(stop.bottom(), 108);  // the upper half
    Picture5().CurrentX = 300;
    Picture5().CurrentY = 100;
    Picture5().FontSize = 12;
    Picture5().Print(QStringLiteral("。"));
    const QRect flat = Ink(Image(), QRect(290, 90, 40, 40));
    EXPECT_LT(flat.right(), 308);  // lying text has it low and left
    EXPECT_GE(flat.top(), 108);

    DrawVerticalChar(QStringLiteral("A"), 400, 100, 10, 24);
    const QRect turned = Ink(Image(), QRect(380, 80, 80, 80));
    EXPECT_GT(turned.width(), turned.height());  // on its side
    EXPECT_GE(turned.left(), 400);
    EXPECT_LE(turned.right(), 431);

    // An opening bracket turned, at the foot of its cell next to what follows.
    DrawVerticalChar(QStringLiteral("「"), 500, 100, 10, 24);
    const QRect bracket = Ink(Image(), QRect(480, 80, 80, 80));
    EXPECT_GT(bracket.width(), bracket.height());
    EXPECT_GE(bracket.top(), 116);
    EXPECT_LE(bracket.bottom(), 131);
}

// With the character tool current, the caret stands after the character
// before it, drawn inverted; inside or after a markup there is none.
TEST_F(TextLayoutTest, Caret) {
    view.CurrentTool = kToolText;
    view.Text21SelStart = 3;
    QString text = QStringLiteral("あいう");
    DrawUnwrappedText(text, 100, 100, 0, 0, 12);
    // x = 108 + 48; box x - 1 .. x + 1, y .. y + Size + 4; bars 7 wide at both ends.
    EXPECT_EQ(Picture5().Point(157, 116), kBlack);
    EXPECT_EQ(Picture5().Point(153, 108), kBlack);
    EXPECT_EQ(Picture5().Point(159, 124), kBlack);
    EXPECT_EQ(Picture5().Point(160, 124), kWhite);
    EXPECT_EQ(Picture5().Point(158, 116), kWhite);
    EXPECT_EQ(Picture5().DrawMode, 13);

    auto drawn = [](int caret, const QString& s) {
        texttest::ResetAll();
        view.CurrentTool = kToolText;
        view.Text21SelStart = caret;
        QString t = s;
        DrawUnwrappedText(t, 100, 100, 0, 0, 12);
        return Picture5().image().copy();
    };
    auto plain = [](const QString& s) {
        texttest::ResetAll();
        QString t = s;
        DrawUnwrappedText(t, 100, 100, 0, 0, 12);
        return Picture5().image().copy();
    };
    const QString marked = QStringLiteral("あ＞色05い");
    EXPECT_EQ(drawn(3, marked), plain(marked));  // inside the markup
    EXPECT_EQ(drawn(5, marked), plain(marked));  // directly after it
    EXPECT_NE(drawn(6, marked), plain(marked));
    EXPECT_NE(drawn(0, marked), plain(marked));
    view.CurrentTool = 1;
    QString t = QStringLiteral("あいう");
    texttest::ResetAll();
    view.Text21SelStart = 3;
    DrawUnwrappedText(t, 100, 100, 0, 0, 12);
    EXPECT_EQ(Picture5().Point(157, 116), kWhite);  // another tool: no caret
}

// The line-break mark, a box with a return arrow, at the pen before the break.
TEST_F(TextLayoutTest, LineBreakMark) {
    view.CurrentTool = kToolText;
    view.Text21SelStart = 99;  // no caret on the card
    QString text = QStringLiteral("あ<CR>い");
    DrawUnwrappedText(text, 100, 100, 0, 0, 12);
    // Pen (124, 108): box (126, 108) - (146, 128); arrow stem at x = 139.
    EXPECT_EQ(Picture5().Point(136, 108), kBlack);
    EXPECT_EQ(Picture5().Point(136, 128), kBlack);
    EXPECT_EQ(Picture5().Point(126, 118), kBlack);
    EXPECT_EQ(Picture5().Point(146, 118), kBlack);
    EXPECT_EQ(Picture5().Point(139, 118), kBlack);
    EXPECT_EQ(Picture5().Point(133, 118), kWhite);
    EXPECT_EQ(Picture5().Point(147, 118), kWhite);
}
