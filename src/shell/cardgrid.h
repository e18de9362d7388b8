#pragma once
// The card panel's pictures: the grid of numbered thumbnails of the open file
// and the scrapbook strip below it. Both draw from the shared state only, so
// every handler that changes the cards, marks, search, scroll or scrapbook
// just calls them again. The click and hover handling use the same geometry.
#include <QRect>
#include <QString>

namespace platform {
class Canvas;
}

namespace shell {

// Grid: 4 rows of 8 cells, 81 pixels apart from x = 26, 82 apart from y = 60.
constexpr int kGridRows = 4;
constexpr int kGridColumns = 8;
constexpr int kCellPitchX = 81;
constexpr int kCellPitchY = 82;
constexpr int kScrapSlotsShown = 9;

// The card panel's canvas (Form1.Picture2), sized and set up for drawing.
platform::Canvas& CardPanelCanvas();

// Position shown in grid row r (0..3), column c (0..7) at the current scroll.
int GridPosition(int row, int column);
// The label band of a grid cell and of a scrapbook slot (0..8), corners included.
QRect GridLabelRect(int column, int row);
QRect ScrapLabelRect(int slot);
// The thumbnail area of a grid cell, corners included.
QRect GridThumbnailRect(int column, int row);
// A number as the labels show it: right-aligned in three characters, so
// 1000 shows "000".
QString PositionLabel(int position);

// Header band and grid from GridTopRow on; forgets the hover cell.
void DrawCardGrid();
// The strip band, its nine slots and its title; forgets a hover on the strip.
void DrawScrapbookStrip();

}  // namespace shell
