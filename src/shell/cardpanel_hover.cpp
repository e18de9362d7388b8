// The hover band: the label of the cell under the pointer is inverted, and
// inverted back when the pointer leaves it.
#include "platform/basic.h"
#include "platform/canvas.h"
#include "shell/cardgrid.h"
#include "shell/cardpanel.h"
#include "shell/state.h"

#include <algorithm>

namespace shell {

namespace {

void DrawBand(platform::Canvas& c, int column, int row) {
    const QRect r = row == 5 ? ScrapLabelRect(column) : GridLabelRect(column, row);
    c.Line(r.left(), r.top(), r.right(), r.bottom(), platform::RGB(255, 255, 255), platform::LineKind::FilledBox);
}

}  // namespace

void Picture2_MouseMove(int button, int shift, double x, double y) {
    if (y < 54) return;
    platform::Canvas& c = CardPanelCanvas();
    c.DrawMode = 7;
    int column = 0, row = 0;
    if (y > 390) {
        const int slot = (static_cast<int>(platform::RoundHalfEven(x)) - 16) / 81;
        column = std::clamp(slot, 0, static_cast<int>(state.ScrapCount));
        row = 5;
    } else {
        const GridCell cell = GridCellAt(x, y);
        column = cell.column;
        row = cell.row;
    }
    if (column != state.HoverColumn || row != state.HoverRow) {
        if (state.HoverColumn > -1 && state.HoverRow > -1) {
            DrawBand(c, static_cast<int>(state.HoverColumn), static_cast<int>(state.HoverRow));
        }
        DrawBand(c, column, row);
        state.HoverColumn = static_cast<float>(column);
        state.HoverRow = static_cast<float>(row);
    }
    c.DrawMode = 13;
}

}  // namespace shell
