#pragma once
// The two picture lists and their thumbnail grids: the picker's list of one
// of the open file's picture folders (Form3.Picture2) and the folder
// browser's list of any folder (Form40.Picture1). A page shows 6 x 5 cells of
// 100 x 110 pixels, each picture fitted into 95 x 95 with its name under it.
#include <QImage>
#include <QString>

namespace platform {
class Canvas;
}

namespace pictures {

inline constexpr int kGridColumns = 6;
inline constexpr int kGridRows = 5;
inline constexpr int kGridWidth = 604;   // the last cell frame ends at x 602
inline constexpr int kGridHeight = 554;  // and at y 552
inline constexpr int kPickerGridBack = 0xC0E0FF;
inline constexpr int kBrowseGridBack = 0xC0FFC0;
// The square of a picture that cannot be read: light grey, framed and crossed in grey.
inline constexpr int kUnreadableSquareBack = 0xE8E8E8;
inline constexpr int kUnreadableSquareMark = 0x808080;
// A picture beyond the program's limits shows these words in that square, framed, not crossed.
inline const QString kTooLargeWords = QStringLiteral("大きすぎます");

// Fills the picker list from PickerFolder under PickerTypeFilter; top row 0.
void ListPickerImages();
// Draws the picker page from PickerTopRow, then the selection frame.
void DrawPickerThumbnails();
// Fills the browse list from BrowseFolder (all four types), clearing the marks.
void ListCopySourceImages();
// Draws the browse page from BrowseTopRow, a frame on every marked cell.
void DrawCopySourceThumbnails();

// Draws (in colour) or removes (in the grid's back colour) the two nested
// rectangles of a cell's frame.
void DrawCellFrame(platform::Canvas& grid, int column, int row, int colour);

// The picture fitted into a thumbnail, with the size of the picture itself;
// decoded pictures are kept by path, size and time of change, so a page seen
// before is drawn without reading its files again. Null when the file cannot
// be read as a picture.
struct Thumbnail {
    QImage picture;  // already fitted: at most 95 x 95
    int width = 0;   // the picture's own size
    int height = 0;
};
Thumbnail ThumbnailOf(const QString& windowsPath);
// Forgets the kept thumbnails (tests); work under way for a page is dropped.
void ForgetThumbnails();

// Large photos are decoded on worker threads while the page shows a
// placeholder in their cells; each thumbnail is drawn as it arrives.
bool ThumbnailsUnderWay();
// Runs the event loop until every thumbnail asked for has been drawn (tests, benchmarks).
void WaitForThumbnails();
// The cut-out preview was drawn; when the image plane's picture is still on
// its way, the preview is drawn again once it is there.
void NoteCutOutPreviewDrawn();

}  // namespace pictures
