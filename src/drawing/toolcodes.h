#pragma once
// The editor's tool codes: what the next presses on the editing canvas do.
// The values are stored in CurrentTool and compared everywhere, so they are
// pinned; a value read from anywhere else is never assumed to be one of them.
#include <cstdint>

namespace drawing {

enum class ToolCode : int16_t {
    Select = 0,
    Point = 1,
    Line = 2,
    Box = 3,
    Circle = 4,
    Ellipse = 5,
    Arc = 6,
    HalfEllipseH = 7,
    HalfEllipseV = 8,
    RoundBox = 9,
    Fill = 10,
    Picture = 12,
    FreeLine = 13,
    Text = 14,
    TextBlock = 15,
    Sound = 17,
    LinkButton = 18,
    Video = 20,
    PictureWindow = 21,
    ProgramButton = 22,
    MovingStamp = 31,
    PictureMove = 32,
    Arrow = 34,
    ArrowStartEdit = 35,
    Grid = 36,
    AnswerLines = 80,
    AnswerRegions = 81,
    AnswerFields = 82,
    GameArea = 90,
    GameCharacter = 91,
    GameLinks = 93,
    TextBlockMove = 100,
    LineEdit = 102,
    BoxEdit = 103,
    CircleEdit = 104,
    EllipseEdit = 105,
    RoundBoxEdit = 109,
    ArrowMove = 134,
    PartSave = 300,
    LinkEdit = 500,
};

constexpr int16_t Code(ToolCode t) { return static_cast<int16_t>(t); }

// The current tool (render::view.CurrentTool) compared with a code.
bool ToolIs(ToolCode t);
void SetTool(ToolCode t);

}  // namespace drawing
