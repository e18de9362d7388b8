#pragma once
// The fixed tables that give stored lines their meaning: head words,
// palette colours, the editor's tool labels and hints. Filled once by InitTables.
#include <QString>
#include <array>
#include <cstdint>

namespace store {

// Kinds of stored lines by their head word.
enum class KeywordCode : int16_t {
    Section = 0,        // "！"
    CardHead = 1,       // "！カード"
    TextHead = 2,       // "！テキスト"
    CardLinesHead = 3,  // "！提示"
    Command = 20,       // "＞"
    Shape = 21,         // "＞座標"
    PicturePart = 22,   // "＞イメージ部品"
    Picture = 23,       // "＞イメージ"
    LineStyle = 24,     // "＞線種"
    Text = 25,          // "＞倍角"
    Sound = 26,         // "＞サウンド"
    Program = 27,       // "！プログラム"
    Video = 28,         // "＞ビデオ"
    MovingStamp = 29,   // "＞動くスタンプ"
    Arrow = 30,         // "＞矢印"
    PictureMove = 31,   // "＞画像移動"
    MoveContinue = 32,  // "＞移動継続"
    Grid = 33,          // "＞マス目"
    Pause = 34,         // "＞停止"
    PictureFreeMove = 35,  // "＞画像自由移動"
    Window = 36,        // "＞ウィンド"
};

struct Tables {
    std::array<QString, 101> KeywordTable;   // by KeywordCode; 37 empty ends the command words
    std::array<uint32_t, 129> PaletteTable{};  // 0x00BBGGRR; 72..128 black
    std::array<QString, 901> ToolLabelTable;   // by ToolCode
    std::array<QString, 901> ToolHintTable;
};

extern Tables tables;
constexpr double Pi = 3.1415926535791;  // the value every arc and angle uses

void InitTables();

// Kind of a stored command line: the first word from code 21 on that the line
// starts with; 0 when none.
int LineKind(const QString& line);

// Palette colour of an index; an index outside the table reads as black.
uint32_t PaletteColour(int index);

}  // namespace store
