#pragma once
// Text blocks: the records of the card's "！テキスト" section. Each is a head
// line "＞設定情報x,y,colour,length,size,effect,direction" followed by the
// block's text lines, up to the next head or the end of the section.
#include <QString>
#include <array>
#include <cstdint>

namespace store {

// The editor's point list and current line colour. They live here because
// the text block records are built from and taken back into them.
struct EditPoints {
    std::array<float, 11> PointsX{};  // clicks of the figure in progress, card-relative, 1..10
    std::array<float, 11> PointsY{};
    int16_t PointCount = 0;           // clicks of the figure in progress so far
    float MarkX = 0;                  // position of the block last taken out
    float MarkY = 0;
    int32_t LineColour = 0;           // PaletteTable index of the line and text colour
};

// The block being made or re-edited.
struct TextBlockState {
    int16_t TextBlockLength = 0;    // line length in pixels (width, or height when vertical)
    int16_t TextBlockFontSize = 0;  // TextBlockSizeCode
    int16_t TextBlockEffect = 0;    // 0 none, 1 zoom in at run time
    int16_t TextBlockVertical = 0;  // 0 horizontal, 1 vertical
    int16_t TextBlockIndex = 0;     // line of TextLines where a block is put or taken
    // Values of the block last taken out.
    int16_t SavedTextBlockColour = 0;
    int16_t SavedTextBlockLength = 0;
    int16_t SavedTextBlockFontSize = 0;
    int16_t SavedTextBlockEffect = 0;
    int16_t SavedTextBlockVertical = 0;
};

extern EditPoints editPoints;
extern TextBlockState textBlock;

// Builds a record from PointsX(2), PointsY(2), LineColour, the TextBlock values
// and the card's PendingText, and inserts it at TextBlockIndex (appends when
// the section is empty or the index is one past its end). Returns 0 when put;
// 1 when the record would not fit into the section's 100 lines: then it beeps
// and nothing changes.
int PutTextBlock();

// Takes the record that starts at TextBlockIndex out of the section and
// returns its text, every line followed by CR LF. Sets PointsX(1), PointsY(1),
// MarkX, MarkY and the saved values from its head. TextBlockIndex is kept.
QString TakeTextBlock();

}  // namespace store
