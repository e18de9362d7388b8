// The game of a card: its area from the first game line, and the cells that
// the point lines give a message or a link, marked on the card while editing.
#include "platform/basic.h"
#include "render/canvases.h"
#include "render/linefields.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"

namespace render {

void ReadGameArea() {
    store::parser.ParseLine = store::card.GameLines[1];
    store::parser.ParsePosition = 4;
    store::ParseFields();
    const auto left = ToInt16(Field(1)), top = ToInt16(Field(2));
    const auto width = ToInt16(Field(3)), height = ToInt16(Field(4));
    // An area that does not fit the game's words is not read; the pad keeps the last one.
    if (!left || !top || !width || !height) return;
    rs.GameLeft = *left;
    rs.GameTop = *top;
    rs.GameWidth = *width;
    rs.GameHeight = *height;
}

void DrawGamePoints() {
    for (auto& column : rs.GameCellLinks) column.fill(0);
    for (auto& column : rs.GameCellMessages) column.fill(QString());
    const store::CurrentCard& card = store::card;
    const auto& g = store::geometry;
    const auto black = platform::RGB(0, 0, 0);
    const auto red = static_cast<platform::Colour>(store::PaletteColour(2));
    for (int i = 3; i <= card.GameLineCount; ++i) {
        const QString& line = card.GameLines[i];
        if (!line.startsWith(QStringLiteral("ポイント"))) continue;
        const int h = line.indexOf(u',');
        const int l = h < 0 ? -1 : line.indexOf(u',', h + 1);
        const int t = l < 0 ? -1 : line.indexOf(u',', l + 1);
        const int q1 = t < 0 ? -1 : line.indexOf(u'\'', t + 1);
        const int q2 = q1 < 0 ? -1 : line.indexOf(u'\'', q1 + 1);
        const int m = q2 < 0 ? -1 : line.indexOf(u',', q2 + 1);
        if (m < 0) continue;  // quotes or commas missing
        const auto column = ToInt16(platform::Val(line.mid(h + 1, l - h - 1)));
        const auto row = ToInt16(platform::Val(line.mid(l + 1, t - l - 1)));
        const auto link = ToInt16(platform::Val(line.mid(m + 1)));
        // A cell off the field, or a link no card can have, is left out.
        if (!column || !row || !link || *column < 0 || *column > 20 || *row < 0 || *row > 15) continue;
        rs.GameCellLinks[*column][*row] = *link;
        rs.GameCellMessages[*column][*row] = line.mid(q1 + 1, q2 - q1 - 1);

        if (view.CurrentRunMode != 0) continue;
        const int x0 = g.CardLeft + rs.GameLeft + 32 * *column;
        const int y0 = g.CardTop + rs.GameTop + 32 * *row;
        platform::Canvas& c = Picture5();
        c.Line(x0 + 7, y0 + 7, x0 + 35, y0 + 35, black, platform::LineKind::Box);
        c.Line(x0 + 8, y0 + 8, x0 + 34, y0 + 34, red, platform::LineKind::Box);
    }
}

}  // namespace render
