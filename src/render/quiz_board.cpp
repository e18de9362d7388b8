// The answer types that work on the card itself: the keypad panel, lines to
// connect and pieces to move into boxes. Their marks are drawn on the card
// and their positions recorded for the run canvas.
#include "platform/basic.h"
#include "render/canvases.h"
#include "render/quiz_detail.h"
#include "render/state.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace render::quiz {

namespace {

platform::Colour Palette(int index) { return static_cast<platform::Colour>(store::PaletteColour(index)); }

// The start-again and check buttons of types 2 and 3, at the given top.
void ShowCheckButtons(int top) {
    const auto& g = store::geometry;
    Place(QStringLiteral("Command8"), g.CardWidth - 250, top);
    Caption(QStringLiteral("Command8"), QStringLiteral("はじめから"));
    Show(QStringLiteral("Command8"), true);
    Place(QStringLiteral("Command60"), g.CardWidth - 114, top);
    Caption(QStringLiteral("Command60"), QStringLiteral("答え合わせ"));
    Show(QStringLiteral("Command60"), true);
}

// Value k of the last parse; a value the line does not give reads as 0.
double Parsed(int k) { return k <= store::parser.ParsedCount ? store::parser.ParsedValues[k] : 0.0; }

}  // namespace

void DrawKeypadQuiz() {
    const QString& line = store::card.AnswerLines[1];
    // Each value needs the comma that ends its field, except the last.
    if (const auto x = NumberAfterComma(line, 1)) rs.AnswerPanelX = platform::CInt(*x);
    // Y and the row count are taken only together: "タイプ１,20,30" sets X to 20 and leaves the other
    // two as an earlier call stored them in rs.
    if (NumberAfterComma(line, 3)) {
        rs.AnswerPanelY = platform::CInt(*NumberAfterComma(line, 2));
        rs.AnswerPanelRows = platform::CInt(*NumberAfterComma(line, 3));
    }
    const auto& g = store::geometry;
    const int rows = rs.AnswerPanelRows;
    // One strip of 37 more than there are rows: 3 rows give 148, and the control is then 149 high.
    const int keys = (rows + 1) * 37;
    if (RunMode()) {
        const QString panel = QStringLiteral("Picture21");
        Place(panel, g.CardLeft + rs.AnswerPanelX, g.CardTop + rs.AnswerPanelY, 472, rows < 2 ? keys + 2 : keys + 1);
        Caption(QStringLiteral("Text22"), QString());
        Show(panel, true);
        return;
    }
    platform::Canvas& c = Picture5();
    const int x = g.CardLeft + rs.AnswerPanelX;
    const int y = g.CardTop + rs.AnswerPanelY;
    c.Line(x, y, x + 470, y + keys, Palette(2), platform::LineKind::FilledBox);
    // Drawn after the filled box, which would otherwise cover this border one pixel inside it.
    c.Line(x + 1, y + 1, x + 469, y + keys, Palette(1), platform::LineKind::Box);
}

// Each answer line gives two end points and a colour. Both ends are drawn as discs of radius 10
// and stored in rs.AnswerPieces under the answer's number.
void DrawLineQuiz() {
    const auto& g = store::geometry;
    if (RunMode()) ShowCheckButtons(g.CardHeight - 36);
    platform::Canvas& c = Picture5();
    for (int i = 1; i <= store::card.AnswerCount; ++i) {
        const QString& line = store::card.AnswerLines[i + 1];
        const int comma = line.indexOf(u',');
        // The comma's index counts from 0 and the parse position from 1, so adding 2 lands just
        // after the comma; a line without one is parsed from its start.
        store::ParseFieldsOf(line, comma + 2);
        const double x1 = Parsed(1), y1 = Parsed(2), x2 = Parsed(3), y2 = Parsed(4);
        int colour = platform::CInt(Parsed(5));
        // A colour outside the palette reads as black, the palette's own last entry.
        if (colour < 0 || colour > 128) colour = 128;
        c.DrawWidth = 1;
        c.FillColor = Palette(colour);
        c.FillStyle = 0;
        c.Circle(g.CardLeft + x1, g.CardTop + y1, 10, Palette(1));
        c.Circle(g.CardLeft + x2, g.CardTop + y2, 10, Palette(2));
        // Stored positions are relative to the card, unlike the drawn ones: with CardLeft 10 and
        // x1 30 the disc is centred at 40 but the row keeps 30.
        auto& row = rs.AnswerPieces[i];
        row[6] = 0;
        row[7] = 0;
        row[1] = platform::CInt(x1);
        row[2] = platform::CInt(y1);
        row[3] = platform::CInt(x2);
        row[4] = platform::CInt(y2);
        row[5] = static_cast<int16_t>(colour);
        // Back to no fill, so that shapes drawn later on this canvas stay hollow.
        c.FillStyle = 1;
        // The joining line is the answer itself, so it appears only while editing.
        if (!RunMode()) {
            c.DrawWidth = 5;
            c.Line(g.CardLeft + x1, g.CardTop + y1, g.CardLeft + x2, g.CardTop + y2, Palette(colour));
        }
    }
    store::editPoints.PointCount = 0;
    rs.AnswerTargetCount = 0;
    c.DrawWidth = 1;
}

// Lines before the marker line are pieces, those after it are target boxes, and all share the one
// size given in the type line. That size goes into rs.ExtentWidth and rs.ExtentHeight, replacing
// the extent of the picture last loaded.
void DrawPiecesQuiz() {
    const auto& g = store::geometry;
    if (RunMode()) ShowCheckButtons(g.CardTop + 6);
    const QString& typeLine = store::card.AnswerLines[1];
    rs.ExtentWidth = platform::CInt(NumberAfterComma(typeLine, 1).value_or(0));
    rs.ExtentHeight = platform::CInt(NumberAfterComma(typeLine, 2).value_or(0));
    const int w = rs.ExtentWidth, h = rs.ExtentHeight;
    bool targets = false;
    rs.AnswerTargetCount = 0;
    store::editPoints.PointCount = 0;
    platform::Canvas& c = Picture5();
    for (int i = 1; i <= store::card.AnswerCount; ++i) {
        const QString& line = store::card.AnswerLines[i + 1];
        // The marker counts as an answer line but draws nothing. With two pieces, the marker and
        // one target, AnswerCount is 4, the pieces take rows 1 and 2, and the target takes row 1
        // of AnswerTargets.
        if (line == QStringLiteral("イメージ貼り付け先")) {
            targets = true;
            continue;
        }
        const double x = NumberAfterComma(line, 1).value_or(0);
        const double y = NumberAfterComma(line, 2).value_or(0);
        store::editPoints.PointsX[1] = static_cast<float>(x);
        store::editPoints.PointsY[1] = static_cast<float>(y);
        c.DrawWidth = 1;
        platform::Colour inner = Palette(2);
        if (!targets) {
            rs.AnswerPieces[i][1] = platform::CInt(x);
            rs.AnswerPieces[i][2] = platform::CInt(y);
        } else {
            const int m = ++rs.AnswerTargetCount;
            rs.AnswerTargets[m][1] = platform::CInt(x);
            rs.AnswerTargets[m][2] = platform::CInt(y);
            rs.AnswerTargets[m][3] = platform::CInt(NumberAfterComma(line, 3).value_or(0));
            rs.AnswerTargets[m][4] = 0;
            inner = Palette(4);
        }
        const double left = g.CardLeft + x, top = g.CardTop + y;
        // Both corners belong to the box, hence the minus 1: a width of 40 from 100 covers 100 to
        // 139, and the inner box 101 to 138.
        c.Line(left, top, left + w - 1, top + h - 1, Palette(1), platform::LineKind::Box);
        c.Line(left + 1, top + 1, left + w - 2, top + h - 2, inner, platform::LineKind::Box);
    }
}

}  // namespace render::quiz
