#include "render/textlayout.h"

#include <QStringView>
#include <algorithm>
#include <cstdint>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/vertical.h"
#include "render/canvases.h"
#include "render/state.h"
#include "store/state.h"
#include "store/tables.h"

namespace render {

namespace {

const QString kFullSpace = QStringLiteral("　");
const QString kColourMark = QStringLiteral("＞色");
// Closing punctuation that may not start a wrapped line (the full-width "］"
// is not among them, the half-width "]" is).
const QString kForbiddenStart = QStringLiteral("、。」）｝]､｡｣)}]");
// Closing brackets that tuck in after a full stop in placed text.
const QString kClosingAfterStop = QStringLiteral("」）］｝");

// One step of the markup scan: a line break or one character to lay out.
struct Piece {
    bool lineBreak = false;
    QStringView ch;      // the character (a surrogate pair stays whole)
    QChar mark;          // '^' or '_' before it, else null
    qsizetype pos = 0;   // 1-based position of its first unit
    qsizetype last = 0;  // 1-based position of its last unit (the LF of a break)
};

// The colour of a markup: its two characters read as a leading number
// (blanks skipped, an optional sign, digits up to the first other character).
int MarkupColour(QStringView two) {
    qsizetype i = 0;
    while (i < two.size() && (two[i] == u' ' || two[i] == u'\t')) ++i;
    bool negative = false;
    if (i < two.size() && (two[i] == u'-' || two[i] == u'+')) negative = two[i++] == u'-';
    int value = 0;
    while (i < two.size() && two[i] >= u'0' && two[i] <= u'9') value = value * 10 + (two[i++].unicode() - u'0');
    return negative ? -value : value;
}

// Walks the text as every layout reads it: colour markups change *colour
// (when given) and take no room; CR ends a line and its LF is skipped;
// with marks on, "^" and "_" mark the character after them.
template <typename Visit>
void ScanMarkup(QStringView text, bool marks, int* colour, Visit&& visit) {
    const qsizetype n = text.size();
    qsizetype i = 1;
    while (i <= n) {
        while (i + 1 <= n && text.sliced(i - 1, 2) == kColourMark) {
            const qsizetype from = i + 1;  // 0-based start of the two digits
            if (colour) *colour = MarkupColour(text.sliced(std::min(from, n), std::clamp<qsizetype>(n - from, 0, 2)));
            i += 4;
        }
        if (i > n) return;
        if (text[i - 1] == u'\r') {
            visit(Piece{true, text.sliced(i - 1, 1), QChar(), i, i + 1});
            i += 2;
            continue;
        }
        QChar mark;
        if (marks && (text[i - 1] == u'^' || text[i - 1] == u'_')) {
            mark = text[i - 1];
            if (++i > n) return;
        }
        const qsizetype len = (text[i - 1].isHighSurrogate() && i < n && text[i].isLowSurrogate()) ? 2 : 1;
        visit(Piece{false, text.sliced(i - 1, len), mark, i, i + len - 1});
        i += len;
    }
}

platform::Colour Palette(int index) { return static_cast<platform::Colour>(store::PaletteColour(index)); }

int Round(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

int16_t ToExtent(double v) { return static_cast<int16_t>(std::clamp<int64_t>(platform::RoundHalfEven(v), -32768, 32767)); }

bool Forbidden(QStringView ch) { return ch.size() == 1 && kForbiddenStart.contains(ch[0]); }

// A double-byte character (two bytes in CP932) stands upright in a column.
bool DoubleByte(QStringView ch) { return platform::UprightInColumn(ch); }

int Width(platform::Canvas& c, QStringView ch) { return c.TextWidth(ch.toString()); }

// One horizontal character with the top-left of its cell at (x, y).
void PrintChar(platform::Canvas& c, QStringView ch, double x, double y) {
    if (ch[0].unicode() < 0x20) return;  // control characters have no glyph
    c.CurrentX = x;
    c.CurrentY = y;
    c.Print(ch.toString());
}

struct Cell {
    double width = 0;
    double height = 0;
};

Cell TakeCell(platform::Canvas& c, double size) {
    c.FontSize = size;
    return {double(c.TextWidth(kFullSpace)), double(c.TextHeight(kFullSpace))};
}

// The wrapped layout; draws when colour is given, else only measures.
// Returns the pen's line (y) or column (x) at the end.
double LayOutWrapped(const QString& text, double x, double y, int* colour, double width, double size,
                     int direction) {
    platform::Canvas& c = Picture5();
    const auto& g = store::geometry;
    const bool draw = colour != nullptr;
    const Cell cell = TakeCell(c, size);
    const double left = g.CardLeft + x;
    const double top = g.CardTop + y;
    if (direction == 0) {
        const double right = left + width;
        double penX = left, penY = top;
        ScanMarkup(text, true, colour, [&](const Piece& p) {
            if (p.lineBreak) {
                penX = left;
                penY += cell.height;
                return;
            }
            if (!p.mark.isNull()) c.FontSize = size / 2 + 1;
            const int w = Width(c, p.ch);
            if (penX + w > right) {
                if (!Forbidden(p.ch)) {
                    penX = left;
                    penY += cell.height;
                } else if (penX > right) {
                    penX -= 0.75 * size;  // a second hanging character pulls back
                }
            }
            if (draw) {
                c.ForeColor = Palette(*colour);
                PrintChar(c, p.ch, penX, p.mark == u'_' ? penY + cell.height / 2 - 1 : penY);
            }
            penX += w;
            if (!p.mark.isNull()) c.FontSize = size;
        });
        return penY;
    }
    const double bottom = top + width;
    double penX = left - cell.width, penY = top;
    ScanMarkup(text, false, colour, [&](const Piece& p) {
        if (p.lineBreak) {
            penX -= cell.width + 4;
            penY = top;
            return;
        }
        const int w = Width(c, p.ch);
        if (penY + w > bottom) {
            if (!Forbidden(p.ch)) {
                penX -= cell.width + 4;
                penY = top;
            } else if (penY > bottom) {
                penY -= 0.75 * size;
            }
        }
        if (draw) {
            c.ForeColor = Palette(*colour);
            DrawVerticalChar(p.ch.toString(), Round(penX), Round(penY), 10, Round(size));
        }
        penY += w;
    });
    return penX;
}

const platform::Colour kWhite = platform::RGB(255, 255, 255);

// The caret of the character tool, inverted so that drawing it again erases it.
void DrawCaret(platform::Canvas& c, double x, double y, double size, bool vertical) {
    c.DrawMode = 7;
    if (!vertical) {
        c.Line(x - 3, y, x + 4, y, kWhite);
        c.Line(x - 3, y + size + 4, x + 4, y + size + 4, kWhite);
        c.Line(x - 1, y, x + 1, y + size + 4, kWhite, platform::LineKind::FilledBox);
    } else {
        c.Line(x, y - 3, x, y + 4, kWhite);
        c.Line(x + size + 4, y - 3, x + size + 4, y + 4, kWhite);
        c.Line(x, y - 1, x + size + 4, y + 1, kWhite, platform::LineKind::FilledBox);
    }
    c.DrawMode = 13;
}

// The line-break mark: a box holding a return arrow.
void DrawBreakMark(platform::Canvas& c, double x, double y) {
    const platform::Colour colour = Palette(7);
    const int fill = c.FillStyle;
    c.FillStyle = 1;
    c.DrawMode = 7;
    c.Line(x + 2, y, x + 22, y + 20, colour, platform::LineKind::Box);
    c.Line(x + 15, y + 2, x + 15, y + 16, colour);
    c.Line(x + 5, y + 16, x + 15, y + 16, colour);
    c.Line(x + 5, y + 16, x + 8, y + 14, colour);
    c.Line(x + 5, y + 16, x + 8, y + 18, colour);
    c.DrawMode = 13;
    c.FillStyle = fill;
}

bool TucksAfterStop(QStringView text, const Piece& p) {
    return p.pos > 1 && p.ch.size() == 1 && kClosingAfterStop.contains(p.ch[0]) && text[p.pos - 2] == u'。';
}

void ConvertBreaks(QString& text) { text.replace(QStringLiteral("<CR>"), QStringLiteral("\r\n")); }

}  // namespace

void DrawWrappedText(const QString& Text, double X, double Y, int Colour, double Width, double Size, int Direction) {
    int current = Colour;
    LayOutWrapped(Text, X, Y, &current, Width, Size, Direction);
}

void MeasureWrappedText(const QString& Text, double X, double Y, double Width, double Size, double& LastLine,
                        int Direction) {
    const Cell cell = TakeCell(Picture5(), Size);
    rs.ExtentWidth = ToExtent(cell.width);
    rs.ExtentHeight = ToExtent(cell.height);
    LastLine = LayOutWrapped(Text, X, Y, nullptr, Width, Size, Direction);
}

void DrawUnwrappedText(QString& Text, double X, double Y, int Colour, int Face, double Size) {
    ConvertBreaks(Text);
    platform::Canvas& c = Picture5();
    const auto& g = store::geometry;
    const bool vertical = Face > 9;
    const Cell cell = TakeCell(c, Size);
    double penX = g.CardLeft + X, penY = g.CardTop + Y;
    if (vertical) penX -= cell.width;
    const bool tool = view.CurrentTool == kToolText;
    const qsizetype caret = view.Text21SelStart;
    auto caretHere = [&] {
        if (tool) DrawCaret(c, penX, penY, Size, vertical);
    };
    if (caret == 0) caretHere();
    int current = Colour;
    const QStringView text(Text);
    ScanMarkup(text, !vertical, &current, [&](const Piece& p) {
        if (p.lineBreak) {
            if (tool) DrawBreakMark(c, penX, penY);
            if (!vertical) {
                penY += cell.height;
                penX = g.CardLeft + X;
            } else {
                penY = g.CardTop + Y;
                penX -= 1.25 * cell.width;
            }
            if (caret == p.last) caretHere();
            return;
        }
        if (p.ch[0].unicode() < 20) return;  // takes no room
        if (TucksAfterStop(text, p)) (vertical ? penY : penX) -= 0.75 * Size;
        c.ForeColor = Palette(current);
        if (!vertical) {
            if (!p.mark.isNull()) c.FontSize = Size / 2 + 1;
            PrintChar(c, p.ch, penX, p.mark == u'_' ? penY + cell.height / 2 - 1 : penY);
            penX += Width(c, p.ch);
            if (!p.mark.isNull()) c.FontSize = Size;
        } else {
            DrawVerticalChar(p.ch.toString(), Round(penX), Round(penY), Face, Round(Size));
            penY += DoubleByte(p.ch) ? c.TextHeight(p.ch.toString()) : Width(c, p.ch);
        }
        if (caret == p.last) caretHere();
    });
    if (caret > Text.size()) caretHere();
}

void MeasureUnwrappedText(QString& Text, double Size, int Face) {
    platform::Canvas& c = Picture5();
    rs.LastPictureName.clear();
    rs.ExtentWidth = 0;
    rs.ExtentHeight = 0;
    c.FontSize = Size;
    ConvertBreaks(Text);
    const bool vertical = Face > 9;
    int16_t& extent = vertical ? rs.ExtentHeight : rs.ExtentWidth;
    double advance = 0;
    auto endLine = [&] {
        if (extent < advance) extent = ToExtent(advance);
        advance = 0;
    };
    const QStringView text(Text);
    ScanMarkup(text, !vertical, nullptr, [&](const Piece& p) {
        if (p.lineBreak) {
            endLine();
            return;
        }
        if (p.ch[0].unicode() < 20) return;
        if (TucksAfterStop(text, p)) advance -= 0.75 * Size;
        if (!vertical) {
            if (!p.mark.isNull()) c.FontSize = Size / 2 + 1;
            advance += Width(c, p.ch);
            if (!p.mark.isNull()) c.FontSize = Size;
        } else {
            advance += DoubleByte(p.ch) ? c.TextHeight(p.ch.toString()) : Width(c, p.ch);
        }
    });
    endLine();
}

void DrawVerticalChar(const QString& Ch, int X, int Y, int Face, int Size) {
    if (Ch.isEmpty()) return;
    const int h = Round(Size * 16.0 / 12.0);
    const QString face = Face == 10 ? QStringLiteral("@ＭＳ 明朝") : QStringLiteral("@ＭＳ ゴシック");
    Picture5().VerticalTextOut(X, Y, Ch, face, h);
}

}  // namespace render
